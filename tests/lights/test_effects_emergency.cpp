// Emergency flashers, chasers and construction lights stepped pass by pass; the slaves of the
// multi-output effects on the shift bus and their lifetime.

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "lights/EffectsEmergency.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "support/EffectTestSupport.h"
#include "support/PassHarness.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

// The outputs of an effect and its slaves at one moment: '1' lit, '0' dark, own output first.
struct Pattern {
    // Elapsed time of the pass in which this output pattern first appeared.
    Tick At;
    // One character per output, the owner's first and then each slave in the order passed to
    // RunOutputs; '1' lit, '0' dark.
    std::string Outputs;
    friend bool operator==(const Pattern&, const Pattern&) = default;
    // Printed as outputs@time, e.g. 0100@151, so a failed EXPECT_EQ shows which step moved.
    friend std::ostream& operator<<(std::ostream& os, const Pattern& p) { return os << p.Outputs << "@" << p.At; }
};

// Steps the effect every millisecond and records each change of its outputs (the slaves are read
// right after their owner's pass, so the order of the run list does not blur the steps).
std::vector<Pattern> RunOutputs(PassHarness& h, TLicht& owner, const std::vector<TLicht*>& slaves, Tick duration)
{
    // Only changes are kept: the first pass is always recorded, so a run in which nothing changes
    // yields exactly one entry at its start time.
    std::vector<Pattern> out;
    const Tick end = h.Elapsed() + duration;
    for (; h.Elapsed() < end; h.Advance(1)) {
        // The owner is stepped first and its slaves' Shifter values are read in the same
        // millisecond, so one step of a chase shows as a single pattern change rather than two.
        std::string s(1, h.Step(owner) ? '1' : '0');
        for (TLicht* slave : slaves)
            s += slave->Shifter() ? '1' : '0';
        if (out.empty() || out.back().Outputs != s)
            out.push_back({h.Elapsed(), s});
    }
    return out;
}

// Lengths of the lit stretches only, in order, with the dark ones dropped; each length counts the
// pass that meets the deadline, so a 12 ms flicker reads as 13.
std::vector<Tick> OnLengths(const std::vector<Edge>& edges)
{
    std::vector<Tick> out;
    for (const Stretch& s : Stretches(edges))
        if (s.On)
            out.push_back(s.Ms);
    return out;
}

} // namespace

// ---- Emergency flashers -------------------------------------------------------------------------

