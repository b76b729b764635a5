/*
 * Tests for the traffic-light effects: a sleeping light, a simple light, a crossing and a
 * construction-site light, each checked against exact lamp timings. A PassHarness advances time
 * and runs the passes, and an OutputPattern reads the light's lamps after each step as one string.
 * Each lamp shows its letter when lit and '.' when dark. Run returns the edges where that string
 * changed, and StepEdges builds the expected edges from a start time and a list of step durations.
 * Every test resets the global light settings before and after it runs, so the tests can run in
 * any order.
 */
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "lights/TrafficLights.h"
#include "settings/ProgramSettings.h"
#include "support/OutputPattern.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Every test starts from the default traffic-light settings and leaves them so.
class TrafficLight : public ::testing::Test {
protected:
    // The pm and pmw settings are globals that the lights read. A test that changes one would
    // otherwise leak into every later test.
    void SetUp() override { Defaults(); }
    void TearDown() override { Defaults(); }
    static void Defaults()
    {
        // The pmw timing settings hold the def values multiplied by 1000; the other settings take
        // the def values unchanged.
        pmwAmpel1Strasse = defAmpel1Strasse * 1000;
        pmwAmpel1Fuss = defAmpel1Fuss * 1000;
        pmwAmpel1FussRot = defAmpel1FussRot * 1000;
        pmwAmpel2Strasse1 = defAmpel2Strasse1 * 1000;
        pmwAmpel2Strasse2 = defAmpel2Strasse2 * 1000;
        pmwAmpel2FussRot = defAmpel2FussRot * 1000;
        pmAmpel1RoGe = defAmpel1RoGe;
        pmAmpel2RoGe = defAmpel2RoGe;
        pmAmpel1GrBlink = defAmpel1GrBlink;
        pmAmpel2GrBlink = defAmpel2GrBlink;
    }
    // One harness per test. Its elapsed time keeps running across the lights a test creates, so
    // later runs start at h.Elapsed().
    PassHarness h;
};

// Road red, yellow, green, pedestrian red, green.
OutputPattern RoadOutputs(PassHarness& h, TLichtAmpelSchlaf& a)
{
    // The pattern has one letter more than the lamp list: the first letter is the light a itself,
    // and the rest follow the listed lamps in order.
    return OutputPattern(h, a, {a.StrasseGelb.get(), a.StrasseGruen.get(), a.FussRot.get(), a.FussGruen.get()},
                         "RYGrg");
}

// Main road and its pedestrians (first five), crossing road and its pedestrians (last five).
OutputPattern CrossingOutputs(PassHarness& h, TLichtAmpelKreuzung& a)
{
    // Ten letters for nine listed lamps. Positions 0 to 4 are the main road and its pedestrians;
    // positions 5 to 9 are the crossing road and its pedestrians.
    return OutputPattern(h, a,
                         {a.StrasseGelb.get(), a.StrasseGruen.get(), a.FussRot.get(), a.FussGruen.get(),
                          a.StrasseHRot.get(), a.StrasseHGelb.get(), a.StrasseHGruen.get(), a.FussHRot.get(),
                          a.FussHGruen.get()},
                         "RYGrgRYGrg");
}

// Six letters: road 1 red (the light itself), yellow and green, then road 2 red, yellow and green.
OutputPattern SiteOutputs(PassHarness& h, TLichtAmpelBaustelle& a)
{
    return OutputPattern(
        h, a,
        {a.Strasse1Gelb.get(), a.Strasse1Gruen.get(), a.Strasse2Rot.get(), a.Strasse2Gelb.get(), a.Strasse2Gruen.get()},
        "RYGRYG");
}

// The edges after the first one (the first records only where a run began).
std::vector<PatternEdge> AfterFirst(const std::vector<PatternEdge>& edges)
{
    // An empty list is returned as it is, because begin() + 1 would go past the end.
    return edges.empty() ? edges : std::vector<PatternEdge>(edges.begin() + 1, edges.end());
}

} // namespace

// ---- Sleeping light -----------------------------------------------------------------------------

