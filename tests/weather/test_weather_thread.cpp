// The weather thread on a settable clock with scripted chance: the dawn and dusk runs of the
// colours, the day and night levels, clouds dimming and brightening, rain ending, fog and
// starry sky, the remote weather commands, and stopping and starting the loop again.

#include "weather/WetterThread.h"

#include "lights/Licht.h"
#include "platform/Random.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include "support/EffectTestSupport.h"
#include "support/EventWait.h"
#include "weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace kv {
namespace {

using test::ScopedSetting;

// A time of day as a fraction of 24 h, the unit the phase settings use: Hm(6, 0) = 360 / 1440 =
// 0.25.
constexpr double Hm(int h, int m) { return (h * 60 + m) / 1440.0; }

// Sets a text or level setting for one test.
template <class S, class T>
class ScopedShared {
public:
    // The old value is read before the new one is set, and the destructor sets it back, so a
    // test's change never reaches the next test.
    ScopedShared(S& aSetting, T aValue) : setting_(aSetting), old_(aSetting.Get()) { setting_.Set(std::move(aValue)); }
    ~ScopedShared() { setting_.Set(old_); }

private:
    S& setting_;
    T old_;
};
using ScopedLevels = ScopedShared<TColourSteps, TColourStepValues>;
using ScopedText = ScopedShared<SharedText, std::string>;

// Each test gets a weather thread wired to recording doubles; the ScopedSetting members give every
// setting the thread reads a known value and restore it when the fixture ends.
class WeatherThreadTest : public ::testing::Test {
protected:
    WeatherThreadTest()
    {
        links_.DMX = &dmx;
        links_.Storm = &storm;
        // Statuses, like the recorded sleeps, are appended under mutex_, the same lock the getters
        // take, so a test can read them while the thread may still be posting.
        links_.PostStatus = [this](int aCode) {
            std::lock_guard lock(mutex_);
            status_.push_back(aCode);
        };
        // The phase is read through the atomic on every call, so a test can switch between day and
        // night between two weather passes, as the cloud tests do.
        links_.AktuellePhase = [this] { return phase.load(); };
        // Colour runs and the weather's own sleeps take no real time; each one is recorded.
        dmx.SetSleep([this](std::chrono::milliseconds ms) { RecordSleep(colourSleeps_, ms); });
        weather = std::make_unique<TWetterThread>(links_);
        // Each of the weather's own sleeps moves the test clock on by its length, so timed effects
        // such as a rain's end are reached by sleeping rather than by waiting in real time.
        weather->SetSleep([this](std::chrono::milliseconds ms) {
            RecordSleep(weatherSleeps_, ms);
            clock.Advance(static_cast<Tick>(ms.count()));
        });
    }

