#pragma once
// A worker thread owned by exactly one object: the owner starts it, asks it to stop, wakes it
// and joins it. The thread never frees itself, and destroying the owner stops and joins it.

#include "platform/Sleeper.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace kv {

enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

class OwnedThread {
public:
    using Body = std::function<void(OwnedThread&)>;

    OwnedThread() = default;
    ~OwnedThread();
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;

    // Starts `body` on a new thread; a thread still running from an earlier Start is stopped
    // and joined first. `name` shows in debuggers and `top` (at most 15 characters are kept).
    void Start(Body body, ThreadPriority priority = ThreadPriority::Normal, std::string name = {});

    void RequestStop();
    void Wake();
    void Join();
    // RequestStop, Wake and Join in one.
    void Stop();

    bool StopRequested() const { return sleeper_.StopRequested(); }
    bool Running() const { return running_.load(std::memory_order_acquire); }

    // For the body: a sleep that Wake and RequestStop end early.
    Sleeper::Result SleepFor(std::chrono::milliseconds duration) { return sleeper_.SleepFor(duration); }
    Sleeper::Result SleepUntilWoken() { return sleeper_.SleepUntilWoken(); }

private:
    Sleeper sleeper_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// Best effort: lowers the calling thread's priority with setpriority, or raises it with
// SCHED_FIFO where the process is allowed to; otherwise leaves it as it is. Never fails.
void ApplyThreadPriority(ThreadPriority priority) noexcept;

} // namespace kv
