// The DMX4ALL driver against the simulated interface on a pseudo-terminal: the presence test at
// both speeds, frames carrying the channels, the acknowledgement of each frame, the flash
// program, an interface that does not answer, and stopping and starting again on one port.

#include "roomlight/RaumDMX4all.h"

#include "support/QtApp.h"
#include "platform/Random.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "sim/dmx4all/Dmx4allSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;
using sim::Dmx4allSim;
using sim::Dmx4allSimConfig;
using sim::Dmx4allSimFrame;
using sim::Dmx4allSimState;

// A short settle time. The waits for answers end as soon as the answer is there, so they are
// long here: a busy test machine must not turn a late answer into a missing one.
constexpr TDmx4allTimings kFast{10, 2000, 2000};
constexpr auto kWait = 10s; // an upper bound for events that come within milliseconds

// Counts the monitor updates of a driver: one after every frame (and one per monitor request).
// The count lives apart from the watch, so a driver still running after a failed assertion
// never reaches a destroyed watch.
class MonitorWatch {
public:
    explicit MonitorWatch(TRaumOut& aOut) : state_(std::make_shared<State>())
    {
        aOut.SetMonitorSink([state = state_](const TBlock& b) {
            std::lock_guard lock(state->Mutex);
            ++state->Count;
            state->Last = b;
            state->Cv.notify_all();
        });
    }
    bool WaitFor(int aCount)
    {
        std::unique_lock lock(state_->Mutex);
        return state_->Cv.wait_for(lock, kWait, [&] { return state_->Count >= aCount; });
    }
    int Count() const
    {
        std::lock_guard lock(state_->Mutex);
        return state_->Count;
    }
    TBlock Last() const
    {
        std::lock_guard lock(state_->Mutex);
        return state_->Last;
    }

private:
    struct State {
        std::mutex Mutex;
        std::condition_variable Cv;
        int Count = 0;
        TBlock Last{};
    };
    std::shared_ptr<State> state_;
};

class Dmx4allDriver : public ::testing::Test {
protected:
    void SetUp() override { test::QtApp(); }

    Dmx4allSim& StartSim(Dmx4allSimConfig aConfig = {})
    {
        sim_ = std::make_unique<Dmx4allSim>(aConfig);
        std::string error;
        EXPECT_TRUE(sim_->Start(&error)) << error;
        return *sim_;
    }
    bool WaitForFrames(std::uint64_t aCount)
    {
        return sim_->WaitUntil([&](const Dmx4allSimState& s) { return s.FrameCount >= aCount; }, kWait);
    }
    bool WaitForChannel(int aKanal, int aWert)
    {
        return sim_->WaitUntil([&](const Dmx4allSimState& s) { return s.Channels[aKanal] == aWert; }, kWait);
    }

    std::unique_ptr<Dmx4allSim> sim_;
};

