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

constexpr int kGruppen = 50;
constexpr int kZeitenProGruppe = 6;
constexpr int kLichter = 1100;
constexpr int kMin = 60'000;

struct StilleAnzeige : IZeitgeberAnzeige {
    void ZeitAnzeigen(int) override {}
    void PhaseAnzeigen(TTagesphase, int) override {}
    void SpeedAnzeigen(int) override {}
    void FaktorZeitSetzen(int) override {}
    void UhrSetTime(std::uint32_t, std::uint32_t) override {}
    void GruppeGeschaltet(const std::string&, bool) override {}
};

// Switches at once, as the main thread's queue worker does.
struct SofortSchalter : ILichtSchalter {
    std::size_t Geschaltet = 0;
    void Schalten(TSchaltAuftrag a) override
    {
        Geschaltet += a.On.size() + a.Off.size();
        SyncLichtOnOffListe(a);
    }
};

std::vector<TGruppenZeile> Gruppen()
{
    std::vector<TGruppenZeile> rows;
    for (int g = 0; g < kGruppen; ++g) {
        TGruppenZeile z;
        z.Nummer = 3 + g;
        z.Beschreibung = "Gruppe " + std::to_string(z.Nummer);
        z.Wetter = g % 5 == 0 ? 1 : 0;
        for (int k = 0; k < kZeitenProGruppe; ++k) {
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
    for (int i = 0; i < kLichter; ++i) {
        auto l = std::make_unique<TLicht>();
        l->System = lsVIZ;
        l->SetConfig(i % 7 == 0 ? kTypGaslaterne : 0, 3 + i % kGruppen, static_cast<std::uint16_t>(1 + (i / 40) % 20),
                     static_cast<std::uint16_t>(1 + i % 40), 20);
        l->Aktiv = true;
        RunListeLow.Add(std::move(l));
    }
}

struct Aufbau {
    StilleAnzeige anzeige;
    SofortSchalter schalter;
    std::unique_ptr<TZeitgeberKern> kern;
    Tick now = 100'000'000;

    explicit Aufbau(int faktor)
    {
        BuildLights();
        pmMorgenDauer = faktor;
        pmTagDauer = faktor;
        pmAbendDauer = faktor;
        pmNachtDauer = faktor;
        pmGasGlimm = 0; // no hold: every iteration is a full tick
        TZeitgeberAnschluesse an;
        an.Anzeige = &anzeige;
        an.Schalter = &schalter;
        kern = std::make_unique<TZeitgeberKern>(0.5, faktor, Gruppen(), an);
        kern->Begin(now);
    }
    ~Aufbau() { ClearRunLists(); }

    void NaechsterTick()
    {
        now = kern->NextDue();
        benchmark::DoNotOptimize(kern->Step(now));
    }
};

void Report(benchmark::State& state, const Aufbau& a, std::size_t vorher)
{
    state.counters["lights_switched_per_tick"] =
        benchmark::Counter(static_cast<double>(a.schalter.Geschaltet), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(kv::test::Allocations() - vorher), benchmark::Counter::kAvgIterations);
}

void BM_ClockTickQuiet(benchmark::State& state)
{
    Aufbau a(0);
    a.NaechsterTick();
    const std::size_t vorher = kv::test::Allocations();
    a.schalter.Geschaltet = 0;
    for (auto _ : state)
        a.NaechsterTick();
    Report(state, a, vorher);
}

void BM_ClockTickDay(benchmark::State& state)
{
    Aufbau a(11);
    a.NaechsterTick();
    const std::size_t vorher = kv::test::Allocations();
    a.schalter.Geschaltet = 0;
    for (auto _ : state)
        a.NaechsterTick();
    Report(state, a, vorher);
}

void BM_ClockCommandStep(benchmark::State& state)
{
    Aufbau a(0);
    a.NaechsterTick();
    int n = 0;
    const Tick frueh = a.kern->NextDue() - 1; // woken long before the next tick
    const std::size_t vorher = kv::test::Allocations();
    a.schalter.Geschaltet = 0;
    for (auto _ : state) {
        a.kern->SetSchaltgruppeAktiv(3 + n % kGruppen, (n / kGruppen) % 2 == 0);
        ++n;
        benchmark::DoNotOptimize(a.kern->Step(frueh));
    }
    Report(state, a, vorher);
}

} // namespace

BENCHMARK(BM_ClockTickQuiet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClockTickDay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClockCommandStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
