// Road, rail and sky effects and the pulse outputs stepped pass by pass: the bipolar relay, the
// level crossing, the thunderstorm lightning, the three fireworks rockets, the car's indicator,
// the short pulse, and how the factory makes them.

#include "lights/LightFactory.h"
#include "lights/MainWindowPost.h"
#include "lights/RoadRailSkyLights.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"
#include "support/EffectTestSupport.h"
#include "support/OutputPattern.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <typeinfo>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

// A switching made before the pass at the given time (ms since the harness started).
struct At {
    // Milliseconds since the harness start. Play walks its list only forward, so the list must be
    // sorted by this field or a later switching would hold back earlier ones.
    Tick Ms;
    std::function<void()> Do;
};

// Passes every millisecond until `aEnd`; before each pass the clock's tick is the last pass's tick
// (as for a switching on the main thread between passes) and the switchings due are made.
// Records the first pattern and every change.
std::vector<PatternEdge> Play(PassHarness& h, OutputPattern& out, const std::vector<At>& aSwitchings, Tick aEnd)
{
    std::vector<PatternEdge> edges;
    std::size_t next = 0;
    // One pass per millisecond; the loop stops before aEnd, so the last pass runs at aEnd - 1.
    for (; h.Elapsed() < aEnd; h.Advance(1)) {
        GlobalShifterTick = GetTickCount();
        // All switchings due at or before now run in list order before the pass, so several at the
        // same time all take effect in that pass.
        while (next < aSwitchings.size() && aSwitchings[next].Ms <= h.Elapsed())
            aSwitchings[next++].Do();
        std::string lit = out.Step();
        // Only changes are kept. An edge gives the first pass at which a new pattern shows, so an
        // edge at 501 means the previous pattern lasted through pass 500.
        if (edges.empty() || edges.back().Lit != lit)
            edges.push_back({h.Elapsed(), std::move(lit)});
    }
    return edges;
}

// The edges before `aEnd`.
std::vector<PatternEdge> Before(std::vector<PatternEdge> edges, Tick aEnd)
{
    // Keeps only the edges strictly before aEnd; used to cut an expected cycle where a later
    // switching interrupts it.
    std::erase_if(edges, [aEnd](const PatternEdge& e) { return e.At >= aEnd; });
    return edges;
}

// Appends b to a; the result is compared with recorded edges, so both parts must already be in
// time order.
std::vector<PatternEdge> Joined(std::vector<PatternEdge> a, const std::vector<PatternEdge>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The main window's side of wmKorvell: records what the lights post and when.
struct RecordingPost : IMainWindowPost {
    struct Post {
        Tick At;
        std::uint32_t Param1, Param2;
        friend bool operator==(const Post&, const Post&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Post& p)
        {
            return os << "(" << p.Param1 << "," << p.Param2 << ")@" << p.At;
        }
    };
    explicit RecordingPost(Tick aStart) : start(aStart) { SetMainWindowPost(this); }
    ~RecordingPost() override { SetMainWindowPost(nullptr); }
    void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept override
    {
        posts.push_back({GetTickCount() - start, aParam1, aParam2});
    }
    Tick start;
    std::vector<Post> posts;
};

// Every test starts and ends with the default effect settings.
class RoadRailSky : public ::testing::Test {
protected:
    void SetUp() override { Defaults(); }
    void TearDown() override { Defaults(); }
    // Resets every effect setting the tests touch to its def value, both before and after each
    // test, so a setting changed by plain assignment cannot reach the next test.
    static void Defaults()
    {
        pmAutoDauer = defAutoDauer;
        pmBlinkVarianz = defBlinkVarianz;
        pmBahnDauer = defBahnDauer;
        pmBahnSchneiden = defBahnSchneiden;
        pmUnwetterBlitzMinDauer = defUnwetterBlitzMinDauer;
        pmUnwetterBlitzMaxDauer = defUnwetterBlitzMaxDauer;
        pmUnwetterBlitzFlacker = defUnwetterBlitzFlacker;
        pmFeuerwerkMinPause = defFeuerwerkMinPause;
        pmFeuerwerkMaxPause = defFeuerwerkMaxPause;
    }
};

} // namespace

// ---- Bipolar relay ------------------------------------------------------------------------------

