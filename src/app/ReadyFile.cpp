#include "app/ReadyFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kv {

namespace {

// How often the window is looked at until the window system has shown it.
constexpr int kExposedPollMs = 5;

void WriteReadyFile(const QString& aPath)
{
    // Written under another name and renamed, so a reader never sees half a file.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArrayLiteral("ready ") + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    file.commit();
}

void AnnounceWhenExposed(const QPointer<QWidget>& aWindow, const QString& aPath)
{
    if (aWindow.isNull())
        return;
    const QWindow* handle = aWindow->windowHandle();
    if (aWindow->isVisible() && handle != nullptr && handle->isExposed()) {
        WriteReadyFile(aPath);
        return;
    }
    QTimer::singleShot(kExposedPollMs, aWindow, [aWindow, aPath] { AnnounceWhenExposed(aWindow, aPath); });
}

} // namespace

void AnnounceReadyWhenShown(QWidget& aWindow)
{
    const QString path = qEnvironmentVariable("KORVELL_READY_FILE");
    if (path.isEmpty())
        return;
    // A zero timer runs once the events queued by the start-up have been handled.
    QPointer<QWidget> window(&aWindow);
    QTimer::singleShot(0, &aWindow, [window, path] { AnnounceWhenExposed(window, path); });
}

} // namespace kv
