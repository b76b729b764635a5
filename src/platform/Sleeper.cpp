/*
 * Implements the wakeable sleep with one mutex, one condition variable and two flags. Wake and
 * RequestStop set their flag under the lock and notify every waiter. Each sleep waits for either
 * flag, and Consume turns the flags into the result.
 */
#include "platform/Sleeper.h"

namespace kv {

Sleeper::Result Sleeper::Consume()
{
    // The stop is checked first and is never cleared here, so it outranks a pending wake and ends
    // every later sleep.
    if (stop_)
        return Result::Stopped;
    if (woken_) {
        // Clearing the wake means two Wake calls before one sleep end only that sleep.
        woken_ = false;
        return Result::Woken;
    }
    return Result::TimedOut;
}

Sleeper::Result Sleeper::SleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    if (duration.count() > 0)
        cv_.wait_for(lock, duration, [this] { return woken_ || stop_; });
    return Consume();
}

Sleeper::Result Sleeper::SleepUntilWoken()
{
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return woken_ || stop_; });
    return Consume();
}

void Sleeper::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

void Sleeper::RequestStop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
}

bool Sleeper::StopRequested() const
{
    std::lock_guard lock(mutex_);
    return stop_;
}

void Sleeper::Reset()
{
    std::lock_guard lock(mutex_);
    stop_ = false;
    woken_ = false;
}

} // namespace kv
