// The shift bus on loopback: the real output thread computes the full layout and sends to the
// simulated controller.
//   BM_SwitchToWire: time from a light's SetOn on the main thread to the arrival, at the
//     controller, of the datagram that carries its bit. Goal: median 2 ms, 99th percentile 5 ms.
//   BM_ShiftThreadCpu: the output thread's share of one core while the full layout runs with
//     its effects, alone (mode:0) and with 40 lights switched every 5 ms on the main thread
//     (mode:1). Goal: under 5 %. For comparison mode:2 computes the same layout without sending.

#include "BenchLayout.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/Shifter.h"
#include "lights/RunList.h"
#include "sim/zelnet/ZelnetControllerSim.h"
#include "support/Loopback.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace kv;
using Clock = std::chrono::steady_clock;

namespace {

// The full layout, the simulated controller on 127.0.0.2 and the running output thread.
struct Rig {
    std::uint16_t port = test::FreeUdpPort();
    sim::ZelnetControllerSim controller{[this] {
        sim::ZelnetSimConfig c;
        c.Port = c.ConfigPort = port;
        c.DiscoveryPort = test::FreeUdpPort();
        c.BroadcastAddress.clear();
        c.MaxRecords = 1000;
        return c;
    }()};
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
    TShifter shifter{socket, gate};
    std::vector<TLicht*> viz;

    Rig()
    {
        bench::BuildFullLayout();
        RunListeLow.ForEach([this](TLicht& l) {
            if (l.System == lsVIZ)
                viz.push_back(&l);
        });
        std::string error;
        if (!controller.Start(&error) || !socket.Open(port, "127.0.0.1", &error))
            throw std::runtime_error(error);
        socket.SetRemote("127.0.0.2", port);
        shifter.Create();
    }
    ~Rig()
    {
        shifter.Stop();
        controller.Stop();
        ClearRunLists();
    }
};

bool Bit(const std::vector<std::uint8_t>& frame, std::uint32_t out)
{
    if (frame.size() < 2 || out == 0 || out > 8u * frame[1])
        return false;
    const std::size_t g = (out - 1) / 8 + 1;
    return (frame[2 + frame[1] - g] >> ((out - 1) % 8)) & 1;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_SwitchToWire(benchmark::State& state)
{
    Rig rig;
    // A plain lamp (type 0): its output follows SetOn at the next pass, so what is measured is
    // the path to the wire, not an effect's own start-up.
    TLicht* lamp = *std::find_if(rig.viz.begin(), rig.viz.end(), [](TLicht* l) { return l->Typ == 0; });
    const std::uint32_t pos = lamp->ShiftPos;
    lamp->SetOff();

    std::mutex m;
    std::condition_variable cv;
    bool want = false, seen = false;
    Clock::time_point arrived;
    rig.controller.SetShiftObserver([&](const sim::ZelnetShiftFrame& f) {
        std::lock_guard lock(m);
        if (!seen && Bit(f.Data, pos) == want) {
            seen = true;
            arrived = f.At;
            cv.notify_all();
        }
    });
    auto waitSeen = [&] {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(2), [&] { return seen; });
    };

    std::mt19937 chance(42);
    std::uniform_int_distribution<int> phase(0, 2000); // microseconds: land anywhere in the cycle
    std::vector<double> latencies;
    for (auto _ : state) {
        {
            std::lock_guard lock(m);
            want = false;
            seen = false;
        }
        lamp->SetOff();
        waitSeen();
        std::this_thread::sleep_for(std::chrono::microseconds(phase(chance)));
        Clock::time_point switched;
        {
            std::lock_guard lock(m);
            want = true;
            seen = false;
            switched = Clock::now();
        }
        lamp->SetOn();
        if (!waitSeen()) {
            state.SkipWithError("the controller never saw the bit");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(arrived - switched).count();
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    rig.controller.SetShiftObserver({});
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}

void BM_ShiftThreadCpu(benchmark::State& state)
{
    const bool switching = state.range(0) == 1;
    Rig rig;
    if (state.range(0) == 2) // for comparison: compute only, send nothing
        rig.socket.SetRemote("", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settle after the first frame
    double share = 0;
    std::uint64_t frames = 0, passes = 0;
    for (auto _ : state) {
        const auto cpu0 = rig.shifter.ThreadCpuTime();
        const auto wall0 = Clock::now();
        const std::uint64_t frames0 = rig.shifter.FramesSent();
        const std::uint64_t passes0 = rig.shifter.Passes();
        std::size_t next = 0;
        while (Clock::now() - wall0 < std::chrono::seconds(2)) {
            if (switching) // 40 lights switch every 5 ms, on the main thread
                for (int i = 0; i < 40; ++i, next = (next + 7) % rig.viz.size()) {
                    TLicht* l = rig.viz[next];
                    l->GetOn() ? l->SetOff() : l->SetOn();
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double cpu = std::chrono::duration<double>(rig.shifter.ThreadCpuTime() - cpu0).count();
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        share = 100.0 * cpu / wall;
        frames = rig.shifter.FramesSent() - frames0;
        passes = rig.shifter.Passes() - passes0;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_share_pct"] = share;
    state.counters["frames_per_s"] = static_cast<double>(frames) / 2.0;
    state.counters["passes_per_s"] = static_cast<double>(passes) / 2.0;
    state.counters["outputs"] = static_cast<double>(ShiftBusOutputs());
}

} // namespace

BENCHMARK(BM_SwitchToWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_ShiftThreadCpu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("mode")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the controller socket's receive side needs one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
