// A whole model day at "Test" speed: the clock engine enters night, dawn, day, dusk and night
// again on a settable clock; the weather thread plays each twilight's colour runs on the
// DMX4ALL driver, and the simulated interface on a pseudo-terminal records every channel. The
// levels on the wire, and the pauses between them, are the configured curves.

#include "engine/ClockDoubles.h"
#include "platform/Random.h"
#include "platform/Tick.h"
#include "roomlight/RaumDMX4all.h"
#include "settings/ProgramSettings.h"
#include "sim/dmx4all/Dmx4allSim.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "weather/WetterThread.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;

thread_local int tLastKanal = 0; // the channel the calling colour thread wrote last

// The driver under test; it tells the colour thread's sleep which channel the thread wrote.
class Dmx4allUnderTest : public TRaumDMX4all {
public:
    using TRaumDMX4all::TRaumDMX4all;
    void SetKanal(int aKanal, int aWert) override
    {
        tLastKanal = aKanal;
        TRaumDMX4all::SetKanal(aKanal, aWert);
    }
};

// One written level and the pause after it.
using Point = std::pair<int, int>;

// What a run of five levels over aMsek must look like: each level of every changing step, with
// that step's pause.
std::vector<Point> ConfiguredCurve(const TColourStepValues& aStufen, const std::string& aKurve, double aMsek)
{
    TLauf lauf{};
    std::vector<Point> points;
    if (!StufenToLauf(aStufen, lauf, GetAnteilMatrixProzent(aKurve), aMsek))
        return points;
    for (int k = 1; k <= MaxLauf; ++k) {
        const TStufen s = lauf[static_cast<std::size_t>(k)];
        if (s.Typ == TRichtung::rGleich)
            continue;
        const int step = s.Typ == TRichtung::rRauf ? 1 : -1;
        for (int v = s.VonStufe; v != s.BisStufe + step; v += step)
            points.emplace_back(v, int{s.Pause}); // a copy: the step is packed
    }
    return points;
}

std::vector<int> Distinct(const std::vector<int>& aValues)
{
    std::vector<int> d;
    for (int v : aValues)
        if (d.empty() || d.back() != v)
            d.push_back(v);
    return d;
}

