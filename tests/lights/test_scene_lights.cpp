/*
 * Tests scene light effects: the television (TLichtFernseher), the signal box (TLichtStellwerk),
 * the room and hall (types 52 and 53) and the cigar (TLichtZigarre). PassHarness moves
 * GlobalShifterTick forward and runs passes. ScriptedRandom replaces random draws with a fixed
 * list and records the range of each request. Most tests set a pattern in Phase and push Next far
 * ahead so that no pattern change happens. They then compare the lit outputs or the mixed RGB and
 * the step time Pause. On lsVIZ the three-colour effects drive two slave outputs next to their
 * own. On lsEasy (Devo) they mix one RGB value instead.
 */
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "lights/SceneLights.h"
#include "platform/Random.h"
#include "support/OutputPattern.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Adding this to the current tick puts Next so far ahead that no pattern change can fall inside a
// tested step.
constexpr Tick kFar = 1'000'000'000;

OutputPattern TvOutputs(PassHarness& h, TLichtFernseher& tv)
{
    // The characters of a result stand for the television's own output and then its Gruen and Blau
    // slaves, as the cases read: the letter when lit, a dot when dark.
    return OutputPattern(h, tv, {tv.Gruen(), tv.Blau()}, "RGB");
}
OutputPattern BoxOutputs(PassHarness& h, TLichtStellwerk& s)
{
    // Same for the signal box, with Gelb in third place, so "..Y" means that only yellow is lit.
    return OutputPattern(h, s, {s.Gruen(), s.Gelb()}, "RGY");
}

struct PatternCase {
    int pattern;
    std::initializer_list<int> draws;
    const char* shows;
    Tick pause;
    int nextPattern = -1; // -1: unchanged
};

// One step of a pattern with scripted draws and no pattern change due.
template <class L>
void ExpectPatternStep(PassHarness& h, L& l, OutputPattern& out, const PatternCase& c)
{
    SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " shows " << c.shows);
    // Writing Phase directly picks the pattern under test without the random pattern change.
    l.Phase = c.pattern;
    l.Next = GlobalShifterTick.Load() + kFar;
    // 20000 ticks lie beyond the longest step time tested (8000), so this pass has to start a
    // fresh step and make its draws.
    h.Advance(20000);
    ScriptedRandom r(c.draws);
    EXPECT_EQ(out.Step(), c.shows);
    // Pause holds the tick at which the step ends, so subtracting the current tick gives the step
    // time.
    EXPECT_EQ(l.Pause - GlobalShifterTick.Load(), c.pause);
    // This fails if the step made fewer draws than scripted; making more would leave the script
    // short.
    EXPECT_EQ(r.Remaining(), 0) << "every scripted draw was used";
    EXPECT_EQ(l.Phase, c.nextPattern < 0 ? c.pattern : c.nextPattern);
}

} // namespace

// ---- Television ---------------------------------------------------------------------------------

TEST(Television, EachPatternLightsItsOutputsForItsStepTime)
{
    PassHarness h;
    TLichtFernseher tv(lsVIZ);
    auto out = TvOutputs(h, tv);
    tv.SetOn();
    // In pattern 0 a single draw picks one lamp: 0 gives red, 1 blue and 2 green. Pattern 2 draws
    // nothing and lights all three. Patterns 3 and 4 draw several times, as many as each case
    // lists. Patterns 5 and 6 flicker, with steps of 30 and 10.
    const PatternCase cases[] = {
        {0, {0}, "R..", 1000},
        {0, {1}, "..B", 1000},
        {0, {2}, ".G.", 1000},
        {1, {0}, "R.B", 300},
        {1, {1}, "RG.", 300},
        {1, {2}, ".GB", 300},
        {2, {}, "RGB", 1000},
        {3, {1, 1, 1}, "RGB", 3000},
        {3, {1, 0, 1, 1}, "RG.", 3000},
        {3, {0, 0, 0, 2}, ".GB", 3000},
        {4, {1, 1, 1}, "RGB", 500},
        {4, {1, 1, 0, 0}, "R.B", 500},
        {5, {1, 0, 1}, "R.B", 30},
        {5, {0, 0, 0}, "...", 30},
        {5, {0, 1, 0}, ".G.", 30},
        {6, {1}, "..B", 10},
        {6, {0}, "...", 10},
    };
    for (const PatternCase& c : cases)
        ExpectPatternStep(h, tv, out, c);
}

