// Dimmed lamps stepped pass by pass: the pulse-width steps of the dimmer, flood light, gas lamp and
// bicycle light, the colour steps of a Devo dimmer, the pressure lamp, welding and fire.

#include "lights/EffectsDimmed.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "support/EffectTestSupport.h"
#include "support/PassHarness.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

// A run of periods with the same duty: the passes lit per period, and how many periods in a row.
struct DutyRun {
    int Duty;
    int Periods;
    friend bool operator==(const DutyRun&, const DutyRun&) = default;
    friend std::ostream& operator<<(std::ostream& os, const DutyRun& r) { return os << r.Duty << "x" << r.Periods; }
};

// Steps whole periods of `bits` passes, one pass per millisecond, while `more` holds at the start
// of a period, and answers the runs of equal duty.
std::vector<DutyRun> DutyRuns(PassHarness& h, TLicht& l, int bits, const std::function<bool()>& more,
                              int maxPeriods = 100000)
{
    std::vector<DutyRun> runs;
    for (int p = 0; p < maxPeriods && more(); ++p) {
        int duty = 0;
        for (int i = 0; i < bits; ++i, h.Advance(1))
            duty += h.Step(l) ? 1 : 0;
        if (!runs.empty() && runs.back().Duty == duty)
            ++runs.back().Periods;
        else
            runs.push_back({duty, 1});
    }
    return runs;
}

// Calculator only, one pass per millisecond: the welding light's burst state without the
// shifter's own draws.
std::vector<Edge> RunCalculator(PassHarness& h, TLichtSchweiss& w, Tick duration)
{
    std::vector<Edge> edges;
    const Tick end = h.Elapsed() + duration;
    for (; h.Elapsed() < end; h.Advance(1)) {
        GlobalShifterTick = h.Start() + h.Elapsed();
        w.Calculator();
        if (edges.empty() || edges.back().On != w.BlinkOn)
            edges.push_back({h.Elapsed(), w.BlinkOn});
    }
    return edges;
}

TRGB RedAt(int percent) { return HSVtoRGB(0.0, 100, percent, 255); }

} // namespace

// ---- Dimmer and flood light ---------------------------------------------------------------------

TEST(EffectDim, ShiftBusDimmerStepsThroughEighthsOfAtLeastASecond)
{
    PassHarness h;
    TLichtDim dim;
    dim.System = lsVIZ;
    dim.SetOn();
    // Step 1 lasts one period (its deadline is the switch-on); each later step waits for the
    // first period end more than 1000 ms after the step began: 126 periods of 8 ms. The period
    // in which the last step ends already shows full light.
    EXPECT_EQ(DutyRuns(h, dim, 8, [&] { return dim.stInit.Load(); }),
              (std::vector<DutyRun>{{1, 1}, {2, 126}, {3, 126}, {4, 126}, {5, 126}, {6, 126}, {7, 125}, {8, 1}}));
    EXPECT_EQ(dim.CountValue, 8u);
    EXPECT_EQ(h.Run(dim, 3000), (std::vector<Edge>{{h.Elapsed(), true}}));

    dim.SetOff();
    EXPECT_FALSE(dim.GetOn());
    // Duties 8/8 .. 1/8; the period in which the count passes 8 is already dark.
    EXPECT_EQ(
        DutyRuns(h, dim, 8, [&] { return dim.stExit.Load(); }),
        (std::vector<DutyRun>{{8, 1}, {7, 126}, {6, 126}, {5, 126}, {4, 126}, {3, 126}, {2, 126}, {1, 125}, {0, 1}}));
    const Tick offAt = h.Elapsed();
    EXPECT_EQ(h.Run(dim, 3000), (std::vector<Edge>{{offAt, false}}));
}

