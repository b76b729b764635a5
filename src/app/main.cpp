// Korvell's program entry: the settings unit first, then the program with its main window.

#include "app/DemoMode.h"
#include "app/Program.h"
#include "app/ProgramOptions.h"
#include "app/ReadyFile.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/main/MainWindow.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"
#include "platform/Log.h"
#include "ui/common/Styles.h"
#include "ui/tools/InfoForm.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kv;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvell"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvell"));
    QApplication::setDesktopFileName(QStringLiteral("korvell"));
    InstallProgramLogging();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const TProgramOptions options = ParseProgramOptions(arguments);
    // The demonstration keeps every file in a folder of its own, from the very start.
    const QString demoFolder = options.Demo ? DemoFolder() : QString();
    if (options.Demo)
        UseDemoEnvironment(demoFolder);
    // One Korvell per installation: a second start hands over what it was given and ends.
    auto instance = std::make_unique<TSingleInstance>();
    if (!instance->Start(arguments))
        return 0;
    if (options.MsgSeconds > 0) {
        const QDeadlineTimer deadline(qint64{options.MsgSeconds} * 1000);
        while (!deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 100);
    } else if (options.SleepSeconds > 0) {
        QThread::sleep(static_cast<unsigned long>(options.SleepSeconds));
    }

    qCInfo(lcApp).noquote() << "Korvell" << TInfoForm::VersionText() << "build" << TInfoForm::BuildNumber() << "starting"
                            << (options.Demo ? "as a demonstration" : "");
    // Only now, when no other demonstration runs: the one before left its layout behind.
    if (options.Demo) {
        QString error;
        if (!ResetDemoFolder(demoFolder, &error)) {
            qCCritical(lcDemo).noquote() << error;
            return 1;
        }
    }

    PrepareFirebirdEnvironment();
    // The demonstration's databases are embedded in its folder: a connection file named on the
    // command line ("/CONFIG:") is not for it.
    StartSettingsUnit(options.Demo ? QStringList() : arguments);
    ApplyStyle(app, QStringLiteral("Korvell"));

    bool restart = false;
    int result = 1;
    QStringList restartArguments = arguments;
    {
        TProgram program(options);
        if (program.Create()) {
            // Installed after the database engine, which sets handlers of its own, and before the
            // start-up can ask anything: a question open at that moment is closed first.
            CloseOnTerminationSignals([&program] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                program.Window()->close();
            });
            program.Show();
            AnnounceReadyWhenShown(*program.Window());
            // Archives named on this start's command line or by a later start are imported as
            // if dropped on the window (which asks first).
            const auto openArchives = [&program](const QStringList& aArguments) {
                TTamselForm* window = program.Window();
                window->showNormal();
                window->raise();
                window->activateWindow();
                for (const QString& a : aArguments)
                    if (a.endsWith(QLatin1String(".kvarc"), Qt::CaseInsensitive) && QFileInfo::exists(a))
                        window->DropFiles({a});
            };
            QObject::connect(instance.get(), &TSingleInstance::argumentsReceived, program.Window(), openArchives);
            if (std::any_of(arguments.begin(), arguments.end(),
                            [](const QString& a) { return a.endsWith(QLatin1String(".kvarc"), Qt::CaseInsensitive); }))
                QTimer::singleShot(0, program.Window(), [openArchives, arguments] { openArchives(arguments); });
            result = QApplication::exec();
            restart = program.RestartWanted();
            if (program.SwitchModeWanted())
                restartArguments = ArgumentsForMode(arguments, !options.Demo);
        }
    }
    // The program closed in order and starts again (an unplugged device, an import): the new one
    // must not find this one still listening.
    instance.reset();
    if (restart)
        QProcess::startDetached(QApplication::applicationFilePath(), restartArguments);
    qCInfo(lcApp) << "Korvell ended" << (restart ? "and starts again" : "");
    return result;
}