TEST_F(TrafficLight, SleepingLightRunsItsCycleWithExactTimes)
{
    // The edge times show that each step starts one tick after the previous step's time ran out.
    // For example: green 0, yellow 10001, all red 13002, pedestrian green 14503.
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    EXPECT_EQ(out.Step(), ".....") << "idle and dark before SetOn";
    a.SetOn();
    EXPECT_TRUE(a.GetOn()) << "counts as on while it starts";
    EXPECT_TRUE(a.stInit);
    const auto expected = StepEdges(0, {{"..Gr.", 10000}, // a third of the road green
                                        {".Y.r.", 3000},  // yellow
                                        {"R..r.", 1500},  // all red
                                        {"R...g", 10000}, // pedestrian green
                                        {"R..r.", 5000},  // pedestrian clearance
                                        {"RY.r.", 2500},  // red and yellow
                                        {"..Gr.", 30000}, // full road green
                                        {".Y.r.", 3000}});
    // The eight steps add up to 65000 plus seven ticks. The last yellow begins at 62007, so it
    // still falls inside the 65000 window.
    EXPECT_EQ(out.Run(65000), expected);
    EXPECT_FALSE(a.stInit) << "the start ended";
    EXPECT_TRUE(a.stLight);
}

// With red-and-yellow switched off, pedestrian clearance leads straight into the full road green.
TEST_F(TrafficLight, SleepingLightWithoutRedYellowGoesStraightToGreen)
{
    pmAmpel1RoGe = false;
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    const auto expected = StepEdges(
        0, {{"..Gr.", 10000}, {".Y.r.", 3000}, {"R..r.", 1500}, {"R...g", 10000}, {"R..r.", 5000}, {"..Gr.", 30000}});
    // Only the first edges are compared, because the run goes on past the listed steps.
    EXPECT_EQ(Prefix(out.Run(60000), expected.size()), expected);
}

TEST_F(TrafficLight, SleepingLightFlashesGreenFourTimesAndPedestrianGreenEndingLit)
{
    pmAmpel1GrBlink = true;
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    // Flashing steps last 600 each, starting with a zero-length edge that turns the lamp off.
    const auto expected = StepEdges(
        0, {{"..Gr.", 10000}, {"...r.", 0}, // green off, flashing begins
            {"...r.", 600},   {"..Gr.", 600},  {"...r.", 600},   {"..Gr.", 600}, {"...r.", 600},
            {"..Gr.", 600},   {"...r.", 600},  {"..Gr.", 600},   {"...r.", 600}, // nine steps, four flashes
            {".Y.r.", 3000},  {"R..r.", 1500}, {"R...g", 10000}, {"R....", 0}, // pedestrian green off, flashing begins
            {"R....", 600},   {"R...g", 600},  {"R....", 600},   {"R...g", 600}, {"R....", 600},
            {"R...g", 600},   {"R....", 600},  {"R...g", 600},   {"R...g", 0}, // eight steps, ending lit
            {"RY.r.", 2500},  {"..Gr.", 30000}});
    EXPECT_EQ(Prefix(out.Run(70000), expected.size()), expected);
}

TEST_F(TrafficLight, SleepingLightStopsAtTheNextRoadGreenAndEndsDark)
{
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    (void)out.Run(20000); // now in the pedestrian green
    a.SetOff();
    EXPECT_FALSE(a.GetOn()) << "counts as off while it stops";
    const auto expected = StepEdges(14503, {{"R...g", 10000},
                                            {"R..r.", 5000},
                                            {"RY.r.", 2500},
                                            {"RY.r.", 0},     // step 1 sees the stop
                                            {"..Gr.", 10000}, // a short road green
                                            {".....", 0}});
    // The first edge only marks where this run began, so the comparison starts at the pedestrian
    // clearance. After the short road green the light goes dark.
    EXPECT_EQ(AfterFirst(out.Run(40000)), AfterFirst(expected));
    EXPECT_FALSE(a.stLight || a.stInit || a.stExit) << "idle";
}

TEST_F(TrafficLight, SleepingLightSwitchedOnAgainWhileStoppingKeepsRunning)
{
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    (void)out.Run(20000);
    a.SetOff();
    (void)out.Run(20000); // now in the short road green before going dark
    // Now() is the current lamp string, without running any time.
    ASSERT_EQ(out.Now(), "..Gr.");
    a.SetOn();
    EXPECT_TRUE(a.GetOn());
    const auto edges = out.Run(30000);
    // The first edge at 40000 is only the run's start. The yellow edge shows the green ran out its
    // time instead of going dark.
    EXPECT_EQ(Prefix(edges, 2), (std::vector<PatternEdge>{{40000, "..Gr."}, {52009, ".Y.r."}}))
        << "the road green runs its time again, then the cycle goes on";
    EXPECT_TRUE(a.stLight);
    EXPECT_FALSE(a.stExit);
}