TEST(EffectDim, SwitchingDuringAFadeRestartsTheOtherFadeFromItsEnd)
{
    PassHarness h;
    TLichtDim dim;
    dim.System = lsVIZ;
    dim.SetOn();
    h.Run(dim, 2500); // in step 3
    dim.SetOff();     // fade-out from full duty
    EXPECT_EQ(DutyRuns(
                  h, dim, 8, [] { return true; }, 2),
              (std::vector<DutyRun>{{8, 1}, {7, 1}}));
    h.Run(dim, 1500);
    dim.SetOn(); // fade-in from step 1
    EXPECT_EQ(DutyRuns(
                  h, dim, 8, [] { return true; }, 3),
              (std::vector<DutyRun>{{1, 1}, {2, 2}}));
}

TEST(EffectDim, SwitchOffPathsOfADimmer)
{
    PassHarness h;
    {
        TLichtDim dim; // lit: SetOffImmediate still fades out
        dim.System = lsVIZ;
        dim.SetOn();
        h.Run(dim, 8000);
        ASSERT_FALSE(dim.stInit);
        dim.SetOffImmediate();
        EXPECT_TRUE(dim.stExit);
        EXPECT_EQ(DutyRuns(
                      h, dim, 8, [] { return true; }, 2),
                  (std::vector<DutyRun>{{8, 1}, {7, 1}}));
        dim.SetOff(); // switched off again while going out: the fade runs on, it does not brighten
        EXPECT_EQ(DutyRuns(
                      h, dim, 8, [] { return true; }, 1),
                  (std::vector<DutyRun>{{7, 1}}));
    }
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "switched off at once" : "switched off");
        TLichtDim dim; // never switched on: stays dark instead of flashing up to fade out
        dim.System = lsVIZ;
        if (immediate)
            dim.SetOffImmediate();
        else
            dim.SetOff();
        const Tick at = h.Elapsed();
        EXPECT_EQ(h.Run(dim, 20000), (std::vector<Edge>{{at, false}}));
        dim.SetOn();
        h.Run(dim, 9000);
        dim.SetOff();
        h.Run(dim, 9000);
        ASSERT_FALSE(dim.stExit);
        dim.SetOff(); // already dark
        const Tick again = h.Elapsed();
        EXPECT_EQ(h.Run(dim, 20000), (std::vector<Edge>{{again, false}}));
    }
}

TEST(EffectDim, DevoDimmerRisesAndFallsIn63ColourSteps)
{
    PassHarness h;
    TLichtDim dim;
    dim.System = lsEasy;
    dim.SetConfigEasy(5, 0, std::uint16_t{1}, 20, 100, 0, 100); // red at 100 %
    dim.SetOn();
    ASSERT_EQ(dim.StufeDauer, 46u); // 3000 div 64
    const auto up = h.RunRGB(dim, 1 + 63 * 47 + 10);
    ASSERT_EQ(up.size(), 64u); // black, then 63 levels
    for (std::size_t k = 1; k < up.size(); ++k)
        EXPECT_EQ(up[k].At, 1 + (k - 1) * 47) << "one step per 46 ms, on the first pass past it";
    EXPECT_EQ(up[1].Color, RedAt(2));   // 100/64 = 1.5625
    EXPECT_EQ(up[8].Color, RedAt(12));  // 12.5 rounds to even
    EXPECT_EQ(up[24].Color, RedAt(38)); // 37.5
    EXPECT_EQ(up[40].Color, RedAt(62)); // 62.5
    EXPECT_EQ(up[56].Color, RedAt(88)); // 87.5
    EXPECT_EQ(up[32].Color, RedAt(50));
    EXPECT_EQ(up[63].Color, RedAt(98)) << "the last level is 63/64";
    EXPECT_EQ(up[8].Color, (TRGB{31, 0, 0}));
    EXPECT_FALSE(dim.stInit);

    dim.SetOff();
    const auto down = h.RunRGB(dim, 64 * 47 + 10);
    // 63 levels from 98 % (the level it burns at, so no change) down to 2 %, then black.
    ASSERT_EQ(down.size(), 64u);
    EXPECT_EQ(down[0].Color, RedAt(98));
    EXPECT_EQ(down[1].Color, RedAt(97));
    EXPECT_EQ(down[62].Color, RedAt(2));
    EXPECT_EQ(down[63].Color, RGB0);
    EXPECT_EQ(down[63].At - down[62].At, 47u);
    EXPECT_FALSE(dim.stExit);
}

