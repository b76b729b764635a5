// The fireworks sound on the test's thread, on a clock the test moves: bangs, the crackle left
// and right, its fade-out and its wait for the next bang.

#include "StormDoubles.h"
#include "StormSettings.h"

#include "platform/Random.h"
#include "weather/Feuerwerk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

class Fireworks : public ::testing::Test {
protected:
    StormSettings settings;
    TestClock clock;
    Timeline line{clock.Now()};
    RecordingSoundEngine engine{line};
    VirtualWait wait{clock, clock.Now()};

    // Every event but the volume steps.
    std::vector<Ev> Ohne(const std::string& aTeil) const
    {
        std::vector<Ev> out;
        for (const Ev& e : line.Events())
            if (e.Was.find(aTeil) == std::string::npos)
                out.push_back(e);
        return out;
    }
    std::vector<std::pair<Tick, int>> Volumes(const std::string& aName) const
    {
        std::vector<std::pair<Tick, int>> out;
        for (const Ev& e : line.Events(aName + " vol "))
            out.emplace_back(e.Ms, std::stoi(e.Was.substr(aName.size() + 5)));
        return out;
    }
};

// A fade from aVon down to 20, one step each aSchritt ms from aAb on.
std::vector<std::pair<Tick, int>> Fade(Tick aAb, int aVon, Tick aSchritt)
{
    std::vector<std::pair<Tick, int>> out;
    for (int v = aVon; v >= 20; --v)
        out.emplace_back(aAb += aSchritt, v);
    return out;
}

TEST_F(Fireworks, CrackleFollowsTheBangsFadesOutAndWaitsForTheNext)
{
    // Right first, left 1200 ms later; after the bang at 30 s left first and right at once.
    ScriptedRandom script{1, 2, 0, 0};
    TFeuerwerk feuerwerk(&engine);
    EXPECT_EQ(engine.Loads(),
              (std::vector<std::string>{"load kvfl.bpl", "load kvfr.bpl", "load kvf1.bpl", "load kvf3.bpl"}));
    feuerwerk.StartEffekt();
    wait.At(30000, [&] {
        EXPECT_TRUE(feuerwerk.Fertig());
        feuerwerk.StartEffekt();
    });
    feuerwerk.Execute(wait);

    // The first check 10 s on is 11.2 s after the bang: the crackle fades out from 90 (firework
    // volume 100 less 10) in steps of round(5000 / 90) = 56 ms. After the second bang the checks
    // at 40 s (10 s after it, not more) and 50 s.
    EXPECT_EQ(Ohne(" vol "), (std::vector<Ev>{{0, "kvf1.bpl play"},
                                              {0, "kvfr.bpl loop"},
                                              {1200, "kvfl.bpl loop"},
                                              {15176, "kvfl.bpl stop"},
                                              {15176, "kvfr.bpl stop"},
                                              {30000, "kvf3.bpl play"},
                                              {30000, "kvfl.bpl loop"},
                                              {30000, "kvfr.bpl loop"},
                                              {53976, "kvfl.bpl stop"},
                                              {53976, "kvfr.bpl stop"},
                                              {53976, "kvfl.bpl stop"},
                                              {53976, "kvfr.bpl stop"}}));
    std::vector<std::pair<Tick, int>> expected{{0, 90}};
    for (const auto& v : Fade(11200, 90, 56))
        expected.push_back(v);
    expected.emplace_back(30000, 90);
    for (const auto& v : Fade(50000, 90, 56))
        expected.push_back(v);
    EXPECT_EQ(Volumes("kvfl.bpl"), expected);
    EXPECT_EQ(Volumes("kvfr.bpl"), expected);
    EXPECT_TRUE(wait.Forever);
}

