#pragma once
// The command line of the program: "--debug" shows the debug commands; "--demo" runs the
// demonstration layout on simulated devices (app/DemoMode.h); "/MSG:n" (1..120) waits n
// seconds with the event loop running before the start, else "/SLEEP:n" (1..120) sleeps n
// seconds; "/IP:" and "/PLAN:" are no longer supported and are reported once each.

#include <QStringList>

namespace kv {

struct TProgramOptions {
    bool Debug = false;
    bool Demo = false;
    int MsgSeconds = 0;
    int SleepSeconds = 0;
    QStringList Unsupported;
};

// aArguments without the program's own name.
TProgramOptions ParseProgramOptions(const QStringList& aArguments);

} // namespace kv

namespace kv {

inline constexpr const char* kDemoOption = "--demo";

// The arguments for a new start in the other mode: with "--demo" added, or taken out.
QStringList ArgumentsForMode(const QStringList& aArguments, bool aDemo);

} // namespace kv
