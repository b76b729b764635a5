#pragma once
// The process-wide millisecond tick that every deadline is measured against.
//
// The tick is 64 bits wide and starts well above zero, so expressions such as `now - 100`
// never underflow and no deadline wraps however long the program runs. Tests replace the
// real clock with a TestClock and move time themselves instead of sleeping.

#include <cstdint>

namespace kv {

using Tick = std::uint64_t;

// Added to the steady clock so that the very first tick is already far from zero.
inline constexpr Tick kTickOffset = 100'000'000;

// Milliseconds on a monotonic clock (or the installed test clock).
Tick GetTickCount() noexcept;

// While an instance lives, GetTickCount() answers its value instead of the real clock.
// Only one may exist at a time; it is meant for tests.
class TestClock {
public:
    explicit TestClock(Tick start = kTickOffset);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Set(Tick now) noexcept;
    void Advance(Tick ms) noexcept;
    Tick Now() const noexcept;
};

} // namespace kv