    // Each getter returns a copy taken under the lock, a snapshot that stays valid while the
    // threads go on recording.
    std::vector<int> Status() const
    {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::vector<int> ColourSleeps() const
    {
        std::lock_guard lock(mutex_);
        return colourSleeps_;
    }
    std::vector<int> WeatherSleeps() const
    {
        std::lock_guard lock(mutex_);
        return weatherSleeps_;
    }
    // True once no colour run plays; events are processed meanwhile, and the result is false after
    // 10 s.
    bool RunsEnd()
    {
        return test::ProcessEventsUntil([&] { return !dmx.ColourRunPlaying(); }, 10000);
    }

    TestClock clock;
    test::RecordingRoomLight dmx;
    test::RecordingStorm storm;
    std::atomic<TTagesphase> phase{tpTag};
    // Defaults: room type 1 with only white on channel 1, no weather options, and dawn 6:00, day
    // 8:00, dusk 18:00, night 21:00.
    ScopedSetting<int> raumTyp_{pmRaumTyp, 1};
    ScopedSetting<bool> engine_{EngineFlag, true};
    ScopedSetting<bool> ws_{pmRaumHatWs, true}, rt_{pmRaumHatRt, false}, gn_{pmRaumHatGn, false},
        bl_{pmRaumHatBl, false};
    ScopedSetting<int> kWs_{pmRaumWeiss, 1}, kRt_{pmRaumRot, 2}, kGn_{pmRaumGruen, 3}, kBl_{pmRaumBlau, 4};
    ScopedSetting<bool> rgb_{pmRaumRGB, false};
    ScopedSetting<bool> wolken_{pmWolken, false}, regen_{pmRegen, false}, unwetter_{pmUnwetter, false};
    ScopedSetting<int> nebel_{pmAddrNebel, 0}, himmel_{pmAddrSternenhimmel, 0};
    ScopedSetting<double> morgen_{pmMorgen, Hm(6, 0)}, tag_{pmTag, Hm(8, 0)}, abend_{pmAbend, Hm(18, 0)},
        nacht_{pmNacht, Hm(21, 0)};
    // Dawn and dusk take 6 s of real time at "Test" speed.
    ScopedSetting<int> mDauer_{pmMorgenDauer, 12}, aDauer_{pmAbendDauer, 12}, nDauer_{pmNachtDauer, 0};
    // Declared after the settings and doubles, so it is destroyed before them and the settings are
    // restored only once it is gone.
    std::unique_ptr<TWetterThread> weather;

private:
    void RecordSleep(std::vector<int>& aInto, std::chrono::milliseconds ms)
    {
        std::lock_guard lock(mutex_);
        aInto.push_back(static_cast<int>(ms.count()));
    }
    TWeatherLinks links_;
    // Mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    std::vector<int> status_, colourSleeps_, weatherSleeps_;
};

// How often each pause occurs.
std::map<int, int> Histogram(const std::vector<int>& aValues)
{
    std::map<int, int> h;
    for (int v : aValues)
        ++h[v];
    return h;
}

TEST_F(WeatherThreadTest, DawnPlaysTheConfiguredLevelsWithEachStepsPause)
{
    ScopedLevels levels(pmWeissStufenMorgen, {0, 50, 100, 200, 255});
    // The x values 0, 25, 50, 75, 100 give four equal shares, so each of the four steps of the
    // 6000 ms run gets 1500 ms.
    ScopedText curve(pmWeissMatrixMorgen, "0,0,25,50,50,100,75,200,100,255");
    ScriptedRandom random({0}); // no extra second: 6000 ms
    weather->MorgenStart(rsoExtras);
    ASSERT_TRUE(RunsEnd());

    EXPECT_EQ(weather->LastPhase(), rpMorgen);
    const std::vector<int> white = dmx.Values(1);
    ASSERT_FALSE(white.empty());
    EXPECT_EQ(white.front(), 0);
    EXPECT_EQ(white.back(), 255);
    // The dawn levels only rise, so every written white value is at least the one before it.
    EXPECT_TRUE(std::is_sorted(white.begin(), white.end()));
    // 1500 ms per step: 49, 49, 99 and 54 pauses between the levels of each step.
    EXPECT_EQ(Histogram(ColourSleeps()), (std::map<int, int>{{31, 102}, {15, 101}, {28, 56}}));
}

TEST_F(WeatherThreadTest, ColoursTakePartByLampKindAndDuskUsesItsOwnLevels)
{
    // All four colours are present; the two cases differ only in whether they form one RGB lamp.
    ScopedSetting<bool> rt(pmRaumHatRt, true), gn(pmRaumHatGn, true), bl(pmRaumHatBl, true);
    ScopedLevels w(pmWeissStufenAbend, {200, 150, 100, 50, 0}), r(pmRotStufenAbend, {90, 90, 90, 90, 90}),
        g(pmGruenStufenAbend, {0, 10, 20, 30, 40}), b(pmBlauStufenAbend, {0, 0, 0, 0, 0});
    struct Case {
        bool Rgb;
        std::vector<int> Kanaele; // channels a run was played on
    } cases[] = {
        {false, {1}},    // separate lamps: green only with an RGB lamp; red keeps its level
        {true, {1, 3}},  // RGB lamp: green takes part; blue has no levels at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rgb);
        ScopedSetting<bool> rgb(pmRaumRGB, c.Rgb);
        dmx.Clear();
        weather->AbendStart(0);
        ASSERT_TRUE(RunsEnd());
        std::vector<int> kanaele;
        // Red's dusk levels are all 90, so writes of 90 are skipped: a channel counts only when it
        // received some other value.
        for (const auto& [k, v] : dmx.Writes())
            if (std::find(kanaele.begin(), kanaele.end(), k) == kanaele.end() && v != 90)
                kanaele.push_back(k);
        std::sort(kanaele.begin(), kanaele.end());
        EXPECT_EQ(kanaele, c.Kanaele);
        EXPECT_EQ(weather->LastPhase(), rpAbend);
    }
}

TEST_F(WeatherThreadTest, DayAndNightSetTheLastLevelOnceUnlessAskedAgain)
{
    // The day level is the last dawn level, 240, and the night level the last dusk level, 5.
    ScopedLevels m(pmWeissStufenMorgen, {0, 50, 100, 200, 240}), a(pmWeissStufenAbend, {240, 100, 50, 20, 5});
    weather->TagStart(rsoInitLicht);
    EXPECT_EQ(dmx.Values(1), std::vector<int>{240});
    weather->TagStart(rsoInitLicht); // the same phase again: left as it is
    EXPECT_EQ(dmx.Values(1), std::vector<int>{240});
    // rsoIgnoreLastPhase forces a second write of 240 in the same phase; the first NachtStart then
    // writes 5, and the second, without rsoInitLicht and in the same phase, writes nothing.
    weather->TagStart(rsoInitLicht | rsoIgnoreLastPhase);
    weather->NachtStart(rsoInitLicht);
    weather->NachtStart(0);
    EXPECT_EQ(dmx.Values(1), (std::vector<int>{240, 240, 5}));
    EXPECT_EQ(weather->LastPhase(), rpNacht);

    // Without a room light nothing is written and the last phase stays night, but the test-mode
    // option is still taken.
    ScopedSetting<int> none(pmRaumTyp, 0);
    weather->TagStart(rsoInitLicht | rsoIgnoreLastPhase | rsoTestMode);
    EXPECT_EQ(dmx.Values(1).size(), 3u) << "no room light: nothing written";
    EXPECT_EQ(weather->LastPhase(), rpNacht);
    EXPECT_TRUE(weather->TestMode());
}

TEST_F(WeatherThreadTest, RunStartPicksTheProgramOfTheTimeOfDay)
{
    ScopedLevels m(pmWeissStufenMorgen, {0, 0, 0, 0, 0});
    struct Case {
        double Zeit;
        TRaumPhasen Phase;
    } cases[] = {{Hm(7, 0), rpMorgen}, {Hm(7, 30), rpTag}, {Hm(19, 0), rpAbend}, {Hm(20, 30), rpNacht}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zeit * 24);
        weather->PhaseStart(c.Zeit, rsoIgnoreLastPhase | rsoInitLicht);
        EXPECT_EQ(weather->LastPhase(), c.Phase);
    }
}

TEST_F(WeatherThreadTest, CloudsDimAnRgbLampTowardsTheCloudLevelAndBrightenBack)
{
    ScopedSetting<bool> rgb(pmRaumRGB, true);
    ScopedSetting<int> wMax(pmWeissMax, 200), rMax(pmRotMax, 100), gMax(pmGruenMax, 0), bMax(pmBlauMax, 255);
    ScopedSetting<int> wolkenMin(pmWeissWolkenMin, 150);
    ScopedSetting<int> dMin(pmWolkenDauerMin, 10), dMax(pmWolkenDauerMax, 60);
    ScriptedRandom random({20}); // 30 s of clouds
    // With a minimum of 10 s and a draw of 20 the clouds last 30 s from now.
    const Tick end = weather->WolkenStart();
    EXPECT_EQ(end, clock.Now() + 30000);
    EXPECT_EQ(Status(), std::vector<int>{wsWolken});

    weather->Durchlauf(); // first pass with clouds by day: dim
    // Targets: 150, 75, 0, 191; the longest way (blue, 64 steps) sets the number of steps.
    EXPECT_EQ(dmx.GetKanal(1), 150);
    EXPECT_EQ(dmx.GetKanal(2), 75);
    EXPECT_EQ(dmx.GetKanal(3), 0);
    EXPECT_EQ(dmx.GetKanal(4), 191);
    EXPECT_EQ(dmx.Values(4).size(), 64u);
    // Dimming starts one below the day level of 200, so the first write is 199.
    EXPECT_EQ(dmx.Values(1).front(), 199);

    dmx.Clear();
    weather->Durchlauf(); // clouds go on: nothing more
    EXPECT_TRUE(dmx.Writes().empty());

    // One millisecond past the end makes the next pass treat the clouds as over.
    clock.Set(end + 1);
    weather->Durchlauf(); // they end: brighten from the current values to the day levels
    EXPECT_EQ(dmx.GetKanal(1), 200);
    EXPECT_EQ(dmx.GetKanal(2), 100);
    EXPECT_EQ(dmx.GetKanal(4), 255);
    // Brightening starts from the dimmed 150, so the first write is 151.
    EXPECT_EQ(dmx.Values(1).front(), 151);
    EXPECT_FALSE(weather->WolkenFlag());
    EXPECT_EQ(Status(), (std::vector<int>{wsWolken, wsKeins}));
    // Every step waited 100 ms.
    for (int ms : WeatherSleeps())
        EXPECT_EQ(ms, TWetterThread::kDimStepMs);
}

TEST_F(WeatherThreadTest, CloudsLeaveAnRgbLampAloneWhenTheWhiteDayLevelIsZero)
{
    ScopedSetting<bool> rgb(pmRaumRGB, true);
    // With a white day level of 0 the colours are not dimmed: the lowest write of each stays at
    // its day level of 100.
    ScopedSetting<int> wMax(pmWeissMax, 0), rMax(pmRotMax, 100), gMax(pmGruenMax, 100), bMax(pmBlauMax, 100);
    ScopedSetting<int> wolkenMin(pmWeissWolkenMin, 150);
    weather->WolkenStart();
    weather->Durchlauf();
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::vector<int> v = dmx.Values(k);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(*std::min_element(v.begin(), v.end()), 100);
    }
}

