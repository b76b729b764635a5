// The simple effects stepped pass by pass: tube start, house-light delays, blinkers, radio tower,
// chimney, random light, flash and telephone box.

#include "lights/EffectsSimple.h"
#include "lights/LightCanvas.h"
#include "platform/Random.h"
#include "support/EffectTestSupport.h"
#include "support/PassHarness.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

// Registers itself as the global repaint queue for its lifetime and clears the registration in its
// destructor, so a test can check which light keys an effect asked to repaint; declare it before
// the effect so it outlives it.
struct RecordingRepaints : IRepaintQueue {
    std::vector<TLightKey> added;
    RecordingRepaints() { SetRepaintQueue(this); }
    ~RecordingRepaints() override { SetRepaintQueue(nullptr); }
    void Add(const TLightKey& aKey) override { added.push_back(aKey); }
};

// A Devo point showing pure red at full brightness when lit.
template <class L>
void MakeRedDevo(L& l)
{
    l.System = lsEasy;
    l.SetConfigEasy(0, 0, std::uint16_t{1}, 20, 100, 0, 100);
}

// The colour that ShifterRGB must answer whenever a light set up by MakeRedDevo is lit.
constexpr TRGB kRed{255, 0, 0};

} // namespace

// ---- Fluorescent tube ---------------------------------------------------------------------------

TEST(EffectNeon, FlickersWithItsRangesThenBurnsAndAsksForARepaint)
{
    // Trace of the first edges with the scripted draws: lit 20 + 5 = 25 ms, met on the first pass
    // past it, so dark at 26; dark 100 + 10 = 110, so lit at 26 + 110 + 1 = 137; lit 50, so dark
    // at 188; dark 100 + 0, so lit at 289.
    PassHarness h;
    RecordingRepaints repaints;
    // Start time 1500 + 500; first lit 20 + 5; dark 100 + 10; lit 50; then the script answers 0.
    ScriptedRandom script{500, 5, 10, 50};
    TLichtNeon neon;
    neon.SetOn();
    EXPECT_TRUE(neon.stInit);

    const auto edges = h.Run(neon, 2000); // passes 0..1999
    EXPECT_EQ(Prefix(edges, 5), (std::vector<Edge>{{0, true}, {26, false}, {137, true}, {188, false}, {289, true}}));
    const auto requests = script.Requests();
    // The ranges asked for, in order: 1500 for the start time, 20 for the first lit span, then 50
    // for a dark span and 300 for a lit span, so the scripted 10 and 50 fall into those two.
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + 5), (std::vector<int>{1500, 20, 50, 300, 50}));

    // The start time is 1500 + 500 = 2000, and init only ends on a pass after it: pass 2000 still
    // flickers, pass 2001 ends init and queues exactly one repaint.
    h.AdvanceTo(2000);
    h.Step(neon);
    EXPECT_TRUE(neon.stInit) << "the start time itself is not yet past";
    EXPECT_TRUE(repaints.added.empty());
    h.AdvanceTo(2001);
    EXPECT_TRUE(h.Step(neon));
    EXPECT_FALSE(neon.stInit);
    EXPECT_EQ(repaints.added, std::vector<TLightKey>{KeyOf(neon)});
    EXPECT_EQ(h.Run(neon, 5000), (std::vector<Edge>{{2001, true}})) << "burns steadily";
}

TEST(EffectNeon, SwitchedOffDuringTheFlickerIsDarkAtOnceAndStartsAnew)
{
    PassHarness h;
    // Seeds the real generator instead of a script, so the flicker is random but reproducible.
    RandomSeed(7);
    TLichtNeon neon;
    neon.SetOn();
    h.Run(neon, 500);
    neon.SetOff();
    EXPECT_FALSE(neon.stInit);
    // After SetOff the only edge is the drop to dark at the pass where it was switched off, 500.
    EXPECT_EQ(h.Run(neon, 3000), (std::vector<Edge>{{500, false}}));

    neon.SetOn();
    EXPECT_TRUE(neon.stInit);
    EXPECT_TRUE(h.Step(neon)) << "a new start begins lit";
}

