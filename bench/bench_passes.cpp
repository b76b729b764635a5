// Time and heap allocations of one computation pass per output system over a full layout.
// Goals: a shift-bus pass over 800 lights at most 20 us, a Devo pass over 240 at most 10 us,
// and no heap allocation in any pass.

#include "BenchLayout.h"
#include "engine/ShiftComputation.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

void RunPasses(benchmark::State& state, kv::TLichtSystem system)
{
    kv::bench::BuildFullLayout();
    kv::ZeitgeberCalculateShiftBuffer(system); // first pass fills the buffer
    std::size_t passes = 0;
    const std::size_t before = kv::test::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kv::ZeitgeberCalculateShiftBuffer(system));
        if (system == kv::lsDCC)
            kv::RunBufferQueue.Clear(); // the DCC thread drains the queue after each pass
        ++passes;
    }
    const std::size_t allocations = kv::test::Allocations() - before;
    state.counters["allocs_per_pass"] = passes ? static_cast<double>(allocations) / static_cast<double>(passes) : 0.0;
    state.counters["lights"] =
        static_cast<double>(system == kv::lsVIZ    ? kv::RunListeLow.Count() + kv::RunListeHigh.Count()
                            : system == kv::lsEasy ? kv::RunListeEasy.Count()
                                                   : kv::RunListeDCC.Count());
    kv::ClearRunLists();
}

void BM_ShiftBusPass(benchmark::State& state) { RunPasses(state, kv::lsVIZ); }
void BM_DevoPass(benchmark::State& state) { RunPasses(state, kv::lsEasy); }
void BM_DccPass(benchmark::State& state) { RunPasses(state, kv::lsDCC); }

} // namespace

BENCHMARK(BM_ShiftBusPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DevoPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DccPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
