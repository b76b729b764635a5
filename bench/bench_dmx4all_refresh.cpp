// The refresh rate the DMX4ALL driver reaches: one channel write, its frame, and the wait for
// the frame's acknowledgement, against the simulated interface on a pseudo-terminal. A pseudo-
// terminal does not pace the bytes at the line's baud rate, so this is the driver's own rate
// (thread hand-off, frame, write, answer); on a real line at 38400 baud each byte adds 0.26 ms.
// Arguments: the number of channels in the frame (3: the standard layout; 512: every channel).

#include "roomlight/RaumDMX4all.h"
#include "sim/dmx4all/Dmx4allSim.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "bench-dmx4all";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

void BM_Dmx4allFramePerWrite(benchmark::State& state)
{
    App();
    kv::sim::Dmx4allSim sim;
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    kv::TRaumDMX4all d(sim.SlavePath(), {10, 500, 50});
    if (!d.IsEnabled()) {
        state.SkipWithError("the driver did not find the simulated interface");
        return;
    }
    // Counts finished frames: the monitor is updated after each frame's wait.
    auto done = std::make_shared<std::atomic<std::uint64_t>>(0);
    d.SetMonitorSink([done](const kv::TBlock&) {
        done->fetch_add(1);
        done->notify_all();
    });
    const int channels = static_cast<int>(state.range(0));
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    d.SetKanal(channels, 0); // widens the range to the size asked for
    const auto waitFor = [&](std::uint64_t aCount) {
        for (std::uint64_t now = done->load(); now < aCount; now = done->load())
            done->wait(now);
    };
    waitFor(1);

    int value = 0;
    for (auto _ : state) {
        // The driver is idle here: the write makes exactly one frame.
        const std::uint64_t before = done->load();
        d.SetKanal(1, ++value & 0xFF);
        waitFor(before + 1);
    }
    d.Stop(); // joined: the counts are final
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["acknowledged"] =
        d.FramesSent() > 0 ? static_cast<double>(d.FramesAcknowledged()) / static_cast<double>(d.FramesSent()) : 0;
    state.counters["frame_bytes"] = 4 + channels;
    sim.Stop();
}
BENCHMARK(BM_Dmx4allFramePerWrite)->Arg(3)->Arg(512)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
