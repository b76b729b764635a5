/*
 * Checks the tick source. The real tick never goes backwards and starts well above zero. A
 * TestClock in scope replaces it with a value that is set and advanced by hand and counts past 32
 * bits.
 */
#include "platform/Tick.h"

#include <gtest/gtest.h>

TEST(Tick, RealTickIsMonotonicAndFarFromZero)
{
    const kv::Tick a = kv::GetTickCount();
    const kv::Tick b = kv::GetTickCount();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 100u) << "now - 100 must not underflow";
}

TEST(Tick, TestClockReplacesTheRealClockWhileItLives)
{
    {
        kv::TestClock clock(5000);
        EXPECT_EQ(kv::GetTickCount(), 5000u);
        clock.Advance(250);
        EXPECT_EQ(kv::GetTickCount(), 5250u);
        // Past 2^32 ms (49.7 days) the tick goes on counting instead of wrapping.
        clock.Set(0xFFFFFFFFull + 10);
        EXPECT_EQ(kv::GetTickCount(), 0x100000009ull);
    }
    // Once the TestClock is gone, the real tick is back, and it lies above kTickOffset.
    EXPECT_GT(kv::GetTickCount(), kv::kTickOffset);
}
