#pragma once
// Carries work from a worker thread to the thread of a QObject (the main thread) as a queued
// call. A worker that needs the result waits for it in short slices and gives up when it is told
// to stop, so a main thread that is joining that worker never deadlocks with it (no blocking
// queued connection is ever used).
//
// Every call carries the session's "alive" flag: once the owner has ended the session (before
// joining its worker), calls still queued are dropped instead of run.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kv {

class TMainThreadCall {
public:
    // aContext lives in the thread that is to run the calls and outlives every worker that
    // calls through this object; calls still queued when it is destroyed are dropped with it.
    explicit TMainThreadCall(QObject* aContext);

    // The session ends: calls not yet run are dropped, waits give up.
    void End() { alive_->store(false); }
    bool Alive() const { return alive_->load(); }

    // Queues aFn without waiting.
    void Post(std::function<void()> aFn);

    // Runs aFn on the context's thread and waits until it ran; answers false when aCancel
    // answered true first (aFn may then still run later, unless the session has ended). On the
    // context's own thread aFn runs at once.
    bool Call(std::function<void()> aFn, const std::function<bool()>& aCancel);

    // Call for a result; empty when the wait was given up.
    template <class R>
    std::optional<R> CallFor(std::function<R()> aFn, const std::function<bool()>& aCancel)
    {
        auto result = std::make_shared<std::optional<R>>();
        auto doneState = std::make_shared<Done>();
        if (!CallShared([aFn = std::move(aFn), result] { *result = aFn(); }, doneState, aCancel))
            return std::nullopt;
        return *result; // written before the call was marked done, read after seeing it done
    }

    // The wait between two looks at the stop request.
    static constexpr std::chrono::milliseconds kSlice{10};

private:
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool ran = false;
    };
    bool CallShared(std::function<void()> aFn, const std::shared_ptr<Done>& aDone,
                    const std::function<bool()>& aCancel);
    bool OnContextThread() const;

    QObject* context_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace kv
