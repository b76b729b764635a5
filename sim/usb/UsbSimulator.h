#pragma once
// The USB part of korvell-sim in one object: a simulated Devo and a simulated DCC generator
// plugged into a bus, served on the HID bridge socket that Korvell connects to when
// KORVELL_HID_BRIDGE is set.

#include "sim/usb/HidBridgeServer.h"
#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBus.h"

#include <memory>
#include <optional>
#include <string>

namespace kv::sim {

struct UsbSimulatorOptions {
    std::string SocketPath;                                 // empty: the default bridge socket
    std::optional<std::string> DevoSerial = "42-0001";      // nullopt: no Devo plugged
    std::optional<std::string> GeneratorSerial = "17-0001"; // nullopt: no generator plugged
    AnswerMode DevoAnswers = AnswerMode::Immediate;
    int DevoDelayMs = 0; // for AnswerMode::Slow
};

class UsbSimulator {
public:
    explicit UsbSimulator(UsbSimulatorOptions options);
    ~UsbSimulator();

    bool Start();
    void Stop();
    const std::string& SocketPath() const;

    std::shared_ptr<SimHidBus> Bus() const { return bus_; }
    std::shared_ptr<SimDevo> Devo() const { return devo_; }
    std::shared_ptr<SimDccGenerator> Generator() const { return generator_; }
    // Pulls the Devo or the generator out: every client gets the removal and its handles to the
    // device fail from then on. False when that device is not plugged.
    bool UnplugDevo();
    bool UnplugGenerator();
    // One line on what the devices hold: lit LEDs, active decoder outputs, track state.
    std::string StatusLine() const;

private:
    std::shared_ptr<SimHidBus> bus_;
    std::shared_ptr<SimDevo> devo_;
    std::shared_ptr<SimDccGenerator> generator_;
    std::unique_ptr<HidBridgeServer> server_;
};

} // namespace kv::sim
