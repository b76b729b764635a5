/*
 * Tests four lights that give only an RGB colour: a solarium, a red room, three fluorescent street
 * lamps and three gas street lamps. Each is configured for lsEasy through Configure and stepped by
 * a PassHarness, with ScriptedRandom fixing the random draws. The colour edges are compared with
 * hand-worked ramps whose fractions round ties to even. Each step shows for its time plus one
 * tick, so 5 ms steps appear 6 ticks apart. The last test checks that the factory builds each
 * class and that shift-bus configuration leaves the point unaddressed.
 */
#include "lights/DevoOnlyLights.h"
#include "lights/LightFactory.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"
#include "support/PassHarness.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// A Devo point at full brightness (100 %).
template <class L>
void Configure(L& l, int aHelligkeit = 100)
{
    // Every point uses address 7 and the given brightness; the other configuration values stay
    // fixed.
    l.System = lsEasy;
    l.SetConfigEasy(l.GetTyp(), 3, std::uint16_t{7}, 20, aHelligkeit, 200, 80);
}

// A colour whose red and green are equal, with a separate blue.
TRGB Grey(std::uint8_t rg, std::uint8_t b) { return {rg, rg, b}; }
TRGB Red(std::uint8_t r) { return {r, 0, 0}; }

} // namespace

// ---- Solarium -----------------------------------------------------------------------------------

TEST(Solarium, FlickersSixTimesRisesWithTiesToEvenAndEndsTheVisit)
{
    PassHarness h;
    TLichtSolarium s;
    Configure(s);
    // Visit length is 10000 + 1000 × draw ms, so draw 0 gives 10 s.
    ScriptedRandom r({0}); // a visit of 10 s; every flicker step 5 ms
    s.SetOn();
    EXPECT_EQ(s.ShifterRGB(), RGB0) << "dark until the first flicker";
    const TRGB half = Grey(64, 127); // a = L(50) = 128 (127.5 to even), b = L(100) = 255; halved
    // Six half-brightness flickers alternate with dark every 6 ticks. A ramp to full brightness
    // follows, and the visit ends at 10001.
    const std::vector<ColorEdge> expected = {
        {0, half},
        {6, RGB0},
        {12, half},
        {18, RGB0},
        {24, half},
        {30, RGB0},
        {36, half},
        {42, RGB0},
        {48, half},
        {54, RGB0},
        {60, half},
        // From half to full in 11 steps: a * c / 20 and b * c / 20 for c = 10..20.
        {66, Grey(64, 128)}, // 127.5 -> 128
        {72, Grey(70, 140)},
        {78, Grey(77, 153)},
        {84, Grey(83, 166)},
        {90, Grey(90, 178)}, // 178.5 -> 178
        {96, Grey(96, 191)},
        {102, Grey(102, 204)},
        {108, Grey(109, 217)},
        {114, Grey(115, 230)}, // 229.5 -> 230
        {120, Grey(122, 242)},
        {126, Grey(128, 255)},
        {10001, RGB0}, // the visit is over
    };
    EXPECT_TRUE(s.GetOn());
    EXPECT_EQ(h.RunRGB(s, 12000), expected);
    // At the end of the visit the light switches itself off and leaves its start phase.
    EXPECT_FALSE(s.GetOn()) << "switched itself off";
    EXPECT_FALSE(s.stInit);
}

TEST(Solarium, VisitLastsTenToFortyNineSeconds)
{
    for (int draw : {0, 17, 39}) {
        SCOPED_TRACE(draw);
        PassHarness h;
        TLichtSolarium s;
        Configure(s);
        ScriptedRandom r({draw});
        s.SetOn();
        // Draw 39 gives the longest visit, 49 s. The light is still lit at that moment and dark
        // and off one millisecond later.
        const Tick visit = 10000 + 1000 * static_cast<Tick>(draw);
        h.AdvanceTo(visit);
        EXPECT_NE(h.StepRGB(s), RGB0);
        EXPECT_TRUE(s.GetOn());
        h.Advance(1);
        EXPECT_EQ(h.StepRGB(s), RGB0);
        EXPECT_FALSE(s.GetOn());
    }
}

// ---- Red room -----------------------------------------------------------------------------------

