#pragma once
// The pauses of an output tester, in the test's hands: each pause is recorded (in ms) and not
// waited for. The tester gets a number of pauses that end at once; at the next one it parks
// until the test allows more (Allow), ChangeLed wakes it, or Beenden ends it. So a test lets the
// tester make exactly the passes it wants to look at.

#include "hardware/tester/OutputTester.h"
#include "support/EventWait.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace kv::test {

class SteppedWaits {
public:
    explicit SteppedWaits(int aFree = 0) : free_(aFree) {}

    TTesterWait Hook()
    {
        return [this](OwnedThread& self, std::chrono::milliseconds aPause) {
            std::unique_lock lock(mutex_);
            waits_.push_back(static_cast<int>(aPause.count()));
            while (free_ == 0) {
                parked_ = &self;
                lock.unlock();
                const Sleeper::Result r = self.SleepUntilWoken();
                lock.lock();
                parked_ = nullptr;
                if (r == Sleeper::Result::Stopped)
                    return r;
                if (free_ == 0)
                    return r; // woken by ChangeLed: the pause is cut short
            }
            --free_;
            return Sleeper::Result::TimedOut;
        };
    }

    // Lets the tester run through aCount more pauses.
    void Allow(int aCount)
    {
        std::lock_guard lock(mutex_);
        free_ += aCount;
        if (parked_ != nullptr)
            parked_->Wake();
    }

    std::vector<int> Waits() const
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

    // Waits (processing events) until the tester is parked in its aCount-th pause.
    bool ParkedAt(std::size_t aCount) const
    {
        return ProcessEventsUntil([&] {
            std::lock_guard lock(mutex_);
            return parked_ != nullptr && waits_.size() == aCount;
        });
    }

private:
    mutable std::mutex mutex_;
    int free_;
    std::vector<int> waits_;
    OwnedThread* parked_ = nullptr;
};

} // namespace kv::test
