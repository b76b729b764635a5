// Korvell's program entry: the settings unit first, then the program with its main window.

#include "app/Program.h"
#include "app/ProgramOptions.h"
#include "app/ReadyFile.h"
#include "app/TerminationSignals.h"
#include "ui/main/MainWindow.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"
#include "ui/common/Styles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QWidget>
#include <QThread>

using namespace kv;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvell"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvell"));
    QApplication::setDesktopFileName(QStringLiteral("korvell"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const TProgramOptions options = ParseProgramOptions(arguments);
    if (options.MsgSeconds > 0) {
        const QDeadlineTimer deadline(qint64{options.MsgSeconds} * 1000);
        while (!deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 100);
    } else if (options.SleepSeconds > 0) {
        QThread::sleep(static_cast<unsigned long>(options.SleepSeconds));
    }

    PrepareFirebirdEnvironment();
    StartSettingsUnit(arguments);
    ApplyStyle(app, QStringLiteral("Korvell"));

    bool restart = false;
    int result = 1;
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
            result = QApplication::exec();
            restart = program.RestartWanted();
        }
    }
    // A device that was in use was unplugged: the program closed in order and starts again.
    if (restart)
        QProcess::startDetached(QApplication::applicationFilePath(), arguments);
    return result;
}