TEST_F(WeatherThreadTest, SeparateLampsDimWhiteStepByStepAndCloudsFromTheNightNeverDropTheLamp)
{
    ScopedSetting<int> wMax(pmWeissMax, 160), wolkenMin(pmWeissWolkenMin, 150);
    ScriptedRandom random({0});
    weather->WolkenStart();
    weather->Durchlauf();
    // From 160 down to the cloud level 150, one level per write: ten writes.
    EXPECT_EQ(dmx.Values(1), (std::vector<int>{159, 158, 157, 156, 155, 154, 153, 152, 151, 150}));

    // Clouds that come at night are never dimmed; when they end by day, white stays where it is.
    weather->WolkenStop();
    dmx.Clear();
    // The test's own write; it being the only recorded value shows the thread wrote nothing.
    dmx.SetKanal(1, 160);
    phase = tpNacht;
    const Tick end = weather->WolkenStart();
    weather->Durchlauf();
    phase = tpTag;
    clock.Set(end + 1);
    weather->Durchlauf();
    EXPECT_EQ(dmx.Values(1), std::vector<int>{160});
    EXPECT_FALSE(weather->WolkenFlag());
}

TEST_F(WeatherThreadTest, RainEndsAtItsTimeAndCloudsAndRainLastThirtySecondsWhenMinExceedsMax)
{
    // The minimum above the maximum makes both rain and clouds last 30 s.
    ScopedSetting<int> dMin(pmWolkenDauerMin, 90), dMax(pmWolkenDauerMax, 60);
    const Tick start = clock.Now();
    EXPECT_EQ(weather->RegenStart(), start + 30000);
    EXPECT_EQ(weather->WolkenStart(), start + 30000);
    EXPECT_TRUE(weather->GetWetterAktiv());
    // Only the clouds end; the rain's end time still stands.
    weather->WolkenStopRemote();
    EXPECT_TRUE(weather->RegenFlag()) << "ending clouds leaves rain running";

    // A pass before the end changes nothing; the pass at start + 30001 ends the rain.
    weather->Durchlauf();
    clock.Set(start + 30001);
    weather->Durchlauf();
    EXPECT_EQ(storm.Calls(), (std::vector<std::string>{"StartRegen", "StopRegen"}));
    EXPECT_FALSE(weather->GetWetterAktiv());
    EXPECT_EQ(Status(), (std::vector<int>{wsRegen, wsWolken, wsKeins}));

    // Without the sound engine RegenStart returns 0 and sets no rain flag.
    ScopedSetting<bool> noEngine(EngineFlag, false);
    EXPECT_EQ(weather->RegenStart(), 0u) << "no sound engine: no rain";
    EXPECT_FALSE(weather->RegenFlag());
}