TEST_F(Fireworks, TheFadeDependsOnTheVolumeAndBelow30ThereIsNone)
{
    struct Case {
        int Volume;
        int Knistern; // the crackle's volume
        Tick Schritt; // ms per fade step; 0: no fade
    } const cases[] = {{100, 90, 56}, {60, 50, 100}, {30, 20, 250}, {29, 19, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Volume);
        pmVolumeFeuerwerk = c.Volume;
        Timeline caseLine{clock.Now()};
        RecordingSoundEngine caseEngine{caseLine};
        VirtualWait caseWait{clock, clock.Now()};
        ScriptedRandom script{0, 0};
        TFeuerwerk feuerwerk(&caseEngine);
        feuerwerk.Trigger();
        feuerwerk.Execute(caseWait);

        // Both start at once; checks at 10 s (not more than 10 s after the bang) and 20 s.
        std::vector<std::pair<Tick, int>> expected{{0, c.Knistern}};
        Tick stop = 20000;
        if (c.Schritt > 0) {
            expected = Fade(20000, c.Knistern, c.Schritt);
            expected.insert(expected.begin(), {0, c.Knistern});
            stop = expected.back().first;
        }
        std::vector<std::pair<Tick, int>> volumes;
        for (const Ev& e : caseLine.Events("kvfl.bpl vol "))
            volumes.emplace_back(e.Ms, std::stoi(e.Was.substr(13)));
        EXPECT_EQ(volumes, expected);
        EXPECT_EQ(caseLine.Events("kvfl.bpl stop").front().Ms, stop);
    }
}

TEST_F(Fireworks, ANewVolumeReachesTheCrackleAtTheNextCheckAndTheBangsAtTheNextBang)
{
    ScriptedRandom script{0, 0, 0, 0};
    TFeuerwerk feuerwerk(&engine);
    feuerwerk.StartEffekt();
    wait.At(5000, [] { pmVolumeFeuerwerk = 60; });
    wait.At(30000, [&] { feuerwerk.StartEffekt(); });
    feuerwerk.Execute(wait);
    const std::vector<std::pair<Tick, int>> links = Volumes("kvfl.bpl");
    ASSERT_GE(links.size(), 4u);
    EXPECT_EQ(links[1], (std::pair<Tick, int>{10000, 50}));
    EXPECT_EQ(links[2], (std::pair<Tick, int>{20000, 50}));
    EXPECT_EQ(links[3], (std::pair<Tick, int>{20100, 50})); // the fade from 50 in 100 ms steps
    EXPECT_EQ(line.Events("kvf1.bpl vol"), (std::vector<Ev>{{30000, "kvf1.bpl vol 60"}}));
    EXPECT_EQ(line.Events("kvf3.bpl"), (std::vector<Ev>{{30000, "kvf3.bpl vol 60"}, {30000, "kvf3.bpl play"}}));
}

TEST_F(Fireworks, ABangDuringTheFadeOutStartsTheCrackleAgainAfterIt)
{
    ScriptedRandom script{0, 0, 0, 0};
    TFeuerwerk feuerwerk(&engine);
    feuerwerk.StartEffekt();
    wait.At(22000, [&] { feuerwerk.StartEffekt(); }); // the fade runs from 20 s to 23976 ms
    feuerwerk.Execute(wait);
    EXPECT_EQ(line.Events("kvfl.bpl loop"), (std::vector<Ev>{{0, "kvfl.bpl loop"}, {23976, "kvfl.bpl loop"}}));
    // Then 10 s checks from there: 33976 is more than 10 s after the bang at 22 s.
    EXPECT_EQ(line.Events("kvfl.bpl stop").front(), (Ev{23976, "kvfl.bpl stop"}));
    EXPECT_EQ(line.Events("kvfl.bpl stop").at(1), (Ev{33976 + 3976, "kvfl.bpl stop"}));
}

TEST_F(Fireworks, WithoutSoundsTheThreadStillRuns)
{
    ScriptedRandom script{0, 0};
    TFeuerwerk feuerwerk(nullptr);
    feuerwerk.StartEffekt();
    feuerwerk.Execute(wait);
    EXPECT_TRUE(wait.Forever);
    EXPECT_EQ(wait.Now(), 20000u + 3976u);
}

} // namespace
