/*
 * Runs an effect body on its own lowest-priority thread through an IEffectWait bound to that
 * thread: timed waits use the injected sleep when one is set, otherwise the thread's sleeper. The
 * destructor stops and joins the thread.
 */
#include "weather/EffectWait.h"

namespace kv {
namespace {

class ThreadWait final : public IEffectWait {
public:
    ThreadWait(OwnedThread& aThread, const EffectSleep& aSleep) : thread_(aThread), sleep_(aSleep) {}

    bool Sleep(std::int64_t aMs) override
    {
        // A zero or negative wait does not sleep; it only reports whether the thread may go on.
        if (aMs <= 0)
            return !thread_.StopRequested();
        if (sleep_)
            return sleep_(thread_, std::chrono::milliseconds(aMs));
        // A wake ends the sleeper's wait early; sleep on for the rest of the time.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(aMs);
        for (;;) {
            // Rounding up turns 0.4 ms left into 1 ms, so a late wake cannot end the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0)
                return !thread_.StopRequested();
            if (thread_.SleepFor(left) == Sleeper::Result::Stopped)
                return false;
        }
    }

    bool WaitForWake() override { return thread_.SleepUntilWoken() != Sleeper::Result::Stopped; }
    bool StopRequested() const override { return thread_.StopRequested(); }

private:
    OwnedThread& thread_;
    const EffectSleep& sleep_;
};

} // namespace

EffectRunner::EffectRunner(IEffectBody& aBody, EffectSleep aSleep, std::string aName) : sleep_(std::move(aSleep))
{
    thread_.Start(
        [this, &aBody](OwnedThread& aThread) {
            ThreadWait wait(aThread, sleep_);
            aBody.Execute(wait);
        },
        ThreadPriority::Lowest, std::move(aName));
}

EffectRunner::~EffectRunner() { thread_.Stop(); }

} // namespace kv