TEST(RedRoom, FadesInFlashesTwiceFadesOutAndSwitchesOff)
{
    PassHarness h;
    TLichtErotik e;
    Configure(e);
    // The visit lasts 30 + draw seconds.
    ScriptedRandom r({0}); // a visit of 30 s
    e.SetOn();
    EXPECT_EQ(e.DauerSek, 30);
    // h / 20 * c with h = 255, ties to even: 25.5 -> 26, 76.5 -> 76, 127.5 -> 128, 178.5 -> 178, 229.5 -> 230.
    const std::uint8_t ramp[] = {0,   13,  26,  38,  51,  64,  76,  89,  102, 115, 128,
                                 140, 153, 166, 178, 191, 204, 217, 230, 242, 255};
    std::vector<ColorEdge> expected;
    // The fade-in climbs one twentieth per step, with steps 6 ticks apart.
    for (int c = 0; c <= 20; ++c)
        expected.push_back({static_cast<Tick>(6 * c), Red(ramp[c])});
    expected.push_back({18001, {255, 255, 255}}); // 60 % of the visit: white for 10 ms
    expected.push_back({18011, Red(255)});
    expected.push_back({24001, {255, 255, 255}}); // 80 %
    expected.push_back({24011, Red(255)});
    // The fade-out walks the same ramp back down at the same pace.
    for (int c = 19; c >= 2; --c) // the fade-out begins at 30001 with 20/20
        expected.push_back({static_cast<Tick>(30001 + 6 * (20 - c)), Red(ramp[c])});
    expected.push_back({30115, RGB0}); // the step of 1/20 ends the fade at once
    EXPECT_EQ(h.RunRGB(e, 31000), expected);
    EXPECT_FALSE(e.GetOn());
    EXPECT_FALSE(e.stExit);
    EXPECT_FALSE(e.stInit);
}

TEST(RedRoom, FlashesAtSixtyAndEightyPercentOfTheVisitRounded)
{
    struct Case {
        int draw, seconds, blitz1, blitz2;
    };
    // Flash times are 60 % and 80 % of the visit, rounded to whole seconds. For 69 s that gives
    // 41.4 → 41 and 55.2 → 55; for 33 s it gives 19.8 → 20 and 26.4 → 26.
    const Case cases[] = {{0, 30, 18, 24}, {25, 55, 33, 44}, {39, 69, 41, 55}, {3, 33, 20, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        PassHarness h;
        TLichtErotik e;
        Configure(e);
        ScriptedRandom r({c.draw});
        e.SetOn();
        const Tick t0 = GetTickCount();
        EXPECT_EQ(e.DauerSek, c.seconds);
        // Dauer and the two flash times are absolute ticks, so they are compared relative to the
        // tick at SetOn.
        EXPECT_EQ(e.Dauer - t0, 1000u * static_cast<Tick>(c.seconds));
        EXPECT_EQ(e.Blitz1 - t0, 1000u * static_cast<Tick>(c.blitz1));
        EXPECT_EQ(e.Blitz2 - t0, 1000u * static_cast<Tick>(c.blitz2));
    }
}

TEST(RedRoom, SwitchedOffIsDarkAtOnce)
{
    PassHarness h;
    TLichtErotik e;
    Configure(e);
    e.SetOn();
    (void)h.RunRGB(e, 1000);
    ASSERT_NE(e.ShifterRGB(), RGB0);
    e.SetOff();
    EXPECT_EQ(e.ShifterRGB(), RGB0);
    EXPECT_EQ(h.StepRGB(e), RGB0);
    EXPECT_FALSE(e.GetOn());
}

// ---- Three fluorescent street lamps -------------------------------------------------------------

TEST(StreetNeon, ThreeLampsStartIndependently)
{
    PassHarness h;
    TLichtStrasseNeon n;
    Configure(n);
    // Start times 1600 (R), 2900 (G), 1500 (B); first flicker steps end at 15, 10 and 39.
    ScriptedRandom r({100, 1400, 0, 5, 0, 29});
    n.SetOn();
    const Tick burnsFrom[3] = {1601, 2901, 1501};
    Tick lastChange[3] = {0, 0, 0};
    TRGB last = RGB0;
    bool mixed = false;
    // Each channel is a single lamp, so a value must be fully off or fully on. After a lamp's
    // start time it must stay at 255.
    for (Tick t = 0; t < 4000; ++t, h.Advance(1)) {
        const TRGB c = h.StepRGB(n);
        const std::uint8_t v[3] = {c.R, c.G, c.B};
        const std::uint8_t w[3] = {last.R, last.G, last.B};
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(v[k] == 0 || v[k] == 255) << "lamp " << k << " at " << t;
            if (v[k] != w[k])
                lastChange[k] = t;
            if (t >= burnsFrom[k]) {
                EXPECT_EQ(v[k], 255) << "lamp " << k << " burns from its start time, at " << t;
            }
        }
        // Blue starts at 1500, before red at 1600, so blue burns while red and green still
        // flicker.
        mixed |= n.stInitChannel[kChannelB] == false && n.stInitChannel[kChannelR] && n.stInitChannel[kChannelG] &&
                 v[2] == 255;
        // The point counts as starting until its last lamp, green, burns at 2901.
        EXPECT_EQ(n.stInit.Load(), t < 2901) << t;
        last = c;
    }
    // No lamp may change after it starts burning.
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(lastChange[k], burnsFrom[k]) << "lamp " << k;
    EXPECT_TRUE(mixed) << "one lamp burned while the other two still flickered";
    EXPECT_TRUE(n.GetOn());

    n.SetOff();
    EXPECT_EQ(n.ShifterRGB(), RGB0) << "all three dark at once";
    EXPECT_EQ(h.StepRGB(n), RGB0);
}