TEST(EffectNeon, DevoTubeFlickersInColourAndEndsLit)
{
    PassHarness h;
    // Start 1500 + 100; first lit 20 + 0; dark 100 + 5; lit 30; the rest 0.
    ScriptedRandom script{100, 0, 5, 30};
    TLichtNeon neon;
    MakeRedDevo(neon);
    neon.SetOn();
    const auto colours = h.RunRGB(neon, 1700);
    EXPECT_EQ(std::vector<ColorEdge>(colours.begin(), colours.begin() + 5),
              (std::vector<ColorEdge>{{0, RGB0}, {127, kRed}, {158, RGB0}, {259, kRed}, {260, RGB0}}));
    // The start time is 1500 + 100 = 1600, so the steady colour arrives on pass 1601, and init is
    // over by then.
    EXPECT_EQ(colours.back(), (ColorEdge{1601, kRed})) << "lit when the start time has passed";
    EXPECT_FALSE(neon.stInit);
    const auto requests = script.Requests();
    // Unlike the tube on the shift bus, the Devo tube asks for range 20 twice, then 200 and 20
    // again.
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + 5), (std::vector<int>{1500, 20, 20, 200, 20}));
}

TEST(EffectNeon, FlickerDeadlinesFollowThePassTickNotTheClock)
{
    // The clock stands still while the passes' tick moves on, as when a pass runs late: every
    // flicker deadline must be measured from the pass tick, or a step ends at once.
    TestClock clock(10'000'000);
    for (bool devo : {false, true}) {
        SCOPED_TRACE(devo ? "Devo" : "shift bus");
        // The same scripted draws as the matching test above for each mode, so the change ticks
        // can be compared with its edges.
        ScriptedRandom script{devo ? 100 : 500, devo ? 0 : 5, devo ? 5 : 10, devo ? 30 : 50};
        TLichtNeon neon;
        if (devo)
            MakeRedDevo(neon);
        neon.SetOn();
        std::vector<Tick> changes;
        // Starting from lit (tube) and black (Devo) matches what each mode shows at t 0, so no
        // change is recorded there and the four changes are that test's second to fifth edges.
        bool lastOn = true;
        TRGB lastColour = RGB0;
        for (Tick t = 0; t < 400; ++t) {
            GlobalShifterTick = clock.Now() + t;
            if (devo) {
                // Calculator advances the effect for this tick, then the output is read; the same
                // pair runs once per tick.
                neon.CalculatorRGB();
                const TRGB c = neon.ShifterRGB();
                if (!(c == lastColour))
                    changes.push_back(t);
                lastColour = c;
            } else {
                neon.Calculator();
                const bool on = neon.Shifter();
                if (on != lastOn)
                    changes.push_back(t);
                lastOn = on;
            }
        }
        // The same first steps as with the clock moving along (see the two tests above).
        changes.resize(std::min<std::size_t>(changes.size(), 4));
        EXPECT_EQ(changes, devo ? (std::vector<Tick>{127, 158, 259, 260}) : (std::vector<Tick>{26, 137, 188, 289}));
    }
}

// ---- House light --------------------------------------------------------------------------------

