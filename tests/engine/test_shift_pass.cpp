/*
 * Exercises ZeitgeberCalculateShiftBuffer, the pass the output threads run for each light system.
 * For lsVIZ it writes each light's boolean output into RunBuffer at its shift position and sets
 * ShiftEnabled when something changed. For lsEasy it writes colours into RunBufferEasy and flags
 * changed blocks. For lsDCC it records states in RunBufferDCC and queues each change in
 * RunBufferQueue. Scripted lights stand in for effects so a test sets outputs directly and sees
 * whether a light was computed. The fixture resets run lists, buffers, module sizes and locate
 * mode, and TestClock drives the time the pass reads.
 */
#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "lights/RunList.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A light whose output the test sets directly, counting how often it was computed.
struct Scripted : TLicht {
    // Returned by Shifter, so the test decides what the pass writes for a shift-bus or DCC light.
    bool out = false;
    TRGB color{};
    // Counted by both calculators, so a test can tell whether the pass computed this light at all.
    int calculated = 0;
    void Calculator() override { ++calculated; }
    void CalculatorRGB() override { ++calculated; }
    bool Shifter() override { return out; }
    TRGB ShifterRGB() override { return color; }
};

class ShiftPass : public ::testing::Test {
protected:
    ShiftPass() : clock(1'000'000)
    {
        ClearRunLists();
        ClearShiftBuffers();
        for (auto& m : pmModule)
            m = 0;
        // Twenty modules of 40 outputs each: module 2, port 1 then lands on shift position 40 + 1
        // = 41, and module 2, port 4 on 44.
        for (int m = 1; m <= 20; ++m)
            pmModule[static_cast<std::size_t>(m)] = 40;
        // A module of 0 leaves locate mode, so each test starts with ordinary passes.
        SetBlinklicht(0, 0);
    }
    ~ShiftPass() override
    {
        SetBlinklicht(0, 0);
        ClearRunLists();
        for (auto& m : pmModule)
            m = 0;
    }

    static Scripted* Viz(RunList& list, int modul, int port, bool aktiv = true)
    {
        Scripted* l = test::AddLamp<Scripted>(list, modul, port);
        l->Aktiv = aktiv;
        return l;
    }
    static Scripted* Easy(int addr) { return test::AddDevoPoint<Scripted>(addr); }
    static Scripted* Dcc(int addr, int dccTyp = 0) { return test::AddDccLight<Scripted>(addr, dccTyp); }

    TestClock clock;
};

} // namespace

TEST_F(ShiftPass, WritesOutputsAtTheirPositionsAndFlagsChanges)
{
    Scripted* a = Viz(RunListeLow, 1, 5);
    Scripted* b = Viz(RunListeLow, 2, 1); // position 41
    a->out = true;
    // Output a differs from the cleared buffer, so the pass flags a change and stamps
    // GlobalShifterTick with the clock time of this pass.
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(ShiftEnabled);
    EXPECT_TRUE(RunBuffer[5]);
    EXPECT_FALSE(RunBuffer[41]);
    EXPECT_EQ(GlobalShifterTick.Load(), clock.Now());

    // The buffer now matches every output, so the second pass finds nothing to send.
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_FALSE(ShiftEnabled) << "nothing changed";

    b->out = true;
    // Advancing the clock shows that the tick follows the pass that changed something.
    clock.Advance(7);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(ShiftEnabled);
    EXPECT_TRUE(RunBuffer[41]);
    EXPECT_EQ(GlobalShifterTick.Load(), clock.Now());
}

