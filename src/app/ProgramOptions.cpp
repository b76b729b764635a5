#include "app/ProgramOptions.h"

namespace kv {

namespace {

// The number after the option's colon; 0 when it is not a number or outside 1..120.
int Seconds(const QString& aArgument, int aColon)
{
    bool ok = false;
    const int n = aArgument.mid(aColon + 1).toInt(&ok);
    return ok && n >= 1 && n <= 120 ? n : 0;
}

} // namespace

TProgramOptions ParseProgramOptions(const QStringList& aArguments)
{
    TProgramOptions options;
    for (const QString& argument : aArguments) {
        const QString upper = argument.toUpper();
        if (argument == QLatin1String("--debug"))
            options.Debug = true;
        else if (argument == QLatin1String(kDemoOption))
            options.Demo = true;
        else if (upper.contains(QLatin1String("/IP:")) || upper.contains(QLatin1String("/PLAN:")))
            options.Unsupported << argument;
        else if (upper.startsWith(QLatin1String("/MSG:")))
            options.MsgSeconds = Seconds(argument, 4);
        else if (upper.startsWith(QLatin1String("/SLEEP:")))
            options.SleepSeconds = Seconds(argument, 6);
    }
    // A wait with the event loop running wins over a plain sleep.
    if (options.MsgSeconds > 0)
        options.SleepSeconds = 0;
    return options;
}

QStringList ArgumentsForMode(const QStringList& aArguments, bool aDemo)
{
    QStringList arguments = aArguments;
    arguments.removeAll(QLatin1String(kDemoOption));
    if (aDemo)
        arguments.append(QLatin1String(kDemoOption));
    return arguments;
}

} // namespace kv