TEST_F(TrafficLight, SleepingLightSwitchedOnRightAfterAnImmediateOffKeepsRunning)
{
    TLichtAmpelSchlaf a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    (void)out.Run(5000);
    // SetOffImmediate is followed by SetOn before any pass, so no pass has made the light dark
    // yet.
    a.SetOffImmediate();
    EXPECT_FALSE(a.GetOn());
    a.SetOn(); // before any pass has made it dark
    (void)out.Step();
    EXPECT_EQ(out.Now(), "..Gr.");
    EXPECT_TRUE(a.GetOn());

    // A second immediate off with no SetOn after it does darken the light at the very next step.
    a.SetOffImmediate();
    EXPECT_EQ(out.Step(), ".....") << "dark in the next pass";
    EXPECT_FALSE(a.stLight || a.stInit || a.stExit);
}

// ---- Simple light -------------------------------------------------------------------------------

TEST_F(TrafficLight, SimpleLightFlashesYellowFromCreationAndStartsWithYellow)
{
    TLichtAmpelEinfach a;
    auto out = RoadOutputs(h, a);
    EXPECT_FALSE(a.GetOn());
    // Before SetOn the simple light flashes the road yellow: on for 700, then off for 700.
    EXPECT_EQ(out.Run(1000), StepEdges(0, {{".Y...", 700}, {".....", 700}}));
    a.SetOn();
    EXPECT_FALSE(a.stExit);
    // SetOn comes at 1000, inside the dark half of the flash that began at 701. That 700 runs out,
    // and then the cycle starts with yellow.
    const auto expected = StepEdges(701, {{".....", 700},
                                          {".Y.r.", 3000},
                                          {"R..r.", 1500},
                                          {"R...g", 10000},
                                          {"R..r.", 5000},
                                          {"RY.r.", 2500},
                                          {"..Gr.", 30000}});
    // expected.size() - 1 matches the edge count after the first edge is dropped from both sides.
    EXPECT_EQ(Prefix(AfterFirst(out.Run(60000)), expected.size() - 1), AfterFirst(expected));
    EXPECT_TRUE(a.GetOn());
}

TEST_F(TrafficLight, SimpleLightStopsAfterRedYellowAndFlashesAgain)
{
    TLichtAmpelEinfach a;
    auto out = RoadOutputs(h, a);
    a.SetOn(); // from flashing before the first pass: the next step is 2
    (void)out.Run(8000);
    // 0: yellow 3000, 3001: all red 1500, 4502: pedestrian green until 14502
    ASSERT_EQ(out.Now(), "R...g");
    a.SetOff();
    EXPECT_TRUE(a.GetOn()) << "counts as on until it flashes";
    // 4502 is when pedestrian green began, as traced in the comment above.
    const auto expected = StepEdges(4502, {{"R...g", 10000},
                                           {"R..r.", 5000},
                                           {"R..r.", 2500}, // step 6 sees the stop: no red and yellow
                                           {".Y...", 700},
                                           {".....", 700},
                                           {".Y...", 700}});
    // Run(20000) covers the span from 8000 to 28000, which is enough for the stop and the first
    // flashes.
    EXPECT_EQ(Prefix(AfterFirst(out.Run(20000)), expected.size() - 1), AfterFirst(expected));
    EXPECT_FALSE(a.GetOn());
    // After stopping, stInit and stExit are set while GetOn() is false.
    EXPECT_TRUE(a.stInit);
    EXPECT_TRUE(a.stExit) << "the stop state stays while it flashes";
}

TEST_F(TrafficLight, SimpleLightImmediateOffFlashesAtOnce)
{
    TLichtAmpelEinfach a;
    auto out = RoadOutputs(h, a);
    a.SetOn();
    (void)out.Run(5000);
    a.SetOffImmediate();
    EXPECT_FALSE(a.GetOn());
    // The flashing starts at 5000, the same moment as the immediate off, with no clearance steps
    // in between.
    EXPECT_EQ(out.Run(1400), StepEdges(5000, {{".Y...", 700}, {".....", 700}}));
}

// ---- Crossing -----------------------------------------------------------------------------------