TEST_F(ShiftPass, SkipsDisabledUnaddressedAndOutOfRangeLights)
{
    Scripted* off = Viz(RunListeLow, 1, 1, false);
    Scripted* noModule = Viz(RunListeLow, 0, 2);
    // Port 0 yields shift position 0, which the pass never writes.
    Scripted* noPort = Viz(RunListeLow, 1, 0); // shift position 0
    Scripted* tooFar = Viz(RunListeLow, 1, 1);
    tooFar->ShiftPos = kMaxShiftPos + 1; // a corrupt address must never write past the buffer
    // The inactive light also sits on position 1; the preset true shows that its false output is
    // not written.
    RunBuffer[1] = true;
    for (Scripted* l : {off, noModule, noPort, tooFar})
        l->out = true;
    off->out = false;
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_EQ(off->calculated + noModule->calculated + noPort->calculated + tooFar->calculated, 0);
    EXPECT_TRUE(RunBuffer[1]) << "a disabled light keeps its last buffer value";
    EXPECT_FALSE(RunBuffer[0]);
    // No light was written, so nothing counts as changed.
    EXPECT_FALSE(ShiftEnabled);

    // Locate mode walks the same list: it skips the same lights.
    SetBlinklicht(1, 1);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_FALSE(RunBuffer[0]);
    SetBlinklicht(0, 0);

    // Devo points outside 1..240 are never computed either.
    Scripted* easyZero = Easy(0);
    easyZero->color = {1, 1, 1};
    // The Devo pass returns the address of the last changed light, and 0 when none changed.
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 0);
    EXPECT_EQ(easyZero->calculated, 0);
}

TEST_F(ShiftPass, SlaveOfAnEnabledEffectIsComputedAlthoughItselfDisabled)
{
    Scripted owner;
    owner.Aktiv = true;
    Scripted slave;
    slave.Owner = &owner;
    slave.Aktiv = false;
    // The config puts the slave on position 3, where the pass writes its output even though the
    // slave itself is inactive, because its owner is active.
    slave.SetConfig(0, 0, std::uint16_t{1}, std::uint16_t{3}, 20);
    slave.out = true;
    RunListeLow.AddSlave(&slave);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(RunBuffer[3]);
    // The slave is a local object, so it leaves the list before it goes out of scope.
    RunListeLow.RemoveSlave(&slave);
}

TEST_F(ShiftPass, TwoLightsOnOnePositionTheLaterWins)
{
    Scripted* first = Viz(RunListeLow, 1, 9);
    Scripted* second = Viz(RunListeLow, 1, 9);
    first->out = true;
    second->out = false;
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    // Both lights share position 9 and are written in list order, so the second one's false is
    // what stays.
    EXPECT_FALSE(RunBuffer[9]);
    // The buffer ends as it began, yet the first light's write from false to true still counted as
    // a change.
    EXPECT_TRUE(ShiftEnabled) << "the first differed at its turn";
}

TEST_F(ShiftPass, BusyFastListLetsTheSlowListRunEvery31stPass)
{
    Scripted* fast = Viz(RunListeHigh, 1, 1);
    Scripted* slow = Viz(RunListeLow, 1, 2);
    std::vector<int> slowPasses;
    for (int pass = 1; pass <= 70; ++pass) {
        fast->out = !fast->out; // changes on every pass
        const int before = slow->calculated;
        ZeitgeberCalculateShiftBuffer(lsVIZ);
        // Records the passes in which the slow list was computed, so the expected pattern can be
        // compared at once.
        if (slow->calculated != before)
            slowPasses.push_back(pass);
    }
    // While the fast list changes on every pass, the slow list runs only on every 31st pass: 31
    // and 62 within 70.
    EXPECT_EQ(slowPasses, (std::vector<int>{31, 62}));

    // A quiet fast list lets the slow list run on every pass.
    const int before = slow->calculated;
    // After 70 toggles the fast output is back where the buffer has it, so the fast list is now
    // quiet.
    for (int pass = 0; pass < 3; ++pass)
        ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_EQ(slow->calculated - before, 3);
}