// ---- Three gas street lamps ---------------------------------------------------------------------

TEST(StreetGas, EachLampGlowsUpOnItsOwnCounter)
{
    PassHarness h;
    TLichtStrasseGas g;
    Configure(g);
    // Ignition delays 0, 50, 99 (2000, 2250, 2495 ms); every flicker draw 0 (dark).
    ScriptedRandom r({0, 0, 50, 0, 99, 0});
    g.SetOn();
    struct Probe {
        Tick at;
        TRGB shows;
        bool starting;
    };
    // Glow steps are 251 ticks apart and rise by 255/30 each. Red's steps begin at 2002, 2253 and
    // 2504, and its 29th step is at 2002 + 28 × 251 = 9030. Green and blue follow on their own
    // later counters.
    const Probe probes[] = {
        {2001, {0, 0, 0}, true},         {2002, {8, 0, 0}, true}, // 255 / 30 = 8.5 -> 8
        {2252, {8, 8, 0}, true},         {2253, {17, 8, 0}, true},
        {2497, {17, 8, 8}, true},        {2504, {26, 17, 8}, true}, // 25.5 -> 26
        {9030, {246, 238, 230}, true}, // R's 29th step: 246.5 -> 246; G at 28, B at 27 (229.5 -> 230)
        {9281, {255, 246, 238}, true}, // R burns
        {9524, {255, 246, 238}, true},   {9525, {255, 246, 246}, false}, // B's last glow step: the point has started
        {9776, {255, 255, 255}, false},  {19282, {51, 255, 255}, false}, // R's first dip to a fifth, 5 ms
        {19288, {255, 255, 255}, false},
    };
    std::size_t i = 0;
    for (Tick t = 0; t <= 19300 && i < std::size(probes); ++t, h.Advance(1)) {
        const TRGB c = h.StepRGB(g);
        if (t == probes[i].at) {
            EXPECT_EQ(c, probes[i].shows) << t;
            EXPECT_EQ(g.stInit.Load(), probes[i].starting) << t;
            ++i;
        }
    }
    EXPECT_EQ(i, std::size(probes));
    g.SetOff();
    EXPECT_EQ(g.ShifterRGB(), RGB0) << "all three dark at once";
    EXPECT_EQ(h.StepRGB(g), RGB0);
}

TEST(StreetGas, IgnitionFlickersFaintlyInAboutOnePassOfTwenty)
{
    RandomSeed(11);
    PassHarness h;
    TLichtStrasseGas g;
    Configure(g);
    g.SetOn();
    int passes = 0, lit = 0;
    // While red is in phase 1, each pass shows it dark or at 51, a fifth of 255.
    for (Tick t = 0; t < 3000; ++t, h.Advance(1)) {
        const TRGB c = h.StepRGB(g);
        if (g.PhaseChannel[kChannelR] == 1) {
            ++passes;
            EXPECT_TRUE(c.R == 0 || c.R == 51) << t;
            lit += c.R != 0;
        }
    }
    // The check is over 3000 ms, and the earliest ignition delay is 2000 ms. Red therefore spends
    // most of that window in phase 1, which the pass count confirms. The lit share must lie within
    // 0.02 of one in twenty.
    ASSERT_GT(passes, 1900);
    EXPECT_NEAR(static_cast<double>(lit) / passes, 0.05, 0.02);
}

// ---- Shared ---------------------------------------------------------------------------------------

TEST(DevoOnly, ShiftBusConfigurationIsIgnoredAndTheFactoryMakesEachClass)
{
    // Types 72, 73, 79 and 80 map to the solarium, the red room, the neon lamps and the gas lamps.
    for (int typ : {72, 73, 79, 80}) {
        SCOPED_TRACE(typ);
        auto l = CreateLicht(lsEasy, typ);
        switch (typ) {
        case 72: EXPECT_NE(dynamic_cast<TLichtSolarium*>(l.get()), nullptr); break;
        case 73: EXPECT_NE(dynamic_cast<TLichtErotik*>(l.get()), nullptr); break;
        case 79: EXPECT_NE(dynamic_cast<TLichtStrasseNeon*>(l.get()), nullptr); break;
        default: EXPECT_NE(dynamic_cast<TLichtStrasseGas*>(l.get()), nullptr); break;
        }
        // Module 2 and port 5 are passed but must not take effect: the module and shift position
        // stay 0.
        l->SetConfig(typ, 3, std::uint16_t{2}, std::uint16_t{5}, 20);
        EXPECT_EQ(l->GetModul(), 0);
        EXPECT_EQ(l->ShiftPos, 0u);
        // The lsEasy configuration does take effect, setting address 9 and keeping the type.
        l->SetConfigEasy(typ, 3, std::uint16_t{9}, 20, 50, 0, 100);
        EXPECT_EQ(l->GetAddr(), 9);
        EXPECT_EQ(l->GetTyp(), typ);
    }
}