// On coil first ('E'), off coil second ('A'). Each switching pulses one coil for 500 ms.
TEST_F(RoadRailSky, RelayPulsesOneCoilPerSwitchingAndNeverBoth)
{
    // restPhase is the phase the relay rests in after its last pulse, and stLight must be set
    // exactly when that phase is kRuheEin.
    struct Case {
        const char* name;
        std::vector<std::pair<Tick, bool>> switchings; // (time, on)
        Tick end;
        std::vector<PatternEdge> expected;
        int restPhase;
    };
    // Each pulse lasts 500 ms: a switching at 0 stays lit through pass 500 and is dark from 501. A
    // switching during a pulse ends it at once and starts the other coil's full pulse, so off at
    // 200 shows ".A" until pass 700.
    const Case cases[] = {
        {"on, then off, twice",
         {{0, true}, {1000, false}, {2000, true}, {3000, false}},
         4000,
         {{0, "E."}, {501, ".."}, {1000, ".A"}, {1501, ".."}, {2000, "E."}, {2501, ".."}, {3000, ".A"}, {3501, ".."}},
         TLichtRelais::kRuheAus},
        {"off during the on pulse ends it at once",
         {{0, true}, {200, false}},
         1000,
         {{0, "E."}, {200, ".A"}, {701, ".."}},
         TLichtRelais::kRuheAus},
        {"on during the off pulse releases the off coil first",
         {{0, false}, {200, true}},
         1500,
         {{0, ".A"}, {200, "E."}, {701, ".."}},
         TLichtRelais::kRuheEin},
        {"off while already off still pulses the off coil",
         {{0, false}, {1000, false}},
         1600,
         {{0, ".A"}, {501, ".."}, {1000, ".A"}, {1501, ".."}},
         TLichtRelais::kRuheAus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassHarness run;
        TLichtRelais relais;
        relais.SetConfig(70, 3, std::uint16_t{1}, std::uint16_t{5}, 20);
        // The on coil is the relay itself ('E'), and the off coil is its slave Teil2 ('A').
        OutputPattern out(run, relais, {relais.Teil2.get()}, "EA");
        std::vector<At> switchings;
        for (const auto& s : c.switchings)
            switchings.push_back({s.first, [&relais, on = s.second] { on ? relais.SetOn() : relais.SetOff(); }});
        const auto edges = Play(run, out, switchings, c.end);
        EXPECT_EQ(edges, c.expected);
        // Checks every recorded pattern, not only the expected ones, so both coils driven in any
        // pass also fails the test.
        for (const PatternEdge& e : edges)
            EXPECT_NE(e.Lit, "EA") << "both coils driven at " << e.At;
        EXPECT_EQ(relais.Phase, c.restPhase);
        EXPECT_EQ(relais.stLight.Load(), c.restPhase == TLichtRelais::kRuheEin);
    }
}

// The on pulse is over by 501, yet SetOffImmediate at 800 still drives the off coil for a full
// pulse, from 800 through 1300.
TEST_F(RoadRailSky, RelayImmediateOffAlsoPulsesTheOffCoil)
{
    PassHarness h;
    TLichtRelais relais;
    relais.SetConfig(70, 3, std::uint16_t{1}, std::uint16_t{5}, 20);
    EXPECT_FALSE(relais.Shifter()) << "configured, it rests switched off";
    OutputPattern out(h, relais, {relais.Teil2.get()}, "EA");
    const auto edges = Play(h, out, {{0, [&] { relais.SetOn(); }}, {800, [&] { relais.SetOffImmediate(); }}}, 2000);
    EXPECT_EQ(edges, (std::vector<PatternEdge>{{0, "E."}, {501, ".."}, {800, ".A"}, {1301, ".."}}));
    EXPECT_FALSE(relais.stLight);
}

// ---- Level crossing -----------------------------------------------------------------------------

TEST_F(RoadRailSky, LevelCrossingAlternatesItsLampsWithAndWithoutOverlap)
{
    // With overlap, both lamps are lit together for 170 ms at every change; without it, the lamps
    // swap directly every 1000 ms.
    struct Case {
        bool schneiden;
        std::vector<PatternEdge> cycle; // from a SetOn at 0
    };
    const Case cases[] = {
        {true, StepEdges(0, {{"1.", 1000},
                             {"12", 170},
                             {".2", 1000},
                             {"12", 170},
                             {"1.", 1000},
                             {"12", 170},
                             {".2", 1000},
                             {"12", 170},
                             {"1.", 1000}})},
        {false, StepEdges(0, {{"1.", 1000}, {".2", 1000}, {"1.", 1000}, {".2", 1000}, {"1.", 1000}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "overlap " << c.schneiden);
        ScopedSetting<bool> schneiden(pmBahnSchneiden, c.schneiden);
        PassHarness run;
        TLichtBahnuebergang bue;
        OutputPattern out(run, bue, {bue.Teil2.get()}, "12");
        // Switched off at 4700 and on again at 5000. The second run must equal the first cycle
        // shifted by 5000, so no phase from before SetOff carries over.
        const auto edges = Play(
            run, out, {{0, [&] { bue.SetOn(); }}, {4700, [&] { bue.SetOff(); }}, {5000, [&] { bue.SetOn(); }}}, 9700);
        std::vector<PatternEdge> second;
        for (const PatternEdge& e : c.cycle)
            second.push_back({e.At + 5000, e.Lit});
        // The expected edges are the first cycle cut at 4700, dark from 4700, then the shifted
        // cycle cut at the end of the run at 9700.
        const auto expected = Joined(Joined(Before(c.cycle, 4700), {{4700, ".."}}), Before(second, 9700));
        EXPECT_EQ(edges, expected) << "the second switching on runs the same cycle";
    }
}

// With sound enabled by SetOption's last argument, SetOn loads the bell kvt45.bpl and plays it,
// and SetOff stops it. Switching on again plays the sound already loaded without a second load.
TEST_F(RoadRailSky, LevelCrossingRingsItsBellWhileOn)
{
    RecordingSoundFactory engine;
    TLichtBahnuebergang bue;
    bue.SetOption(spNormal, 0, 0, true);
    bue.SetOn();
    ASSERT_EQ(engine.Loads().size(), 1u);
    EXPECT_EQ(std::filesystem::path(engine.Loads()[0]).filename(), "kvt45.bpl");
    bue.SetOff();
    EXPECT_EQ(engine.Last()->Calls(), (std::vector<std::string>{"play", "stop"}));
    bue.SetOn();
    EXPECT_EQ(engine.Loads().size(), 1u) << "the loaded bell is reused";
}

// ---- Thunderstorm lightning ---------------------------------------------------------------------

// The flash flickers between its three outputs on the shift bus (only its own on DCC), never on
// the same one twice in a row, until its sequence ends; 500 ms dark, then it is off.
TEST_F(RoadRailSky, StormLightFlickersNeverTwiceOnOneOutputThenEndsDark)
{
    // The sequence length is the minimum plus a draw of range max - min = 100; that draw is the
    // first scripted request and answers 0.
    ScopedSetting<int> minDauer(pmUnwetterBlitzMinDauer, 100);
    ScopedSetting<int> maxDauer(pmUnwetterBlitzMaxDauer, 200);
    // Every 21 ms a new output; the script repeats the current one twice, which is drawn again.
    const std::vector<PatternEdge> viz = {{0, "1.."},  {1, "..3"},  {22, "1.."}, {43, ".2."},
                                          {64, "1.."}, {85, "..3"}, {106, "..."}};
    struct Case {
        TLichtSystem system;
        std::vector<PatternEdge> expected;
    };
    const Case cases[] = {
        {lsVIZ, viz},
        {lsDCC, {{0, "1"}, {1, "."}, {22, "1"}, {43, "."}, {64, "1"}, {85, "."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "system " << int(c.system));
        ScriptedRandom script{0, 1, 2, 2, 0, 1, 0, 2}; // sequence 100 + 0 ms; then the outputs
        PassHarness run;
        TLichtUnwetter blitz(c.system);
        // Only on lsVIZ does the storm light get slave outputs; on lsDCC it drives its single
        // output.
        ASSERT_EQ(blitz.Teil2 != nullptr, c.system == lsVIZ);
        std::vector<TLicht*> slaves;
        if (blitz.Teil2)
            slaves = {blitz.Teil2.get(), blitz.Teil3.get()};
        OutputPattern out(run, blitz, slaves, c.system == lsVIZ ? "123" : "1");
        EXPECT_EQ(Play(run, out, {{0, [&] { blitz.SetOn(); }}}, 607), c.expected);
        // After the sequence draw, every output choice asks for range 3. A choice equal to the
        // current output is drawn again, and that extra draw also counts as a request.
        EXPECT_EQ(script.Requests(), (std::vector<int>{100, 3, 3, 3, 3, 3, 3, 3}));
        // The flicker ends at 106, but the light stays on for 500 ms more. The single extra Step
        // is the pass in which it switches itself off.
        EXPECT_TRUE(blitz.stLight) << "still dark at the end of its sequence";
        (void)out.Step();
        EXPECT_FALSE(blitz.stLight) << "switched itself off 500 ms after the sequence";
        EXPECT_FALSE(blitz.GetManuell());
    }
}

// SetOnBySound gives a flicker with no end of its own, so it runs until SetOff. RandomSeed fixes
// the generator, so the number of steps is repeatable.
TEST_F(RoadRailSky, StormLightStartedBySoundFlickersUntilSwitchedOff)
{
    RandomSeed(46);
    PassHarness h;
    TLichtUnwetter blitz(lsVIZ);
    OutputPattern out(h, blitz, {blitz.Teil2.get(), blitz.Teil3.get()}, "123");
    const auto edges = Play(h, out, {{0, [&] { blitz.SetOnBySound(); }}, {5000, [&] { blitz.SetOff(); }}}, 5100);
    // From the second flicker step on (the first may light the output already lit by SetOn), a
    // new output every 21 ms, each different from the one before; dark from SetOff on.
    std::vector<PatternEdge> steps;
    std::copy_if(edges.begin(), edges.end(), std::back_inserter(steps),
                 [](const PatternEdge& e) { return e.At >= 22; });
    // Flicker steps at 22, 43, ... up to 22 + 21 x 237 = 4999 make 238 edges, and the dark edge at
    // 5000 makes 239.
    ASSERT_EQ(steps.size(), 239u);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(steps[i].At, 22 + 21 * i);
        EXPECT_EQ(std::count(steps[i].Lit.begin(), steps[i].Lit.end(), '.'), 2) << "one output lit";
    }
    EXPECT_EQ(steps.back(), (PatternEdge{5000, "..."}));
    EXPECT_FALSE(blitz.stLight);

    // Switched on again by the storm, it ends by itself.
    const auto again = Play(h, out, {{5100, [&] { blitz.SetOn(); }}}, 7200);
    EXPECT_EQ(again.back().Lit, "...");
    EXPECT_FALSE(blitz.stLight);
}

// On lsEasy the flash is a grey level rather than a choice of output, and it has no slaves. Each
// step asks for a value in range 50, the brightness, giving ten requests of 50. The grey changes
// every 11 ms and goes black on the pass after the 100 ms sequence.
TEST_F(RoadRailSky, StormLightOnDevoFlickersInGreyWithinItsBrightness)
{
    ScopedSetting<int> minDauer(pmUnwetterBlitzMinDauer, 100);
    ScopedSetting<int> maxDauer(pmUnwetterBlitzMaxDauer, 200);
    ScriptedRandom script{0, 40, 7, 30, 12, 49, 3, 20, 21, 22, 25};
    PassHarness h;
    GlobalShifterTick = h.Start();
    TLichtUnwetter blitz(lsEasy);
    EXPECT_EQ(blitz.Teil2, nullptr);
    blitz.SetConfigEasy(46, 0, std::uint16_t{1}, 20, 50, 0, 0);
    blitz.SetOn();
    auto grey = [](std::uint8_t v) { return TRGB{v, v, v}; };
    // Every 11 ms (half the flicker step) a grey level below the brightness of 50.
    const std::vector<ColorEdge> expected = {
        {0, grey(0)},  {1, grey(40)},  {12, grey(7)},  {23, grey(30)}, {34, grey(12)},  {45, grey(49)},
        {56, grey(3)}, {67, grey(20)}, {78, grey(21)}, {89, grey(22)}, {100, grey(25)}, {102, grey(0)},
    };
    EXPECT_EQ(h.RunRGB(blitz, 200), expected) << "off after its sequence, black on the next pass";
    EXPECT_FALSE(blitz.stLight);
    const auto requests = script.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 50), 10);
}

// ---- Fireworks ----------------------------------------------------------------------------------

// Rocket ('R') and burst ('B') of each kind, with every stage time at its minimum and the pause
// between rockets 5 s. Coin tosses answer 0 unless a switching pushes others.
TEST_F(RoadRailSky, FireworksRiseBurstPauseAndLaunchTheNextRocket)
{
    // tosses are values pushed into the script just before the pass at that time, answering the
    // coin tosses made in that pass. secondLaunch is one pass after the dark edge plus the 5000 ms
    // pause, so 2502 + 5001 = 7503 for type 47 and 2902 + 5001 = 7903 for type 48.
    struct Case {
        int typ;
        std::vector<std::pair<Tick, std::vector<int>>> tosses; // pushed before the pass at that time
        Tick secondLaunch;
        std::vector<PatternEdge> expected;
    };
    const Case cases[] = {
        {47,
         {{1002, {1}}, {1004, {0, 1}}},
         7503,
         {{0, "R."},
          {1003, "RB"},
          {1004, "R."},
          {1005, "RB"},
          {1401, ".B"},
          {2502, ".."},
          {7503, "R."},
          {8505, "RB"},
          {8904, ".B"},
          {9600, ".."},
          {9700, "R."}}},
        {48,
         {{0, {1}}, {1600, {1}}, {7904, {1}}},
         7903,
         {{0, "R."},
          {1, ".."},
          {1502, ".B"},
          {1600, "RB"},
          {1601, ".B"},
          {2902, ".."},
          {7904, "R."},
          {7905, ".."},
          {9405, ".B"},
          {9600, ".."},
          {9700, "R."},
          {9701, ".."}}},
        {49,
         {{0, {1}}, {1502, {1, 1}}, {1902, {1}}, {7504, {1}}},
         7503,
         {{0, "R."},
          {1, ".."},
          {1502, "R."},
          {1503, ".B"},
          {1902, ".."},
          {1903, ".B"},
          {2502, ".."},
          {7504, "R."},
          {7505, ".."},
          {9005, ".B"},
          {9600, ".."},
          {9700, "R."},
          {9701, ".."}}},
    };
    for (const Case& c : cases) {
        // Each kind runs with and without sound; the light pattern must be the same both times,
        // and only the posts differ.
        for (bool sound : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << c.typ << " sound " << sound);
            PassHarness run;
            RecordingPost post(run.Start());
            ScriptedRandom script;
            auto light = CreateLicht(lsVIZ, c.typ);
            // Types 48 and 49 come back as TLichtFeuerwerk2 and TLichtFeuerwerk3. The reference
            // cast throws std::bad_cast unless the object derives from TLichtFeuerwerk1.
            auto& fw = dynamic_cast<TLichtFeuerwerk1&>(*light);
            fw.SetOption(spNormal, 0, 0, sound);
            OutputPattern out(run, fw, {fw.Teil2.get()}, "RB");
            std::vector<At> switchings = {{0, [&] { fw.SetOn(); }}};
            for (const auto& t : c.tosses)
                switchings.push_back({t.first, [&script, &t] {
                                          for (int v : t.second)
                                              script.Push(v);
                                      }});
            // At 5000 the first rocket is spent and the pause runs; the light is still on and
            // shows the starting state.
            switchings.push_back({5000, [&] {
                                      EXPECT_TRUE(fw.stInit) << "the starting icon during the pause";
                                      EXPECT_TRUE(fw.stLight);
                                  }});
            // One pass after the second launch, the starting state is cleared.
            switchings.push_back({c.secondLaunch + 1, [&] { EXPECT_FALSE(fw.stInit); }});
            // Off at 9600 darkens at once. On again at 9700 launches a new rocket straight away,
            // without waiting for a pause.
            switchings.push_back({9600, [&] { fw.SetOff(); }});
            switchings.push_back({9700, [&] {
                                      fw.SetOn();
                                      if (c.typ != 47)
                                          script.Push(1); // the rise flickers lit in the first pass
                                  }});
            // Play only walks forward, so the switchings are sorted by time. stable_sort keeps
            // switchings at the same millisecond in push order, so SetOn at 0 still precedes any
            // toss pushed at 0.
            std::stable_sort(switchings.begin(), switchings.end(),
                             [](const At& a, const At& b) { return a.Ms < b.Ms; });
            EXPECT_EQ(Play(run, out, switchings, 9800), c.expected);
            using P = RecordingPost::Post;
            // The fireworks request carries kKorvellFeuerwerk in the high 16 bits of the first
            // parameter and 0 as the second. One is posted per launch: at 0, at secondLaunch and
            // at 9700.
            const std::uint32_t feuerwerk = std::uint32_t{kKorvellFeuerwerk} << 16;
            EXPECT_EQ(post.posts,
                      sound ? (std::vector<P>{{0, feuerwerk, 0}, {c.secondLaunch, feuerwerk, 0}, {9700, feuerwerk, 0}})
                            : std::vector<P>{})
                << "one request for the fireworks sound per rocket";
        }
    }
}

// ---- Switched off -------------------------------------------------------------------------------

TEST_F(RoadRailSky, SwitchedOffEffectsStayDarkAfterAPassThatOverlappedTheSwitchOff)
{
    // For each multi-output effect, a pass that read the light as on may relight the slaves after
    // SetOff; the next pass must darken them again.
    for (int typ : {45, 46, 47, 48, 49}) {
        SCOPED_TRACE(testing::Message() << "type " << typ);
        PassHarness h;
        auto light = CreateLicht(lsVIZ, typ);
        std::vector<TLicht*> slaves;
        // The fireworks types are the fallback; the reference cast throws if the factory returned
        // any other class.
        if (auto* b = dynamic_cast<TLichtBahnuebergang*>(light.get()))
            slaves = {b->Teil2.get()};
        else if (auto* u = dynamic_cast<TLichtUnwetter*>(light.get()))
            slaves = {u->Teil2.get(), u->Teil3.get()};
        else
            slaves = {dynamic_cast<TLichtFeuerwerk1&>(*light).Teil2.get()};
        // Every output is labelled 'x', so only lit versus dark matters here.
        OutputPattern out(h, *light, slaves, std::string(slaves.size() + 1, 'x'));
        light->SetOn();
        (void)out.Run(1500);
        light->SetOff();
        EXPECT_EQ(out.Now(), std::string(slaves.size() + 1, '.')) << "dark at once";
        // A pass that had read the light as on finishes after SetOff and lights its outputs.
        for (TLicht* s : slaves)
            s->SetOn();
        EXPECT_EQ(out.Step(), std::string(slaves.size() + 1, '.')) << "the next pass darkens them";
    }
}

// ---- Car indicator ------------------------------------------------------------------------------

TEST_F(RoadRailSky, IndicatorBlinksWithItsOwnPeriodAndSpeedFactors)
{
    // The indicator's speed factors are 0.6, 0.8, 1.0, 1.2 and 1.4. The half period at normal
    // speed is 450, so the other rows are 0.6 x 450 = 270 up to 1.4 x 450 = 630.
    struct Case {
        TEffektSpeed speed;
        int scaled1000; // SetGeschwindigkeit(1000)
        Tick half;      // half period: speed(pmAutoDauer + offset 50)
    };
    const Case cases[] = {{spSehrSchnell, 600, 270},
                          {spSchnell, 800, 360},
                          {spNormal, 1000, 450},
                          {spLangsam, 1200, 540},
                          {spSehrLangsam, 1400, 630}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        ScriptedRandom script{77, 50}; // the blinking light's offset, then the indicator's
        PassHarness run;
        TLichtAutoblinker blinker;
        blinker.SetOption(c.speed, 0, 0, false);
        EXPECT_EQ(blinker.SetGeschwindigkeit(1000), c.scaled1000);
        OutputPattern out(run, blinker, {}, "1");
        // Each phase spans half + 1 passes, since the change shows on the first pass after the
        // half period. The indicator starts dark.
        const Tick p = c.half + 1;
        const auto edges =
            Play(run, out, {{0, [&] { blinker.SetOn(); }}, {4 * p + 10, [&] { blinker.SetOff(); }}}, 6 * p);
        EXPECT_EQ(edges, (std::vector<PatternEdge>{{0, "."}, {p, "1"}, {2 * p, "."}, {3 * p, "1"}, {4 * p, "."}}));
        EXPECT_EQ(blinker.Offset, 50);
        EXPECT_FALSE(blinker.TLichtBlink::BlinkOn) << "the blinking light's own state stays unused";
    }
}

// ---- Short pulse --------------------------------------------------------------------------------

TEST_F(RoadRailSky, ShortPulseLastsFiveHundredMillisecondsScaledAfterEachSwitchingOn)
{
    // The pulse is 500 ms scaled with the base light's factors: 1.8 x 500 = 900 and 0.4 x 500 =
    // 200. A second SetOn after the pulse has ended starts a full pulse again, and the output goes
    // dark on pass length + 1.
    struct Case {
        TEffektSpeed speed;
        Tick length;
    };
    for (const Case& c : {Case{spNormal, 500}, Case{spSehrLangsam, 900}, Case{spSehrSchnell, 200}}) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed));
        PassHarness run;
        TLichtImpuls impuls;
        impuls.SetOption(c.speed, 0, 0, false);
        OutputPattern out(run, impuls, {}, "1");
        const auto edges = Play(run, out, {{0, [&] { impuls.SetOn(); }}, {2000, [&] { impuls.SetOn(); }}}, 4000);
        EXPECT_EQ(edges,
                  (std::vector<PatternEdge>{{0, "1"}, {c.length + 1, "."}, {2000, "1"}, {2000 + c.length + 1, "."}}));
        EXPECT_FALSE(impuls.GetOn()) << "off by itself";
    }
}

