/*
 * Queues functions onto the context object's thread as Qt queued invocations, either without
 * waiting or with a sliced wait for completion. A shared alive flag is checked before queueing and
 * again when the function runs, so an ended session drops everything still queued.
 */
#include "engine/MainThreadCall.h"

#include "platform/HandOff.h"

#include <QMetaObject>
#include <QThread>

namespace kv {

TMainThreadCall::TMainThreadCall(QObject* aContext) : context_(aContext) {}

bool TMainThreadCall::OnContextThread() const
{
    return context_ != nullptr && QThread::currentThread() == context_->thread();
}

void TMainThreadCall::Post(std::function<void()> aFn)
{
    QObject* context = context_;
    if (context == nullptr || !alive_->load())
        return;
    HandOffSend(alive_.get());
    QMetaObject::invokeMethod(
        context,
        [alive = alive_, fn = std::move(aFn)] {
            HandOffReceive(alive.get());
            // Checked again here, because the session may end while the call sits in the queue.
            if (alive->load())
                fn();
        },
        Qt::QueuedConnection);
}

bool TMainThreadCall::Call(std::function<void()> aFn, const std::function<bool()>& aCancel)
{
    return CallShared(std::move(aFn), std::make_shared<Done>(), aCancel);
}

bool TMainThreadCall::CallShared(std::function<void()> aFn, const std::shared_ptr<Done>& aDone,
                                 const std::function<bool()>& aCancel)
{
    if (!alive_->load())
        return false;
    // On the context thread a wait would never end, because the queued lambda could not run; aFn
    // runs directly instead.
    if (OnContextThread()) {
        aFn();
        return true;
    }
    QObject* context = context_;
    if (context == nullptr)
        return false;
    HandOffSend(aDone.get());
    QMetaObject::invokeMethod(
        context,
        [alive = alive_, fn = std::move(aFn), aDone] {
            HandOffReceive(aDone.get());
            // ran stays false when the session ended while queued, so the waiter reports failure
            // even though it was notified.
            const bool ran = alive->load();
            if (ran)
                fn();
            {
                std::lock_guard lock(aDone->mutex);
                aDone->done = true;
                aDone->ran = ran;
            }
            aDone->cv.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(aDone->mutex);
    // Waits in kSlice steps so that an ended session or a cancel request ends the wait; aDone is
    // shared, so it outlives a waiter that has already left.
    while (!aDone->cv.wait_for(lock, kSlice, [&] { return aDone->done; })) {
        if (!alive_->load() || (aCancel && aCancel()))
            return false;
    }
    return aDone->ran;
}

} // namespace kv