TEST(EffectScheinwerfer, ThirtyTwoStepsOfOnePeriodEach)
{
    for (TLichtSystem system : {lsVIZ, lsDCC}) {
        SCOPED_TRACE(system == lsVIZ ? "shift bus" : "DCC");
        PassHarness h;
        TLichtScheinwerfer flood;
        flood.System = system;
        flood.SetOn();
        std::vector<DutyRun> expected;
        for (int d = 1; d <= 30; ++d)
            expected.push_back({d, 1});
        expected.push_back({32, 1}); // the period in which the last step ends is fully lit
        EXPECT_EQ(DutyRuns(h, flood, 32, [&] { return flood.stInit.Load(); }), expected);
    }
}

// ---- Gas lamp -----------------------------------------------------------------------------------

TEST(EffectGas, IgnitionFlickerLastsExactlyItsTimeThenGlowsUpAndBurnsWithDropOuts)
{
    struct Case {
        int hardware;
        std::vector<int> draws;
        Tick flickerEnd;
    };
    const Case cases[] = {
        {1, {50}, 2151},     // hw8255: 1000 + 5 * 200 ms after the delay of 100 + 50 ms
        {2, {50, 37}, 2336}, // elsewhere 5 * (200 + 37)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hardware type " << c.hardware);
        ScopedSetting<int> hardware(pmHardwareTyp, c.hardware);
        PassHarness h;
        ScriptedRandom script;
        for (int d : c.draws)
            script.Push(d);
        const Tick passes = c.flickerEnd - 151 + 1; // the flicker's passes: one draw each
        for (Tick i = 0; i < passes; ++i)
            script.Push(i % 5 == 0 ? 1 : 0);
        TLichtGas gas;
        gas.System = lsVIZ;
        gas.SetOn();
        EXPECT_EQ(gas.StufeDauer, 423u); // (8000 + 20 * 150) div 26

        std::vector<bool> out;
        for (; h.Elapsed() <= c.flickerEnd; h.Advance(1))
            out.push_back(h.Step(gas));
        for (Tick t = 0; t <= 150; ++t)
            ASSERT_FALSE(out[t]) << "dark before the ignition, t " << t;
        for (Tick t = 151; t <= c.flickerEnd; ++t)
            ASSERT_EQ(out[t], (t - 151) % 5 == 0) << "the flicker follows its draws, t " << t;
        const auto requests = script.Requests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), 20), std::ptrdiff_t(passes));
        EXPECT_EQ(gas.Phase, 1);

        // Glow-up: 26 passes per period, the first step one period, then one step per 423 ms
        // (17 periods of 26 ms).
        std::vector<DutyRun> expected{{1, 1}};
        for (int d = 2; d <= 25; ++d)
            expected.push_back({d, 17});
        EXPECT_EQ(DutyRuns(h, gas, 26, [&] { return gas.stInit.Load(); }), expected);

        // Burning: lit for 10000 + draw ms, then a 5 ms drop-out.
        const auto edges = h.Run(gas, 20100);
        const auto s = Stretches(edges);
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s[1], (Stretch{true, 10001}));
        EXPECT_EQ(s[2], (Stretch{false, 6}));
    }
}