TEST(EffectHaus, DelaysScaleWithTheSpeedRoundingHalfToEven)
{
    struct Case {
        TEffektSpeed speed;
        int draw;
        Tick delayMs;
    };
    // pmHausMin 5, pmHausMax 40: the delay is 5 + draw seconds, scaled, rounded, times 1000.
    const Case cases[] = {
        {spNormal, 7, 12000},       {spSchnell, 0, 4000}, // 3.5 -> 4
        {spSchnell, 10, 10000},                           // 10.5 -> 10
        {spSchnell, 20, 18000},                           // 17.5 -> 18
        {spSchnell, 30, 24000},                           // 24.5 -> 24
        {spSehrSchnell, 0, 2000},                         // 2.0
        {spLangsam, 10, 21000},                           // 21.0
        {spSehrLangsam, 20, 45000},                       // 45.0
    };
    // Pins the range to 5..40 so each draw comes from Random(35) and the worked delays in the
    // table hold; the previous values are restored when the loop ends.
    ScopedSetting<int> min(pmHausMin, 5), max(pmHausMax, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed) << " draw " << c.draw);
        PassHarness h;
        // One draw for the on delay, one for the off delay, both the same, so both phases wait
        // equally long.
        ScriptedRandom script{c.draw, c.draw};
        TLichtHaus haus;
        haus.SetOption(c.speed, 0, 0, false);
        haus.SetOn();
        EXPECT_TRUE(haus.GetOn()) << "counts as on while it waits";
        // Dark while it waits, lit on the first pass past the delay; for spSchnell with draw 10
        // that is 10000 + 1 = 10001.
        EXPECT_EQ(h.Run(haus, c.delayMs + 10, 1), (std::vector<Edge>{{0, false}, {c.delayMs + 1, true}}));

        const Tick offAt = h.Elapsed();
        haus.SetOff();
        EXPECT_FALSE(haus.GetOn()) << "a house light going out already counts as off";
        // The off delay runs from offAt while the light stays lit, so it goes dark at offAt +
        // delay + 1.
        EXPECT_EQ(h.Run(haus, c.delayMs + 10, 1), (std::vector<Edge>{{offAt, true}, {offAt + c.delayMs + 1, false}}));
        EXPECT_FALSE(haus.stLight);
        EXPECT_EQ(script.Requests(), (std::vector<int>{35, 35}));
    }
}

TEST(EffectHaus, SwitchedOffWhileStillWaitingToGoOnStaysDark)
{
    PassHarness h;
    // With the default range a draw of 5 gives a 15 s on delay, far longer than the 3000 ms run
    // before SetOff.
    ScriptedRandom script{5};
    TLichtHaus haus;
    haus.SetOn(); // 15 s until it lights
    h.Run(haus, 3000);
    haus.SetOff();
    EXPECT_FALSE(haus.GetOn());
    EXPECT_FALSE(haus.stLight);
    EXPECT_EQ(h.Run(haus, 60000, 10), (std::vector<Edge>{{3000, false}})) << "never lights for an off delay";
    EXPECT_EQ(script.Requests().size(), 1u) << "no off delay is drawn";
}

TEST(EffectHaus, SetOffImmediateInTheOffDelayIsDarkAtOnce)
{
    PassHarness h;
    // Draws 0 give 10 s delays, so the light is lit by pass 10001 and the 10002 ms run ends with
    // it on.
    ScriptedRandom script{0, 0};
    TLichtHaus haus;
    haus.SetOn();
    h.Run(haus, 10002);
    ASSERT_TRUE(h.Step(haus));
    haus.SetOff();
    EXPECT_TRUE(h.Step(haus)) << "lit during its off delay";
    haus.SetOffImmediate();
    EXPECT_FALSE(h.Step(haus));
    EXPECT_FALSE(haus.stLight || haus.stInit || haus.stExit);
}

TEST(EffectHaus, SwitchedOnAgainDuringTheOffDelayWaitsAnew)
{
    PassHarness h;
    // Draws 0, 0 for the first on and off delays; the third draw, 3, gives the 13 s on delay after
    // switching on again.
    ScriptedRandom script{0, 0, 3};
    TLichtHaus haus;
    haus.SetOn();
    h.Run(haus, 10002);
    haus.SetOff();
    h.Run(haus, 100);
    haus.SetOn(); // 13 s on delay: dark while it waits, as after any switch-on
    EXPECT_TRUE(haus.GetOn());
    const Tick at = h.Elapsed();
    // The re-on restarts the wait from the current elapsed time instead of keeping the old light,
    // so it lights at at + 13000 + 1.
    EXPECT_EQ(h.Run(haus, 13010), (std::vector<Edge>{{at, false}, {at + 13001, true}}));
}

