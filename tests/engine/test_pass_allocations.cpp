// The computation passes of the output threads allocate nothing once they run: the shift-bus,
// Devo and DCC passes over a layout with lights of every kind, while the lights run their effects,
// are switched off and on again, and while one output is being located. A program of its own,
// because its global operator new counts every allocation of the process.

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "lights/LightCanvas.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "support/AllocationCounter.h"
#include "support/MixedLayout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// Counts repaint requests and, like the run control's queue, allocates nothing doing it.
struct CountingRepaints : IRepaintQueue {
    int added = 0;
    CountingRepaints() { SetRepaintQueue(this); }
    ~CountingRepaints() override { SetRepaintQueue(nullptr); }
    CountingRepaints(const CountingRepaints&) = delete;
    CountingRepaints& operator=(const CountingRepaints&) = delete;
    void Add(const TLightKey&) override { ++added; }
};

// What a run of passes did, so that a run without allocations is known to have done work.
struct PassRun {
    std::size_t allocations = 0; // made inside the passes
    int shiftChanges = 0;        // shift-bus passes that changed an output
    int devoChanges = 0;         // Devo passes that changed a colour
    int dccChanges = 0;          // DCC passes that queued a change
};

void ForEveryLight(const std::function<void(TLicht&)>& aDo)
{
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([&](TLicht& l) { aDo(l); });
}

class PassAllocations : public ::testing::Test {
protected:
    PassAllocations()
    {
        RandomSeed(17);
        // Every kind of the mixes once: 160 shift-bus outputs, 24 Devo points, 12 DCC lights.
        test::BuildMixedLayout({.Modules = 4, .Outputs = 40, .DevoPoints = 24, .DccLights = 12});
    }
    ~PassAllocations() override
    {
        SetBlinklicht(0, 0);
        ClearRunLists();
        ClearShiftBuffers();
        for (auto& m : pmModule)
            m = 0;
    }

    // aCount passes of each system, aStepMs apart, as the output threads run them (the DCC
    // thread drains its queue after each pass). Only the passes themselves are counted.
    PassRun Passes(int aCount, Tick aStepMs)
    {
        PassRun run;
        for (int i = 0; i < aCount; ++i) {
            clock.Advance(aStepMs);
            const std::size_t before = test::Allocations();
            ZeitgeberCalculateShiftBuffer(lsVIZ);
            const bool shiftChanged = ShiftEnabled;
            const bool devoChanged = ZeitgeberCalculateShiftBuffer(lsEasy) != 0;
            ZeitgeberCalculateShiftBuffer(lsDCC);
            const bool dccChanged = ShiftEnabledDCC;
            run.allocations += test::Allocations() - before;
            run.shiftChanges += shiftChanged ? 1 : 0;
            run.devoChanges += devoChanged ? 1 : 0;
            run.dccChanges += dccChanged ? 1 : 0;
            RunBufferQueue.Clear();
        }
        return run;
    }

    TestClock clock;
    CountingRepaints repaints;
};

TEST_F(PassAllocations, PassesAllocateNothingWhileTheLightsRunAreSwitchedAndLocated)
{
    Passes(50, 5); // warm-up: the first passes start every effect

    struct Phase {
        const char* name;
        std::function<void()> before; // on the main thread, between the output threads' passes
        bool devoAndDccChange;        // whether Devo colours and DCC lights are expected to change
    };
    const Phase phases[] = {
        {"running", [] {}, true},
        {"switched off", [] { ForEveryLight([](TLicht& l) { l.SetOff(); }); }, true},
        {"switched on again", [] { ForEveryLight([](TLicht& l) { l.SetOn(); }); }, true},
        {"locating an output", [] { SetBlinklicht(2, 7); }, false},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.before();
        const int repaintsBefore = repaints.added;
        const PassRun run = Passes(4000, 5); // 20 s of effects
        EXPECT_EQ(run.allocations, 0u);
        // The passes computed something: outputs changed (and, but for locating, colours and
        // DCC lights did too, and lights asked for repaints).
        EXPECT_GT(run.shiftChanges, 0);
        if (phase.devoAndDccChange) {
            EXPECT_GT(run.devoChanges, 0);
            EXPECT_GT(run.dccChanges, 0);
            EXPECT_GT(repaints.added, repaintsBefore);
        }
    }
}

} // namespace