// ---- Factory ------------------------------------------------------------------------------------

TEST_F(RoadRailSky, FactoryMakesEachTypeWithItsSlavesOnTheNextAddresses)
{
    // Two 40-port modules. Module 1 port 39 is bus position 39, so the slaves land on module 1
    // port 40 and then module 2 port 1, at positions 40 and 41.
    ModuleChain chain{40, 40};
    struct Case {
        int typ;
        TLichtSystem system;
        const std::type_info& type;
        std::size_t slaves; // placed after module 1, port 39
    };
    const Case cases[] = {
        {44, lsVIZ, typeid(TLichtAutoblinker), 0}, {45, lsVIZ, typeid(TLichtBahnuebergang), 1},
        {46, lsVIZ, typeid(TLichtUnwetter), 2},    {46, lsEasy, typeid(TLichtUnwetter), 0},
        {46, lsDCC, typeid(TLichtUnwetter), 0},    {47, lsVIZ, typeid(TLichtFeuerwerk1), 1},
        {48, lsVIZ, typeid(TLichtFeuerwerk2), 1},  {49, lsVIZ, typeid(TLichtFeuerwerk3), 1},
        {70, lsVIZ, typeid(TLichtRelais), 1},      {71, lsVIZ, typeid(TLichtImpuls), 0},
    };
    const std::pair<int, int> next[] = {{1, 40}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ << " system " << int(c.system));
        auto l = CreateLicht(c.system, c.typ);
        const TLicht& made = *l;
        EXPECT_TRUE(typeid(made) == c.type) << "made " << typeid(made).name();
        l->SetConfig(c.typ, 3, std::uint16_t{1}, std::uint16_t{39}, 15);
        EXPECT_EQ(l->ShiftPos, 39u);
        std::vector<TLichtSlave*> slaves;
        if (auto* b = dynamic_cast<TLichtBahnuebergang*>(l.get()))
            slaves = {b->Teil2.get()};
        else if (auto* u = dynamic_cast<TLichtUnwetter*>(l.get()))
            slaves = {u->Teil2.get(), u->Teil3.get()};
        else if (auto* f = dynamic_cast<TLichtFeuerwerk1*>(l.get()))
            slaves = {f->Teil2.get()};
        else if (auto* r = dynamic_cast<TLichtRelais*>(l.get()))
            slaves = {r->Teil2.get()};
        // Removes null slaves; the storm light on lsEasy and lsDCC has none.
        std::erase(slaves, nullptr);
        ASSERT_EQ(slaves.size(), c.slaves);
        // Slaves are in RunListeLow while their effect exists. The count returns to 0 after reset,
        // so the cases do not pile up in the list.
        EXPECT_EQ(RunListeLow.Count(), c.slaves) << "the slaves are lent to the shift-bus list";
        for (std::size_t i = 0; i < slaves.size(); ++i) {
            const TLichtSlave& s = *slaves[i];
            EXPECT_EQ(std::make_pair(int(s.GetModul()), int(s.GetPort())), next[i]);
            EXPECT_EQ(s.ShiftPos, 39u + 1 + i);
            EXPECT_EQ(s.Owner, l.get());
            // Slaves carry type 0 and group 0 but take the owner's consumption of 15.
            EXPECT_EQ(s.GetTyp(), 0);
            EXPECT_EQ(s.Gruppe, 0);
            EXPECT_EQ(s.Verbrauch, 15);
            EXPECT_TRUE(RunListeLow.Contains(&s));
        }
        EXPECT_FALSE(l->stLight || l->stInit);
        EXPECT_FALSE(l->Shifter()) << "dark until switched on";
        l.reset();
        EXPECT_EQ(RunListeLow.Count(), 0u) << "the slaves are withdrawn with their effect";
    }
}
