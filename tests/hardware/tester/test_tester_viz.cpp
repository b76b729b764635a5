// The shift-bus tester against the simulated controller on loopback: which byte and bit carry
// the tested output, the on and off phases with their pauses, retargeting, the all-off frame at
// the end, and ending one tester before the next starts.

#include "TesterTestSupport.h"

#include "hardware/tester/OutputTester.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "settings/ProgramSettings.h"

#include "../zelnet/ZelnetTestSupport.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

class TesterVizTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        controller = test::StartSimForSocket(socket, port);
    }
    void TearDown() override { SetModules({}); }
    static void SetModules(const std::vector<int>& sizes)
    {
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = m <= sizes.size() ? sizes[m - 1] : 0;
    }
    // The shift frames the controller has received, once there are aCount of them.
    std::vector<Bytes> FramesWhen(std::size_t aCount)
    {
        std::vector<Bytes> frames;
        EXPECT_TRUE(
            controller->WaitUntil([&](const sim::ZelnetSimState& s) { return s.ShiftFrames.size() >= aCount; }, 5s))
            << "waiting for " << aCount << " frames";
        for (const auto& f : controller->State().ShiftFrames)
            frames.push_back(f.Data);
        return frames;
    }
    // A frame of N data bytes with only bus position aPos set (0: none).
    static Bytes Frame(int n, int aPos = 0)
    {
        Bytes f(static_cast<std::size_t>(n) + 2, 0);
        f[0] = 0x01;
        f[1] = static_cast<std::uint8_t>(n);
        if (aPos > 0 && aPos <= 8 * n) {
            const int g = (aPos - 1) / 8 + 1;
            f[static_cast<std::size_t>(2 + n - g)] = static_cast<std::uint8_t>(1u << ((aPos - 1) % 8));
        }
        return f;
    }

    std::uint16_t port = 0;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    TqbSinglePass gate{3ms};
    TControllerSocket socket{&gate};
};

} // namespace

TEST_F(TesterVizTest, TheOutputsBusPositionChoosesByteAndBit)
{
    struct Case {
        std::vector<int> modules;
        int modul, ausgang;
        Bytes onFrame;
        int position; // as the controller decodes it, 0: not transmitted
    };
    const std::vector<Case> cases = {
        // Output 19: bit 2 of the byte for outputs 17..24, at offset 3 of the frame.
        {{16, 16}, 2, 3, {0x01, 4, 0x00, 0x04, 0x00, 0x00}, 19},
        // A first module of 5 outputs: output 1 of module 2 is bus output 6, bit 5 of the last byte.
        {{5, 16}, 2, 1, {0x01, 2, 0x00, 0x20}, 6},
        {{12, 8, 16}, 3, 9, {0x01, 4, 0x10, 0x00, 0x00, 0x00}, 29},
        {{40}, 1, 40, Frame(5, 40), 40},
        // Output 19 lies above the 16 transmitted outputs: the frame carries nothing.
        {{16, 5}, 2, 3, {0x01, 2, 0x00, 0x00}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "module " << c.modul << " output " << c.ausgang);
        SetModules(c.modules);
        controller->ClearRecords();
        test::SteppedWaits waits;
        {
            TTesterVIZ tester(socket, gate, c.modul, c.ausgang, waits.Hook());
            ASSERT_TRUE(waits.ParkedAt(1));
            const std::vector<Bytes> frames = FramesWhen(1);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0], c.onFrame);
            const std::vector<bool> outputs = controller->State().Outputs;
            for (std::size_t out = 1; out < outputs.size(); ++out)
                EXPECT_EQ(outputs[out], static_cast<int>(out) == c.position) << "output " << out;
        }
        // Ended: one more frame with every output off.
        const std::vector<Bytes> frames = FramesWhen(2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], Frame(c.onFrame[1]));
        EXPECT_EQ(waits.Waits(), (std::vector<int>{700}));
    }
}

TEST_F(TesterVizTest, BlinksOnAndOffAndEndsWithAllOutputsOff)
{
    SetModules({16, 16});
    test::SteppedWaits waits(3);
    TTesterVIZ tester(socket, gate, 2, 3, waits.Hook());
    ASSERT_TRUE(waits.ParkedAt(4));
    EXPECT_EQ(waits.Waits(), (std::vector<int>{700, 300, 700, 300}));
    EXPECT_EQ(FramesWhen(4), (std::vector<Bytes>{Frame(4, 19), Frame(4), Frame(4, 19), Frame(4)}));
    EXPECT_FALSE(tester.AusOn()); // parked in the off phase

    tester.Beenden();
    EXPECT_FALSE(tester.Running());
    EXPECT_EQ(tester.FramesSent(), 5u);
    EXPECT_EQ(FramesWhen(5).back(), Frame(4));
    tester.Beenden(); // a second end sends nothing more
    EXPECT_EQ(tester.FramesSent(), 5u);
}

TEST_F(TesterVizTest, WaitsWithoutAnOutputAndFollowsChangeLedAtOnce)
{
    SetModules({16, 16});
    test::SteppedWaits waits(1);
    TTesterVIZ tester(socket, gate, 0, 0, waits.Hook());
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return tester.Suspended(); }));
    EXPECT_TRUE(waits.Waits().empty());

    tester.ChangeLed(2, 3);
    ASSERT_TRUE(waits.ParkedAt(2)); // on, then parked in the off phase
    // A new output takes effect at once: the off pause is cut short and the next phase shows it.
    tester.ChangeLed(1, 1);
    ASSERT_TRUE(waits.ParkedAt(3));
    EXPECT_EQ(tester.Modul(), 1);
    EXPECT_EQ(tester.Ausgang(), 1);
    EXPECT_EQ(FramesWhen(3), (std::vector<Bytes>{Frame(4, 19), Frame(4), Frame(4, 1)}));

    // Output 0: the tester waits again, without sending.
    tester.ChangeLed(1, 0);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return tester.Suspended(); }));
    EXPECT_EQ(tester.FramesSent(), 3u);
    tester.Beenden();
    EXPECT_EQ(FramesWhen(4).back(), Frame(4));
    EXPECT_EQ(waits.Waits(), (std::vector<int>{700, 300, 700}));
}

TEST_F(TesterVizTest, WithoutARemoteHostThePhasesGoOnAndNothingIsSent)
{
    SetModules({16});
    socket.SetRemote("", port);
    test::SteppedWaits waits(3);
    {
        TTesterVIZ tester(socket, gate, 1, 5, waits.Hook());
        ASSERT_TRUE(waits.ParkedAt(4));
        EXPECT_EQ(waits.Waits(), (std::vector<int>{700, 300, 700, 300}));
    }
    EXPECT_EQ(controller->State().Received, 0u);
}

TEST_F(TesterVizTest, AnEndedTesterHasSentItsLastFrameBeforeTheNextStarts)
{
    SetModules({16, 16});
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        controller->ClearRecords();
        test::SteppedWaits first, second;
        auto tester = std::make_unique<TTesterVIZ>(socket, gate, 1, round, first.Hook());
        ASSERT_TRUE(first.ParkedAt(1));
        tester->Beenden();
        // Ended means ended: the all-off frame is out and the thread is gone.
        EXPECT_FALSE(tester->Running());
        EXPECT_EQ(tester->FramesSent(), 2u);
        tester = std::make_unique<TTesterVIZ>(socket, gate, 2, round, second.Hook());
        ASSERT_TRUE(second.ParkedAt(1));
        tester.reset();
        EXPECT_EQ(FramesWhen(4), (std::vector<Bytes>{Frame(4, round), Frame(4), Frame(4, 16 + round), Frame(4)}));
    }
}