TEST(EffectGas, SwitchedOffWhileIgnitingFadesOutInThirtyTwoShortSteps)
{
    PassHarness h;
    ScriptedRandom script{50};
    TLichtGas gas;
    gas.System = lsVIZ;
    gas.SetOn();
    h.Run(gas, 1000); // igniting; the flicker draws answer 0
    script.Push(10);  // the fade-out's step time: 5 + 10 ms, shorter than one period
    gas.SetOff();
    EXPECT_EQ(gas.Bits, 32u);
    EXPECT_EQ(gas.StufeDauer, 15u);
    std::vector<DutyRun> expected;
    for (int d = 32; d >= 2; --d)
        expected.push_back({d, 1});
    expected.push_back({0, 1}); // the period of the last step ends dark
    EXPECT_EQ(DutyRuns(h, gas, 32, [&] { return gas.stExit.Load(); }), expected);
    const Tick at = h.Elapsed();
    EXPECT_EQ(h.Run(gas, 5000), (std::vector<Edge>{{at, false}}));
}

TEST(EffectGas, SwitchedOffBeforeItsIgnitionStaysDark)
{
    PassHarness h;
    ScriptedRandom script{150};
    TLichtGas gas;
    gas.System = lsVIZ;
    gas.SetOn();
    h.Run(gas, 100);
    gas.SetOff();
    EXPECT_FALSE(gas.GetOn());
    EXPECT_EQ(h.Run(gas, 5000), (std::vector<Edge>{{100, false}}));
}

// ---- Pressure lamp ------------------------------------------------------------------------------

TEST(EffectHochdruck, AlternatesPassByPassWhileWarmingThenBurns)
{
    PassHarness h;
    ScriptedRandom script{2000};
    TLichtHochdruck lamp;
    lamp.SetOn(); // warm for 10000 + 2000 ms
    EXPECT_TRUE(lamp.stInit);
    const auto edges = h.Run(lamp, 13000);
    ASSERT_EQ(edges.size(), 12001u);
    for (std::size_t i = 0; i < edges.size(); ++i)
        ASSERT_EQ(edges[i], (Edge{i, i % 2 == 0}));
    EXPECT_FALSE(lamp.stInit);
    EXPECT_EQ(lamp.Phase, 2);

    lamp.SetOff();
    const Tick at = h.Elapsed();
    EXPECT_EQ(h.Run(lamp, 1000), (std::vector<Edge>{{at, false}}));
}

// ---- Welding ------------------------------------------------------------------------------------

TEST(EffectSchweiss, BurstsAndPausesWithTheirSpeedsAndSound)
{
    struct Case {
        TEffektSpeed speed;
        Tick firstBurst, pause;
    };
    const Case cases[] = {
        {spNormal, 1252, 10000},
        {spSchnell, 877, 7000}, // start 1250 * 0.7 = 875; pause 10 s * 0.7; the burst itself is unscaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        RecordingSoundFactory engine;
        PassHarness h;
        ScriptedRandom script{0, 0, 0, 0};
        TLichtSchweiss weld;
        weld.SetOption(c.speed, 0, 0, true);
        weld.SetOn();
        ASSERT_EQ(engine.Loads().size(), 1u);
        EXPECT_EQ(std::filesystem::path(engine.Loads()[0]).filename(), "kvsw.bpl");
        EXPECT_TRUE(weld.SoundLoop);
        RecordingSound* sound = engine.Last();

        const Tick endBurst = c.firstBurst + 1251, next = endBurst + c.pause + 1;
        EXPECT_EQ(RunCalculator(h, weld, next + 1),
                  (std::vector<Edge>{{0, false}, {c.firstBurst, true}, {endBurst, false}, {next, true}}));
        EXPECT_EQ(sound->Calls(), (std::vector<std::string>{"loop", "stop", "loop"}));
        EXPECT_EQ(engine.Loads().size(), 1u) << "never loaded in a pass";

        // Switched off in the middle of a burst: the sound stops.
        weld.SetOff();
        EXPECT_EQ(sound->Calls().back(), "stop");
        EXPECT_FALSE(weld.SoundRun);
        // Switched on again: the loaded sound is reused.
        weld.SetOn();
        EXPECT_EQ(engine.Loads().size(), 1u);
        weld.SetOff();
    }
}

