#pragma once
// TqbSinglePass: a gate with a maximum wait. Enter waits up to the maximum for the gate to be
// free and then takes it whether or not the wait succeeded; it answers false when the wait
// timed out. Leave frees it (also from another thread, as an acknowledgement does).

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kv {

class TqbSinglePass {
public:
    explicit TqbSinglePass(std::chrono::milliseconds maxWait) : maxWait_(maxWait) {}

    bool Enter()
    {
        std::unique_lock lock(mutex_);
        const bool freed = cv_.wait_for(lock, maxWait_, [this] { return !taken_; });
        taken_ = true;
        return freed;
    }

    void Leave()
    {
        {
            std::lock_guard lock(mutex_);
            taken_ = false;
        }
        cv_.notify_one();
    }

    bool Taken() const
    {
        std::lock_guard lock(mutex_);
        return taken_;
    }

private:
    const std::chrono::milliseconds maxWait_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool taken_ = false;
};

} // namespace kv
