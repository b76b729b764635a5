// The room light on the networked controller's DMX line, on loopback: each iteration writes a
// channel and waits until the simulated controller shows the value. Iterations per second is
// the refresh rate the room light reaches when every value must arrive before the next.

#include "hardware/zelnet/ControllerSocket.h"
#include "platform/SinglePass.h"
#include "roomlight/RaumDMXLDT.h"
#include "settings/ProgramSettings.h"
#include "sim/zelnet/ZelnetControllerSim.h"
#include "support/Loopback.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace kv;

namespace {

void BM_DmxRefreshOverUdp(benchmark::State& state)
{
    const std::uint16_t port = test::FreeUdpPort();
    sim::ZelnetSimConfig c;
    c.Port = c.ConfigPort = port;
    c.DiscoveryPort = test::FreeUdpPort();
    c.BroadcastAddress.clear();
    c.MaxRecords = 100;
    sim::ZelnetControllerSim controller{c};
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
    std::string error;
    if (!controller.Start(&error) || !socket.Open(port, "127.0.0.1", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    socket.SetRemote("127.0.0.2", port);
    TRaumDMXLDT dmx(
        socket, gate, [](const std::string&, int) { return true; }, std::chrono::milliseconds(0));
    dmx.SetPorts(1, 2, 0, 3, 0, 0, false);
    dmx.Start();
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) % 256;
        dmx.SetKanal(2, value);
        const bool arrived = controller.WaitUntil([&](const sim::ZelnetSimState& s) { return s.Dmx[2] == value; },
                                                  std::chrono::seconds(1));
        if (!arrived) {
            state.SkipWithError("a value did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    dmx.Stop();
}
BENCHMARK(BM_DmxRefreshOverUdp)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
