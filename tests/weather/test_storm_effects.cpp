// The storm effects' bodies on the test's thread, on a clock the test moves: rain, rumble, claps,
// room lightning and the storm program, each as a timeline of (virtual ms, event).

#include "StormDoubles.h"
#include "StormSettings.h"

#include "platform/Random.h"
#include "weather/StormOutput.h"
#include "weather/StormThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

// Fixture shared by the body tests. line records each event with its virtual ms, out and engine
// write into line, and wait lets a body sleep on the clock the test moves.
class StormBodies : public ::testing::Test {
protected:
    StormSettings settings;
    TestClock clock;
    Timeline line{clock.Now()};
    RecordingStormOutput out{line};
    RecordingSoundEngine engine{line};
    VirtualWait wait{clock, clock.Now()};
    // Handed to the positional bodies (TGrollen, TBlitzRaum) together with engine.
    std::mutex mutex3D;
};

// The volume steps of a sound: (ms, volume) in order.
std::vector<std::pair<Tick, int>> Volumes(const Timeline& aLine, const std::string& aName)
{
    std::vector<std::pair<Tick, int>> out;
    for (const Ev& e : aLine.Events(aName + " vol "))
        out.emplace_back(e.Ms, std::stoi(e.Was.substr(aName.size() + 5)));
    return out;
}

// ---- rain ----------------------------------------------------------------------------------------

struct RegenCase {
    const char* Name;
    bool ImGewitter;
    Tick StopAt;
    bool Sofort;
    Tick VollAt; // the fade-in reaches 99
    Tick EndeAt; // the fade-out reaches 20 and the sound stops
    // The draught channel events this case expects, in order.
    std::vector<Ev> Luftzug;
};

