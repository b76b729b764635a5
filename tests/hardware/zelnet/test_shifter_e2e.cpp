// The real shift-bus output thread computing a real layout and sending it to the simulated
// controller on loopback.
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/Shifter.h"

#include "engine/ShiftBuffers.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "support/TestLights.h"

#include "ZelnetTestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace kv;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

class ShifterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        ClearRunLists();
        ClearShiftBuffers();
        port = test::FreeUdpPort();
        controller = test::StartSim("127.0.0.2", port, test::FreeUdpPort(), port);
        std::string error;
        ASSERT_TRUE(socket.Open(port, "127.0.0.1", &error)) << error;
        socket.SetRemote("127.0.0.2", port);
    }
    void TearDown() override
    {
        // The thread is stopped first, so it has ended before the run lists and module sizes it
        // reads are reset.
        shifter.Stop();
        ClearRunLists();
        SetModules({});
    }
    static void SetModules(std::vector<int> sizes)
    {
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = m <= sizes.size() ? sizes[m - 1] : 0;
    }
    static TLicht* AddLamp(int modul, int modulPort) { return test::AddLamp(RunListeLow, modul, modulPort, 3); }
    // The controller's outputs 1..transmitted equal what the lamps show.
    bool OutputsShow(const std::map<int, bool>& on, int transmitted)
    {
        return controller->WaitUntil(
            [&](const sim::ZelnetSimState& s) {
                // Index 0 is unused because outputs count from 1; the state must cover exactly the
                // transmitted outputs before the pattern is compared.
                if (static_cast<int>(s.Outputs.size()) != transmitted + 1)
                    return false;
                for (int out = 1; out <= transmitted; ++out) {
                    const auto it = on.find(out);
                    // An output with no entry in on is expected to be off.
                    if (s.Outputs[static_cast<std::size_t>(out)] != (it != on.end() && it->second))
                        return false;
                }
                return true;
            },
            5s);
    }
    // Counts only pattern frames, not end frames.
    std::size_t Frames() { return controller->State().ShiftFrames.size(); }

    std::uint16_t port = 0;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    // Declared before socket and shifter, which are built from it; members are built in this order
    // and destroyed in reverse, so shifter goes first.
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
    TShifter shifter{socket, gate};
};

} // namespace

