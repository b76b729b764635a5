// The storm and firework effects on their own threads: lightnings through their owner, lightnings
// that overlap, a rain replaced by another, a second storm program, and owners destroyed while
// every thread sleeps. Waits move a TestClock (or last until the thread is stopped); the test
// only waits for the threads to get somewhere.

#include "StormDoubles.h"
#include "StormSettings.h"

#include "platform/Random.h"
#include "weather/Feuerwerk.h"
#include "weather/StormEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <thread>

using namespace kv;
using namespace kv::test;

namespace {

// Waits that move the test clock on and return at once.
EffectSleep Sofort(TestClock& aClock)
{
    return [&aClock](OwnedThread& aThread, std::chrono::milliseconds aMs) {
        aClock.Advance(static_cast<Tick>(aMs.count()));
        return !aThread.StopRequested();
    };
}

// Waits that last until the thread is asked to end.
EffectSleep Geparkt()
{
    return [](OwnedThread& aThread, std::chrono::milliseconds) {
        while (aThread.SleepFor(std::chrono::hours(1)) != Sleeper::Result::Stopped) {
        }
        return false;
    };
}

// Waits (real time) until another thread made aCondition true.
bool Eventually(const std::function<bool()>& aCondition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!aCondition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs aEnde on another thread; a destructor that sat out its threads' sleeps (an hour each
// here) would never come back.
void EndsPromptly(const std::function<void()>& aEnde)
{
    auto done = std::async(std::launch::async, aEnde);
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the owner did not end its threads";
        std::_Exit(1);
    }
}

class StormThreads : public ::testing::Test {
protected:
    StormSettings settings;
    TestClock clock;
    Timeline line{clock.Now()};
    RecordingStormOutput out{line};
    RecordingSoundEngine engine{line};
};

TEST_F(StormThreads, EachLightningKindFlashesAndThundersOnItsOwnTimeline)
{
    struct Case {
        const char* Name;
        char Art; // '1', '2', 'R'; 'F' kind 2 with a thunder file that fails
        bool UnwetterSound;
        std::vector<Ev> Timeline;
        Tick Ende;
        std::vector<std::string> Loads;
    };
    const std::vector<Ev> blitz = {{0, "korvell 5/0 0"}, {0, "korvell 4/0 1"}, {0, "raumform"}};
    auto mit = [&](std::vector<Ev> aRest) {
        std::vector<Ev> v = blitz;
        v.insert(v.end(), aRest.begin(), aRest.end());
        return v;
    };
    const std::vector<Case> cases = {
        {"kind 1", '1', true, mit({{800, "korvell 4/0 0"}, {1100, "kvg2.bpl play"}}), 6100, {"load kvg2.bpl"}},
        {"kind 2", '2', true, mit({{700, "kvg3.bpl play"}, {1000, "korvell 4/0 0"}}), 6000, {"load kvg3.bpl"}},
        {"kind 1 without thunder sound", '1', false, mit({{800, "korvell 4/0 0"}}), 6100, {"load kvg2.bpl"}},
        {"kind 2 whose thunder does not load", 'F', true, mit({{1000, "korvell 4/0 0"}}), 6000, {"load kvg3.bpl"}},
        {"room lightning",
         'R',
         false,
         {{0, "kvg1.bpl stop"},
          {0, "korvell 5/0 0"},
          {0, "korvell 4/0 1"},
          {0, "raumform"},
          {1000, "korvell 4/0 0"},
          {1000, "kvg1.bpl at 2,0,2"},
          {1000, "commit"},
          {1849, "kvg1.bpl once"}},
         6849,
         {"load3d kvg1.bpl 8/10/20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        pmUnwetterSound = c.UnwetterSound;
        Timeline caseLine{clock.Now()};
        RecordingStormOutput caseOut{caseLine};
        RecordingSoundEngine caseEngine{caseLine};
        if (c.Art == 'F')
            caseEngine.Fail = {"kvg3.bpl"};
        ScriptedRandom script{7, 7};
        TStormEffects effects(caseOut, &caseEngine, Sofort(clock));
        c.Art == '1' ? effects.SetBlitz1() : c.Art == 'R' ? effects.SetBlitzRaum() : effects.SetBlitz2();
        ASSERT_TRUE(Eventually([&] { return effects.BlitzThreads() == 0; }));
        EXPECT_EQ(caseLine.Events(), c.Timeline);
        EXPECT_EQ(clock.Now() - caseLine.Start(), c.Ende);
        EXPECT_EQ(caseEngine.Loads(), c.Loads);
    }
}

TEST_F(StormThreads, LightningsOverlapAndLoadTheirThunderOnce)
{
    auto parked = std::make_unique<TStormEffects>(out, &engine, Geparkt());
    parked->SetBlitz1();
    parked->SetBlitz2();
    parked->SetBlitzRaum();
    parked->SetBlitz1();
    ASSERT_TRUE(line.WaitFor("korvell 5/0 0", 4));
    EXPECT_EQ(parked->BlitzThreads(), 4u); // every one still flashing
    EXPECT_EQ(engine.Loads(), (std::vector<std::string>{"load kvg2.bpl", "load kvg3.bpl", "load3d kvg1.bpl 8/10/20"}));
    EndsPromptly([&] { parked.reset(); });

    // Finished lightnings are let go.
    TStormEffects effects(out, nullptr, Sofort(clock));
    for (int i = 0; i < 3; ++i)
        effects.SetBlitz2();
    EXPECT_TRUE(Eventually([&] { return effects.BlitzThreads() == 0; }));
    EXPECT_EQ(line.Count("korvell 4/0 0"), 3u); // no sound: flashes only
}

TEST_F(StormThreads, DestroyingTheOwnersWhileEveryThreadSleepsEndsThemAtOnce)
{
    auto effects = std::make_unique<TStormEffects>(out, &engine, Geparkt());
    auto feuerwerk = std::make_unique<TFeuerwerk>(&engine, Geparkt());
    effects->StartRegen(false);
    effects->StartGewitter();
    effects->SetBlitz1();
    effects->SetBlitzRaum();
    effects->StartWetter(); // starts its rumble
    feuerwerk->Start();
    feuerwerk->StartEffekt();
    ASSERT_TRUE(line.WaitFor("status 1"));
    ASSERT_TRUE(line.WaitFor("kvd23.bpl once"));
    ASSERT_TRUE(line.WaitFor("korvell 5/0 0", 2));
    ASSERT_TRUE(
        Eventually([&] { return !line.Events("kvfl.bpl loop").empty() || !line.Events("kvfr.bpl loop").empty(); }));
    ASSERT_TRUE(Eventually([&] {
        for (const Ev& e : line.Events("kvd1"))
            if (e.Was.find(" play") != std::string::npos)
                return true;
        return false;
    }));

    EndsPromptly([&] {
        effects.reset();
        feuerwerk.reset();
    });
    // The storm program ended as asked: thunder, rain and rumble stopped, state 0, flag reset.
    const std::vector<Ev> flags = line.Events("flag");
    EXPECT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags.back().Was, "flag 0 #1");
    EXPECT_GE(line.Count("kvr2.bpl stop"), 1u);
    EXPECT_GE(line.Count("kvd23.bpl stop"), 1u);
    EXPECT_GE(line.Count("kvfl.bpl stop"), 1u);
    EXPECT_EQ(line.Events("status").back().Was, "status 0");
}

TEST_F(StormThreads, ASecondStormProgramRunsUnderItsOwnNumber)
{
    TStormEffects effects(out, &engine, Geparkt());
    IStormEffects& weather = effects; // as the weather thread sees it
    EXPECT_FALSE(weather.UnwetterProgrammLaeuft());
    EXPECT_EQ(effects.StartWetter(), 1u);
    EXPECT_TRUE(weather.UnwetterProgrammLaeuft());
    ASSERT_TRUE(line.WaitFor("status 1"));
    weather.BeendenUnwetterProgramm(); // returns once the program has ended
    EXPECT_EQ(line.Count("flag 0 #1"), 1u);
    EXPECT_FALSE(weather.UnwetterProgrammLaeuft());
    weather.BeendenUnwetterProgramm(); // none runs: nothing happens

    EXPECT_EQ(effects.StartWetter(), 2u); // a second storm after the first was ended
    EXPECT_TRUE(weather.UnwetterProgrammLaeuft());
    ASSERT_TRUE(line.WaitFor("flag -1 #2"));
    ASSERT_TRUE(line.WaitFor("status 1", 2));
    weather.StartUnwetterProgramm(); // replaces the second; the second's end leaves the flag set
    EXPECT_TRUE(weather.UnwetterProgrammLaeuft());
    ASSERT_TRUE(line.WaitFor("flag -1 #3"));
    EXPECT_TRUE(weather.UnwetterProgrammLaeuft());

    std::vector<std::string> flags;
    StormRunFlag flag;
    for (const Ev& e : line.Events("flag ")) {
        flags.push_back(e.Was);
        const std::uint64_t lauf = std::stoull(e.Was.substr(e.Was.find('#') + 1));
        e.Was.rfind("flag -1", 0) == 0 ? flag.Set(lauf) : flag.Reset(lauf);
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"flag -1 #1", "flag 0 #1", "flag -1 #2", "flag 0 #2", "flag -1 #3"}));
    EXPECT_EQ(flag.Value(), -1);
}

