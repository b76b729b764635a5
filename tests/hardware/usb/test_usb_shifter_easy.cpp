// The Devo output thread: what it sends for the blocks a computation pass marked, in which order,
// and what it does in autark and test mode.

#include "UsbTestSupport.h"

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "hardware/usb/ShifterEasy.h"
#include "hardware/usb/USBEasy.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// A block report carrying LEDs 20b+1 .. 20b+19 of the output buffer.
Report BlockReport(int block)
{
    Report r = R({0xF4, 0, static_cast<std::uint8_t>(block), 0, 0, 0});
    for (int k = 0; k < 19; ++k) {
        const TRGB& c = RunBufferEasy[static_cast<std::size_t>(block * 20 + k)];
        r[static_cast<std::size_t>(7 + 3 * k)] = c.R;
        r[static_cast<std::size_t>(8 + 3 * k)] = c.G;
        r[static_cast<std::size_t>(9 + 3 * k)] = c.B;
    }
    return r;
}

TLicht* AddEasyLight(int addr, TRGB colour)
{
    auto l = std::make_unique<TLicht>();
    l->System = lsEasy;
    l->Aktiv = true;
    l->Addr = static_cast<std::uint32_t>(addr);
    l->RGB = colour;
    return RunListeEasy.Add(std::move(l));
}

class ShifterEasyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearRunLists();
        ClearShiftBuffers();
        pmHardware.KVEasyAutark = false;
        devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
        rig.bus->Plug(devo);
        driver = std::make_shared<TUSBEasy>("", &rig.Gateway());
        driver->Open();
        ASSERT_TRUE(driver->IsOpen());
        devo->ClearReceived();
        Devo.Set(driver);
    }
    void TearDown() override
    {
        Devo.Set(nullptr);
        driver.reset();
        ClearRunLists();
        ClearShiftBuffers();
        pmHardware.KVEasyAutark = false;
    }

    UsbRig rig;
    std::shared_ptr<sim::SimDevo> devo;
    std::shared_ptr<TUSBEasy> driver;
};

} // namespace

TEST_F(ShifterEasyTest, SendsTheChangedBlockAndLatchesIt)
{
    TShifterEasy shifter(smStandard); // clears the buffers
    // Block 1 (LEDs 21..40) changed, as a pass marks it.
    for (int led = 21; led <= 40; ++led)
        RunBufferEasy[static_cast<std::size_t>(led - 1)] =
            TRGB{static_cast<std::uint8_t>(led), 100, static_cast<std::uint8_t>(255 - led)};
    RunBufferBlock[1] = true;

    EXPECT_TRUE(shifter.SendChangedBlocks());
    EXPECT_EQ(devo->Received(), (std::vector<Report>{BlockReport(1), R({0xF0, 0x00})}));
    const auto latched = devo->Latched();
    for (int led = 21; led <= 39; ++led)
        EXPECT_EQ(latched[static_cast<std::size_t>(led - 1)], RunBufferEasy[static_cast<std::size_t>(led - 1)]) << led;
    EXPECT_EQ(latched[39], TRGB{}); // LED 40 did not change, so it was not sent
}

// The order of reports a pass produces, from lights computed by the real pass.
TEST_F(ShifterEasyTest, ReportOrderForChangedLightsIncludingTheLastLedOfABlock)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, TRGB>> lights;
        int passResult;
        std::function<std::vector<Report>()> expected;
    };
    const std::vector<Case> cases = {
        {"LED 20 only",
         {{20, TRGB{1, 2, 3}}},
         20,
         [] {
             return std::vector<Report>{BlockReport(0), R({0xF0, 0x01, 20, 1, 2, 3}), R({0xF0, 0x00})};
         }},
        {"LED 21 only",
         {{21, TRGB{4, 5, 6}}},
         21,
         [] {
             return std::vector<Report>{BlockReport(1), R({0xF0, 0x00})};
         }},
        {"LEDs 240, 20 and 5 in list order",
         {{240, TRGB{9, 9, 9}}, {20, TRGB{7, 0, 7}}, {5, TRGB{0, 5, 0}}},
         5,
         [] {
             return std::vector<Report>{BlockReport(0), R({0xF0, 0x01, 20, 7, 0, 7}), BlockReport(11),
                                        R({0xF0, 0x01, 240, 9, 9, 9}), R({0xF0, 0x00})};
         }},
        {"nothing changed", {}, 0, [] { return std::vector<Report>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRunLists();
        TShifterEasy shifter(smStandard);
        devo->ClearReceived();
        for (const auto& [addr, colour] : c.lights)
            AddEasyLight(addr, colour);
        EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), c.passResult);
        EXPECT_EQ(shifter.SendChangedBlocks(), !c.lights.empty());
        EXPECT_EQ(devo->Received(), c.expected());
        // The same colours again: the next pass changes nothing and nothing is sent.
        devo->ClearReceived();
        EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 0);
        EXPECT_FALSE(shifter.SendChangedBlocks());
        EXPECT_EQ(devo->ReceivedCount(), 0u);
    }
}