TEST_F(WeatherThreadTest, FogAtDawnAndStarrySkyAtNightSwitchTheirChannelsForAWhile)
{
    ScopedSetting<bool> wolken(pmWolken, true);
    ScopedSetting<int> nebel(pmAddrNebel, 10), nebelStufe(pmStufeNebel, 200);
    ScopedSetting<int> himmel(pmAddrSternenhimmel, 11), himmelStufe(pmStufeSternenhimmel, 99);
    ScopedLevels m(pmWeissStufenMorgen, {0, 0, 0, 0, 0});
    {
        // 6000 ms dawn; fog with 1/3; pause 500 + 300; duration 3000 - 120.
        ScriptedRandom random({0, 2, 300, 120});
        weather->MorgenStart(rsoExtras);
    }
    const TZusatzThread* fog = weather->NebelThread();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->StartPause, 800u);
    EXPECT_EQ(fog->Dauer, 2880u);
    // The fog thread sets channel 10 to its level 200 and back to 0 once its time is over.
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !fog->Running(); }));
    EXPECT_EQ(dmx.Values(10), (std::vector<int>{200, 0}));
    {
        // Night 21:00 to 6:00 at 1x: D = 32391 s; pause 2000 + D/4, duration 3 * D/20 + D/2.
        ScriptedRandom random({0, 2000, 3});
        weather->NachtStart(rsoExtras);
    }
    const TZusatzThread* sky = weather->SternenhimmelThread();
    ASSERT_NE(sky, nullptr);
    // 32391000 ms / 4 = 8097750 ms on top of the drawn 2000.
    EXPECT_EQ(sky->StartPause, 2000u + 8097750u);
    EXPECT_EQ(sky->Dauer, 4858650u + 16195500u);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !sky->Running(); }));
    EXPECT_EQ(dmx.Values(11), (std::vector<int>{99, 0}));

    {
        // Each ScriptedRandom lives only in its block, so every start draws from its own script.
        ScriptedRandom noFog({0, 1}); // the draw says no fog
        weather->MorgenStart(rsoExtras);
    }
    {
        ScriptedRandom noSky({2}); // and no starry sky
        weather->NachtStart(rsoExtras);
    }
    // Declined draws create no new helpers: the earlier fog and sky threads are still the ones
    // reported.
    EXPECT_EQ(weather->NebelThread(), fog);
    EXPECT_EQ(weather->SternenhimmelThread(), sky);
}