TEST_F(StormThreads, ARainStartedOverAnotherFadesTheOtherOut)
{
    TStormEffects effects(out, &engine, Sofort(clock));
    effects.StartRegen(false);
    ASSERT_TRUE(line.WaitFor("kanal 7=200")); // the plain rain at full volume
    effects.StartRegen(true);
    EXPECT_TRUE(line.WaitFor("kvr2.bpl stop")); // the first rain faded out and ended
    effects.StopRegen(false);
    EXPECT_TRUE(line.WaitFor("kvr2.bpl stop", 2));
    // Only the newest rain switches the draught: the first one's off is left out.
    EXPECT_TRUE(Eventually([&] { return line.Events("kanal").size() == 3; }));
    std::vector<std::string> luftzug;
    for (const Ev& e : line.Events("kanal"))
        luftzug.push_back(e.Was);
    EXPECT_EQ(luftzug, (std::vector<std::string>{"kanal 7=200", "kanal 7=200", "kanal 7=0"}));
    EXPECT_EQ(line.Count("status 0"), 0u); // no stop at once
}

TEST_F(StormThreads, StartingRumbleOrClapsAgainEndsTheOnesBefore)
{
    TStormEffects effects(out, &engine, Geparkt());
    effects.StartGrollen(50);
    ASSERT_TRUE(line.WaitFor("kvd23.bpl once"));
    effects.StartGrollen(70); // the first rumble is ended and joined first, not left looping
    EXPECT_EQ(line.Count("kvd23.bpl stop"), 1u);
    ASSERT_TRUE(line.WaitFor("kvd23.bpl once", 2));

    effects.StartGewitter();
    ASSERT_TRUE(Eventually([&] { return line.Events("kvd1").size() == 1; }));
    effects.StartGewitter(); // the first claps end: the clap they played is stopped
    ASSERT_TRUE(Eventually([&] { return line.Events("kvd1").size() == 3; }));
    const std::vector<Ev> klaps = line.Events("kvd1");
    EXPECT_EQ(klaps[1].Was, klaps[0].Was.substr(0, 9) + " stop");
    // Each sound was loaded once.
    EXPECT_EQ(engine.Loads(), (std::vector<std::string>{"load3d kvd23.bpl 8/10/20", "load kvd10.bpl", "load kvd11.bpl",
                                                        "load kvd12.bpl", "load kvd13.bpl", "load kvd14.bpl",
                                                        "load kvd15.bpl", "load kvd16.bpl", "load kvd17.bpl"}));
}