TEST(Television, PatternChangeRedrawsUntilItDiffersAndSetsTheNextChange)
{
    struct Case {
        int from;
        std::initializer_list<int> changeDraws; // Random(7) draws, then the Random(k) draw
        int to;
        int k;
    };
    // Take the first case: from pattern 0, the draws 0 and 0 repeat the old pattern and are
    // redrawn, and 3 is kept. Random(10) then gives 4, so Next lies 500 + 500 * 4 = 2500 ahead.
    const Case cases[] = {{0, {0, 0, 3, 4}, 3, 10}, {2, {2, 5, 1}, 5, 5}, {5, {2, 1}, 2, 2}, {3, {6, 4}, 6, 5},
                          {6, {1, 9}, 1, 10},       {1, {4, 0}, 4, 10},   {4, {0, 3}, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        PassHarness h;
        TLichtFernseher tv(lsVIZ);
        tv.SetOn();
        tv.Phase = c.from;
        tv.Next = 0;
        // Draws of the step itself come first; pattern 2 draws nothing, the others are given 1s.
        const int stepDraws[] = {1, 1, 0, 3, 3, 3, 1};
        ScriptedRandom r;
        for (int i = 0; i < stepDraws[c.from]; ++i)
            r.Push(1);
        for (int v : c.changeDraws)
            r.Push(v);
        h.Step(tv);
        EXPECT_EQ(tv.Phase, c.to);
        const std::vector<int> req = r.Requests();
        ASSERT_FALSE(req.empty());
        // The last request is the Random(k) of the change; its range comes from the new pattern.
        EXPECT_EQ(req.back(), c.k) << "the spread of the next change depends on the new pattern";
        const Tick delay = tv.Next - GlobalShifterTick.Load();
        // For the case {2, {2, 5, 1}, 5, 5}: the draw 2 equals the old pattern and is redrawn, 5
        // is kept, and 1 % 5 = 1 gives 500 + 500 = 1000.
        EXPECT_EQ(delay, 500u + 500u * static_cast<Tick>(*(c.changeDraws.end() - 1) % c.k));
        EXPECT_EQ(r.Remaining(), 0);
    }
}

TEST(Television, NeverShowsTheSamePatternTwiceInARow)
{
    // These runs use real random draws from fixed seeds, so they can be repeated.
    for (std::uint64_t seed : {3u, 42u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomSeed(seed);
        PassHarness h;
        TLichtFernseher tv(lsVIZ);
        tv.SetOn();
        int changes = 0;
        std::vector<int> seen(7, 0);
        for (int t = 0; t < 600000; ++t, h.Advance(1)) {
            const int before = tv.Phase;
            const Tick nextBefore = tv.Next;
            h.Step(tv);
            // Next is only rewritten by a pattern change, so a new value counts one change.
            if (tv.Next != nextBefore) {
                ++changes;
                EXPECT_NE(tv.Phase, before);
                const Tick delay = tv.Next - GlobalShifterTick.Load();
                const int p = tv.Phase;
                // The spread is 2 for pattern 2, 10 for patterns 1, 3 and 4, and 5 for patterns 0,
                // 5 and 6, as in the scripted cases above.
                const Tick k = p == 2 ? 2 : (p == 1 || p == 3 || p == 4) ? 10 : 5;
                // The delay is 500 * (1 + draw), so it is a multiple of 500 and below 500 + 500 *
                // k.
                EXPECT_EQ((delay - 500) % 500, 0u);
                EXPECT_LT(delay, 500 + 500 * k);
                ++seen[static_cast<std::size_t>(p)];
            }
        }
        EXPECT_GT(changes, 100);
        for (int n : seen)
            EXPECT_GT(n, 0) << "every pattern occurs";
    }
}

TEST(Television, DevoPointDimsTheLowByteOfItsBrightness)
{
    PassHarness h;
    TLichtFernseher tv(lsEasy);
    // A Devo television has no slave outputs; it mixes its three colours into one RGB value.
    EXPECT_EQ(tv.Gruen(), nullptr);
    // The fifth argument is the brightness percent, here 100; the signal box test below varies the
    // same position.
    tv.SetConfigEasy(39, 3, std::uint16_t{5}, 20, 100, 0, 100);
    {
        ScriptedRandom r({4});
        tv.SetOn();
        EXPECT_EQ(tv.Phase, 4) << "a Devo television draws its pattern on SetOn";
        EXPECT_EQ(tv.Tone.Get(), (TTone{100, 100, 100})) << "the level is the brightness percent itself";
    }
    struct Case {
        int pattern;
        std::initializer_list<int> draws;
        TRGB shows;
        Tick pause;
    };
    // With brightness 100, the case {0, {0, 10}} shows red at 100 - 10 = 90. In {1, {2, 33}} the
    // second draw is taken in 0..32, so 33 becomes 0 and nothing is dimmed. Pattern 5 can dim by
    // the whole brightness: 100 - 75 = 25.
    const Case cases[] = {
        {0, {1, 0}, {0, 0, 100}, 1000},           // blue alone, no dimming
        {0, {0, 10}, {90, 0, 0}, 1000},           // red, dimmed by 10 of at most 33
        {1, {2, 33}, {0, 100, 100}, 300},         // green+blue; the draw 33 of 0..32 is 0: not dimmed
        {2, {32}, {68, 68, 68}, 1000},            // dimmed to 68 %
        {3, {1, 0}, {100, 100, 0}, 3000},         // a pair only
        {4, {0, 0, 0, 0, 0}, {100, 0, 100}, 500}, // all dark: a pair instead
        {4, {1, 0, 1, 0}, {100, 0, 100}, 500},
        {5, {1, 1, 0, 50}, {50, 50, 0}, 30}, // dimmed by up to the whole brightness
        {5, {0, 0, 1, 75}, {0, 0, 25}, 30},
        {6, {1, 99}, {0, 0, 1}, 10},
        {6, {0, 0}, {0, 0, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        tv.Phase = c.pattern;
        tv.Next = GlobalShifterTick.Load() + kFar;
        // 5000 ticks lie beyond the longest step here (3000), so a new step starts.
        h.Advance(5000);
        ScriptedRandom r(c.draws);
        EXPECT_EQ(h.StepRGB(tv), c.shows);
        EXPECT_EQ(tv.Pause - GlobalShifterTick.Load(), c.pause);
        EXPECT_EQ(r.Remaining(), 0);
    }
}

// ---- Signal box ---------------------------------------------------------------------------------

TEST(SignalBox, EachPatternLightsItsLamps)
{
    PassHarness h;
    TLichtStellwerk s(lsVIZ);
    auto out = BoxOutputs(h, s);
    s.SetOn();
    // Pattern 0 lights one lamp for 8000, and pattern 2 lights all three for 1000 or 2000
    // depending on its draw. Patterns 4 and 5 draw nothing: 4 shows yellow and sets Phase to 5,
    // and 5 shows dark and sets it back to 4, 500 each.
    const PatternCase cases[] = {
        {0, {0}, "R..", 8000},          {0, {1}, "..Y", 8000},          {0, {2}, ".G.", 8000},
        {1, {0}, "R.Y", 8000},          {1, {1}, "RG.", 8000},          {1, {2}, ".GY", 8000},
        {2, {0}, "RGY", 1000},          {2, {1}, "RGY", 2000},          {3, {1, 1, 1}, "RGY", 8000},
        {3, {1, 1, 0, 0}, "R.Y", 8000}, {3, {0, 0, 0, 1}, "R..", 8000}, {3, {1, 0, 1, 2}, "..Y", 8000},
        {4, {}, "..Y", 500, 5},         {5, {}, "...", 500, 4},
    };
    for (const PatternCase& c : cases)
        ExpectPatternStep(h, s, out, c);

    // Pattern 6 makes no step: the lamps and the step time stay.
    s.Phase = 6;
    h.Advance(20000);
    const Tick pause = s.Pause;
    const std::string before = out.Now();
    // An empty script: any draw would show up in Requests.
    ScriptedRandom none;
    EXPECT_EQ(out.Step(), before);
    EXPECT_EQ(s.Pause.Load(), pause);
    EXPECT_TRUE(none.Requests().empty());
}

TEST(SignalBox, PatternChangeSetsTheNextChangeByTheNewPattern)
{
    struct Case {
        std::initializer_list<int> draws; // Random(7), then Random(k) where the pattern has one
        int to;
        Tick minDelay, maxDelay;
    };
    // Pattern 0 with the draw 4 gives 500 + 500 * 4 = 2500, and pattern 1 with 9 gives 5000.
    // Patterns 4 and 5 make no Random(k) draw and always wait 7000.
    const Case cases[] = {{{0, 4}, 0, 2500, 2500}, {{1, 9}, 1, 5000, 5000}, {{3, 0}, 3, 500, 500},
                          {{2, 1}, 2, 1000, 1000}, {{4}, 4, 7000, 7000},    {{5}, 5, 7000, 7000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        PassHarness h;
        TLichtStellwerk s(lsVIZ);
        s.SetOn();
        // Pattern 6 makes no step draws, so the script holds only the change draws.
        s.Phase = 6; // no step, so only the change draws
        s.Next = 0;
        ScriptedRandom r(c.draws);
        h.Step(s);
        EXPECT_EQ(s.Phase, c.to);
        const Tick delay = s.Next - GlobalShifterTick.Load();
        EXPECT_GE(delay, c.minDelay);
        EXPECT_LE(delay, c.maxDelay);
        EXPECT_EQ(r.Remaining(), 0);
    }

    // Drawing pattern 6 keeps the old Next: another pattern follows once the step time is over.
    PassHarness h;
    TLichtStellwerk s(lsVIZ);
    s.SetOn();
    s.Phase = 2;
    s.Next = 0;
    {
        ScriptedRandom r({0, 6}); // step 2 lasts 1000 ms, then the change draws 6
        h.Step(s);
    }
    EXPECT_EQ(s.Phase, 6);
    // Drawing pattern 6 leaves Next at 0, so a change stays due once the step ends.
    EXPECT_EQ(s.Next, 0u);
    h.Advance(500);
    h.Step(s);
    EXPECT_EQ(s.Phase, 6) << "stays until the step time runs out";
    // 500 + 501 = 1001 ticks take the pass past the 1000 of step 2, so this pass changes the
    // pattern again. The script gives 1, then 0.
    h.Advance(501);
    {
        ScriptedRandom r({1, 0});
        h.Step(s);
    }
    EXPECT_EQ(s.Phase, 1);
}

TEST(SignalBox, DevoLevelsAndBlueSaturatingAboveEightyPercent)
{
    struct Case {
        int helligkeit, pattern;
        std::initializer_list<int> draws;
        TRGB shows;
    };
    // A level is the percent of 255, rounded with ties to even. In pattern 2 blue gets an extra
    // amount on top and is clipped at 255, so from 81 % on blue reads 255 while red and green keep
    // scaling.
    const Case cases[] = {
        {100, 0, {0}, {255, 0, 0}},     {100, 0, {1}, {255, 255, 0}}, {100, 0, {2}, {0, 255, 0}},
        {100, 1, {0}, {255, 84, 0}},    {100, 1, {2}, {84, 255, 0}}, // L(33) = 84.15 -> 84
        {100, 3, {0}, {255, 128, 0}},                                // L(50) = 127.5 -> 128 (ties to even)
        {30, 3, {0}, {76, 38, 0}},      // L(30) = 76.5 -> 76 (ties to even); L(15) = 38.25 -> 38
        {100, 2, {0}, {255, 255, 255}}, // 255 + 64 saturates
        {81, 2, {0}, {207, 207, 255}},  // 207 + 51 saturates
        {80, 2, {0}, {204, 204, 255}},  // 204 + 51 = 255
        {60, 2, {0}, {153, 153, 191}},  // 153 + 38
        {100, 4, {}, {255, 128, 0}},    {100, 5, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.helligkeit << "% pattern " << c.pattern);
        PassHarness h;
        TLichtStellwerk s(lsEasy);
        // The fifth argument sets the brightness percent of the case.
        s.SetConfigEasy(38, 3, std::uint16_t{1}, 20, c.helligkeit, 0, 100);
        s.SetOn();
        s.Phase = c.pattern;
        s.Next = GlobalShifterTick.Load() + kFar;
        ScriptedRandom r(c.draws);
        EXPECT_EQ(h.StepRGB(s), c.shows);
    }
}

// ---- Shared: systems, addresses, switching off ----------------------------------------------------

TEST(SceneLight, TelevisionAndSignalBoxHaveSlavesOnlyOnTheShiftBus)
{
    // A fixed seed makes the flicker of the Devo and DCC runs below repeatable.
    RandomSeed(1);
    for (TLichtSystem sys : {lsVIZ, lsEasy, lsDCC}) {
        SCOPED_TRACE(static_cast<int>(sys));
        const std::size_t before = RunListeLow.Count();
        auto tv = CreateLicht(sys, 39);
        auto box = CreateLicht(sys, 38);
        auto* t = dynamic_cast<TLichtFernseher*>(tv.get());
        auto* b = dynamic_cast<TLichtStellwerk*>(box.get());
        ASSERT_NE(t, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(t->System.Load(), sys);
        const bool viz = sys == lsVIZ;
        EXPECT_EQ(t->Gruen() != nullptr, viz);
        EXPECT_EQ(b->Gelb() != nullptr, viz);
        // On lsVIZ each of the two effects adds two slaves to RunListeLow, four in all. Other
        // systems add none.
        EXPECT_EQ(RunListeLow.Count(), before + (viz ? 4 : 0));
        if (viz) {
            // The slaves take the ports after the base port: from port 39 of module 4, Gruen gets
            // port 40 and Blau wraps to port 1 of module 5. The last argument becomes the slaves'
            // Verbrauch.
            t->SetConfig(39, 3, std::uint16_t{4}, std::uint16_t{39}, 15);
            EXPECT_EQ(t->Gruen()->GetModul(), 4);
            EXPECT_EQ(t->Gruen()->GetPort(), 40);
            EXPECT_EQ(t->Blau()->GetModul(), 5);
            EXPECT_EQ(t->Blau()->GetPort(), 1);
            EXPECT_EQ(t->Blau()->Verbrauch, 15);
        } else {
            // Only the own output flickers.
            PassHarness h;
            tv->SetOn();
            bool lit = false;
            for (int i = 0; i < 5000; ++i, h.Advance(1))
                lit |= h.Step(*tv);
            EXPECT_TRUE(lit);
        }
        tv.reset();
        box.reset();
        // Destroying both effects must withdraw all their slaves, so the count returns to its
        // value before.
        EXPECT_EQ(RunListeLow.Count(), before);
    }
}

TEST(SceneLight, SwitchedOffTheyAreDarkOnEverySystem)
{
    for (TLichtSystem sys : {lsVIZ, lsEasy, lsDCC}) {
        for (int typ : {38, 39}) {
            SCOPED_TRACE(::testing::Message() << "system " << int(sys) << " type " << typ);
            PassHarness h;
            auto l = CreateLicht(sys, typ);
            l->SetConfigEasy(typ, 3, std::uint16_t{1}, 20, 100, 0, 100);
            auto* d = dynamic_cast<TLichtThreeColours*>(l.get());
            l->SetOn();
            // Pattern 2 lights all three colours, so each system has something to switch off.
            d->Phase = 2; // all three lit
            d->Next = GlobalShifterTick.Load() + kFar;
            h.Advance(10);
            if (sys == lsEasy)
                EXPECT_NE(h.StepRGB(*l), RGB0);
            else
                EXPECT_TRUE(h.Step(*l));
            // SetOff darkens the light and its slaves at once, without waiting for a pass.
            l->SetOff();
            EXPECT_FALSE(l->Shifter());
            EXPECT_EQ(l->ShifterRGB(), RGB0);
            if (auto* tv = dynamic_cast<TLichtFernseher*>(l.get()); tv && tv->Gruen()) {
                EXPECT_FALSE(tv->Gruen()->Shifter());
                EXPECT_FALSE(tv->Blau()->Shifter());
            }
            if (auto* box = dynamic_cast<TLichtStellwerk*>(l.get()); box && box->Gruen()) {
                EXPECT_FALSE(box->Gruen()->Shifter());
                EXPECT_FALSE(box->Gelb()->Shifter());
            }
            h.Advance(2000);
            EXPECT_FALSE(h.Step(*l));
            EXPECT_EQ(h.StepRGB(*l), RGB0);
        }
    }
}

TEST(SceneLight, OutputsThatAPassRelitAfterSetOffGoDarkInTheNextPass)
{
    for (int typ : {38, 39}) {
        SCOPED_TRACE(typ);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, typ);
        l->SetConfig(typ, 3, std::uint16_t{1}, std::uint16_t{1}, 20);
        l->SetOn();
        h.Step(*l);
        l->SetOff();
        // A pass that had found the light on lights outputs after SetOff darkened them.
        auto* d = static_cast<TLichtThreeColours*>(l.get());
        TLicht* slave = typ == 39 ? static_cast<TLicht*>(static_cast<TLichtFernseher*>(d)->Gruen())
                                  : static_cast<TLicht*>(static_cast<TLichtStellwerk*>(d)->Gelb());
        ASSERT_NE(slave, nullptr);
        // These lines copy what a pass that read the light as on could write after SetOff; the
        // next pass must undo it.
        slave->stLight = true;
        d->RotOn = true;
        EXPECT_FALSE(h.Step(*l));
        EXPECT_FALSE(slave->Shifter());
    }
}

// ---- Room and hall ------------------------------------------------------------------------------

TEST(RoomAndHall, AlternateLitAndDarkWithTheirScaledTimes)
{
    struct Case {
        const char* name;
        int typ;
        TEffektSpeed speed;
        std::initializer_list<int> draws; // start, lit, dark
        std::vector<Edge> edges;
        Tick duration;
    };
    // Normal room with the draws 3, 5 and 2: lit at 13001, dark at 13001 + 25001 = 38002, lit
    // again at 38002 + 12001 = 50003. Each interval is the scaled time plus one tick.
    const Case cases[] = {
        {"room", 52, spNormal, {3, 5, 2}, {{0, false}, {13001, true}, {38002, false}, {50003, true}}, 60000},
        {"hall", 53, spNormal, {3, 2, 4}, {{0, false}, {23001, true}, {33002, false}, {67003, true}}, 70000},
        // 13 s x 1.8 = 23.4 -> 23, 25 x 1.8 = 45, 12 x 1.8 = 21.6 -> 22
        {"slow room", 52, spSehrLangsam, {3, 5, 2}, {{0, false}, {23001, true}, {68002, false}, {90003, true}}, 95000},
        // 23 s x 0.7 = 16.1 -> 16, 10 x 0.7 = 7, 34 x 0.7 = 23.8 -> 24
        {"fast hall", 53, spSchnell, {3, 2, 4}, {{0, false}, {16001, true}, {23002, false}, {47003, true}}, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, c.typ);
        // Only the speed option is set; the times scale by its factor, as the cases show.
        l->SetOption(c.speed, 0, 0, false);
        ScriptedRandom r(c.draws);
        l->SetOn();
        EXPECT_TRUE(l->GetOn());
        EXPECT_EQ(h.Run(*l, c.duration), c.edges);
        EXPECT_TRUE(l->GetOn()) << "the house is still lit";
    }
}

TEST(RoomAndHall, SwitchedOffWhileLitKeepsItsStateFiveToNineSeconds)
{
    for (int typ : {52, 53}) {
        SCOPED_TRACE(typ);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, typ);
        ScriptedRandom r({0, 0, 2}); // lit after 10 or 20 s; the off delay 7 s
        l->SetOn();
        // With the draw 0 the room lights after 10 s and the hall after 20 s.
        const Tick litAt = typ == 52 ? 10001 : 20001;
        (void)h.Run(*l, litAt + 1000);
        ASSERT_TRUE(h.Step(*l));
        l->SetOff();
        EXPECT_FALSE(l->GetOn()) << "counts as off during the delay";
        // Run reports the state it finds at its start as the first edge, so the light is still lit
        // at offAt.
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(h.Run(*l, 60000), (std::vector<Edge>{{offAt, true}, {offAt + 7001, false}}))
            << "stays lit for the delay, then dark for good although the calculator goes on";
        EXPECT_FALSE(l->stLight);
    }
}

TEST(RoomAndHall, SwitchedOffWhileDarkGoesStraightToOff)
{
    for (int typ : {52, 53}) {
        SCOPED_TRACE(typ);
        PassHarness h;
        auto l = CreateLicht(lsVIZ, typ);
        l->SetOn();
        (void)h.Run(*l, 5000); // still waiting, dark
        l->SetOff();
        // Switched off while dark: no light, init or exit state remains, so nothing comes later.
        EXPECT_FALSE(l->stLight || l->stInit || l->stExit);
        EXPECT_EQ(h.Run(*l, 120000), (std::vector<Edge>{{5000, false}})) << "never lights up";
    }
}

TEST(RoomAndHall, ImmediateOffDarkensAtOnce)
{
    PassHarness h;
    auto l = CreateLicht(lsVIZ, 52);
    ScriptedRandom r({0, 0});
    l->SetOn();
    (void)h.Run(*l, 12000);
    ASSERT_TRUE(h.Step(*l));
    l->SetOffImmediate();
    EXPECT_FALSE(l->GetOn());
    // The only edge is dark at the first pass, 12000.
    EXPECT_EQ(h.Run(*l, 60000), (std::vector<Edge>{{12000, false}}));
}

TEST(RoomAndHall, DevoRoomShowsItsColourWhenLit)
{
    PassHarness h;
    auto l = CreateLicht(lsEasy, 52);
    l->System = lsEasy;
    l->SetConfigEasy(52, 3, std::uint16_t{4}, 20, 50, 0, 100); // red at half brightness
    ScriptedRandom r({0, 0, 0});
    l->SetOn();
    // Half brightness gives 127.5 of 255, which rounds to 128.
    const TRGB red{128, 0, 0}; // 127.5 -> 128
    // With the draws 0: lit at 10001, dark after 20 s at 30002, lit after 10 s more at 40003.
    EXPECT_EQ(h.RunRGB(*l, 45000), (std::vector<ColorEdge>{{0, RGB0}, {10001, red}, {30002, RGB0}, {40003, red}}));
    l->SetOff(); // lit: the off delay
    EXPECT_EQ(h.StepRGB(*l), red);
    // The draw 0 gives this second SetOff the shortest delay, 5 s, so the room is dark after 5001
    // ticks.
    r.Push(0);
    l->SetOff(); // re-armed: 5 s
    h.Advance(5001);
    EXPECT_EQ(h.StepRGB(*l), RGB0);
    EXPECT_FALSE(l->GetOn());
}

// ---- Cigar --------------------------------------------------------------------------------------

TEST(Cigar, PuffsAndRestsWithScaledTimes)
{
    struct Case {
        TEffektSpeed speed;
        std::vector<Tick> changes; // times BlinkOn changes: puff, rest, puff
    };
    // Draws: 500 (start), 700 (puff), 2000 (rest), 0 (next puff).
    const Case cases[] = {
        {spNormal, {1502, 3703, 20704}},      // start 1500, puff 2200, rest 17000
        {spSehrLangsam, {2702, 6663, 37264}}, // x1.8: 2700, 3960, 30600
        {spSehrSchnell, {602, 1483, 8284}},   // x0.4: 600, 880, 6800
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        PassHarness h;
        TLichtZigarre z;
        z.SetOption(c.speed, 0, 0, false);
        ScriptedRandom r({500, 700, 2000, 0});
        z.SetOn();
        std::vector<Tick> changes;
        bool last = false;
        for (Tick t = 0; t < 40000; ++t, h.Advance(1)) {
            // Calculator is called without the harness, so the global tick is set here by hand.
            GlobalShifterTick = h.Start() + h.Elapsed();
            z.Calculator(); // the output is checked below: its flicker draws would use the script
            if (z.BlinkOn != last)
                changes.push_back(h.Elapsed());
            last = z.BlinkOn;
        }
        // Only the first three changes are compared: puff, rest and the next puff.
        changes.resize(std::min<std::size_t>(changes.size(), 3));
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(Cigar, DarkBetweenPuffsAndLitInAboutElevenPassesOfTwelveDuringOne)
{
    RandomSeed(5);
    PassHarness h;
    TLichtZigarre z;
    EXPECT_FALSE(h.Step(z));
    z.SetOn();
    int puffPasses = 0, puffsLit = 0;
    for (int t = 0; t < 200000; ++t, h.Advance(1)) {
        const bool lit = h.Step(z);
        // Phase 2 is the puff; in every other phase the cigar has to be dark.
        if (z.Phase == 2) {
            ++puffPasses;
            puffsLit += lit;
        } else {
            EXPECT_FALSE(lit) << "dark between puffs at " << h.Elapsed();
        }
    }
    ASSERT_GT(puffPasses, 5000);
    const double share = static_cast<double>(puffsLit) / puffPasses;
    // During a puff about 11 passes in 12 are lit, within 0.02.
    EXPECT_NEAR(share, 11.0 / 12.0, 0.02);
    z.SetOff();
    EXPECT_FALSE(h.Step(z));
}