TEST_F(StormBodies, RainFadesInRainsAndFadesOutWithTheDraughtAtTheRightMoments)
{
    // Plain rain stopped at 20000: 80 fade-in steps of 200 ms reach 99 at 16000, the fade-out
    // starts at 20000 and its 80 steps end at 36000. For plain rain the draught goes on when full
    // and off at the stop; in a thunderstorm it goes on at 0 and off when the sound ends.
    const std::vector<RegenCase> cases = {
        {"plain rain", false, 20000, false, 16000, 36000, {{16000, "kanal 7=200"}, {20000, "kanal 7=0"}}},
        {"thunderstorm rain", true, 20000, false, 16000, 36000, {{0, "kanal 7=200"}, {36000, "kanal 7=0"}}},
        // Stop at once during the fade-in: the fade-in goes on in 20 ms steps, then fades out so.
        {"plain, at once in the fade-in", false, 1000, true, 2500, 4100, {{2500, "kanal 7=200"}, {2500, "kanal 7=0"}}},
        {"thunderstorm, at once in the middle of a step",
         true,
         1010,
         true,
         2680,
         4280,
         {{0, "kanal 7=200"}, {4280, "kanal 7=0"}}},
        {"thunderstorm, at once at full", true, 30000, true, 16000, 31600, {{0, "kanal 7=200"}, {31600, "kanal 7=0"}}},
        // A plain stop in the fade-in lets the fade-in finish, then fades out at once.
        {"plain, stop in the fade-in",
         false,
         1000,
         false,
         16000,
         32000,
         {{16000, "kanal 7=200"}, {16000, "kanal 7=0"}}},
    };
    for (const RegenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has its own timeline, output and wait from the current clock time, so the ms
        // in the expectations count from this case's start.
        Timeline caseLine{clock.Now()};
        RecordingStormOutput caseOut{caseLine};
        VirtualWait caseWait{clock, clock.Now()};
        TRegen regen(std::make_unique<TimedSound>(caseLine, "kvr2.bpl"), c.ImGewitter,
                     [&](bool aEin) { SetLuftzug(caseOut, aEin); });
        // Beenden is scheduled on the virtual clock at StopAt, and Execute then runs the body
        // until it ends.
        caseWait.At(c.StopAt, [&] { regen.Beenden(c.Sofort); });
        regen.Execute(caseWait);

        // Volume 0 and the loop at once; then 20..99 and 99..20, one step per wait, each step 200
        // ms, or 20 ms from the first wait that starts after a stop at once.
        const std::vector<Ev> alle = caseLine.Events();
        ASSERT_GE(alle.size(), 2u);
        EXPECT_EQ(std::vector<Ev>(alle.begin(), alle.begin() + 2),
                  (std::vector<Ev>{{0, "kvr2.bpl vol 0"}, {0, "kvr2.bpl loop"}}));
        std::vector<std::pair<Tick, int>> expected;
        Tick t = 0;
        for (int v = 20; v <= 99; ++v) {
            // A step is 20 ms only once Sofort is set and t has reached StopAt. With StopAt 1010
            // the step that starts at 1000 still takes 200 ms and ends at 1200. The 74 steps of 20
            // ms that follow end the fade-in at 2680.
            t += c.Sofort && t >= c.StopAt ? 20 : 200;
            expected.emplace_back(t, v);
        }
        EXPECT_EQ(t, c.VollAt);
        // The fade-out starts at full or at the stop, whichever is later. A plain stop at 1000
        // waits for full at 16000, and 80 steps of 200 ms then reach 32000.
        t = std::max(t, c.StopAt);
        for (int v = 99; v >= 20; --v) {
            // After a Sofort stop every fade-out step is 20 ms, so the 80 steps add 1600 ms, for
            // example 2500 to 4100.
            t += c.Sofort ? 20 : 200;
            expected.emplace_back(t, v);
        }
        EXPECT_EQ(t, c.EndeAt);
        std::vector<std::pair<Tick, int>> volumes = Volumes(caseLine, "kvr2.bpl");
        volumes.erase(volumes.begin()); // the 0 at the start
        EXPECT_EQ(volumes, expected);
        EXPECT_EQ(caseLine.Events("kanal"), c.Luftzug);
        EXPECT_EQ(caseLine.Events("kvr2.bpl stop"), (std::vector<Ev>{{c.EndeAt, "kvr2.bpl stop"}}));
        EXPECT_FALSE(caseWait.Forever);
    }
}

