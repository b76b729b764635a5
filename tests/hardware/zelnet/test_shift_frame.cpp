/*
 * Checks how the shift-bus frame is packed. Byte 0 is 0x01, byte 1 is the count N of whole groups
 * of eight outputs, and N data bytes follow with the highest group first. Output 8(g-1)+1 sits in
 * bit 0 of group g's byte. ShiftBusOutputs derives the output count from the global module sizes
 * in pmModule, and BuildWiringTest turns a count and a timing into the ordered frames, pauses and
 * progress marks of a wiring test.
 */
#include "hardware/zelnet/ShiftFrame.h"

#include "engine/ShiftBuffers.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace kv;

namespace {

using Bytes = std::vector<std::uint8_t>;

// pmModule is global and ShiftBusOutputs reads it, so every test starts and ends with all twenty
// module sizes at zero.
class ShiftFrameTest : public ::testing::Test {
protected:
    void SetUp() override { SetModules({}); }
    void TearDown() override { SetModules({}); }
    static void SetModules(std::vector<int> sizes)
    {
        // Slot m takes the m-th size and slots past the list become 0, so a short list also clears
        // what an earlier case left; slot 0 is never touched.
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = m <= sizes.size() ? sizes[m - 1] : 0;
    }
    // Indexed by output number from 1, as the tests set it; element 0 stays false.
    std::array<bool, kMaxShiftPos + 1> buffer{};
    std::array<std::uint8_t, kUDPSendBufferSize> out{};

    Bytes Pack(int outputs, bool allOn = false)
    {
        // Only the len bytes PackShiftFrame reports are copied, so each expectation compares a
        // whole frame and not leftovers in out.
        const std::size_t len = PackShiftFrame(buffer, outputs, allOn, out);
        return Bytes(out.begin(), out.begin() + static_cast<long>(len));
    }
};

} // namespace

TEST_F(ShiftFrameTest, OutputCountIsTheSumOfThePositiveModules)
{
    struct Case {
        std::vector<int> modules;
        int outputs;
    };
    // The third case sums 40 + 0 + 24 and skips the -8; twenty modules of 200 would make 4000 but
    // stop at 800.
    for (const Case& c : std::vector<Case>{{{40, 40}, 80},
                                           {{40, 24}, 64},
                                           {{40, 0, 24, -8}, 64}, // gaps and negative entries count nothing
                                           {{12}, 12},
                                           {{}, 0},
                                           {std::vector<int>(20, 40), 800},
                                           {std::vector<int>(20, 200), 800}}) { // bad settings cannot pass 800
        SCOPED_TRACE(testing::Message() << "modules " << testing::PrintToString(c.modules));
        SetModules(c.modules);
        EXPECT_EQ(ShiftBusOutputs(), c.outputs);
    }
}

TEST_F(ShiftFrameTest, HighestGroupFirstOutputsOneToEightLast)
{
    // Modules of 40 and 24: 64 outputs, 8 data bytes.
    buffer[1] = true;  // group 1, bit 0
    buffer[8] = true;  // group 1, bit 7
    buffer[9] = true;  // group 2, bit 0
    buffer[41] = true; // first output of module 2: group 6, bit 0
    buffer[64] = true; // group 8, bit 7
    // With N = 8, group g lands at index 2 + 8 - g: group 1 (outputs 1 and 8) is 0x81 in the last
    // byte, group 6 is 0x01 at index 4, group 8 is 0x80 at index 2.
    EXPECT_EQ(Pack(64), (Bytes{0x01, 8, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x81}));
}

TEST_F(ShiftFrameTest, OddTotalsDropTheOutputsAboveEightN)
{
    // Twelve outputs give N = 1, so only outputs 1..8 fit; output 3 is bit 2, hence 0x04.
    buffer[9] = buffer[12] = true; // never transmitted with 12 outputs
    buffer[3] = true;
    EXPECT_EQ(Pack(12), (Bytes{0x01, 1, 0x04}));
    EXPECT_EQ(Pack(7), (Bytes{0x01, 0x00})); // below 8: header only
    EXPECT_EQ(Pack(0), (Bytes{0x01, 0x00}));
    EXPECT_EQ(Pack(-5), (Bytes{0x01, 0x00}));
    // N = 2: outputs 9 and 12 are bits 0 and 3 of group 2, giving 0x09, which is written before
    // group 1.
    EXPECT_EQ(Pack(17), (Bytes{0x01, 2, 0x09, 0x04})); // 16 sent, output 17 not
}

