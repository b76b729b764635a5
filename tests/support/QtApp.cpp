#include "support/QtApp.h"

#include <QtGlobal>

namespace kv::test {

namespace {

// Qt keeps the argument vector it was given for the life of the application.
int gArgc = 1;
char gName[] = "korvell-test";
char* gArgv[] = {gName, nullptr};

} // namespace

QCoreApplication& QtApp()
{
    if (!QCoreApplication::instance())
        new QCoreApplication(gArgc, gArgv);
    return *QCoreApplication::instance();
}

QApplication& WidgetsApp()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(gArgc, gArgv);
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        qFatal("WidgetsApp: a core application was made first; windows need the widgets application");
    return *app;
}

} // namespace kv::test
