/*
 * Polls a condition while running the main thread's events in slices of at most 5 ms, and gives up
 * once the timeout has passed.
 */
#include "support/EventWait.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kv::test {

bool ProcessEventsUntil(const std::function<bool()>& aCondition, int aTimeoutMs)
{
    QtApp();
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace kv::test