TEST_F(TrafficLight, CrossingRunsBothDirectionsInTurn)
{
    TLichtAmpelKreuzung a;
    auto out = CrossingOutputs(h, a);
    EXPECT_EQ(out.Run(1000), StepEdges(0, {{".Y........", 700}, {"..........", 700}}))
        << "flashes the main road's yellow from creation";
    // The flashes began at 0 and 701, so 1402 is where the next one starts. Moving there lines
    // SetOn up with the expected edge at 1402.
    h.AdvanceTo(1402);
    a.SetOn();
    EXPECT_TRUE(a.stLight);
    const auto expected = StepEdges(1402, {{".Y.r..Y.r.", 3000},  // both yellow
                                           {"R..r.R..r.", 6000},  // all red
                                           {"R..r.RY.r.", 2500},  // crossing red and yellow
                                           {"R...g..Gr.", 30000}, // crossing green, main pedestrians walk
                                           {"R..r...Gr.", 5000},  // pedestrian clearance
                                           {"R..r..Y.r.", 3000},  // crossing yellow
                                           {"R..r.R..r.", 1500},
                                           {"RY.r.R..r.", 2500},  // main red and yellow
                                           {"..Gr.R...g", 15000}, // main green, crossing pedestrians walk
                                           {"..Gr.R..r.", 5000},
                                           {".Y.r.R..r.", 3000},
                                           {"R..r.R..r.", 1500},
                                           {"R..r.RY.r.", 2500},
                                           {"R...g..Gr.", 30000}});
    EXPECT_EQ(Prefix(out.Run(90000), expected.size()), expected);
}

TEST_F(TrafficLight, CrossingNeverGivesBothRoadsGreenAndPedestriansWalkOnlyBesideTheOtherGreen)
{
    // All four combinations of green flashing and red-and-yellow are tried, and every edge must
    // keep the safety rules below.
    for (bool blink : {false, true}) {
        for (bool roGe : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "green flashing " << blink << ", red+yellow " << roGe);
            pmAmpel2GrBlink = blink;
            pmAmpel2RoGe = roGe;
            TLichtAmpelKreuzung a;
            auto out = CrossingOutputs(h, a);
            a.SetOn();
            bool mainGreen = false, crossGreen = false;
            for (const PatternEdge& e : out.Run(200000)) {
                // Letter positions: 0 is main red, 2 is main green and 4 is main pedestrian green;
                // 5 is crossing red, 7 is crossing green and 9 is crossing pedestrian green.
                // Pedestrians may walk only while the other road shows green.
                const bool mg = e.Lit[2] == 'G', mpg = e.Lit[4] == 'g';
                const bool cg = e.Lit[7] == 'G', cpg = e.Lit[9] == 'g';
                EXPECT_FALSE(mg && cg) << e;
                EXPECT_FALSE(mpg && !cg) << e;
                EXPECT_FALSE(cpg && !mg) << e;
                EXPECT_FALSE(e.Lit[0] == 'R' && mg) << e;
                EXPECT_FALSE(e.Lit[5] == 'R' && cg) << e;
                mainGreen |= mg;
                crossGreen |= cg;
            }
            EXPECT_TRUE(mainGreen && crossGreen) << "both roads had green";
        }
    }
}

TEST_F(TrafficLight, CrossingGreensFlashNineStepsTogetherWithThePedestrians)
{
    pmAmpel2GrBlink = true;
    TLichtAmpelKreuzung a;
    auto out = CrossingOutputs(h, a);
    a.SetOn();
    // The main pedestrians' green flashes in step with the crossing road's green. Later, the
    // crossing pedestrians flash with the main road's green, in 600 steps.
    const auto expected =
        StepEdges(0, {{".Y.r..Y.r.", 3000},  {"R..r.R..r.", 6000}, {"R..r.RY.r.", 2500},
                      {"R...g..Gr.", 30000}, {"R......Gr.", 0}, // main pedestrians' red off, flashing begins
                      {"R.......r.", 600},   {"R...g..Gr.", 600},  {"R.......r.", 600},
                      {"R...g..Gr.", 600},   {"R.......r.", 600},  {"R...g..Gr.", 600},
                      {"R.......r.", 600},   {"R...g..Gr.", 600},  {"R.......r.", 600},
                      {"R..r..Y.r.", 3000}, // then the crossing's yellow
                      {"R..r.R..r.", 1500},  {"RY.r.R..r.", 2500}, {"..Gr.R...g", 15000},
                      {"..Gr.R...g", 5000}, // clearance: crossing pedestrians unchanged
                      {"...r.R....", 0},     {"...r.R....", 600},  {"..Gr.R...g", 600},
                      {"...r.R....", 600},   {"..Gr.R...g", 600},  {"...r.R....", 600},
                      {"..Gr.R...g", 600},   {"...r.R....", 600},  {"..Gr.R...g", 600},
                      {"...r.R....", 600},   {".Y.r.R..r.", 3000}, {"R..r.R..r.", 1500}});
    EXPECT_EQ(Prefix(out.Run(90000), expected.size()), expected);
}