TEST_F(Dmx4allDriver, AnInterfaceAt38400IsFoundAndGetsSingleWritesAndRanges)
{
    Dmx4allSim& s = StartSim({.OnlyBaud = 38400});
    TRaumDMX4all d(s.SlavePath(), kFast);
    // The pseudo-terminal refuses DTR; the driver goes on and finds the interface.
    ASSERT_TRUE(d.IsEnabled()) << d.Status();
    EXPECT_EQ(d.Baud(), 38400);
    EXPECT_EQ(d.Status(), "");
    EXPECT_EQ(s.State().PresenceBauds, (std::vector<int>{38400}));

    MonitorWatch monitor(d);
    EXPECT_EQ(s.FrameCount(), 0U); // nothing is sent before the channel layout is known
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    ASSERT_TRUE(WaitForFrames(1));
    const Dmx4allSimState first = s.State();
    EXPECT_EQ(first.Frames.front().First, 1);
    EXPECT_EQ(first.Frames.front().Values, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(first.Frames.front().Baud, 38400);

    d.SetKanal(2, 180);
    ASSERT_TRUE(WaitForChannel(2, 180));
    d.SetKanal(10, 300); // widens the range; the low byte is sent
    ASSERT_TRUE(WaitForChannel(10, 44));

    // A run of values on many channels: the last frame carries all of them.
    for (int k = 1; k <= 40; ++k)
        d.SetKanal(k, k * 5);
    ASSERT_TRUE(sim_->WaitUntil(
        [](const Dmx4allSimState& st) {
            for (int k = 1; k <= 40; ++k)
                if (st.Channels[k] != k * 5)
                    return false;
            return true;
        },
        kWait));
    EXPECT_EQ(d.KMax(), 40);

    // A monitor request brings an update of its own, after the frame of its pass.
    const int before = monitor.Count();
    d.StatusToMonitor();
    ASSERT_TRUE(monitor.WaitFor(before + 2));

    // Every frame was acknowledged, and the monitor followed each one.
    d.Stop(); // joined: the counts are final
    EXPECT_EQ(d.FramesAcknowledged(), d.FramesSent());
    ASSERT_TRUE(WaitForFrames(d.FramesSent()));
    EXPECT_EQ(s.FrameCount(), d.FramesSent());
    EXPECT_EQ(monitor.Count(), static_cast<int>(d.FramesSent()) + 1);
    EXPECT_EQ(monitor.Last()[40], 200);
}

TEST_F(Dmx4allDriver, AnInterfaceThatAnswersOnlyAt19200IsFoundAtTheSecondSpeed)
{
    Dmx4allSim& s = StartSim({.OnlyBaud = 19200});
    TRaumDMX4all d(s.SlavePath(), {10, 500, 2000});
    ASSERT_TRUE(d.IsEnabled()) << d.Status();
    EXPECT_EQ(d.Baud(), 19200);
    const Dmx4allSimState st = s.State();
    EXPECT_EQ(st.PresenceBauds, (std::vector<int>{19200})); // the question at 38400 was noise to it
    EXPECT_GE(st.IgnoredBytes, 2U);

    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    d.SetKanal(3, 77);
    ASSERT_TRUE(WaitForChannel(3, 77));
    EXPECT_EQ(s.State().Frames.back().Baud, 19200);
}

TEST_F(Dmx4allDriver, WithoutAnAnswerAtEitherSpeedTheDriverIsDisabled)
{
    Dmx4allSim& s = StartSim({.AnswerPresence = false, .Acknowledge = false});
    TRaumDMX4all d(s.SlavePath(), {10, 100, 50});
    EXPECT_FALSE(d.IsEnabled());
    EXPECT_EQ(d.Baud(), 0);
    EXPECT_EQ(d.Status(), "Kein DMX4ALL Interface an " + s.SlavePath() + " gefunden");
    EXPECT_EQ(s.State().PresenceBauds, (std::vector<int>{38400, 19200}));

    // It sends nothing, but keeps the values.
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    d.SetKanal(1, 99);
    EXPECT_EQ(d.GetKanal(1), 99);
    EXPECT_EQ(d.FramesSent(), 0U);
}

TEST_F(Dmx4allDriver, EachFrameWaitsForItsOwnAcknowledgement)
{
    // The interface acknowledges the first frame only: the later ones must not count the
    // first one's answer as theirs.
    Dmx4allSim& s = StartSim({.AckLimit = 1});
    TRaumDMX4all d(s.SlavePath(), {10, 2000, 300}); // each frame without an answer waits 300 ms
    ASSERT_TRUE(d.IsEnabled()) << d.Status();
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    ASSERT_TRUE(WaitForFrames(1));
    d.SetKanal(1, 10);
    ASSERT_TRUE(WaitForChannel(1, 10));
    d.SetKanal(1, 20);
    ASSERT_TRUE(WaitForChannel(1, 20));
    d.Stop(); // joined: the counts are final
    EXPECT_GE(d.FramesSent(), 3U);
    EXPECT_EQ(s.State().Acks, 1U);
    EXPECT_EQ(d.FramesAcknowledged(), 1U);
}

TEST_F(Dmx4allDriver, AStoppedDriverIsJoinedAndASecondOneOnTheSamePortWorks)
{
    Dmx4allSim& s = StartSim();
    {
        TRaumDMX4all d(s.SlavePath(), kFast);
        ASSERT_TRUE(d.IsEnabled()) << d.Status();
        d.SetPorts(1, 2, 0, 3, 0, 1, false);
        d.SetKanal(1, 11);
        ASSERT_TRUE(WaitForChannel(1, 11));
        d.Stop();
        // Joined: nothing moves any more, and later writes are ignored.
        const std::uint64_t sent = d.FramesSent();
        d.SetKanal(1, 12);
        d.DoBlitz();
        EXPECT_EQ(d.FramesSent(), sent);
        EXPECT_FALSE(d.IsEnabled());
        ASSERT_TRUE(WaitForFrames(sent));
        EXPECT_EQ(s.FrameCount(), sent);
    }
    TRaumDMX4all again(s.SlavePath(), kFast);
    ASSERT_TRUE(again.IsEnabled()) << again.Status();
    EXPECT_EQ(s.State().PresenceBauds, (std::vector<int>{38400, 38400}));
    again.SetPorts(1, 2, 0, 3, 0, 1, false);
    again.SetKanal(1, 13);
    ASSERT_TRUE(WaitForChannel(1, 13));
}

// The flash program sends frames through the driver; time moves on a test clock.
class Dmx4allFlash : public Dmx4allDriver {
protected:
    void SetUp() override
    {
        Dmx4allDriver::SetUp();
        saved_ = {pmUnwetterBlitzMinDauer, pmUnwetterBlitzMaxDauer, pmUnwetterBlitzFlacker};
    }
    void TearDown() override
    {
        pmUnwetterBlitzMinDauer = saved_[0];
        pmUnwetterBlitzMaxDauer = saved_[1];
        pmUnwetterBlitzFlacker = saved_[2];
    }
    // Starts a driver with the standard colours and the given flash lamps; waits for its first
    // frame (all lamps dark).
    std::unique_ptr<TRaumDMX4all> Driver(int aBlitz, int aMenge)
    {
        auto d = std::make_unique<TRaumDMX4all>(sim_->SlavePath(), kFast);
        EXPECT_TRUE(d->IsEnabled()) << d->Status();
        d->SetSleep([this](std::chrono::milliseconds ms) {
            clock_.Advance(static_cast<Tick>(ms.count()));
            std::lock_guard lock(sleepMutex_);
            sleeps_.push_back(static_cast<int>(ms.count()));
        });
        d->SetPorts(1, 2, 0, 3, aBlitz, aMenge, false);
        EXPECT_TRUE(WaitForFrames(1));
        return d;
    }
    // The frames from the first one with a lit flash lamp on: aCount of them.
    std::vector<Dmx4allSimFrame> FlashFrames(std::size_t aCount, int aFirst, int aLast)
    {
        const auto firstLit = [&](const Dmx4allSimState& s) {
            for (std::size_t i = 0; i < s.Frames.size(); ++i)
                for (int lamp = aFirst; lamp <= aLast; ++lamp)
                    if (s.Frames[i].Value(lamp) == 255)
                        return i;
            return s.Frames.size();
        };
        EXPECT_TRUE(sim_->WaitUntil(
            [&](const Dmx4allSimState& s) {
                const std::size_t i = firstLit(s);
                return i < s.Frames.size() && s.Frames.size() - i >= aCount;
            },
            kWait));
        const Dmx4allSimState s = sim_->State();
        const auto begin = s.Frames.begin() + static_cast<std::ptrdiff_t>(firstLit(s));
        return {begin, begin + static_cast<std::ptrdiff_t>(std::min<std::size_t>(aCount, s.Frames.end() - begin))};
    }
    std::vector<int> Sleeps()
    {
        std::lock_guard lock(sleepMutex_);
        return sleeps_;
    }

    TestClock clock_;
    std::array<int, 3> saved_{};
    std::mutex sleepMutex_;
    std::vector<int> sleeps_;
};

TEST_F(Dmx4allFlash, ALongFlashLightsTheLampThenDarkensIt)
{
    StartSim();
    pmUnwetterBlitzMinDauer = 300;
    pmUnwetterBlitzMaxDauer = 500;
    ScriptedRandom random{120}; // the flash lasts 300 + 120 ms
    auto d = Driver(10, -1);
    d->DoBlitz();
    const std::vector<Dmx4allSimFrame> f = FlashFrames(3, 10, 10);
    ASSERT_EQ(f.size(), 3U); // lit, dark, and the frame after the program
    EXPECT_EQ(f[0].Value(10), 255);
    EXPECT_EQ(f[1].Value(10), 0);
    EXPECT_EQ(f[2].Value(10), 0);
    EXPECT_EQ(Sleeps(), (std::vector<int>{420}));
}

TEST_F(Dmx4allFlash, FlickerLightsOneLampPerFrameAndEndsDark)
{
    StartSim();
    pmUnwetterBlitzMinDauer = 100;
    pmUnwetterBlitzMaxDauer = 200;
    pmUnwetterBlitzFlacker = 40;
    // Duration 100 + 0 ms; then per flash: the lamp (of three), the pause 20 + 0 ms. Six flashes
    // of 20 ms pass the end.
    ScriptedRandom random{0, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 2, 0};
    auto d = Driver(10, 3);
    d->DoBlitz();
    const std::vector<Dmx4allSimFrame> f = FlashFrames(8, 10, 12);
    ASSERT_EQ(f.size(), 8U);
    const int lit[] = {10, 11, 12, 11, 10, 12};
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (int lamp = 10; lamp <= 12; ++lamp)
            EXPECT_EQ(f[i].Value(lamp), i < 6 && lamp == lit[i] ? 255 : 0);
    }
    EXPECT_EQ(Sleeps(), std::vector<int>(6, 20));
}

} // namespace
} // namespace kv
