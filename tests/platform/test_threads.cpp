/*
 * Covers the thread helpers. A Sleeper remembers a wake sent before the sleep and keeps a stop
 * request until Reset. An OwnedThread runs a loop that Stop ends even in the middle of a long
 * sleep, and it can be started again afterwards. The single-pass gate is taken by Enter even when
 * Enter must first wait out its timeout.
 */
#include "platform/OwnedThread.h"
#include "platform/SinglePass.h"
#include "platform/Sleeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using kv::Sleeper;

TEST(Sleeper, WakeSentBeforeTheSleepEndsIt)
{
    Sleeper s;
    s.Wake();
    const auto start = std::chrono::steady_clock::now();
    // The pending wake ends a 10 s sleep at once. The 5 s bound leaves room for a slow machine.
    EXPECT_EQ(s.SleepFor(10s), Sleeper::Result::Woken);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // The wake was consumed: a zero-length sleep now just times out.
    EXPECT_EQ(s.SleepFor(0ms), Sleeper::Result::TimedOut);
}

TEST(Sleeper, StopEndsEverySleepUntilReset)
{
    Sleeper s;
    s.RequestStop();
    // Unlike a wake, a stop is not consumed: both kinds of sleep keep answering Stopped.
    EXPECT_EQ(s.SleepFor(10s), Sleeper::Result::Stopped);
    EXPECT_EQ(s.SleepUntilWoken(), Sleeper::Result::Stopped);
    s.Reset();
    EXPECT_FALSE(s.StopRequested());
    EXPECT_EQ(s.SleepFor(0ms), Sleeper::Result::TimedOut);
}

TEST(OwnedThread, StopEndsALongSleepPromptlyAndJoins)
{
    kv::OwnedThread t;
    std::atomic<int> loops{0};
    std::atomic<bool> sleeping{false};
    t.Start(
        [&](kv::OwnedThread& self) {
            while (!self.StopRequested()) {
                ++loops;
                sleeping = true;
                self.SleepFor(1h);
            }
        },
        kv::ThreadPriority::Lowest, "test");
    // Stop is called only once the loop is about to sleep for an hour, so a prompt return shows
    // that Stop cuts the sleep short.
    while (!sleeping)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    t.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(t.Running());
    // The interrupted sleep is followed by the StopRequested check, so the loop body ran exactly
    // once.
    EXPECT_EQ(loops.load(), 1);
}

TEST(OwnedThread, WakeRunsOneMoreLoopAndRestartWorks)
{
    kv::OwnedThread t;
    std::atomic<int> wakes{0};
    // Two runs on the same object show that Start works again after Stop.
    for (int run = 0; run < 2; ++run) {
        wakes = 0;
        t.Start(
            [&](kv::OwnedThread& self) {
                while (self.SleepUntilWoken() == Sleeper::Result::Woken)
                    ++wakes;
            },
            kv::ThreadPriority::TimeCritical);
        t.Wake();
        while (wakes == 0)
            std::this_thread::yield();
        t.Stop();
        // Stop ends SleepUntilWoken with a result other than Woken, so the loop exits having
        // counted only the single wake.
        EXPECT_EQ(wakes.load(), 1);
    }
}

TEST(SinglePassGate, EnterTakesTheGateEvenAfterATimeout)
{
    kv::TqbSinglePass gate(3ms);
    EXPECT_TRUE(gate.Enter());
    EXPECT_FALSE(gate.Enter()); // still taken: waits 3 ms, then takes it anyway
    EXPECT_TRUE(gate.Taken());
    gate.Leave();
    EXPECT_TRUE(gate.Enter());
    // Leave from another thread still frees the gate, so the gate is not tied to the thread that
    // entered.
    std::thread other([&] { gate.Leave(); });
    other.join();
    EXPECT_FALSE(gate.Taken());
}