TEST_F(ShiftPass, LocateModeBlinksOneOutputAndDarkensTheRest)
{
    Scripted* located = Viz(RunListeLow, 2, 4); // position 44
    Scripted* other = Viz(RunListeLow, 1, 1);
    // Both lights are on before locating, so the test can see that locate mode switches them off.
    located->SetOn();
    other->SetOn();
    other->out = true;
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    ASSERT_TRUE(RunBuffer[1]);

    // Locating module 2, port 4 targets position 44 and darkens every other output.
    SetBlinklicht(2, 4);
    const int computedBefore = located->calculated;
    EXPECT_FALSE(located->stLight) << "every light is switched off";
    EXPECT_FALSE(other->stLight);

    struct Step {
        Tick advance;
        bool located, changed;
    };
    // The located output toggles on the first pass and then once more than 600 ms have passed
    // since the last toggle. Traced: on at +0, unchanged at +300 and +600, off at +601, unchanged
    // at +1201 (exactly 600 later), on again at +1202.
    const Step steps[] = {
        {0, true, true},    // first toggle on the next pass
        {300, true, false}, // not yet 600 ms
        {300, true, false}, // exactly 600 ms: not past
        {1, false, true},   // past: off
        {600, false, false}, {1, true, true},
    };
    Tick elapsed = 0;
    for (const Step& s : steps) {
        elapsed += s.advance;
        SCOPED_TRACE(testing::Message() << "pass at +" << elapsed << " ms");
        clock.Advance(s.advance);
        ZeitgeberCalculateShiftBuffer(lsVIZ);
        EXPECT_EQ(RunBuffer[44], s.located);
        EXPECT_EQ(ShiftEnabled, s.changed);
        // Every other output stays dark for the whole time locate mode lasts.
        EXPECT_FALSE(RunBuffer[1]);
    }
    EXPECT_EQ(located->calculated, computedBefore) << "no effect runs in locate mode";

    // Module 0 leaves locate mode, and the next ordinary pass writes the other light's output
    // again.
    SetBlinklicht(0, 5);
    EXPECT_FALSE(Blinklicht.Load());
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(RunBuffer[1]);
}

TEST_F(ShiftPass, DevoPassMarksChangedBlocksAndLastLeds)
{
    Scripted* a20 = Easy(20);
    Scripted* a21 = Easy(21);
    Scripted* a240 = Easy(240);
    Scripted* tooFar = Easy(241);
    a20->color = {1, 2, 3};
    a21->color = {4, 5, 6};
    tooFar->color = {9, 9, 9};
    // With these addresses the blocks hold twenty points each: 20 ends block 0 and 21 opens block
    // 1. Address 241 is out of range and never computed.
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 21) << "the last changed light in list order";
    // A colour lands at index address minus one.
    EXPECT_TRUE(RunBufferEasy[19] == (TRGB{1, 2, 3}));
    EXPECT_TRUE(RunBufferEasy[20] == (TRGB{4, 5, 6}));
    // RunBuffer20 is set only when the block's last point changed; 20 is the last of block 0,
    // while 21 is not the last of block 1.
    EXPECT_TRUE(RunBufferBlock[0] && RunBuffer20[0]);
    EXPECT_TRUE(RunBufferBlock[1]);
    EXPECT_FALSE(RunBuffer20[1]);
    EXPECT_EQ(tooFar->calculated, 0);

    a240->color = {7, 7, 7};
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 240);
    EXPECT_FALSE(RunBufferBlock[0] || RunBufferBlock[1]) << "flags are cleared at the start of a pass";
    // Address 240 is the last point of block 11.
    EXPECT_TRUE(RunBufferBlock[11] && RunBuffer20[11]);

    // With no colour changed the pass returns 0 and leaves every block flag clear.
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 0);
    for (int b = 0; b < kEasyBlocks; ++b)
        EXPECT_FALSE(RunBufferBlock[static_cast<std::size_t>(b)]);
}