TEST_F(ShifterEndToEnd, SendsEveryChangeOnceAndTheEndFrameLast)
{
    // 40 + 24 + 13 = 77 outputs give N = 9, so outputs 73..77 never reach the controller.
    SetModules({40, 24, 13}); // 77 outputs: 9 data bytes carry outputs 1..72
    const int transmitted = 72;
    struct Lamp {
        std::uint16_t modul, port;
        int pos;
    };
    // A lamp's position is the sizes of the earlier modules plus its port: module 2 port 1 is 40 +
    // 1 = 41, and module 3 port 11 is 64 + 11 = 75, above the transmitted range.
    const std::vector<Lamp> lamps{{1, 1, 1}, {1, 40, 40}, {2, 1, 41}, {2, 24, 64}, {3, 8, 72}, {3, 11, 75}};
    std::vector<TLicht*> lights;
    for (const Lamp& l : lamps) {
        SCOPED_TRACE(testing::Message() << "lamp at " << l.modul << "/" << l.port);
        lights.push_back(AddLamp(l.modul, l.port));
        ASSERT_EQ(static_cast<int>(lights.back()->ShiftPos), l.pos);
    }

    shifter.Create();
    EXPECT_EQ(shifter.ShiftMode(), smStandard);
    // ShiftLichter reports all 77 outputs, not only the 72 that fit in the frame.
    EXPECT_EQ(shifter.ShiftLichter(), 77);
    // Nothing changes, so nothing is sent, however many passes run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shifter.Passes() >= 30; }, 5000));
    EXPECT_EQ(controller->State().Received, 0u);

    std::map<int, bool> on;
    std::size_t frames = 0;
    // Each visible switch must bring the controller to the expected pattern with exactly one more
    // pattern frame.
    auto change = [&](std::size_t i, bool value) {
        value ? lights[i]->SetOn() : lights[i]->SetOff();
        on[lamps[i].pos] = value;
        if (lamps[i].pos > transmitted)
            return; // never on the wire: no change the controller can see
        ++frames;
        ASSERT_TRUE(OutputsShow(on, transmitted)) << "after switching lamp " << i;
        ASSERT_EQ(Frames(), frames) << "one datagram per change";
    };
    for (std::size_t i = 0; i < lamps.size(); ++i)
        change(i, true);
    change(1, false);
    change(3, false);
    change(0, false);
    change(1, true);

    // A change above the transmitted outputs still sends the (unchanged) pattern once.
    lights[5]->SetOff();
    on[75] = false;
    ASSERT_TRUE(
        controller->WaitUntil([&](const sim::ZelnetSimState& s) { return s.ShiftFrames.size() == frames + 1; }, 5s));
    // The local count is taken from the controller again before the permanent-light part.
    frames = Frames();

    // Permanent light: everything on, whatever the lamps say; cleared, the next change shows
    // the real pattern again.
    shifter.SetDauerlicht();
    EXPECT_TRUE(shifter.Dauerlicht());
    EXPECT_EQ(shifter.DauerlichtNr(), 1u);
    // Permanent light sends a full frame: header 0x01, N = 9, then nine bytes of 0xFF.
    Bytes allOn(11, 0xFF);
    allOn[0] = 0x01;
    allOn[1] = 9;
    ASSERT_TRUE(controller->WaitUntil(
        [&](const sim::ZelnetSimState& s) {
            return s.ShiftFrames.size() == frames + 1 && s.ShiftFrames.back().Data == allOn;
        },
        5s));
    ++frames;
    shifter.ClearDauerlicht();
    EXPECT_FALSE(shifter.Dauerlicht());
    // After clearing, this switch must show the lamps' real pattern with exactly one more frame.
    change(3, true);

    // Stopping sends exactly one more datagram: the end frame.
    const std::uint64_t before = controller->State().Received;
    shifter.Stop();
    EXPECT_FALSE(shifter.Running());
    ASSERT_TRUE(controller->WaitUntil([&](const sim::ZelnetSimState& s) { return s.ClearFrames == 1; }, 5s));
    const auto state = controller->State();
    // The end frame, a single 0x00 byte, is the only datagram the stop adds.
    EXPECT_EQ(state.Received, before + 1);
    EXPECT_EQ(state.Records.back().Data, Bytes{0x00});
    // The thread's own count matches what the simulator received.
    EXPECT_EQ(shifter.FramesSent(), state.Received);

    // The last pattern on the wire is the buffer the thread left behind.
    const Bytes& last = state.ShiftFrames.back().Data;
    for (int out = 1; out <= transmitted; ++out) {
        const int g = (out - 1) / 8 + 1;
        // Decoding mirrors the packing with N = 9: output 41 is group 6, read from index 2 + 9 - 6
        // = 5, bit 0.
        const bool bit = (last[static_cast<std::size_t>(2 + 9 - g)] >> ((out - 1) % 8)) & 1;
        EXPECT_EQ(bit, RunBuffer[static_cast<std::size_t>(out)]) << out;
    }
    EXPECT_GT(shifter.ThreadCpuTime().count(), 0);
}

