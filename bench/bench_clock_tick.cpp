// Time of one model-clock tick over 50 switching groups with 6 switching times each and 1,100
// lights. Goal: well under 1 ms per tick.
//   BM_ClockTickQuiet       "1x": a tick rarely meets an edge; recompute and scan only.
//   BM_ClockTickDay         "600x": the day runs through in 144 ticks, so the groups switch
//                           often and the switching batches are carried out (as the main
//                           thread would) within the measured time.
//   BM_ClockCommandStep     a group command wakes the clock: the switching step alone.

#include "engine/ClockEngine.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace kv;

constexpr int kGroups = 50;
constexpr int kTimesPerGroup = 6;
constexpr int kLights = 1100;
constexpr int kMin = 60'000;

struct SilentDisplay : IClockDisplay {
    void ShowTime(int) override {}
    void ShowPhase(TTagesphase, int) override {}
    void ShowSpeed(int) override {}
    void SetFaktorZeit(int) override {}
    void UhrSetTime(std::uint32_t, std::uint32_t) override {}
    void GroupSwitched(const std::string&, bool) override {}
};

// Switches at once, as the main thread's queue worker does.
struct ImmediateSwitcher : ILightSwitcher {
    std::size_t Switched = 0;
    void Switch(TSwitchBatch a) override
    {
        Switched += a.On.size() + a.Off.size();
        SyncLichtOnOffListe(a);
    }
};

std::vector<TGroupRow> Groups()
{
    std::vector<TGroupRow> rows;
    for (int g = 0; g < kGroups; ++g) {
        TGroupRow z;
        z.Nummer = 3 + g;
        z.Beschreibung = "Gruppe " + std::to_string(z.Nummer);
        z.Wetter = g % 5 == 0 ? 1 : 0;
        for (int k = 0; k < kTimesPerGroup; ++k) {
            const int ein = ((g * 37 + k * 240) % 1440) * kMin;
            z.Zeiten.push_back({ein, (ein + 90 * kMin) % (1440 * kMin)});
        }
        rows.push_back(std::move(z));
    }
    return rows;
}

void BuildLights()
{
    ClearRunLists();
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    for (int i = 0; i < kLights; ++i) {
        auto l = std::make_unique<TLicht>();
        l->System = lsVIZ;
        l->SetConfig(i % 7 == 0 ? kGasLampType : 0, 3 + i % kGroups, static_cast<std::uint16_t>(1 + (i / 40) % 20),
                     static_cast<std::uint16_t>(1 + i % 40), 20);
        l->Aktiv = true;
        RunListeLow.Add(std::move(l));
    }
}

struct Setup {
    SilentDisplay display;
    ImmediateSwitcher switcher;
    std::unique_ptr<TClockEngine> engine;
    Tick now = 100'000'000;

    explicit Setup(int faktor)
    {
        BuildLights();
        pmMorgenDauer = faktor;
        pmTagDauer = faktor;
        pmAbendDauer = faktor;
        pmNachtDauer = faktor;
        pmGasGlimm = 0; // no hold: every iteration is a full tick
        TClockLinks links;
        links.Display = &display;
        links.Switcher = &switcher;
        engine = std::make_unique<TClockEngine>(0.5, faktor, Groups(), links);
        engine->Begin(now);
    }
    ~Setup() { ClearRunLists(); }

    void NextTick()
    {
        now = engine->NextDue();
        benchmark::DoNotOptimize(engine->Step(now));
    }
};

void Report(benchmark::State& state, const Setup& a, std::size_t allocsBefore)
{
    state.counters["lights_switched_per_tick"] =
        benchmark::Counter(static_cast<double>(a.switcher.Switched), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(kv::test::Allocations() - allocsBefore),
                                                           benchmark::Counter::kAvgIterations);
}

void BM_ClockTickQuiet(benchmark::State& state)
{
    Setup a(0);
    a.NextTick();
    const std::size_t allocsBefore = kv::test::Allocations();
    a.switcher.Switched = 0;
    for (auto _ : state)
        a.NextTick();
    Report(state, a, allocsBefore);
}

void BM_ClockTickDay(benchmark::State& state)
{
    Setup a(11);
    a.NextTick();
    const std::size_t allocsBefore = kv::test::Allocations();
    a.switcher.Switched = 0;
    for (auto _ : state)
        a.NextTick();
    Report(state, a, allocsBefore);
}

void BM_ClockCommandStep(benchmark::State& state)
{
    Setup a(0);
    a.NextTick();
    int n = 0;
    const Tick early = a.engine->NextDue() - 1; // woken long before the next tick
    const std::size_t allocsBefore = kv::test::Allocations();
    a.switcher.Switched = 0;
    for (auto _ : state) {
        a.engine->SetSchaltgruppeAktiv(3 + n % kGroups, (n / kGroups) % 2 == 0);
        ++n;
        benchmark::DoNotOptimize(a.engine->Step(early));
    }
    Report(state, a, allocsBefore);
}

} // namespace

BENCHMARK(BM_ClockTickQuiet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClockTickDay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClockCommandStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