TEST(EffectHaus, DevoHouseShowsItsColourAfterTheOnDelayAndBlackAfterTheOffDelay)
{
    PassHarness h;
    ScriptedRandom script{0, 0};
    TLichtHaus haus;
    MakeRedDevo(haus);
    haus.SetOn();
    EXPECT_EQ(h.RunRGB(haus, 10010), (std::vector<ColorEdge>{{0, RGB0}, {10001, kRed}}));
    haus.SetOff();
    // The off delay starts at 10010 where the first run ended, so black comes at 10010 + 10000 + 1
    // = 20011.
    EXPECT_EQ(h.RunRGB(haus, 10010), (std::vector<ColorEdge>{{10010, kRed}, {20011, RGB0}}));
}

// ---- Blinking light, radio tower, chimney -------------------------------------------------------

TEST(EffectBlink, HalfPeriodIsTheScaledBlinkTimePlusTheLightsOffset)
{
    struct Case {
        TEffektSpeed speed;
        int offset;
        Tick half;
    };
    // Half period = (500 + offset) times the speed factor, rounded half to even: spLangsam gives
    // 525 * 1.4 = 735.
    const Case cases[] = {
        {spSehrSchnell, 0, 200}, // 500 * 0.4
        {spNormal, 37, 537},
        {spSchnell, 15, 360}, // 515 * 0.7 = 360.5 -> 360
        {spLangsam, 25, 735},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness h;
        // The single draw is the light's own offset, taken from Random(100) when it is switched
        // on.
        ScriptedRandom script{c.offset};
        TLichtBlink blink;
        blink.SetOption(c.speed, 0, 0, false);
        blink.SetOn();
        EXPECT_EQ(blink.Offset, c.offset);
        const Tick p = c.half + 1; // the deadline is met on the first pass past it
        // Starts dark, then toggles every p passes: with spNormal and offset 37, p is 538, so
        // edges fall at 538, 1076, 1614.
        EXPECT_EQ(h.Run(blink, 3 * p + 1), (std::vector<Edge>{{0, false}, {p, true}, {2 * p, false}, {3 * p, true}}));
        EXPECT_EQ(script.Requests(), std::vector<int>{100});
    }
}

TEST(EffectBlink, KeepsTogglingWhileOffButShowsNothing)
{
    PassHarness h;
    // Offset 0: half period 500, so it lit at 501 and is lit when SetOff comes at 700.
    ScriptedRandom script{0};
    TLichtBlink blink;
    blink.SetOn();
    h.Run(blink, 700);
    blink.SetOff();
    EXPECT_EQ(blink.Pause, 0u) << "the next switch-on starts from the beginning";
    EXPECT_FALSE(h.Step(blink));
    EXPECT_TRUE(blink.BlinkOn) << "the reset deadline toggles on the next pass";
    // The state keeps toggling, but the output stays dark from 700 on.
    EXPECT_EQ(h.Run(blink, 3000), (std::vector<Edge>{{700, false}}));
}

TEST(EffectBlink, DevoBlinkerShowsItsColourInTheLitHalf)
{
    PassHarness h;
    ScriptedRandom script{0};
    TLichtBlink blink;
    MakeRedDevo(blink);
    blink.SetOn();
    // Starts black and shows red only in the lit half: 501 to 1002 with the 500 ms half period.
    EXPECT_EQ(h.RunRGB(blink, 1100), (std::vector<ColorEdge>{{0, RGB0}, {501, kRed}, {1002, RGB0}}));
    blink.SetOff();
    EXPECT_EQ(h.RunRGB(blink, 2000), (std::vector<ColorEdge>{{1100, RGB0}}));
}

TEST(EffectFunkturm, ShortFlashThenLongDarkWithItsOffset)
{
    PassHarness h;
    // The draw of 40 is the offset added to the dark span.
    ScriptedRandom script{40};
    TLichtFunkturm tower;
    tower.SetOn();
    // lit 500 div 6 = 83 ms, dark 4 * 500 + 40 ms (each plus the pass that meets the deadline)
    EXPECT_EQ(h.Run(tower, 4300),
              (std::vector<Edge>{{0, true}, {84, false}, {2125, true}, {2209, false}, {4250, true}}));
    EXPECT_EQ(script.Requests(), std::vector<int>{100});
}