TEST_F(TrafficLight, CrossingStopsAtRedYellowAndFlashes)
{
    TLichtAmpelKreuzung a;
    auto out = CrossingOutputs(h, a);
    a.SetOn();
    (void)out.Run(20000); // crossing green
    a.SetOff();
    EXPECT_TRUE(a.GetOn()) << "counts as on until it flashes";
    // Clearance, yellow, all red, then step 7 sees the stop and flashing follows its time.
    const auto expected = StepEdges(11503, {{"R...g..Gr.", 30000},
                                            {"R..r...Gr.", 5000},
                                            {"R..r..Y.r.", 3000},
                                            {"R..r.R..r.", 1500},
                                            {"R..r.R..r.", 2500},
                                            {".Y........", 700},
                                            {"..........", 700},
                                            {".Y........", 700}});
    const auto edges = out.Run(60000);
    EXPECT_EQ(Prefix(AfterFirst(edges), expected.size() - 1), AfterFirst(expected));
    EXPECT_FALSE(a.GetOn());
    EXPECT_FALSE(a.stLight);
    EXPECT_TRUE(a.stInit);
    // The check covers every edge in the run, including the flashing after the stop.
    for (const PatternEdge& e : edges)
        EXPECT_EQ(e.Lit[2], '.') << "the main road gets no green after the stop: " << e;
}

// ---- Construction site --------------------------------------------------------------------------