TEST_F(ShifterEasyTest, WithoutADriverNothingIsSent)
{
    Devo.Set(nullptr);
    TShifterEasy shifter(smStandard);
    AddEasyLight(3, TRGB{1, 1, 1});
    ZeitgeberCalculateShiftBuffer(lsEasy);
    EXPECT_FALSE(shifter.SendChangedBlocks());
    EXPECT_EQ(devo->ReceivedCount(), 0u);
}

TEST_F(ShifterEasyTest, RunningThreadSendsChangesAndResetsAtTheEnd)
{
    ScriptedRandom random({11});
    TLicht* light = AddEasyLight(7, TRGB{10, 20, 30});
    TShifterEasy shifter(smStandard);
    shifter.Start();
    ASSERT_TRUE(devo->WaitForReports(2, std::chrono::seconds(3)));
    light->RGB = TRGB{40, 50, 60};
    ASSERT_TRUE(ProcessEventsUntil([&] { return devo->Latched()[6] == TRGB{40, 50, 60}; }));
    shifter.Stop();
    const auto received = devo->Received();
    EXPECT_EQ(received.back(), R({0xFA, 11})); // Reset on the way out
    EXPECT_EQ(devo->Latched()[6], TRGB{});
}

TEST_F(ShifterEasyTest, StandaloneSendsNothing)
{
    pmHardware.KVEasyAutark = true;
    ScriptedRandom random({3});
    AddEasyLight(7, TRGB{10, 20, 30});
    TShifterEasy shifter(smStandard);
    shifter.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shifter.Passes() >= 1; }));
    shifter.Stop(); // wakes it from its 1000 ms pause
    // The changed light was computed, but only the final reset reached the device.
    EXPECT_EQ(devo->Received(), std::vector<Report>{R({0xFA, 3})});
}

TEST_F(ShifterEasyTest, TestModeWaitsStepsAndSendsNoLedCommands)
{
    ScriptedRandom random({1});
    TShifterEasy shifter(smTest);
    RecordedWaits waits;
    shifter.SetTestWait(waits.Hook());
    QObject context;
    int progress = 0, finished = 0;
    QObject::connect(&shifter, &TShifterEasy::TestProgress, &context, [&] { ++progress; });
    QObject::connect(&shifter, &TShifterEasy::TestFinished, &context, [&] { ++finished; });
    shifter.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished == 1; }));
    shifter.Stop();
    EXPECT_EQ(progress, 2);
    std::vector<int> expected(20, 150);
    expected.insert(expected.end(), {500, 1000, 200});
    EXPECT_EQ(waits.Waits(), expected); // 3000 ms in 150 ms steps, 500, 1000, then 200
    EXPECT_EQ(devo->Received(), std::vector<Report>{R({0xFA, 1})});
}

TEST_F(ShifterEasyTest, EmptyRunOnlyResets)
{
    ScriptedRandom random({5});
    TShifterEasy shifter(smLeer);
    shifter.Start();
    ASSERT_TRUE(devo->WaitForReports(1, std::chrono::seconds(2)));
    shifter.Stop();
    EXPECT_EQ(devo->Received(), std::vector<Report>{R({0xFA, 5})});
}

TEST_F(ShifterEasyTest, AnIdleThreadRestsBetweenPassesAndASecondRunSendsEverythingAgain)
{
    TLicht* light = AddEasyLight(7, TRGB{10, 20, 30});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Each hardware start makes a new output thread; the device was reset by the last one,
        // so the colours go out again although the light did not change.
        TShifterEasy shifter(smStandard);
        shifter.Start();
        ASSERT_TRUE(ProcessEventsUntil([&] { return devo->Latched()[6] == light->RGB.Get(); }));

        // Nothing changes now: each pass sends nothing, so the thread rests its idle pause after
        // it instead of spinning. Of the next four passes only the first two can follow the send
        // without a pause, so they take at least two whole pauses.
        const std::uint64_t from = shifter.Passes();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(ProcessEventsUntil([&] { return shifter.Passes() >= from + 4; }));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * kEasyIdlePauseMs));

        light->RGB = TRGB{static_cast<std::uint8_t>(40 + run), 50, 60};
        ASSERT_TRUE(ProcessEventsUntil([&] { return devo->Latched()[6] == light->RGB.Get(); }));
        shifter.Stop();
        EXPECT_EQ(devo->Latched()[6], TRGB{}) << "reset on the way out";
    }
}