TEST(EffectSchornstein, DoubleFlashStartsOnTheFirstPass)
{
    struct Case {
        TEffektSpeed speed;
        std::vector<Edge> edges;
    };
    const Case cases[] = {
        {spNormal, {{0, true}, {201, false}, {502, true}, {703, false}, {2164, true}, {2365, false}}},
        // 200 -> 80, 300 -> 120, 1400 + 60 -> 584
        {spSehrSchnell, {{0, true}, {81, false}, {202, true}, {283, false}, {868, true}, {949, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness h;
        ScriptedRandom script{60};
        TLichtSchornstein chimney;
        chimney.SetOption(c.speed, 0, 0, false);
        chimney.SetOn();
        // Running to one past the last expected edge makes the final edge the last one recorded.
        EXPECT_EQ(h.Run(chimney, c.edges.back().At + 1), c.edges);
    }
}

// ---- Random light -------------------------------------------------------------------------------

TEST(EffectZufall, OnAndOffTimesFollowItsOwnRangeAndSpeeds)
{
    struct Case {
        TEffektSpeed speed;
        int onDraw, offDraw;
        Tick onMs, offMs;
    };
    // Defaults: EinMin/AusMin 10, EinMax/AusMax 20: Random(30) + 10 seconds, scaled.
    const Case cases[] = {
        {spNormal, 0, 29, 10000, 39000}, // the range ends: 10 and 39 s
        {spSchnell, 5, 0, 12000, 8000},  // 15 * 0.8, 10 * 0.8
        {spLangsam, 0, 5, 12000, 18000}, // 10 * 1.2, 15 * 1.2
        {spSehrLangsam, 15, 0, 35000, 14000}, {spSehrSchnell, 15, 10, 15000, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness h;
        // One draw for the lit span and one for the dark span; each becomes (draw + 10) seconds
        // times the speed factor, e.g. spSehrSchnell (15 + 10) * 0.6 = 15 s.
        ScriptedRandom script{c.onDraw, c.offDraw};
        TLichtZufall zufall;
        zufall.SetOption(c.speed, 0, 0, false);
        zufall.SetOn();
        const auto edges = h.Run(zufall, c.onMs + c.offMs + 5, 1);
        // Starts lit; the off and re-on edges each come one pass past their deadline, so the
        // second adds 2.
        EXPECT_EQ(Prefix(edges, 3), (std::vector<Edge>{{0, true}, {c.onMs + 1, false}, {c.onMs + c.offMs + 2, true}}));
        const auto r = script.Requests();
        EXPECT_EQ(std::vector<int>(r.begin(), r.begin() + 2), (std::vector<int>{30, 30}));
    }
}

TEST(EffectZufall, MinimumAboveMaximumStillGivesSaneTimes)
{
    ScopedSetting<int> einMin(pmZufallEinMin, 30), einMax(pmZufallEinMax, -40);
    PassHarness h;
    TLichtZufall zufall;
    zufall.SetOn(); // Random(-10) is 0: 30 s
    // With a 10 ms step the passes land on multiples of 10; 30000 is not yet past the deadline, so
    // the first pass after it is 30010.
    EXPECT_EQ(Prefix(h.Run(zufall, 31000, 10), 2), (std::vector<Edge>{{0, true}, {30010, false}}));
}

// ---- Photo flash and telephone box --------------------------------------------------------------

TEST(EffectBlitz, FlashesFor50MsThenPausesSecondsAndClicksAtEveryFlash)
{
    // Must exist before SetOn so that the sound load goes through it and is recorded.
    RecordingSoundFactory engine;
    PassHarness h;
    // Draw 0 gives the first 20 s pause, draw 10 the second, 30 s.
    ScriptedRandom script{0, 10};
    TLichtBlitz blitz;
    // The sound option is set before SetOn, which is when the sound is loaded.
    blitz.SetOption(spNormal, 0, 0, true);
    blitz.SetOn();
    ASSERT_EQ(engine.Loads().size(), 1u);
    EXPECT_EQ(std::filesystem::path(engine.Loads()[0]).filename(), "kvkk.bpl");
    RecordingSound* sound = engine.Last();
    EXPECT_EQ(sound->Calls(), std::vector<std::string>{"play"}) << "the switch-on flash clicks";
    EXPECT_TRUE(blitz.stInit) << "shows the starting icon while it runs";

    // flash 50 ms, pause 20 s, flash, pause 30 s, flash
    const auto edges = h.Run(blitz, 50200);
    // 50 ms flash ends at 51; pause 20000 + 1 gives 20052; flash ends 20103; pause 30000 + 1 gives
    // 50104.
    EXPECT_EQ(edges, (std::vector<Edge>{
                         {0, true}, {51, false}, {20052, true}, {20103, false}, {50104, true}, {50155, false}}));
    EXPECT_EQ(sound->Calls(), (std::vector<std::string>{"play", "play", "play"}));
    EXPECT_EQ(engine.Loads().size(), 1u) << "the calculator never loads";

    blitz.SetOff();
    EXPECT_FALSE(blitz.stInit);
    // After SetOff only the drop at 50200 appears; the 10 ms step keeps the long run short.
    EXPECT_EQ(h.Run(blitz, 100000, 10), (std::vector<Edge>{{50200, false}}));
    EXPECT_EQ(sound->Calls().size(), 3u) << "no clicks while off";
}

TEST(EffectBlitz, ASoundEnabledAfterSwitchingOnIsNeverLoadedInAPass)
{
    RecordingSoundFactory engine;
    PassHarness h;
    ScriptedRandom script{0};
    TLichtBlitz blitz;
    // Switched on before sound is enabled, so this SetOn has nothing to load.
    blitz.SetOn();
    blitz.SetOption(spNormal, 0, 0, true);
    h.Run(blitz, 20100);
    EXPECT_TRUE(engine.Loads().empty());
    blitz.SetOff();
    blitz.SetOn(); // the next switch-on loads it, on the main thread
    EXPECT_EQ(engine.Loads().size(), 1u);
}

TEST(EffectBlitz, DevoFlashLasts15Ms)
{
    PassHarness h;
    ScriptedRandom script{0};
    TLichtBlitz blitz;
    MakeRedDevo(blitz);
    blitz.SetOn();
    // Unlike the shift-bus flash, the Devo flash starts black; its first flash after the 20 s
    // pause lasts 15 ms plus one pass, 20052 to 20068.
    EXPECT_EQ(h.RunRGB(blitz, 20100), (std::vector<ColorEdge>{{0, RGB0}, {20052, kRed}, {20068, RGB0}}));
}

TEST(EffectTelefonzelle, DarkFirst50MsThenLitForSecondsWithDropOuts)
{
    struct Case {
        TEffektSpeed speed;
        int draw;
        Tick litMs;
    };
    // spNormal with draw 0 gives 5 s; spSehrLangsam with draw 3 gives (5 + 3) * 1.8 rounded.
    const Case cases[] = {{spNormal, 0, 5000}, {spSehrLangsam, 3, 14000} /* 8 * 1.8 = 14.4 -> 14 */};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed) << " draw " << c.draw);
        PassHarness h;
        ScriptedRandom script{c.draw, c.draw};
        TLichtTelefonzelle box;
        box.SetOption(c.speed, 0, 0, false);
        box.SetOn();
        // Dark 50 ms first, so lit at 51; dark again one pass past the lit span; the drop-out of
        // 50 ms ends at off + 51.
        const Tick on = 51, off = on + c.litMs + 1;
        EXPECT_EQ(h.Run(box, off + 60), (std::vector<Edge>{{0, false}, {on, true}, {off, false}, {off + 51, true}}));
        // Both draws use range 15: one for the lit span, one after the drop-out.
        EXPECT_EQ(script.Requests(), (std::vector<int>{15, 15}));
    }
}