TEST(EffectSchweiss, SoundStartedByAPassThatRacedTheSwitchOffIsStoppedByTheNext)
{
    RecordingSoundFactory engine;
    PassHarness h;
    ScriptedRandom script;
    TLichtSchweiss weld;
    weld.SetOption(spNormal, 0, 0, true);
    weld.SetOn();
    RunCalculator(h, weld, 1300); // in a burst
    ASSERT_TRUE(weld.SoundRun);
    weld.SetOff();
    engine.Last()->Play(true); // what a pass that had just begun a burst would have done
    weld.SoundRun = true;
    RunCalculator(h, weld, 1);
    EXPECT_EQ(engine.Last()->Calls().back(), "stop");
    EXPECT_FALSE(weld.SoundRun);
}

TEST(EffectSchweiss, OutputFlickersOnlyDuringABurst)
{
    PassHarness h;
    RandomSeed(42);
    TLichtSchweiss weld;
    weld.SetOn();
    int lit = 0, burstPasses = 0;
    for (int i = 0; i < 40000; ++i, h.Advance(1)) {
        const bool out = h.Step(weld);
        const bool burst = weld.Phase == 2;
        ASSERT_TRUE(!out || burst) << "lit outside a burst at " << i;
        burstPasses += burst;
        lit += out;
    }
    ASSERT_GT(burstPasses, 1000);
    EXPECT_NEAR(double(lit) / burstPasses, 0.25, 0.05) << "about one pass in four";
}

TEST(EffectSchweiss, DevoWelderFlickersInPureBlue)
{
    PassHarness h;
    ScriptedRandom script{0};
    TLichtSchweiss weld;
    weld.System = lsEasy;
    weld.SetConfigEasy(11, 0, std::uint16_t{1}, 20, 50, 120, 100);
    weld.SetOn();
    h.RunRGB(weld, 1252); // the burst begins at 1252
    script.Push(0);       // its length
    script.Push(1);       // the two draws of the shifter
    script.Push(1);
    EXPECT_EQ(h.StepRGB(weld), (TRGB{0, 0, 128})) << "blue at 50 %, hue and saturation unused";
    script.Push(0);
    EXPECT_EQ(h.StepRGB(weld), RGB0);
}

// ---- Fire ---------------------------------------------------------------------------------------

TEST(EffectFeuer, NeverLitBeforeItsStartDelayThenThreePassesOfFour)
{
    PassHarness h;
    ScriptedRandom script{200}; // start delay 500 + 200 ms
    TLichtFeuer fire;
    fire.System = lsVIZ;
    fire.SetOn();
    EXPECT_EQ(h.Run(fire, 701), (std::vector<Edge>{{0, false}}));
    EXPECT_EQ(script.Requests(), std::vector<int>{1000}) << "no draw before the fire burns";
    script.Push(1);
    EXPECT_TRUE(h.Step(fire)) << "the first draw gives 1: lit without a second draw";
    EXPECT_EQ(script.Requests().size(), 2u);
    script.Push(0);
    script.Push(1);
    EXPECT_TRUE(h.Step(fire));
    script.Push(0);
    script.Push(0);
    EXPECT_FALSE(h.Step(fire));
    EXPECT_TRUE(fire.BlinkOn);

    fire.SetOff();
    const auto before = script.Requests().size();
    EXPECT_FALSE(h.Step(fire));
    EXPECT_EQ(script.Requests().size(), before);
}