TEST_F(ShiftFrameTest, FullBusIsOneDatagramOf102Bytes)
{
    // Every odd output on sets bits 0, 2, 4 and 6 of each byte, 0x55; 800 outputs give N = 100, so
    // the frame is 2 + 100 bytes.
    for (std::size_t p = 1; p <= kMaxShiftPos; p += 2)
        buffer[p] = true;
    const Bytes frame = Pack(800);
    ASSERT_EQ(frame.size(), 102u);
    EXPECT_EQ(frame[1], 100);
    for (std::size_t i = 2; i < frame.size(); ++i)
        EXPECT_EQ(frame[i], 0x55) << i;
    // More outputs than the buffer holds are clamped, never read past it.
    EXPECT_EQ(Pack(4000).size(), 102u);
}

TEST_F(ShiftFrameTest, PermanentLightSetsEveryDataByte)
{
    buffer[5] = true;
    // allOn ignores the buffer: 40 outputs give five bytes of 0xFF although only output 5 is set.
    EXPECT_EQ(Pack(40, true), (Bytes{0x01, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Pack(7, true), (Bytes{0x01, 0}));
}

TEST_F(ShiftFrameTest, WiringTestSequence)
{
    const TWiringTestTiming timing{150, 50};
    const auto steps = BuildWiringTest(20, timing); // N = 2: 16 outputs
    // 1 progress + 20 flashes + 16 up + 16 down + all off + 16 growing + 16 shrinking + all off
    ASSERT_EQ(steps.size(), 1u + 20 + 16 + 16 + 1 + 16 + 16 + 1);
    EXPECT_TRUE(steps[0].Frame.empty());
    EXPECT_TRUE(steps[0].Progress);

    // The flash frames carry 50 data bytes whatever the output count, unlike the stepped frames,
    // which use N = 2.
    Bytes allOn(52, 0xFF), allOff(52, 0x00);
    allOn[0] = allOff[0] = 0x01;
    allOn[1] = allOff[1] = 50;
    // Flashes alternate on then off, ten of each, and the on frames wait the first timing value.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[1 + 2 * i].Frame, allOn);
        EXPECT_EQ(steps[1 + 2 * i].PauseMs, 150);
        EXPECT_EQ(steps[2 + 2 * i].Frame, allOff);
        EXPECT_FALSE(steps[2 + 2 * i].Progress);
    }
    std::size_t i = 21;
    // One output at a time going up: output 9 is bit 0 of group 2, the first data byte, and output
    // 16 is its bit 7.
    EXPECT_EQ(steps[i].Frame, (Bytes{0x01, 2, 0x00, 0x01}));      // output 1 alone
    EXPECT_EQ(steps[i + 8].Frame, (Bytes{0x01, 2, 0x01, 0x00}));  // output 9 alone
    EXPECT_EQ(steps[i + 15].Frame, (Bytes{0x01, 2, 0x80, 0x00})); // output 16
    EXPECT_EQ(steps[i].PauseMs, 50);
    EXPECT_TRUE(steps[i].Progress);
    i += 16;
    EXPECT_EQ(steps[i].Frame, (Bytes{0x01, 2, 0x80, 0x00})); // downwards from 16
    EXPECT_EQ(steps[i + 15].Frame, (Bytes{0x01, 2, 0x00, 0x01}));
    i += 16;
    EXPECT_EQ(steps[i].Frame, allOff);
    // The all-off frame between the runners and the band has no pause.
    EXPECT_EQ(steps[i].PauseMs, 0);
    ++i;
    EXPECT_EQ(steps[i].Frame, (Bytes{0x01, 2, 0x00, 0x01})); // band grows
    // Band step k lights outputs 1..k: at k = 9, group 2 has bit 0 and group 1 is full.
    EXPECT_EQ(steps[i + 8].Frame, (Bytes{0x01, 2, 0x01, 0xFF}));
    EXPECT_EQ(steps[i + 15].Frame, (Bytes{0x01, 2, 0xFF, 0xFF}));
    i += 16;
    EXPECT_EQ(steps[i].Frame, (Bytes{0x01, 2, 0x7F, 0xFF})); // highest output off first
    EXPECT_EQ(steps[i + 15].Frame, (Bytes{0x01, 2, 0x00, 0x00}));
    EXPECT_EQ(steps.back().Frame, allOff);

    int progress = 0;
    for (const auto& s : steps)
        progress += s.Progress ? 1 : 0;
    // Only the opening step and the 64 runner and band steps count as progress, not the flashes or
    // all-off frames.
    EXPECT_EQ(progress, 1 + 4 * 16);

    // Fewer than 8 outputs: only the flashes and the all-off frames remain.
    EXPECT_EQ(BuildWiringTest(5).size(), 1u + 20 + 1 + 1);
}
