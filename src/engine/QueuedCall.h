#pragma once
// Posts a call into the event loop of a QObject's thread. What the posting thread wrote before
// the post (the captured values included) is visible to the call; the hand-off is marked for
// the thread sanitizer, which cannot see the order Qt's event queue gives.

#include "platform/HandOff.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace kv {

template <class Fn>
void PostQueued(QObject* aTarget, Fn&& aFn)
{
    HandOffSend(aTarget);
    QMetaObject::invokeMethod(
        aTarget,
        [aTarget, fn = std::forward<Fn>(aFn)]() mutable {
            HandOffReceive(aTarget);
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace kv
