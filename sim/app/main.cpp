// korvell-sim: the hardware Korvell drives, simulated, for tests and for a demonstration without
// hardware. It serves the simulated Devo RGB interface and USB DCC generator on the HID bridge
// socket; start Korvell with KORVELL_HID_BRIDGE=<socket> (or =1 for the default socket). The
// simulated DMX4ALL room-light interface sits on a pseudo-terminal whose path it prints; give
// that path as the room light's serial port. The simulated HSI-88 push-button interface sits on
// another pseudo-terminal; give its path as the HSI-88 port. SIGUSR1 pulls the Devo out, SIGUSR2
// the generator (as unplugging them while Korvell runs).

#include "sim/dmx4all/Dmx4allSim.h"
#include "sim/hsi88/Hsi88Sim.h"
#include "sim/usb/UsbSimulator.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <system_error>

namespace {

void Usage()
{
    std::cout
        << "usage: korvell-sim [--socket PATH] [--devo SERIAL | --no-devo] [--generator SERIAL | --no-generator]\n"
           "                   [--devo-answers immediate|slow|mute|late] [--devo-delay MS] [--status SECONDS]\n"
           "                   [--no-dmx4all | --dmx4all-baud 38400|19200] [--no-hsi88]\n"
           "SIGUSR1 unplugs the Devo, SIGUSR2 the generator.\n";
}

} // namespace

int main(int argc, char** argv)
{
    kv::sim::UsbSimulatorOptions options;
    kv::sim::Dmx4allSimConfig dmxConfig;
    bool dmx4all = true;
    bool hsi88 = true;
    int statusSeconds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                // Safe: the options are read before any thread starts.
                std::exit(2); // NOLINT(concurrency-mt-unsafe)
            }
            return argv[++i];
        };
        if (a == "--socket")
            options.SocketPath = next();
        else if (a == "--devo")
            options.DevoSerial = next();
        else if (a == "--no-devo")
            options.DevoSerial.reset();
        else if (a == "--generator")
            options.GeneratorSerial = next();
        else if (a == "--no-generator")
            options.GeneratorSerial.reset();
        else if (a == "--devo-answers") {
            const std::string m = next();
            if (m == "immediate")
                options.DevoAnswers = kv::sim::AnswerMode::Immediate;
            else if (m == "slow")
                options.DevoAnswers = kv::sim::AnswerMode::Slow;
            else if (m == "mute")
                options.DevoAnswers = kv::sim::AnswerMode::Mute;
            else if (m == "late")
                options.DevoAnswers = kv::sim::AnswerMode::Late;
            else {
                Usage();
                return 2;
            }
        } else if (a == "--devo-delay")
            options.DevoDelayMs = std::atoi(next().c_str());
        else if (a == "--no-dmx4all")
            dmx4all = false;
        else if (a == "--no-hsi88")
            hsi88 = false;
        else if (a == "--dmx4all-baud")
            dmxConfig.OnlyBaud = std::atoi(next().c_str());
        else if (a == "--status")
            statusSeconds = std::atoi(next().c_str());
        else {
            Usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    // SIGINT and SIGTERM end the simulator; they are taken synchronously below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kv::sim::UsbSimulator usb(options);
    if (!usb.Start()) {
        std::cerr << "korvell-sim: cannot listen on " << usb.SocketPath() << ": "
                  << std::generic_category().message(errno) << "\n";
        return 1;
    }
    std::cout << "korvell-sim: HID bridge on " << usb.SocketPath() << std::endl;

    kv::sim::Dmx4allSim dmx(dmxConfig);
    if (dmx4all) {
        std::string error;
        if (!dmx.Start(&error)) {
            std::cerr << "korvell-sim: no DMX4ALL interface: " << error << "\n";
            usb.Stop();
            return 1;
        }
        std::cout << "korvell-sim: DMX4ALL on " << dmx.SlavePath() << std::endl;
    }
    kv::sim::Hsi88Sim hsi;
    if (hsi88) {
        std::string error;
        if (!hsi.Start(&error)) {
            std::cerr << "korvell-sim: no HSI-88 interface: " << error << "\n";
            dmx.Stop();
            usb.Stop();
            return 1;
        }
        std::cout << "korvell-sim: HSI-88 on " << hsi.SlavePath() << std::endl;
    }

    for (;;) {
        timespec timeout{statusSeconds > 0 ? statusSeconds : 3600, 0};
        const int sig = sigtimedwait(&signals, nullptr, &timeout);
        if (sig == SIGINT || sig == SIGTERM)
            break;
        if (sig == SIGUSR1 || sig == SIGUSR2) {
            const bool devo = sig == SIGUSR1;
            const bool pulled = devo ? usb.UnplugDevo() : usb.UnplugGenerator();
            std::cout << "korvell-sim: " << (devo ? "Devo" : "generator") << (pulled ? " unplugged" : " not plugged")
                      << std::endl;
            continue;
        }
        if (statusSeconds > 0) {
            std::cout << "korvell-sim: " << usb.StatusLine() << std::endl;
            if (dmx.Running())
                std::cout << "korvell-sim: DMX4ALL " << dmx.FrameCount() << " frames, channels 1-4: " << dmx.Channel(1)
                          << " " << dmx.Channel(2) << " " << dmx.Channel(3) << " " << dmx.Channel(4) << std::endl;
        }
    }
    hsi.Stop();
    dmx.Stop();
    usb.Stop();
    std::cout << "korvell-sim: stopped" << std::endl;
    return 0;
}
