#include "platform/Random.h"
#include "platform/Tick.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace kv;

namespace {

struct Write {
    Tick At;
    int Kanal;
    int Wert;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Write& w)
{
    return os << "{+" << w.At << " ch" << w.Kanal << "=" << w.Wert << "}";
}

// An output that records every write with the (test) time it happened at.
class RecordingOutput : public TRaumOut {
public:
    explicit RecordingOutput(Tick aStart) : start_(aStart) {}
    ~RecordingOutput() override { Stop(); }

    void SetKanal(int aKanal, int aWert) override
    {
        {
            std::lock_guard lock(mutex_);
            writes_.push_back({GetTickCount() - start_, aKanal, aWert});
        }
        TRaumOut::SetKanal(aKanal, aWert);
    }
    std::vector<Write> Writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // The flash program on the test's own thread; every send records the flash lamps' values.
    std::vector<std::pair<Tick, std::vector<int>>> Flash(int aFirst, int aCount)
    {
        std::vector<std::pair<Tick, std::vector<int>>> sends;
        OwnedThread notStarted;
        Blitzen(notStarted, [&] {
            std::vector<int> lamps;
            for (int k = aFirst; k < aFirst + aCount; ++k)
                lamps.push_back(GetKanal(k));
            sends.emplace_back(GetTickCount() - start_, lamps);
        });
        return sends;
    }
    bool FlashRequested() const { return FlagBlitz; }

private:
    Tick start_;
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
};

TLauf Lauf(std::initializer_list<TStufen> aSteps)
{
    TLauf lauf{};
    int i = 1;
    for (const TStufen& s : aSteps)
        lauf[static_cast<std::size_t>(i++)] = s;
    return lauf;
}

class RoomLight : public ::testing::Test {
protected:
    RoomLight()
    {
        // The colour threads' pauses move the test clock instead of sleeping.
        out.SetSleep([this](std::chrono::milliseconds ms) { clock.Advance(static_cast<Tick>(ms.count())); });
        out.SetPorts(1, 2, 0, 3, 0, 0, false); // white 1, red 2, no green, blue 3
    }
    ~RoomLight() override
    {
        for (Setting<int>* s : {&pmUnwetterBlitzMinDauer, &pmUnwetterBlitzMaxDauer, &pmUnwetterBlitzFlacker})
            *s = s->Default();
    }
    // Waits (in real time, bounded) until no colour thread plays; the model time is the test's.
    bool WaitUntilIdle()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.ColourRunPlaying())
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            else
                std::this_thread::yield();
        return true;
    }

    TestClock clock;
    RecordingOutput out{clock.Now()};
};

} // namespace

TEST_F(RoomLight, ARunOfFourStepsWritesEveryLevelHeldForItsStepsPause)
{
    const TLauf lauf = Lauf({
        {TRichtung::rRauf, 10, 12, 50},    // 10, 11, 12, 50 ms apart
        {TRichtung::rGleich, 99, 99, 500}, // kept level: takes no time
        {TRichtung::rRunter, 12, 10, 20},  // 12, 11, 10
        {TRichtung::rRauf, 5, 5, 10},      // 5
    });
    out.DoFarbSequenz(clWhite, 100, lauf);
    ASSERT_TRUE(WaitUntilIdle());
    const std::vector<Write> expected{{100, 1, 10}, {150, 1, 11}, {200, 1, 12}, {250, 1, 12},
                                      {270, 1, 11}, {290, 1, 10}, {310, 1, 5}};
    EXPECT_EQ(out.Writes(), expected);
    EXPECT_EQ(out.GetKanal(1), 5);
}

TEST_F(RoomLight, TheColourValueSelectsTheChannelAndNothingElseStartsARun)
{
    struct Case {
        TColor colour;
        int kanal; // 0: no run
    } const cases[] = {
        {clWhite, 1},  {clRed, 2}, {clBlue, 3}, {clGreen, 0}, // green has no channel in this layout
        {0x00FF00, 0},                                        // bright green is no room-light colour
        {0x123456, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << std::hex << c.colour);
        const std::size_t before = out.Writes().size();
        out.DoFarbSequenz(c.colour, 0, Lauf({{TRichtung::rRauf, 7, 7, 10}}));
        ASSERT_TRUE(WaitUntilIdle());
        const auto writes = out.Writes();
        if (c.kanal == 0) {
            EXPECT_EQ(writes.size(), before);
        } else {
            ASSERT_EQ(writes.size(), before + 1);
            EXPECT_EQ(writes.back().Kanal, c.kanal);
        }
    }
}

TEST_F(RoomLight, ASecondRunReplacesThePlayingOneAtItsNextValueOnTheSameThread)
{
    int pauses = 0;
    out.SetSleep([&](std::chrono::milliseconds ms) {
        clock.Advance(static_cast<Tick>(ms.count()));
        // In the pause after the second value, the weather asks for a new run.
        if (++pauses == 2)
            out.DoFarbSequenzRGB(clRed, 30, Lauf({{TRichtung::rRunter, 200, 199, 5}}));
    });
    out.DoFarbSequenz(clRed, 0, Lauf({{TRichtung::rRauf, 0, 255, 10}}));
    ASSERT_TRUE(WaitUntilIdle());
    // 0 and 1 of the first run; then the new run after its own wait of 30 ms.
    const std::vector<Write> expected{{0, 2, 0}, {10, 2, 1}, {50, 2, 200}, {55, 2, 199}};
    EXPECT_EQ(out.Writes(), expected);

    // The colour keeps its one thread: a third run plays as well.
    out.DoFarbSequenz(clRed, 0, Lauf({{TRichtung::rRauf, 3, 3, 1}}));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(out.GetKanal(2), 3);
}