TEST_F(WeatherThreadTest, RemoteThunderCommandsAndNearLightningNeverRepeatTheVariant)
{
    weather->UnwetterStartGrollenRemote();
    weather->UnwetterStartRemote();
    weather->UnwetterStopGrollenRemote();
    weather->UnwetterStopRemote();
    EXPECT_EQ(storm.Calls(),
              (std::vector<std::string>{"StartGrollen(100)", "StartGewitter", "StopGrollen", "StopGewitter"}));
    EXPECT_FALSE(weather->GewitterFlag());

    storm.Clear();
    // Seven draws for four strikes: 1 gives Blitz2, 2 BlitzRaum and 0 Blitz1, and a draw equal to
    // the previous variant is drawn again, so the second and third 1 and the second 2 are passed
    // over.
    ScriptedRandom random({1, 1, 1, 2, 2, 0, 1});
    for (int i = 0; i < 4; ++i)
        weather->UnwetterStartNahblitzRemote();
    EXPECT_EQ(storm.Calls(), (std::vector<std::string>{"Blitz2", "BlitzRaum", "Blitz1", "Blitz2"}));
    EXPECT_EQ(Status(), (std::vector<int>{wsGrollen, wsGewitter, wsNahblitz, wsNahblitz, wsNahblitz, wsNahblitz}));
}

TEST_F(WeatherThreadTest, AStormProgramIsReplacedAndEveryEffectStopsWithAllesStop)
{
    weather->UnwetterStart();
    // The second UnwetterStart replaces the first storm program; the storm flag stays set.
    weather->UnwetterStart();
    EXPECT_TRUE(weather->GewitterFlag());
    weather->RegenStart();
    // Rumble is started directly on the storm double, so AllesStop finds it running and stops it.
    storm.StartGrollen(85);
    storm.Clear();
    weather->WolkenStart();
    weather->AllesStop();
    EXPECT_EQ(storm.Calls(), (std::vector<std::string>{"StopGewitter", "StopRegen(sofort)", "StopGrollen"}));
    EXPECT_FALSE(weather->WolkenFlag());
    EXPECT_TRUE(weather->RegenFlag() && weather->GewitterFlag()) << "the flags stay set";
    // UnwetterStop after AllesStop still ends the storm program.
    weather->UnwetterStop();
    EXPECT_EQ(storm.Calls().back(), "BeendenProgramm");
}

TEST_F(WeatherThreadTest, TheLoopWatchesRainAfterAnEditorTestAndStopsAndStartsAgain)
{
    ScopedSetting<int> dMin(pmWolkenDauerMin, 10), dMax(pmWolkenDauerMax, 10);
    ScopedLevels m(pmWeissStufenMorgen, {0, 0, 0, 0, 0});
    // Two rounds: the second shows the loop can start again after Stop.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        storm.Clear();
        weather->Start();
        // The room-light editor's test program runs beside the loop.
        weather->MorgenStart(rsoIgnoreLastPhase | rsoInitLicht | rsoTestMode);
        weather->RegenStart();
        // The rain's 10 s end is reached through the weather's sleeps, which move the test clock.
        EXPECT_TRUE(test::ProcessEventsUntil([&] {
            const auto c = storm.Calls();
            return std::find(c.begin(), c.end(), "StopRegen") != c.end();
        })) << "the rain ends at its time";
        weather->WolkenStart();
        weather->Stop();
        EXPECT_FALSE(weather->Running());
        EXPECT_FALSE(weather->WolkenFlag()) << "the loop's end stops the clouds";
    }
}

} // namespace
} // namespace kv