TEST_F(ShiftPass, DevoPassInLocateModeClearsTheBlockFlagsOfTheLastPass)
{
    Scripted* a = Easy(20);
    a->color = {1, 2, 3};
    // An ordinary pass first flags block 0, so the locate passes have flags to clear.
    ASSERT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 20);
    ASSERT_TRUE(RunBufferBlock[0] && RunBuffer20[0]);

    // The Devo thread sends the blocks flagged by the last pass; in locate mode no block has
    // changed, so none may stay flagged (or the thread resends it after every pass).
    SetBlinklicht(1, 1);
    // Two passes show that the flags stay clear and do not come back on the pass after.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsEasy), 0);
        for (int b = 0; b < kEasyBlocks; ++b)
            EXPECT_FALSE(RunBufferBlock[static_cast<std::size_t>(b)] || RunBuffer20[static_cast<std::size_t>(b)]) << b;
    }
}

TEST_F(ShiftPass, DccPassQueuesEveryChangeInOrder)
{
    Scripted* a = Dcc(5, 0);
    // kMaxDccAddr is the highest address still computed; one more is skipped.
    Scripted* b = Dcc(kMaxDccAddr, 2);
    Scripted* tooFar = Dcc(kMaxDccAddr + 1);
    a->out = true;
    b->out = true;
    tooFar->out = true;
    ZeitgeberCalculateShiftBuffer(lsDCC);
    EXPECT_TRUE(ShiftEnabledDCC);
    EXPECT_EQ(tooFar->calculated, 0);

    // The same light changing twice before the DCC thread drains the queue is queued twice.
    a->out = false;
    // This pass queues a's change to false, and the next pass, with nothing changed, leaves
    // ShiftEnabledDCC false.
    ZeitgeberCalculateShiftBuffer(lsDCC);
    ZeitgeberCalculateShiftBuffer(lsDCC);
    EXPECT_FALSE(ShiftEnabledDCC) << "cleared at the start of a pass";

    std::vector<TDCCChange> drained;
    // Pop yields entries oldest first until the queue is empty, as the DCC thread drains it.
    for (TDCCChange c; RunBufferQueue.Pop(c);)
        drained.push_back(c);
    // Each entry keeps the address, the DCC type and the new state, in the order the passes found
    // them; a appears twice.
    EXPECT_EQ(drained, (std::vector<TDCCChange>{{5, 0, true}, {kMaxDccAddr, 2, true}, {5, 0, false}}));
    // RunBufferDCC keeps only the latest state per address.
    EXPECT_FALSE(RunBufferDCC[5]);
    EXPECT_TRUE(RunBufferDCC[kMaxDccAddr]);
}

TEST_F(ShiftPass, OtherSystemsDoNothing)
{
    Viz(RunListeLow, 1, 1)->out = true;
    // Only the shift-bus, Devo and DCC systems have a pass; the others return 0 and leave
    // RunBuffer untouched.
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsSound), 0);
    EXPECT_EQ(ZeitgeberCalculateShiftBuffer(lsVantor), 0);
    EXPECT_FALSE(RunBuffer[1]);
}

TEST(DccQueue, FixedCapacityRefusesWhenFull)
{
    auto q = std::make_unique<TDCCQueue>();
    // Fills the queue exactly to kCapacity, each push accepted.
    for (std::size_t i = 0; i < TDCCQueue::kCapacity; ++i)
        ASSERT_TRUE(q->Push({static_cast<std::uint32_t>(i), 0, true}));
    // A full queue refuses the push instead of overwriting or growing.
    EXPECT_FALSE(q->Push({1, 0, true}));
    TDCCChange c;
    // The oldest entry, address 0, comes out first and frees one place.
    ASSERT_TRUE(q->Pop(c));
    EXPECT_EQ(c.Addr, 0u);
    EXPECT_TRUE(q->Push({77, 1, false})); // wraps around
    // The push after the pop wrapped around, and the queue is full again.
    EXPECT_EQ(q->Size(), TDCCQueue::kCapacity);
}