TEST_F(RoomLight, HaltingStopsAtTheNextValueUntilTheNextRun)
{
    int pauses = 0;
    out.SetSleep([&](std::chrono::milliseconds ms) {
        clock.Advance(static_cast<Tick>(ms.count()));
        if (++pauses == 2)
            out.Anhalten();
    });
    out.DoFarbSequenz(clBlue, 0, Lauf({{TRichtung::rRauf, 0, 255, 10}}));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(out.Writes().size(), 2u);

    out.DoFarbSequenz(clBlue, 0, Lauf({{TRichtung::rRauf, 40, 41, 10}}));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(out.GetKanal(3), 41);
}

TEST_F(RoomLight, StopEndsAPlayingRunAndNothingIsWrittenAfterwards)
{
    // A run that would play for hours; its pauses really sleep, so Stop must cut them short.
    out.SetSleep({});
    out.DoFarbSequenz(clWhite, 0, Lauf({{TRichtung::rRauf, 0, 255, 60'000}}));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.Writes().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    out.Stop();
    const std::size_t written = out.Writes().size();
    EXPECT_EQ(written, 1u);
    EXPECT_FALSE(out.ColourRunPlaying());
    out.SetKanal(5, 9);
    out.DoFarbSequenz(clWhite, 0, Lauf({{TRichtung::rRauf, 1, 1, 1}}));
    EXPECT_EQ(out.GetKanal(5), 0);
    EXPECT_FALSE(out.ColourRunPlaying());
}

TEST_F(RoomLight, ChannelWritesKeepTheLowByteAndIgnoreChannelsOutsideTheUniverse)
{
    struct Case {
        int kanal, wert, expected;
    } const cases[] = {{1, 300, 44}, {512, 255, 255}, {7, -1, 255}, {0, 5, 0}, {513, 5, 0}, {-3, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.kanal << " = " << c.wert);
        out.SetKanal(c.kanal, c.wert);
        EXPECT_EQ(out.GetKanal(c.kanal), c.expected);
    }
    out.SetFarben(77);
    EXPECT_EQ(out.GetKanal(1), 77);
    EXPECT_EQ(out.GetKanal(2), 77);
    EXPECT_EQ(out.GetKanal(3), 77);
    EXPECT_EQ(out.GetKanal(4), 0); // no green channel
}

TEST_F(RoomLight, ALongFlashLightsTheOneLampForItsDrawnDuration)
{
    pmUnwetterBlitzMinDauer = 500;
    pmUnwetterBlitzMaxDauer = 1500;
    out.SetPorts(1, 2, 0, 3, 7, -1, false);
    out.SetSleep([this](std::chrono::milliseconds ms) { clock.Advance(static_cast<Tick>(ms.count())); });
    ScriptedRandom random{300};
    out.DoBlitz();
    const auto sends = out.Flash(7, 1);
    const std::vector<std::pair<Tick, std::vector<int>>> expected{{0, {255}}, {800, {0}}};
    EXPECT_EQ(sends, expected);
    EXPECT_EQ(random.Requests(), std::vector<int>{1000});
    EXPECT_FALSE(out.FlashRequested());
}

TEST_F(RoomLight, FlickerNeverLightsTheSameLampTwiceInARowAndEndsDark)
{
    pmUnwetterBlitzMinDauer = 30;
    pmUnwetterBlitzMaxDauer = 30; // exactly 30 ms: Random(0) draws nothing
    pmUnwetterBlitzFlacker = 20;  // pauses of 10..19 ms
    out.SetPorts(1, 2, 0, 3, 10, 3, false);
    // Lamp draws (of 3) and pause draws (of 10) in turn; the repeated 1 is drawn again.
    ScriptedRandom random{1, 5, 1, 2, 0, 0, 9};
    const auto sends = out.Flash(10, 3);
    const std::vector<std::pair<Tick, std::vector<int>>> expected{
        {0, {0, 255, 0}},  // lamp 11, then 15 ms
        {15, {0, 0, 255}}, // lamp 11 again is redrawn: lamp 12, 10 ms
        {25, {255, 0, 0}}, // lamp 10, 19 ms: past the end
        {44, {0, 0, 0}},   // dark at the end
    };
    EXPECT_EQ(sends, expected);
    EXPECT_EQ(random.Remaining(), 0);

    // One flash lamp flickers on its own.
    out.SetPorts(1, 2, 0, 3, 10, 1, false);
    for (const auto& [at, lamps] : out.Flash(10, 2)) {
        SCOPED_TRACE(testing::Message() << "send at +" << at);
        EXPECT_EQ(lamps[1], 0);
    }
}
