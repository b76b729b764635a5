#pragma once
// A sleep that another thread can end early: the wakeable sleep every worker thread uses.
//
// A wake is sticky: one sent before the sleep starts still ends that sleep at once. A stop
// request ends the current sleep and every later one until Reset.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kv {

class Sleeper {
public:
    enum class Result { TimedOut, Woken, Stopped };

    // Sleeps up to `duration`; a negative or zero duration only consumes a pending wake.
    Result SleepFor(std::chrono::milliseconds duration);
    // Sleeps until woken or stopped.
    Result SleepUntilWoken();

    void Wake();
    void RequestStop();
    bool StopRequested() const;
    // Clears the stop request and any pending wake, so the sleeper can serve a new thread run.
    void Reset();

private:
    Result Consume(); // called with the mutex held after a wait ended
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    bool stop_ = false;
};

} // namespace kv
