/*
 * Builds a simulated HID bus, plugs in a Devo and a DCC generator when their serials are set in
 * the options, and serves the bus to clients through a bridge server on a socket. Start and Stop
 * only forward to that server, and the destructor calls Stop. The unplug methods and StatusLine
 * act on the device objects kept in the simulator.
 */
#include "sim/usb/UsbSimulator.h"

#include "hardware/usb/HidBackendFactory.h"

#include <sstream>

namespace kv::sim {

UsbSimulator::UsbSimulator(UsbSimulatorOptions options) : bus_(std::make_shared<SimHidBus>())
{
    if (options.DevoSerial) {
        devo_ = std::make_shared<SimDevo>(*options.DevoSerial, "sim:devo-1");
        devo_->SetAnswerMode(options.DevoAnswers, std::chrono::milliseconds(options.DevoDelayMs));
        bus_->Plug(devo_);
    }
    if (options.GeneratorSerial) {
        generator_ = std::make_shared<SimDccGenerator>(*options.GeneratorSerial, "sim:generator-1");
        bus_->Plug(generator_);
    }
    // An empty SocketPath in the options falls back to DefaultHidBridgeSocket().
    server_ = std::make_unique<HidBridgeServer>(bus_, options.SocketPath.empty() ? DefaultHidBridgeSocket()
                                                                                 : options.SocketPath);
}

UsbSimulator::~UsbSimulator() { Stop(); }

bool UsbSimulator::Start() { return server_->Start(); }
void UsbSimulator::Stop() { server_->Stop(); }
const std::string& UsbSimulator::SocketPath() const { return server_->SocketPath(); }

bool UsbSimulator::UnplugDevo()
{
    // False when the device was never created or the bus no longer finds it under its path.
    if (!devo_ || !bus_->Find(devo_->Info().Path))
        return false;
    bus_->Unplug(devo_->Info().Path);
    return true;
}

bool UsbSimulator::UnplugGenerator()
{
    if (!generator_ || !bus_->Find(generator_->Info().Path))
        return false;
    bus_->Unplug(generator_->Info().Path);
    return true;
}

std::string UsbSimulator::StatusLine() const
{
    std::ostringstream out;
    out << "clients " << server_->Clients();
    if (devo_) {
        int lit = 0;
        // Counts every latched LED whose colour differs from a value-initialised TRGB.
        for (const TRGB& c : devo_->Latched())
            lit += (c == TRGB{}) ? 0 : 1;
        out << " | Devo: " << lit << " LEDs lit, " << devo_->ReceivedCount() << " reports";
    }
    if (generator_) {
        static const char* const kTrack[] = {"?", "stop", "start", "loco stop", "idle"};
        const std::uint8_t t = generator_->TrackState();
        int on = 0;
        for (const auto& e : generator_->AccessoryEvents())
            on += e.On ? 1 : 0;
        // A track state above 4 prints "?", as does 0; for example 2 prints "start".
        out << " | DCC: track " << (t <= 4 ? kTrack[t] : "?") << ", " << generator_->Packets().size() << " packets, "
            << on << " activations, " << generator_->Rejected() << " rejected";
    }
    return out.str();
}

} // namespace kv::sim