TEST(WeatherDay, ADayAtTestSpeedPutsTheConfiguredCurvesOnTheWire)
{
    test::QtApp();
    test::ClockSettingsGuard clockSettings;
    TestClock clock;
    ScriptedRandom random; // every draw 0: twilights last exactly their computed time
    pmMorgenDauer = pmTagDauer = pmAbendDauer = pmNachtDauer = kMaxFaktor;
    pmRaumTyp = 4;
    const std::array<TColourStepValues, 8> saved{pmWeissStufenMorgen.Get(), pmWeissStufenAbend.Get(),
                                                 pmRotStufenMorgen.Get(),   pmRotStufenAbend.Get(),
                                                 pmBlauStufenMorgen.Get(),  pmBlauStufenAbend.Get()};
    const std::string savedCurve = pmWeissMatrixMorgen.Get();
    pmRaumHatWs = pmRaumHatRt = pmRaumHatBl = true;
    pmRaumWeiss = 1, pmRaumRot = 2, pmRaumBlau = 3;
    pmWeissStufenMorgen.Set({0, 60, 120, 200, 250});
    pmWeissMatrixMorgen.Set("0,0,10,60,40,120,70,200,100,250");
    pmWeissStufenAbend.Set({250, 180, 100, 40, 0});
    pmRotStufenMorgen.Set({0, 100, 40, 40, 30});
    pmRotStufenAbend.Set({30, 80, 160, 60, 0});
    pmBlauStufenMorgen.Set({0, 0, 0, 0, 0});
    pmBlauStufenAbend.Set({0, 0, 50, 100, 150});

    sim::Dmx4allSim sim;
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    Dmx4allUnderTest dmx(sim.SlavePath(), {10, 2000, 2000});
    ASSERT_TRUE(dmx.IsEnabled()) << dmx.Status();

    // Every level a colour thread writes is held until the interface has it, so the wire sees
    // the whole curve; the pause after it is recorded for its channel.
    std::mutex mutex;
    std::map<int, std::vector<Point>> written;
    dmx.SetSleep([&](std::chrono::milliseconds ms) {
        const int k = tLastKanal;
        const int v = dmx.GetKanal(k);
        {
            std::lock_guard lock(mutex);
            written[k].emplace_back(v, static_cast<int>(ms.count()));
        }
        EXPECT_TRUE(sim.WaitUntil([&](const sim::Dmx4allSimState& s) { return s.Channels[k] == v; }, 10s));
    });
    dmx.SetPorts(1, 2, 0, 3, 0, 0, false);
    // The first frame carries the dark channels, so every curve starts on the wire.
    ASSERT_TRUE(sim.WaitUntil([](const sim::Dmx4allSimState& s) { return s.FrameCount >= 1; }, 10s));

    TWeatherLinks links;
    links.DMX = &dmx;
    std::atomic<TTagesphase> phase{tpNichts};
    links.AktuellePhase = [&] { return phase.load(); };
    TWetterThread weather(links);

    test::RecordingDisplay display;
    TClockLinks clockLinks;
    clockLinks.Display = &display;
    clockLinks.Wetter = &weather;
    TClockEngine engine(test::DayFraction(5, 0), kMaxFaktor, {}, clockLinks);
    engine.Begin(clock.Now());
    // The phases the clock entered, as it tells the main window.
    const auto entered = [&] {
        std::vector<int> p;
        for (const std::string& m : display.Messages)
            if (m.rfind("12:", 0) == 0)
                p.push_back(std::stoi(m.substr(3)));
        return p;
    };
    bool wrapped = false;
    std::size_t seen = 0;
    Tick due = clock.Now();
    for (int step = 0; step < 10000 && !(wrapped && engine.NowTime() >= test::ModelMs(5, 0)); ++step) {
        const int before = engine.NowTime();
        // The clock moves only between steps: a colour run never sees time pass while it writes.
        clock.Set(due);
        due = engine.Step(clock.Now());
        wrapped = wrapped || engine.NowTime() < before;
        const std::vector<int> phases = entered();
        if (phases.size() != seen) {
            seen = phases.size();
            phase = static_cast<TTagesphase>(phases.back());
            // A twilight's runs play out before the clock goes on.
            ASSERT_TRUE(test::ProcessEventsUntil([&] { return !dmx.ColourRunPlaying(); }, 60000));
        }
    }
    const std::vector<int> phases = entered();
    EXPECT_EQ(phases, (std::vector<int>{tpNacht, tpMorgen, tpTag, tpAbend, tpNacht}));
    EXPECT_EQ(weather.LastPhase(), rpNacht);

    // Two hours of twilight at 1200x: 6 s.
    const double msek = 6000;
    struct Channel {
        int Kanal;
        TColourStepValues Morgen, Abend;
        std::string Kurve;
    } channels[] = {
        {1, pmWeissStufenMorgen.Get(), pmWeissStufenAbend.Get(), pmWeissMatrixMorgen.Get()},
        {2, pmRotStufenMorgen.Get(), pmRotStufenAbend.Get(), ""},
        {3, pmBlauStufenMorgen.Get(), pmBlauStufenAbend.Get(), ""},
    };
    const sim::Dmx4allSimState wire = sim.State();
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.Kanal);
        std::vector<Point> expected = ConfiguredCurve(c.Morgen, c.Kurve, msek);
        const std::vector<Point> dusk = ConfiguredCurve(c.Abend, "", msek);
        expected.insert(expected.end(), dusk.begin(), dusk.end());
        std::lock_guard lock(mutex);
        EXPECT_EQ(written[c.Kanal], expected);

        std::vector<int> levels, onWire;
        for (const Point& p : expected)
            levels.push_back(p.first);
        for (const sim::Dmx4allSimFrame& f : wire.Frames)
            if (f.Value(c.Kanal) >= 0)
                onWire.push_back(f.Value(c.Kanal));
        EXPECT_EQ(Distinct(onWire), Distinct(levels));
    }

    weather.Stop();
    dmx.Stop();
    pmWeissStufenMorgen.Set(saved[0]);
    pmWeissStufenAbend.Set(saved[1]);
    pmRotStufenMorgen.Set(saved[2]);
    pmRotStufenAbend.Set(saved[3]);
    pmBlauStufenMorgen.Set(saved[4]);
    pmBlauStufenAbend.Set(saved[5]);
    pmWeissMatrixMorgen.Set(savedCurve);
    pmRaumHatWs = pmRaumHatRt = pmRaumHatBl = false;
    pmRaumWeiss = 0, pmRaumRot = 0, pmRaumBlau = 0;
}

} // namespace
} // namespace kv