TEST_F(StormBodies, TheDraughtNeedsItsChannelSomeWeatherAndARoomLightInterface)
{
    struct Case {
        const char* Name;
        int Addr;
        bool Wolken, Regen, Unwetter;
        int RaumTyp;
        bool Ein;
    } const cases[] = {
        {"rain", 7, false, true, false, 1, true},         {"clouds", 7, true, false, false, 1, true},
        {"storm", 7, false, false, true, 2, true},        {"no channel", 0, true, true, true, 1, false},
        {"no weather", 7, false, false, false, 1, false}, {"no room light", 7, true, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Timeline caseLine{clock.Now()};
        RecordingStormOutput caseOut{caseLine};
        // The draught reads these settings as globals, so each case sets all five before switching
        // it on and off.
        pmAddrLuftzug = c.Addr;
        pmWolken = c.Wolken;
        pmRegen = c.Regen;
        pmUnwetter = c.Unwetter;
        pmRaumTyp = c.RaumTyp;
        SetLuftzug(caseOut, true);
        SetLuftzug(caseOut, false);
        // The cases expect channel 7 to be written (200, then 0) when Addr, at least one of
        // Wolken, Regen and Unwetter, and RaumTyp are all set, and nothing when any one of them is
        // missing.
        const std::vector<Ev> expected =
            c.Ein ? std::vector<Ev>{{0, "kanal 7=200"}, {0, "kanal 7=0"}} : std::vector<Ev>{};
        EXPECT_EQ(caseLine.Events(), expected);
    }
}

TEST_F(StormBodies, RainWithoutASoundStillSwitchesTheDraught)
{
    // With no sound the body still keeps its fade timing: in a thunderstorm the draught goes on at
    // 0 and off at 36000, as in the case with a sound.
    TRegen regen(nullptr, true, [&](bool aEin) { SetLuftzug(out, aEin); });
    wait.At(20000, [&] { regen.Beenden(false); });
    regen.Execute(wait);
    EXPECT_EQ(line.Events(), (std::vector<Ev>{{0, "kanal 7=200"}, {36000, "kanal 7=0"}}));
}

// ---- rumble --------------------------------------------------------------------------------------

TEST_F(StormBodies, RumbleMovesEveryTimeAndEndsAfterItsPause)
{
    // x: 0 again (drawn anew), then 2; z: -5; pause 13 s. Next: x 2 again, then -2; z -5 again,
    // then 5; pause 10 s. Asked to end at 20 s, it ends after that pause.
    ScriptedRandom script{5, 7, 0, 3, 7, 3, 0, 10, 0};
    TimedSound3D grollen(line, "kvd23.bpl");
    // Request 11 gives 0..10, which the expected positions show as -5..5 after subtracting 5.
    // Request 5 gives 0..4, added to 10 s. So draws 5 and 7 give x 0 then 2, draw 0 gives z -5,
    // and draw 3 gives a 13 s pause.
    TGrollen body(&grollen, &engine, mutex3D, 85);
    wait.At(20000, [&] { body.Beenden(); });
    body.Execute(wait);
    // Each move sets the position, commits, then plays once. The stop comes at 23000, when the 10
    // s pause after 13000 ends, and not at the 20000 Beenden.
    EXPECT_EQ(line.Events(), (std::vector<Ev>{{0, "kvd23.bpl vol 85"},
                                              {0, "kvd23.bpl at 2,0,-5"},
                                              {0, "commit"},
                                              {0, "kvd23.bpl once"},
                                              {13000, "kvd23.bpl at -2,0,5"},
                                              {13000, "commit"},
                                              {13000, "kvd23.bpl once"},
                                              {23000, "kvd23.bpl stop"}}));
    // The first round asks 11 twice for x (0 repeats the old x), once for z and 5 for the pause.
    // The second round asks twice for x, twice for z and then for the pause.
    EXPECT_EQ(script.Requests(), (std::vector<int>{11, 11, 11, 5, 11, 11, 11, 11, 5}));
}

TEST_F(StormBodies, RumbleNeverRepeatsItsPreviousXOrZ)
{
    // A real seeded generator over 3,000,000 virtual ms gives a few hundred moves on which to
    // check the rules.
    RandomSeed(7);
    TimedSound3D grollen(line, "kvd23.bpl");
    TGrollen body(&grollen, &engine, mutex3D, 100);
    wait.At(3'000'000, [&] { body.Beenden(); });
    body.Execute(wait);

    const std::vector<Ev> orte = line.Events("kvd23.bpl at ");
    ASSERT_GT(orte.size(), 200u);
    // Starting from 0,0 matches the scripted test, where a first x of 0 is drawn again as a
    // repeat.
    int altX = 0, altZ = 0;
    Tick altT = 0;
    for (std::size_t i = 0; i < orte.size(); ++i) {
        SCOPED_TRACE(orte[i]);
        int x = 0, y = 1, z = 0;
        ASSERT_EQ(std::sscanf(orte[i].Was.c_str(), "kvd23.bpl at %d,%d,%d", &x, &y, &z), 3);
        EXPECT_NE(x, altX);
        EXPECT_NE(z, altZ);
        EXPECT_TRUE(x >= -5 && x <= 5 && z >= -5 && z <= 5);
        EXPECT_EQ(y, 0);
        if (i > 0) {
            const Tick pause = orte[i].Ms - altT;
            // Pauses of whole seconds from 10 to 14 s fit request 5 added to 10 s.
            EXPECT_TRUE(pause >= 10000 && pause <= 14000 && pause % 1000 == 0) << pause;
        }
        altX = x;
        altZ = z;
        altT = orte[i].Ms;
    }
}

// ---- thunder claps -------------------------------------------------------------------------------

TEST_F(StormBodies, ClapsAlternateStrongAndAnyAndStopTheLastOneWhenEnded)
{
    // Strong 5, pause 6 s; any: 5 again (drawn anew), then 2, pause 12 s; strong 7, pause 6 s;
    // ended at 20 s in that pause: clap 7 is stopped.
    ScriptedRandom script{1, 0, 5, 2, 6, 2, 0};
    std::vector<std::unique_ptr<TimedSound>> sounds;
    std::array<ISound*, 8> donner{};
    // The sounds are named kvd10.bpl..kvd17.bpl by index, so the events show which of the 8
    // played.
    for (int i = 0; i < 8; ++i) {
        sounds.push_back(std::make_unique<TimedSound>(line, "kvd1" + std::to_string(i) + ".bpl"));
        donner[static_cast<std::size_t>(i)] = sounds.back().get();
    }
    TGewitter body(donner);
    wait.StopAt(20000);
    body.Execute(wait);
    EXPECT_EQ(
        line.Events(),
        (std::vector<Ev>{
            {0, "kvd15.bpl play"}, {6000, "kvd12.bpl play"}, {18000, "kvd17.bpl play"}, {20000, "kvd17.bpl stop"}}));
    // A strong clap asks 3 and maps draw d to index 3+2d (1 gives 5, 2 gives 7). Any clap asks 8
    // and draws again on the previous index (5, then 2). A pause asks 7: draw 0 gives 6 s and draw
    // 6 gives 12 s. The pause after clap 7 would end at 24000, so the stop at 20000 cuts it.
    EXPECT_EQ(script.Requests(), (std::vector<int>{3, 7, 8, 8, 7, 3, 7}));
}

TEST_F(StormBodies, NoClapRepeatsTheOneBeforeAndEverySecondIsStrong)
{
    RandomSeed(11);
    std::vector<std::unique_ptr<TimedSound>> sounds;
    std::array<ISound*, 8> donner{};
    for (int i = 0; i < 8; ++i) {
        // Each sound is named only by its index, so std::stoi reads the clap number from "<n>
        // play".
        sounds.push_back(std::make_unique<TimedSound>(line, std::to_string(i)));
        donner[static_cast<std::size_t>(i)] = sounds.back().get();
    }
    TGewitter body(donner);
    wait.StopAt(5'000'000);
    body.Execute(wait);

    std::vector<int> klaps;
    for (const Ev& e : line.Events())
        if (e.Was.size() > 5 && e.Was.substr(e.Was.size() - 5) == " play")
            klaps.push_back(std::stoi(e.Was));
    ASSERT_GT(klaps.size(), 300u);
    for (std::size_t i = 0; i < klaps.size(); ++i) {
        SCOPED_TRACE(i);
        // Even positions are the strong claps, and only 3, 5 and 7 are allowed there.
        if (i % 2 == 0) {
            EXPECT_TRUE(klaps[i] == 3 || klaps[i] == 5 || klaps[i] == 7) << klaps[i];
        }
        if (i > 0) {
            EXPECT_NE(klaps[i], klaps[i - 1]);
        }
    }
}

// ---- room lightning ------------------------------------------------------------------------------

TEST_F(StormBodies, RoomLightningFlashesThenThundersTheLaterTheFarther)
{
    TimedSound3D donner(line, "kvg1.bpl");
    // With engine given, the commit shows up after the position is set. The flash stops the
    // previous thunder, writes two outputs and the room form, and ends after 1000 ms.
    TBlitzRaum body(&donner, &engine, mutex3D, out);
    // Draws of x: -1 lies too near and is drawn again; then -2; z: 2. Distance √8.
    ScriptedRandom script{4, 3, 7};
    body.Execute(wait);
    EXPECT_EQ(line.Events(), (std::vector<Ev>{{0, "kvg1.bpl stop"},
                                              {0, "korvell 5/0 0"},
                                              {0, "korvell 4/0 1"},
                                              {0, "raumform"},
                                              {1000, "korvell 4/0 0"},
                                              {1000, "kvg1.bpl at -2,0,2"},
                                              {1000, "commit"},
                                              {1849, "kvg1.bpl once"}}));
    // The body waits 5000 ms more after starting the thunder: 1849 + 5000 = 6849.
    EXPECT_EQ(wait.Now(), 6849u);
    EXPECT_EQ(script.Requests(), (std::vector<int>{11, 11, 11}));
}

TEST_F(StormBodies, RoomThunderComesBetween849And2121MsAfterTheFlash)
{
    // The expected delays fit 300 ms per unit of distance from the listener, rounded. (2,2) is √8
    // ≈ 2.83 and gives 849, (3,4) is 5 and gives 1500, (5,5) and (-5,-5) are √50 ≈ 7.07 and give
    // 2121, (-5,4) is √41 and gives 1921.
    struct Case {
        std::initializer_list<int> Draws;
        const char* Ort;
        Tick Donner; // after the flash ended
    } const cases[] = {
        {{7, 7}, "2,0,2", 849},
        {{10, 10}, "5,0,5", 2121},
        {{0, 0}, "-5,0,-5", 2121},
        {{8, 9}, "3,0,4", 1500},
        {{0, 9}, "-5,0,4", 1921},
        {{5, 6, 4, 3, 0}, "-2,0,-5", 1616}, // x: 0, 1 and -1 lie too near and are drawn again
    };
    pmUnwetterSound = false; // the room thunder plays whatever this setting says
    for (const Case& c : cases) {
        Timeline caseLine{clock.Now()};
        RecordingStormOutput caseOut{caseLine};
        TimedSound3D donner(caseLine, "kvg1.bpl");
        VirtualWait caseWait{clock, clock.Now()};
        ScriptedRandom script(c.Draws);
        // No engine is given here, and only the position and the once event are checked.
        TBlitzRaum body(&donner, nullptr, mutex3D, caseOut);
        body.Execute(caseWait);
        const std::vector<Ev> ort = caseLine.Events("kvg1.bpl at");
        const std::vector<Ev> once = caseLine.Events("kvg1.bpl once");
        ASSERT_EQ(ort.size(), 1u);
        ASSERT_EQ(once.size(), 1u);
        SCOPED_TRACE(c.Ort);
        EXPECT_EQ(ort[0].Was, std::string("kvg1.bpl at ") + c.Ort);
        // The delay is counted from the end of the flash, which lasts 1000 ms.
        EXPECT_EQ(once[0].Ms - 1000, c.Donner);
    }
}

// ---- the storm program ---------------------------------------------------------------------------

// Waits drawn: 25 s of rumble, 30 s of rain, 30 s of claps, a lightning phase of 20 s with the
// kinds 1, (1 drawn again) 3, 2 and waits of 3, 10 and 7 s, 50 s of rain, 20 s of rumble.
constexpr int kStormDraws[] = {5, 10, 0, 0, 0, 0, 0, 2, 7, 1, 4, 20, 17};

// The filler gives every later draw a value, so a run that goes past its timeline shows up as
// extra events instead of running out of draws.
void ScriptStorm(ScriptedRandom& aScript)
{
    for (int v : kStormDraws)
        aScript.Push(v);
    for (int i = 0; i < 60000; ++i)
        aScript.Push(i % 3); // whatever a program that went on too long would draw
}

TEST_F(StormBodies, StormProgramRunsItsTimeline)
{
    ScriptedRandom script;
    ScriptStorm(script);
    RecordingSteps steps(line);
    // The 1 is the run number, seen in the "flag -1 #1" and "flag 0 #1" events.
    TWetter wetter(steps, out, 1);
    wetter.Execute(wait);
    // Phases follow one another without gaps: rumble to 25000, rain from 25000, claps from 55000,
    // and lightning from 85000 to 105000, with Blitz1, BlitzRaum and Blitz2 3 s and 10 s apart.
    // Then rain runs to 155000 and rumble to 175000. That rain is stopped only after the last
    // rumble has started.
    EXPECT_EQ(line.Events(),
              (std::vector<Ev>{{0, "flag -1 #1"},           {0, "status 1"},          {0, "StartGrollen 85"},
                               {25000, "StopGrollen"},      {25000, "status 2"},      {25000, "StartRegen 1"},
                               {55000, "status 3"},         {55000, "StartGewitter"}, {85000, "status 4"},
                               {85000, "Blitz1"},           {88000, "BlitzRaum"},     {98000, "Blitz2"},
                               {105000, "StopGewitter"},    {105000, "status 2"},     {155000, "status 1"},
                               {155000, "StartGrollen 85"}, {155000, "StopRegen 0"},  {175000, "StopGrollen"},
                               {175000, "status 0"},        {175000, "flag 0 #1"}}));
    // In the lightning phase each kind asks 3 and each wait asks 8. The second 3 in a row is the
    // redraw after kind 1 came up again.
    EXPECT_EQ(script.Requests(), (std::vector<int>{21, 21, 21, 11, 3, 8, 3, 3, 8, 3, 8, 21, 18}));
}

TEST_F(StormBodies, TwoLightningsInARowAreNeverOfTheSameKind)
{
    RandomSeed(3);
    int laeufe = 0;
    std::string alt;
    // Forty seeded runs, numbered 1..40, each on its own timeline and wait.
    for (int lauf = 1; lauf <= 40; ++lauf) {
        Timeline runLine{clock.Now()};
        RecordingSteps runSteps(runLine);
        RecordingStormOutput runOut(runLine);
        VirtualWait runWait{clock, clock.Now()};
        TWetter wetter(runSteps, runOut, static_cast<std::uint64_t>(lauf));
        wetter.Execute(runWait);
        // alt is cleared for each run, so only lightnings within one run are compared.
        alt.clear();
        for (const Ev& e : runLine.Events("Blitz")) {
            SCOPED_TRACE(e);
            EXPECT_NE(e.Was, alt);
            alt = e.Was;
            ++laeufe;
        }
    }
    // More than 120 lightnings across all runs keep the check from passing on too few samples.
    EXPECT_GT(laeufe, 120);
}

struct StormStopCase {
    const char* Name;
    Tick StopAt;
    std::vector<Ev> Danach; // every event from the stop on
};

TEST_F(StormBodies, AStoppedStormProgramStopsItsEffectsAndEndsAtOnce)
{
    // All three cases begin with the same three stops whatever phase was running, and each ends
    // with status 0 and flag 0 #1. The events in between depend on the phase.
    const std::vector<StormStopCase> cases = {
        {"in the first rumble",
         10000,
         {{10000, "StopGewitter"},
          {10000, "StopRegen 1"},
          {10000, "StopGrollen"},
          {10000, "StopRegen 0"},
          {10000, "status 0"},
          {10000, "flag 0 #1"}}},
        // The lightning phase ends with the stop: no lightning after it, however long the phase
        // had left (a stopped wait returns at once).
        {"in the lightning phase",
         90000,
         {{90000, "StopGewitter"},
          {90000, "StopRegen 1"},
          {90000, "StopGrollen"},
          {90000, "StopGewitter"},
          {90000, "StopRegen 0"},
          {90000, "status 0"},
          {90000, "flag 0 #1"}}},
        {"in the last rumble",
         160000,
         {{160000, "StopGewitter"},
          {160000, "StopRegen 1"},
          {160000, "StopGrollen"},
          {160000, "StopGrollen"},
          {160000, "status 0"},
          {160000, "flag 0 #1"}}},
    };
    for (const StormStopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedRandom script;
        ScriptStorm(script);
        Timeline runLine{clock.Now()};
        RecordingSteps steps(runLine);
        RecordingStormOutput runOut(runLine);
        VirtualWait runWait{clock, clock.Now()};
        runWait.StoppedSleepMs = 1; // a phase that ignored the stop would fire a lightning each ms
        runWait.StopAt(c.StopAt);
        TWetter wetter(steps, runOut, 1);
        wetter.Execute(runWait);
        std::vector<Ev> danach;
        std::size_t blitze = 0;
        for (const Ev& e : runLine.Events()) {
            if (e.Ms < c.StopAt)
                continue;
            danach.push_back({c.StopAt, e.Was}); // a stopped wait may take a token ms
            // rfind from position 0 only matches at the start, so it counts events that begin with
            // "Blitz".
            blitze += e.Was.rfind("Blitz", 0) == 0 ? 1 : 0;
        }
        ASSERT_EQ(blitze, 0u);
        EXPECT_EQ(danach, c.Danach);
    }
}

TEST_F(StormBodies, AStopWhileNotWaitingStopsTheEffectsAtTheNextCheck)
{
    ScriptedRandom script;
    ScriptStorm(script);
    RecordingSteps steps(line);
    int grollen = 0;
    // OnCall runs inside the step call at the second rumble start, so the stop arrives while the
    // program is not waiting. The program still runs StopRegen 0, its next step, and only then
    // stops the effects.
    steps.OnCall = [&](const std::string& aWas) {
        if (aWas == "StartGrollen 85" && ++grollen == 2)
            wait.RequestStop(); // while the program starts its last rumble
    };
    TWetter wetter(steps, out, 1);
    wetter.Execute(wait);
    std::vector<Ev> danach;
    for (const Ev& e : line.Events())
        if (e.Ms >= 155000)
            danach.push_back(e);
    EXPECT_EQ(danach, (std::vector<Ev>{{155000, "status 1"},
                                       {155000, "StartGrollen 85"},
                                       {155000, "StopRegen 0"},
                                       {155000, "StopGewitter"},
                                       {155000, "StopRegen 1"},
                                       {155000, "StopGrollen"},
                                       {155000, "status 0"},
                                       {155000, "flag 0 #1"}}));
}

// ---- the running flag ----------------------------------------------------------------------------

TEST(StormRunFlagTest, AnOldRunNeverClearsTheFlagOfTheRunThatReplacedIt)
{
    struct Schritt {
        char Was; // 's' Set, 'r' Reset, 'c' Clear
        std::uint64_t Lauf;
    };
    struct Case {
        const char* Name;
        std::vector<Schritt> Schritte;
        int Wert;
    } const cases[] = {
        {"one run", {{'s', 1}}, -1},
        {"one run ends", {{'s', 1}, {'r', 1}}, 0},
        {"old run ends after the new one started", {{'s', 1}, {'s', 2}, {'r', 1}}, -1},
        {"old run starts late", {{'s', 2}, {'s', 1}, {'r', 1}}, -1},
        {"both end", {{'s', 1}, {'s', 2}, {'r', 1}, {'r', 2}}, 0},
        {"the weather thread clears it", {{'s', 1}, {'c', 0}}, 0},
        {"a second storm after the first", {{'s', 1}, {'r', 1}, {'s', 2}}, -1},
    };
    // Value is -1 while a run holds the flag and 0 once it is released. The cases expect Reset to
    // release it only for the run that holds it. A Set with an older run number does not take it
    // over, so in "old run starts late" Reset(1) leaves -1. Clear releases it whatever run holds
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StormRunFlag flag;
        for (const Schritt& s : c.Schritte) {
            if (s.Was == 's')
                flag.Set(s.Lauf);
            else if (s.Was == 'r')
                flag.Reset(s.Lauf);
            else
                flag.Clear();
        }
        EXPECT_EQ(flag.Value(), c.Wert);
    }
}

} // namespace