TEST(EffectEinsatz, LitForSpeed100DarkForSpeed500PlusOffset)
{
    // One case per speed: the expected edges of a single light, from switch-on through two flashes
    // to the start of the third.
    struct Case {
        TEffektSpeed speed;
        std::vector<Edge> edges;
    };
    // Traced for spNormal: lit passes 0..100 (101 passes), dark for 530 + 1 until 632, lit again
    // until 733. For spLangsam, 100 becomes 140 (733 to 844 is not it; 844 to 985 is 141 passes)
    // and 530 becomes 742 (101 + 743 = 844).
    const Case cases[] = {
        // offset 30: dark 530, lit 100 (the first flash is 100 ms unscaled)
        {spNormal, {{0, true}, {101, false}, {632, true}, {733, false}, {1264, true}}},
        // 100 -> 140, 530 -> 742
        {spLangsam, {{0, true}, {101, false}, {844, true}, {985, false}, {1728, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness h;
        ScriptedRandom script{30};
        TLichtEinsatz blue;
        blue.SetOption(c.speed, 0, 0, false);
        blue.SetOn();
        EXPECT_EQ(h.Run(blue, c.edges.back().At + 1), c.edges);
        // A single draw, made at switch-on for the offset, is asked for with 80; the script
        // answers 30.
        EXPECT_EQ(script.Requests(), std::vector<int>{80});
    }
}

// Loading happens in SetOn, not in a pass, and a second SetOn reuses the loaded sound.
TEST(EffectEinsatz, SirenLoopsWhileOnAndStopsWithSwitchOff)
{
    RecordingSoundFactory engine;
    PassHarness h;
    TLichtEinsatz blue;
    blue.SetOption(spNormal, 0, 0, true);
    blue.SetOn();
    ASSERT_EQ(engine.Loads().size(), 1u);
    EXPECT_EQ(std::filesystem::path(engine.Loads()[0]).filename(), "kvt7.bpl");
    h.Run(blue, 2000);
    blue.SetOff();
    EXPECT_EQ(engine.Last()->Calls(), (std::vector<std::string>{"loop", "stop"}));
    // After SetOff the output stays dark: the only edge is the dark one at the first pass after
    // the switch-off.
    EXPECT_EQ(h.Run(blue, 2000), (std::vector<Edge>{{2000, false}}));
    blue.SetOn();
    EXPECT_EQ(engine.Loads().size(), 1u) << "switching on again reuses the loaded siren";
}

// Each case is a light type and speed with its expected edges, so fixed and scaled timings can be
// compared side by side.
TEST(EffectEinsatzBlitz, DoubleFlashTimesAreFixedOrScaled)
{
    struct Case {
        int typ;
        TEffektSpeed speed;
        std::vector<Edge> edges;
    };
    // Traced for type 8: dark until 102, lit 31 passes (30 + 1), dark 51 (50 + 1), lit 31, then
    // dark 558 (557 + 1) until 773. Type 76 at spSehrLangsam scales by 1.8: 54 + 1 lit from 102 to
    // 157, 90 + 1 dark to 248, and 990 + 7 + 1 dark from 303 to 1301.
    const Case cases[] = {
        // offset 7: 30 lit, 50 dark, 30 lit, 557 dark; the double flash ignores the speed
        {8, spNormal, {{0, false}, {102, true}, {133, false}, {184, true}, {215, false}, {773, true}}},
        {8, spSehrLangsam, {{0, false}, {102, true}, {133, false}, {184, true}, {215, false}, {773, true}}},
        // the front flasher scales 30, 50 and 550 (54, 90, 990) and adds its offset unscaled
        {76, spSehrLangsam, {{0, false}, {102, true}, {157, false}, {248, true}, {303, false}, {1301, true}}},
        {76, spNormal, {{0, false}, {102, true}, {133, false}, {184, true}, {215, false}, {773, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ << " speed " << int(c.speed));
        PassHarness h;
        ScriptedRandom script{7};
        auto light = CreateLicht(lsVIZ, c.typ);
        light->SetOption(c.speed, 0, 0, false);
        light->SetOn();
        EXPECT_EQ(h.Run(*light, c.edges.back().At + 1), c.edges);
        // The only draw is the offset, requested with 20 and answered 7.
        EXPECT_EQ(script.Requests(), std::vector<int>{20});

        light->SetOff();
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(h.Run(*light, 2000), (std::vector<Edge>{{offAt, false}}));
        light->SetOn();
        // After SetOff and SetOn the double flash begins at its first step again instead of where
        // it stopped.
        EXPECT_EQ(static_cast<TLichtEinsatzBlitz&>(*light).Phase, 0) << "restarts at step 0";
    }
}

// One cycle is six flicker pairs of 13 + 13, then lit 261, dark 191, lit 261, dark 191: 156 + 904
// = 1060 ms. Running 102 + 2 * 1060 + 1 therefore covers two full cycles.
TEST(EffectEinsatzFront2, SixShortFlickerPairsBeforeEachPairOfLongFlashes)
{
    PassHarness h;
    ScriptedRandom script{10}; // offset 10; every flicker draws 0: 12 ms
    TLichtEinsatzFront2 front;
    front.SetOn();
    const auto edges = h.Run(front, 102 + 2 * 1060 + 1);
    std::vector<Tick> cycle(6, 13);
    // 250 + 10 for the offset + 1 for the pass that meets the deadline.
    cycle.push_back(261); // 250 + offset, plus the pass that meets the deadline
    cycle.push_back(261);
    std::vector<Tick> expected = cycle;
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(OnLengths(edges), expected);
    const auto stretches = Stretches(edges);
    EXPECT_EQ(stretches[0], (Stretch{false, 102}));
    EXPECT_EQ(stretches[12], (Stretch{false, 13})) << "the sixth flicker's dark part";
    EXPECT_EQ(stretches[14], (Stretch{false, 191})) << "200 - offset between the long flashes";
    // 200 - 10 + 1 between the two long flashes of the second pair; stretches 15 onward belong to
    // the second cycle.
    EXPECT_EQ(stretches[16], (Stretch{false, 191}));
}

// ---- Chasers and their slaves -------------------------------------------------------------------

TEST(EffectSlaves, PlacedOnTheFollowingPortsAcrossTheModuleBoundary)
{
    // Three modules of 40 ports each, so port p of module m sits at bus position (m - 1) * 40 + p.
    ModuleChain chain{40, 40, 40};
    struct Case {
        int typ;
        std::uint16_t modul, port;
        std::vector<std::pair<int, int>> slaves;
    };
    // Type 4 at 2/39 wraps into module 3 after port 40; type 78 at the end of module 1 starts
    // module 2 at port 1; type 10 has four slaves, type 40 only one.
    const Case cases[] = {
        {4, 2, 39, {{2, 40}, {3, 1}, {3, 2}}},
        {78, 1, 40, {{2, 1}, {2, 2}, {2, 3}}},
        {10, 1, 38, {{1, 39}, {1, 40}, {2, 1}, {2, 2}}},
        {40, 1, 40, {{2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ << " at " << c.modul << "/" << c.port);
        auto effect = CreateLicht(lsVIZ, c.typ);
        effect->SetConfig(c.typ, 5, c.modul, c.port, 15);
        std::vector<TLichtSlave*> slaves;
        // Chasers (TLichtLauf) carry Teil2 to Teil4, and a construction site adds Teil5; anything
        // else here is the trailer with its single Teil2.
        if (auto* lauf = dynamic_cast<TLichtLauf*>(effect.get())) {
            slaves = {lauf->Teil2.get(), lauf->Teil3.get(), lauf->Teil4.get()};
            if (auto* site = dynamic_cast<TLichtBaustelle*>(lauf))
                slaves.push_back(site->Teil5.get());
        } else {
            slaves = {static_cast<TLichtBaustellenAnhaenger&>(*effect).Teil2.get()};
        }
        ASSERT_EQ(slaves.size(), c.slaves.size());
        for (std::size_t i = 0; i < slaves.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "slave " << i);
            const TLichtSlave& s = *slaves[i];
            EXPECT_EQ(std::make_pair(int(s.GetModul()), int(s.GetPort())), c.slaves[i]);
            // Example: slave at module 3, port 2 gives (3 - 1) * 40 + 2 = 82.
            EXPECT_EQ(s.ShiftPos, std::uint32_t((c.slaves[i].first - 1) * 40 + c.slaves[i].second));
            EXPECT_EQ(s.Owner, effect.get());
            EXPECT_EQ(s.GetTyp(), 0);
            EXPECT_EQ(s.Gruppe, 0) << "slaves have no group of their own";
            EXPECT_EQ(s.Verbrauch, 15);
            // Slaves are put in RunListeLow whatever list the owner is in.
            EXPECT_TRUE(RunListeLow.Contains(&s));
        }
    }
    // Each effect is destroyed at the end of its loop iteration, so by now every slave must have
    // been removed from the run list.
    EXPECT_EQ(RunListeLow.Count(), 0u) << "every destroyed effect withdrew its slaves";
}

TEST(EffectLauf, ChasesOwnOutputThenTeil2ToTeil4)
{
    struct Case {
        int typ;
        TEffektSpeed speed;
        Tick step;
    };
    // Step lengths: type 4 steps 150 ms at normal speed and 105 at fast (150 * 0.7); type 78 steps
    // 100 ms at normal speed and 180 at very slow (100 * 1.8).
    const Case cases[] = {{4, spNormal, 150}, {4, spSchnell, 105}, {78, spNormal, 100}, {78, spSehrLangsam, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ << " speed " << int(c.speed));
        PassHarness h;
        auto effect = CreateLicht(lsVIZ, c.typ);
        auto& lauf = static_cast<TLichtLauf&>(*effect);
        lauf.SetOption(c.speed, 0, 0, false);
        lauf.SetOn();
        // One step spans step + 1 passes because the deadline is met on the following pass.
        const Tick s = c.step + 1;
        // 4 * s + 1 passes are enough to see the chase wrap back to the owner's own output.
        EXPECT_EQ(RunOutputs(h, lauf, {lauf.Teil2.get(), lauf.Teil3.get(), lauf.Teil4.get()}, 4 * s + 1),
                  (std::vector<Pattern>{{0, "1000"}, {s, "0100"}, {2 * s, "0010"}, {3 * s, "0001"}, {4 * s, "1000"}}));

        lauf.SetOff();
        EXPECT_FALSE(lauf.Teil2->stLight || lauf.Teil3->stLight || lauf.Teil4->stLight)
            << "all extra outputs off at once";
        EXPECT_FALSE(lauf.Shifter());
        // Lighting Teil3 after SetOff plays the part of a chase step that ran after the
        // switch-off; the next pass must put it out again.
        lauf.Teil3->SetOn(); // as if a chase step had overtaken the switch-off
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(RunOutputs(h, lauf, {lauf.Teil2.get(), lauf.Teil3.get(), lauf.Teil4.get()}, 1000),
                  (std::vector<Pattern>{{offAt, "0000"}}));
    }
}

TEST(EffectLauf, SlavesReachTheBusAtTheirPositionsThroughTheShiftPass)
{
    ModuleChain chain{40, 40};
    ClearShiftBuffers();
    PassHarness h;
    // The chaser is put in the low run list so that the shift pass computes its outputs together
    // with those of its slaves.
    auto* lauf = static_cast<TLichtLauf*>(RunListeLow.Add(CreateLicht(lsVIZ, 4)));
    lauf->System = lsVIZ;
    lauf->SetAktiv(true);
    // Start position 39: port 40 is position 40, and module 2, port 1 is (2 - 1) * 40 + 1 = 41.
    lauf->SetConfig(4, 3, std::uint16_t{1}, std::uint16_t{39},
                    20); // outputs at positions 39, 40, 41 (module 2, port 1), 42
    lauf->SetOn();
    auto bus = [] {
        std::string s;
        for (std::size_t pos = 39; pos <= 42; ++pos)
            s += RunBuffer[pos] ? '1' : '0';
        return s;
    };
    std::vector<std::string> seen;
    // Sample times fall mid-step: the first at 75, then every 151 ms (150 + 1), so no sample lands
    // on a step boundary.
    for (Tick t : {0, 75, 226, 377, 528, 679}) {
        // The shift pass runs before Advance, so the pass at time t is included in the sample
        // taken at t.
        while (h.Elapsed() <= t) {
            ZeitgeberCalculateShiftBuffer(lsVIZ);
            h.Advance(1);
        }
        seen.push_back(bus());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1000", "1000", "0100", "0010", "0001", "1000"}));
    // The list and buffers are global; clearing them keeps later tests from seeing this chaser.
    RunListeLow.Clear();
    ClearShiftBuffers();
}

TEST(EffectBaustelle, FirstFlashAfterZeroOneOrTwoOffsets)
{
    for (int draw : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "offsets drawn " << draw);
        PassHarness h;
        // The first draw happens in the constructor (hence Offset is 120 before SetOn); the second
        // is the Random(3) at SetOn, requested as 300 and 3.
        ScriptedRandom script{120, draw}; // the site's offset 120, then Random(3) at switch-on
        TLichtBaustelle site;
        EXPECT_EQ(site.Offset, 120);
        site.SetOn();
        // With 0 offsets drawn the first flash comes on the first pass after switch-on; with 2 it
        // comes at 2 * 120 + 1 = 241.
        const Tick first = draw == 0 ? 1 : Tick(draw) * 120 + 1;
        const Tick s = 71; // pmBauBlitz 70
        // The pause after the fifth output is 900 + the offset + the deadline pass: 1021.
        const Tick pause = 900 + 120 + 1;
        const std::vector<TLicht*> slaves{site.Teil2.get(), site.Teil3.get(), site.Teil4.get(), site.Teil5.get()};
        const std::vector<Pattern> expected{{0, "00000"},
                                            {first, "10000"},
                                            {first + s, "01000"},
                                            {first + 2 * s, "00100"},
                                            {first + 3 * s, "00010"},
                                            {first + 4 * s, "00001"},
                                            {first + 5 * s, "00000"},
                                            {first + 5 * s + pause, "10000"}};
        EXPECT_EQ(RunOutputs(h, site, slaves, first + 5 * s + pause + 1), expected);
        EXPECT_EQ(script.Requests(), (std::vector<int>{300, 3}));

        site.SetOff();
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(RunOutputs(h, site, slaves, 3000), (std::vector<Pattern>{{offAt, "00000"}}));
    }
}

TEST(EffectBaustellenAnhaenger, WarningFlashThenArrowAndDarkWhenSwitchedOff)
{
    struct Case {
        TEffektSpeed speed;
        Tick flash, gap, arrow, dark;
    };
    // Very fast scales each time by 0.4: 50 to 20, 200 to 80, 550 to 220.
    const Case cases[] = {{spNormal, 50, 200, 550, 200}, {spSehrSchnell, 20, 80, 220, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness h;
        TLichtBaustellenAnhaenger trailer;
        trailer.SetOption(c.speed, 0, 0, false);
        trailer.SetOn();
        // Normal speed gives a = 1, b = 52, d = 253, e = 804, f = 1005; "01" is the warning flash
        // on Teil2, "10" the arrow on the trailer's own output.
        const Tick a = 1, b = a + c.flash + 1, d = b + c.gap + 1, e = d + c.arrow + 1, f = e + c.dark + 1;
        EXPECT_EQ(RunOutputs(h, trailer, {trailer.Teil2.get()}, f + 1),
                  (std::vector<Pattern>{{0, "00"}, {a, "01"}, {b, "00"}, {d, "10"}, {e, "00"}, {f, "01"}}));

        // The next arrow starts d - a after f, so ten more passes land inside it.
        h.Run(trailer, d - a + 10); // into the next cycle's arrow
        ASSERT_TRUE(h.Step(trailer)) << "the arrow is lit";
        trailer.SetOff();
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(RunOutputs(h, trailer, {trailer.Teil2.get()}, 3000), (std::vector<Pattern>{{offAt, "00"}}))
            << "switched off with the arrow lit, everything goes dark";
    }
}

TEST(EffectSlaves, ASwitchOffOvertakenByAStepIsDarkInTheNextPassAndStartsDarkAgain)
{
    // A pass that was in the middle of a step when SetOff ran may light an output again; the next
    // pass puts it out. Switched on again, the effect starts from dark.
    for (int typ : {10, 40}) {
        SCOPED_TRACE(typ);
        PassHarness h;
        auto effect = CreateLicht(lsVIZ, typ);
        // Teil5 is the site's last slave; Teil2 is the trailer's only one.
        TLichtSlave* slave = typ == 10 ? static_cast<TLichtBaustelle&>(*effect).Teil5.get()
                                       : static_cast<TLichtBaustellenAnhaenger&>(*effect).Teil2.get();
        std::vector<TLicht*> slaves{slave};
        effect->SetOn();
        (void)RunOutputs(h, *effect, slaves, 2000);
        effect->SetOff();
        slave->SetOn(); // what the overtaking step did
        const Tick offAt = h.Elapsed();
        EXPECT_EQ(RunOutputs(h, *effect, slaves, 1000), (std::vector<Pattern>{{offAt, "00"}}));
        if (typ == 40) {
            // Switched off with the arrow lit: the next switch-on begins dark.
            auto& trailer = static_cast<TLichtBaustellenAnhaenger&>(*effect);
            trailer.SetOn();
            // BlinkOnPfeil set to true gives the state of a lit arrow at the moment of SetOff.
            trailer.BlinkOnPfeil = true; // in its arrow phase
            trailer.SetOff();
            trailer.SetOn();
            // A single pass: the first pattern after switching on again must be all dark.
            EXPECT_EQ(RunOutputs(h, trailer, slaves, 1).front().Outputs, "00");
        }
    }
}

TEST(EffectSlaves, AnEffectWithoutAnAddressPlacesItsSlavesNowhere)
{
    // Module or port 0 means the effect itself never reaches the bus; its slaves must not land
    // on real ports (module 2, port 1 or module 1, port 1 here) and hold them dark.
    ModuleChain chain{40, 40, 40};
    struct Owner {
        std::uint16_t modul, port;
    };
    for (int typ : {4, 10, 40, 78}) {
        for (const Owner o : {Owner{2, 0}, Owner{0, 40}, Owner{0, 0}}) {
            SCOPED_TRACE(testing::Message() << "type " << typ << " at " << o.modul << "/" << o.port);
            auto effect = CreateLicht(lsVIZ, typ);
            // Placed on a real port first, so the slaves get real positions that the second
            // SetConfig must clear.
            effect->SetConfig(typ, 5, std::uint16_t{1}, std::uint16_t{10}, 15);
            effect->SetConfig(typ, 5, o.modul, o.port, 15); // moved off the bus
            std::vector<TLichtSlave*> slaves;
            if (auto* lauf = dynamic_cast<TLichtLauf*>(effect.get())) {
                slaves = {lauf->Teil2.get(), lauf->Teil3.get(), lauf->Teil4.get()};
                if (auto* site = dynamic_cast<TLichtBaustelle*>(lauf))
                    slaves.push_back(site->Teil5.get());
            } else {
                slaves = {static_cast<TLichtBaustellenAnhaenger&>(*effect).Teil2.get()};
            }
            for (const TLichtSlave* s : slaves) {
                // Position 0 and module 0 keep the slave off the bus; position 81 or 1 would light
                // a real port.
                EXPECT_EQ(s->ShiftPos, 0u);
                EXPECT_EQ(s->GetModul(), 0);
            }
        }
    }
}

// ---- Lifetime -----------------------------------------------------------------------------------

TEST(EffectSlaves, ADestroyedEffectLeavesNoSlaveInTheRunList)
{
    ModuleChain chain{40, 40};
    ClearShiftBuffers();
    TestClock clock;
    for (int typ : {4, 10, 40, 78}) {
        SCOPED_TRACE(testing::Message() << "type " << typ);
        // The effect lives in another list than its slaves; destroying it must withdraw them
        // before they are freed, or the next shift-bus pass reads freed memory.
        auto* effect = RunListeDCC.Add(CreateLicht(lsDCC, typ));
        effect->System = lsDCC;
        effect->SetAktiv(true);
        effect->SetOn();
        EXPECT_GT(RunListeLow.Count(), 0u);
        // Address 1/1 gives the slaves real bus positions, so the following shift pass reads them.
        static_cast<TLicht*>(effect)->SetConfig(typ, 0, std::uint16_t{1}, std::uint16_t{1}, 20);
        ZeitgeberCalculateShiftBuffer(lsVIZ);
        // Clearing destroys the effect; its slaves must leave RunListeLow at the same moment.
        RunListeDCC.Clear();
        EXPECT_EQ(RunListeLow.Count(), 0u);
        // A pass after the destruction must find no slave left to read.
        ZeitgeberCalculateShiftBuffer(lsVIZ);
    }
    ClearShiftBuffers();
}
