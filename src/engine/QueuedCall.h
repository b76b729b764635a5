#pragma once
// Posts a call into the event loop of a QObject's thread. What the posting thread wrote before
// the post (the captured values included) is visible to the call; the hand-off is marked for
// the thread sanitizer, which cannot see the order Qt's event queue gives.

#include "platform/HandOff.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace kv {

namespace detail {
// The posted call is freed by whichever of the two threads lets it go last, which may be the
// posting thread, after the call ran: its destruction takes over what the call did (marked at
// the end of the call), so the sanitizer sees the call's reads ordered before the free.
struct TQueuedCallDone {
    void Done() const noexcept { HandOffSend(this); }
    ~TQueuedCallDone() { HandOffReceive(this); }
};
} // namespace detail

template <class Fn>
void PostQueued(QObject* aTarget, Fn&& aFn)
{
    HandOffSend(aTarget);
    // `done` is the last capture, so it is destroyed first, before what the call captured.
    QMetaObject::invokeMethod(
        aTarget,
        [aTarget, fn = std::forward<Fn>(aFn), done = detail::TQueuedCallDone{}]() mutable {
            HandOffReceive(aTarget);
            fn();
            done.Done();
        },
        Qt::QueuedConnection);
}

} // namespace kv