TEST_F(StormThreads, StopsStillWorkAfterTheSoundSettingWasSwitchedOff)
{
    TStormEffects effects(out, &engine, Sofort(clock));
    effects.StartGrollen(50);
    effects.StartRegen(false);
    EXPECT_TRUE(effects.GrollenFlag());
    pmUnwetterSound = false;
    pmRegenSound = false;
    effects.StopGrollen();
    effects.StopRegen(true);
    EXPECT_FALSE(effects.GrollenFlag());
    EXPECT_TRUE(line.WaitFor("kvr2.bpl stop"));
    EXPECT_EQ(line.Count("status 0"), 1u);
    // Nothing starts while the settings are off.
    effects.StartGrollen(50);
    effects.StartRegen(true);
    EXPECT_FALSE(effects.GrollenFlag());
    EXPECT_EQ(engine.Loads(), (std::vector<std::string>{"load3d kvd23.bpl 8/10/20", "load kvr2.bpl"}));
}

TEST_F(StormThreads, FireworksCrackleWaitAndCrackleAgain)
{
    TFeuerwerk feuerwerk(&engine, Sofort(clock));
    feuerwerk.StartEffekt(); // the main window bangs once as it creates the fireworks
    feuerwerk.Start();
    ASSERT_TRUE(Eventually([&] { return feuerwerk.Fertig(); }));
    EXPECT_EQ(line.Count("kvfl.bpl loop"), 1u);
    feuerwerk.StartEffekt();
    ASSERT_TRUE(Eventually([&] { return line.Count("kvfl.bpl loop") == 2; }));
    ASSERT_TRUE(Eventually([&] { return feuerwerk.Fertig(); }));
    EXPECT_EQ(line.Events("kvf").front().Was, "kvfl.bpl vol 90");
    EXPECT_EQ(line.Count("kvf1.bpl play"), 1u);
    EXPECT_EQ(line.Count("kvf3.bpl play"), 1u);
}

} // namespace