TEST_F(TrafficLight, SiteLightScalesGreenAndClearanceButNotYellow)
{
    // Each case gives a speed and the expected green, clearance and road 1 red-and-yellow times.
    struct Case {
        TEffektSpeed speed;
        Tick green, clear, roGe1;
    };
    // Against normal speed, very slow multiplies by 1.8 (15000 to 27000, 6000 to 10800, 2500 to
    // 4500) and very fast by 0.4. The yellows (3000) and road 2's red-and-yellow (2500) stay the
    // same at every speed.
    const Case cases[] = {
        {spNormal, 15000, 6000, 2500}, {spSehrLangsam, 27000, 10800, 4500}, {spSehrSchnell, 6000, 2400, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        TLichtAmpelBaustelle a;
        a.SetOption(c.speed, 0, 0, false);
        auto out = SiteOutputs(h, a);
        // The harness time has moved on from earlier cases, so the expected edges start from the
        // current time.
        const Tick t0 = h.Elapsed();
        a.SetOn(); // from flashing, before the first pass: starts at step 0
        const auto expected = StepEdges(t0, {{"R..R..", c.clear},
                                             {"RY.R..", c.roGe1},
                                             {"..GR..", c.green},
                                             {".Y.R..", 3000},
                                             {"R..R..", c.clear},
                                             {"R..RY.", 2500},
                                             {"R....G", c.green},
                                             {"R...Y.", 3000},
                                             {"R..R..", c.clear},
                                             {"RY.R..", c.roGe1}});
        EXPECT_EQ(Prefix(out.Run(110000), expected.size()), expected);
    }
}

TEST_F(TrafficLight, SiteLightFlashesBothYellowsFromCreationAndAfterStopping)
{
    TLichtAmpelBaustelle a;
    auto out = SiteOutputs(h, a);
    // Before SetOn, both roads' yellows flash together, on and off for 700 each.
    EXPECT_EQ(out.Run(1500), StepEdges(0, {{".Y..Y.", 700}, {"......", 700}, {".Y..Y.", 700}}));
    a.SetOn();
    EXPECT_TRUE(a.GetOn());
    (void)out.Run(10000); // road 1 green since 10605
    ASSERT_EQ(out.Now(), "..GR..");
    a.SetOff();
    EXPECT_FALSE(a.GetOn());
    const auto edges = out.Run(40000);
    // Yellow, clearance, then step 5 sees the stop: no green for road 2.
    for (const PatternEdge& e : edges)
        EXPECT_EQ(e.Lit[5], '.') << e;
    // Where the 40000 window ends inside the flashing is not fixed, so the last edge may be either
    // half of a flash.
    EXPECT_EQ(edges.back().Lit == "......" || edges.back().Lit == ".Y..Y.", true);
    EXPECT_FALSE(a.stLight);
    EXPECT_TRUE(a.stInit);
}

// ---- Configuration and ownership ------------------------------------------------------------------

TEST_F(TrafficLight, SlavesTakeTheFollowingAddressesInOrder)
{
    // Each case owns its light and lists that light's lamps in the order their addresses follow.
    struct Case {
        const char* name;
        std::unique_ptr<TLichtAmpelBase> light;
        std::vector<TLicht*> order; // slaves in address order
    };
    auto sleeping = std::make_unique<TLichtAmpelSchlaf>(false);
    // Built with true, the light takes its green lamp's address before its yellow's. The order
    // list below reflects that.
    auto demo = std::make_unique<TLichtAmpelSchlaf>(true);
    auto crossing = std::make_unique<TLichtAmpelKreuzung>();
    auto site = std::make_unique<TLichtAmpelBaustelle>();
    std::vector<Case> cases;
    cases.push_back({"sleeping",
                     nullptr,
                     {sleeping->StrasseGelb.get(), sleeping->StrasseGruen.get(), sleeping->FussRot.get(),
                      sleeping->FussGruen.get()}});
    // The lamp pointers are read before the light is moved, because the move leaves the local
    // pointer empty.
    cases.back().light = std::move(sleeping);
    cases.push_back({"demonstration",
                     nullptr,
                     {demo->StrasseGruen.get(), demo->StrasseGelb.get(), demo->FussRot.get(), demo->FussGruen.get()}});
    cases.back().light = std::move(demo);
    cases.push_back({"crossing",
                     nullptr,
                     {crossing->StrasseGelb.get(), crossing->StrasseGruen.get(), crossing->FussRot.get(),
                      crossing->FussGruen.get(), crossing->StrasseHRot.get(), crossing->StrasseHGelb.get(),
                      crossing->StrasseHGruen.get(), crossing->FussHRot.get(), crossing->FussHGruen.get()}});
    cases.back().light = std::move(crossing);
    cases.push_back({"site",
                     nullptr,
                     {site->Strasse1Gelb.get(), site->Strasse1Gruen.get(), site->Strasse2Rot.get(),
                      site->Strasse2Gelb.get(), site->Strasse2Gruen.get()}});
    cases.back().light = std::move(site);

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The light itself gets module 2, port 37. The lamps must take the addresses that follow,
        // with the light's type, group 0 and its consumption value.
        c.light->SetConfig(36, 4, std::uint16_t{2}, std::uint16_t{37}, 25);
        std::uint16_t m = 2, p = 37;
        for (TLicht* s : c.order) {
            // The address moves on before each check, so the first lamp gets the address after the
            // light's own, and each later lamp the one after that.
            MakeFolgeAdresse(m, p, m, p);
            EXPECT_EQ(s->GetModul(), m);
            EXPECT_EQ(s->GetPort(), p);
            EXPECT_EQ(s->GetTyp(), 0);
            EXPECT_EQ(s->Gruppe, 0);
            EXPECT_EQ(s->Verbrauch, 25);
            EXPECT_EQ(s->Owner, c.light.get());
            EXPECT_TRUE(RunListeLow.Contains(s));
        }
        // If the module is 0, or the port is 0, every lamp's ShiftPos must be 0.
        for (std::uint16_t modul : {0, 2}) { // no module, or a module but no port
            c.light->SetConfig(36, 4, modul, std::uint16_t{0}, 25);
            for (TLicht* s : c.order)
                EXPECT_EQ(s->ShiftPos, 0u) << "an effect without an address places its slaves nowhere";
        }
    }
    std::vector<TLicht*> all;
    for (Case& c : cases)
        all.insert(all.end(), c.order.begin(), c.order.end());
    // Clearing the cases destroys the lights and their lamps. The pointers kept in all are only
    // compared afterwards and never dereferenced.
    cases.clear();
    for (TLicht* s : all)
        EXPECT_FALSE(RunListeLow.Contains(s)) << "withdrawn before being freed";
}
