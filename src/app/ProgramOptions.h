#pragma once
// The command line of the program: "--debug" shows the debug commands; "/MSG:n" (1..120) waits n
// seconds with the event loop running before the start, else "/SLEEP:n" (1..120) sleeps n
// seconds; "/IP:" and "/PLAN:" are no longer supported and are reported once each.

#include <QStringList>

namespace kv {

struct TProgramOptions {
    bool Debug = false;
    int MsgSeconds = 0;
    int SleepSeconds = 0;
    QStringList Unsupported;
};

// aArguments without the program's own name.
TProgramOptions ParseProgramOptions(const QStringList& aArguments);

} // namespace kv
