// korvell-sim-zelnet: one simulated networked light controller on loopback, for trying the
// program without hardware. Prints every output pattern it receives.
//
//   korvell-sim-zelnet [address [controller-port [discovery-port]]]
//
// Defaults: 127.0.0.2, 11081, 11080. Korvell then talks to it with "Hardware"/"IPAddr" set to
// the address; bind Korvell's own sockets to 127.0.0.1 or give it another local port, since two
// programs on one PC cannot both own a port on every address.

#include "sim/zelnet/ZelnetControllerSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }
} // namespace

int main(int argc, char** argv)
{
    kv::sim::ZelnetSimConfig config;
    if (argc > 1)
        config.Address = argv[1];
    if (argc > 2)
        config.Port = config.ConfigPort = static_cast<std::uint16_t>(std::atoi(argv[2]));
    if (argc > 3)
        config.DiscoveryPort = static_cast<std::uint16_t>(std::atoi(argv[3]));

    kv::sim::ZelnetControllerSim sim(config);
    sim.SetShiftObserver([](const kv::sim::ZelnetShiftFrame& f) {
        std::string bits;
        const int n = f.Data.size() > 1 ? f.Data[1] : 0;
        for (int out = 1; out <= 8 * n; ++out)
            bits += (f.Data[static_cast<std::size_t>(2 + n - (out - 1) / 8 - 1)] >> ((out - 1) % 8)) & 1 ? '#' : '.';
        std::printf("outputs 1..%d: %s\n", 8 * n, bits.c_str());
        std::fflush(stdout);
    });
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "korvell-sim-zelnet: %s\n", error.c_str());
        return 1;
    }
    std::printf("Simulated light controller at %s, port %u (discovery %u). Ctrl+C ends.\n", config.Address.c_str(),
                config.Port, config.DiscoveryPort);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.Stop();
    const auto state = sim.State();
    std::printf("%llu datagrams received, %d end frames.\n", static_cast<unsigned long long>(state.Received),
                state.ClearFrames);
    return 0;
}