TEST(EffectFeuer, DevoFireGlowsDimThenTakesNewRedAndGreenEveryPass)
{
    PassHarness h;
    ScriptedRandom script{10, 10, 5, 20, 7};
    TLichtFeuer fire;
    fire.System = lsEasy;
    fire.SetConfigEasy(12, 0, std::uint16_t{1}, 20, 100, 0, 100);
    fire.SetOn(); // 50 + 10 ms
    EXPECT_EQ(h.RunRGB(fire, 61), (std::vector<ColorEdge>{{0, RGB0}}));
    // R = (10 + Round(25 * 2.55)) div 2 = 37; G = (5 + Round(9 * 2.55)) div 2 = 14
    EXPECT_EQ(h.StepRGB(fire), (TRGB{37, 14, 0}));
    h.Advance(1);
    // R = 20 + 64 = 84; G = 7 + Round(21 * 2.55) = 7 + 54 = 61
    EXPECT_EQ(h.StepRGB(fire), (TRGB{84, 61, 0}));
    EXPECT_EQ(script.Requests(), (std::vector<int>{50, 75, 28, 75, 63}));
}

TEST(EffectFeuer, CrackleFadesInOnSwitchOnAndIsLoadedThere)
{
    RecordingSoundFactory engine;
    TLichtFeuer fire;
    fire.SetOption(spNormal, 0, 0, true);
    fire.SetOn();
    ASSERT_EQ(engine.Loads().size(), 1u);
    EXPECT_EQ(std::filesystem::path(engine.Loads()[0]).filename(), "kvkf.bpl");
    EXPECT_NE(fire.FadeThread(), nullptr) << "fades in over 2 s";
    EXPECT_TRUE(fire.SoundRun);
    fire.SetOff();
    EXPECT_FALSE(fire.SoundRun);
}

// ---- Bicycle light ------------------------------------------------------------------------------

TEST(EffectFahrrad, FadesOnThenFlickersInBurstsEveryFewSeconds)
{
    PassHarness h;
    ScriptedRandom script;
    TLichtFahrrad bike;
    bike.System = lsVIZ;
    bike.SetOn();
    EXPECT_FALSE(bike.GetOn()) << "counts as on only when the fade-in ends";
    EXPECT_EQ(DutyRuns(h, bike, 8, [&] { return bike.stInit.Load(); }),
              (std::vector<DutyRun>{{1, 1}, {2, 38}, {3, 38}, {4, 38}, {5, 38}, {6, 38}, {7, 37}, {8, 1}}));
    EXPECT_TRUE(bike.stLight);

    // Lit until the last step's 300 ms have passed; then a burst of 500 + 100 * 2 ms with seven
    // passes of eight lit, and the next burst 3000 + 1200 * 3 ms after the first.
    script.Push(3);
    script.Push(2);
    for (int i = 0; i < 701; ++i)
        script.Push(7); // every pass of the burst dark, to see its length
    std::vector<bool> out;
    for (int i = 0; i < 3000; ++i, h.Advance(1))
        out.push_back(h.Step(bike));
    const auto requests = script.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], 5);
    EXPECT_EQ(requests[1], 5);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 8), 701) << "one flicker draw per pass of the burst";
    EXPECT_EQ(std::count(out.begin(), out.end(), false), 701) << "lit in every pass but the burst's";
}

TEST(EffectFahrrad, SwitchedOffWhileFadingInIsDarkInTheNextPassElseFadesOut)
{
    PassHarness h;
    TLichtFahrrad bike;
    bike.System = lsVIZ;
    bike.SetOn();
    h.Run(bike, 700);
    bike.SetOff();
    EXPECT_FALSE(h.Step(bike));
    EXPECT_EQ(h.Run(bike, 3000), (std::vector<Edge>{{700, false}}));

    RandomSeed(3);
    bike.SetOn();
    h.Run(bike, 2500);
    ASSERT_TRUE(bike.stLight);
    bike.SetOff();
    EXPECT_TRUE(bike.stExit);
    EXPECT_EQ(DutyRuns(
                  h, bike, 8, [] { return true; }, 2),
              (std::vector<DutyRun>{{8, 1}, {7, 1}}));
}
