/*
 * Supplies the millisecond tick from the steady clock, shifted by kTickOffset. While a TestClock
 * lives, the tick instead comes from a shared atomic value that the test sets and advances.
 */
#include "platform/Tick.h"

#include <atomic>
#include <cassert>
#include <chrono>

namespace kv {
namespace {
std::atomic<bool> gTestClockActive{false};
std::atomic<Tick> gTestNow{kTickOffset};
} // namespace

Tick GetTickCount() noexcept
{
    if (gTestClockActive.load(std::memory_order_acquire))
        return gTestNow.load(std::memory_order_acquire);
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    // duration_cast truncates to whole milliseconds, so 2.9 ms since the clock's epoch counts as
    // 2.
    return kTickOffset + static_cast<Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

TestClock::TestClock(Tick start)
{
    // The exchange both marks the clock active and tells whether another one already was; the
    // assert checks this only in builds where assert is enabled.
    [[maybe_unused]] const bool wasActive = gTestClockActive.exchange(true);
    assert(!wasActive && "only one TestClock may exist at a time");
    gTestNow.store(start, std::memory_order_release);
}

// Only the flag is cleared; the next TestClock overwrites the leftover value with its own start.
TestClock::~TestClock() { gTestClockActive.store(false, std::memory_order_release); }

void TestClock::Set(Tick now) noexcept { gTestNow.store(now, std::memory_order_release); }
void TestClock::Advance(Tick ms) noexcept { gTestNow.fetch_add(ms, std::memory_order_acq_rel); }
Tick TestClock::Now() const noexcept { return gTestNow.load(std::memory_order_acquire); }

} // namespace kv