TEST_F(ShifterEndToEnd, WiringTestPatternsArriveInOrder)
{
    // 16 + 4 = 20 outputs give N = 2, so the runners and the band cover 16 outputs.
    SetModules({16, 4}); // 20 outputs, N = 2
    // Pauses of 1 ms keep the whole sequence short.
    shifter.TestTiming = {1, 1};
    int progress = 0, finished = 0;
    QObject receiver; // lives on the main thread: the signals arrive queued
    QObject::connect(&shifter, &TShifter::TestProgress, &receiver, [&] { ++progress; });
    QObject::connect(&shifter, &TShifter::TestFinished, &receiver, [&] { ++finished; });

    shifter.CreateTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 20000));
    // Waiting for the end frame before stopping ensures the whole sequence has been recorded.
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.ClearFrames == 1; }, 5s));
    shifter.Stop();

    std::vector<Bytes> expected;
    int expectedProgress = 0;
    // The expected datagrams are rebuilt with the same timing; the progress-only step has an empty
    // frame and sends nothing.
    for (const TWiringTestStep& step : BuildWiringTest(20, shifter.TestTiming)) {
        if (!step.Frame.empty())
            expected.push_back(step.Frame);
        expectedProgress += step.Progress ? 1 : 0;
    }
    const auto state = controller->State();
    std::vector<Bytes> received;
    for (const auto& r : state.Records)
        received.push_back(r.Data);
    expected.push_back(Bytes{0x00}); // the end frame
    EXPECT_EQ(received, expected);
    EXPECT_EQ(progress, expectedProgress);
}

TEST_F(ShifterEndToEnd, EmptyRunSendsOnlyTheEndFrame)
{
    SetModules({40});
    AddLamp(1, 1)->SetOn(); // not computed in an empty run
    shifter.CreateLeer();
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.ClearFrames == 1; }, 5s));
    shifter.Stop();
    const auto state = controller->State();
    // The lamp that is on sends no pattern frame, only the end frame.
    ASSERT_EQ(state.Records.size(), 1u);
    EXPECT_EQ(state.Records[0].Data, Bytes{0x00});
}

TEST_F(ShifterEndToEnd, WithoutARemoteHostNothingIsSentButTheLayoutIsComputed)
{
    SetModules({40});
    // An empty remote host: passes still run and compute the layout, but nothing is sent.
    socket.SetRemote("", port);
    AddLamp(1, 2)->SetOn();
    shifter.Create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shifter.Passes() >= 5; }, 5000));
    shifter.Stop();
    EXPECT_TRUE(RunBuffer[2]); // computed all the same (the thread has ended: safe to read)
    EXPECT_EQ(shifter.FramesSent(), 0u);
    EXPECT_EQ(controller->State().Received, 0u);
}

TEST_F(ShifterEndToEnd, StopAbortsTheWiringTestAndStillReportsItFinished)
{
    SetModules({16});
    // Each pause lasts a minute, so the stop must cut the pause short.
    shifter.TestTiming = {60'000, 60'000}; // a test that would run for hours
    int progress = 0, finished = 0;
    QObject receiver;
    QObject::connect(&shifter, &TShifter::TestProgress, &receiver, [&] { ++progress; });
    QObject::connect(&shifter, &TShifter::TestFinished, &receiver, [&] { ++finished; });

    shifter.CreateTest();
    // The first datagram is the first flash; the stop lands in its pause.
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.Received >= 1; }, 5s));
    QElapsedTimer timer;
    timer.start();
    shifter.Stop();
    EXPECT_LT(timer.elapsed(), 5000) << "the pause in progress ends with the stop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 5000)) << "the dialog learns that the test ended";
    // Only the opening progress step ran before the stop.
    EXPECT_EQ(progress, 1);
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.ClearFrames == 1; }, 5s));
    EXPECT_EQ(controller->State().Received, 2u) << "the first flash, then the end frame";

    // The same thread object runs a normal output afterwards.
    TLicht* lamp = AddLamp(1, 3);
    lamp->SetOn();
    shifter.Create();
    EXPECT_TRUE(OutputsShow({{3, true}}, 16));
    shifter.Stop();
    // A second end frame shows that the reused thread ended its normal run the same way.
    EXPECT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.ClearFrames == 2; }, 5s));
}
