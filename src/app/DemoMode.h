#pragma once
// The demonstration mode ("korvell --demo"): the program runs a demonstration layout of its own on
// simulated devices inside the program, so the layout comes alive without any hardware.
//
// The demonstration never touches the user's layout or settings: it lives in the folder
// "Korvell-Demo" of the common data folder, which holds its own data, settings and per-user
// folders (the environment points the program's folders there before anything opens a file), and
// it is emptied on every demonstration start. The simulated networked controller answers on
// 127.0.0.2, the simulated Devo and DCC generator are reached through the in-process HID backend;
// the program is handed both directly, so no setting names them.

#include "hardware/usb/HidBackend.h"
#include "lights/LightTypes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

namespace sim {
class ZelnetControllerSim;
class SimHidBus;
class SimDevo;
class SimDccGenerator;
} // namespace sim

// "Korvell-Demo/" in the common data folder the environment names now (before DemoEnvironment).
QString DemoFolder();
// Points the program's folders (common data, settings, per-user data) into aFolder. The single
// program check then counts the demonstration apart from the normal program.
void UseDemoEnvironment(const QString& aFolder);
// Empties aFolder (it must be a demonstration folder: its name is "Korvell-Demo") and creates it
// anew. False, with the reason, when that failed.
bool ResetDemoFolder(const QString& aFolder, QString* aError = nullptr);

// What the simulated devices received since they started.
struct TDemoCounts {
    std::uint64_t ShiftFrames = 0; // shift-bus frames at the controller
    int DevoLatches = 0;           // Devo take-overs of LED values (also of unchanged ones)
    int DevoChanges = 0;           // looks at the Devo that found its LEDs changed (SampleDevo)
    std::size_t DccSwitches = 0;   // accessory outputs switched by the DCC generator
};

// The line the demonstration logs about them ("scripts/demo_check.sh" reads it).
QString DemoCountsText(const TDemoCounts& aCounts);

// The simulated devices of the demonstration: the networked controller on 127.0.0.2 (its own
// thread), and the Devo and DCC generator on an in-process HID bus (served on the backend's input
// thread). Owned by the program, created before the run control and destroyed after it.
class TDemoDevices {
public:
    TDemoDevices();
    ~TDemoDevices();
    TDemoDevices(const TDemoDevices&) = delete;
    TDemoDevices& operator=(const TDemoDevices&) = delete;

    // Starts the simulated controller on a free port. False, with the reason, when it could not.
    bool Start(QString* aError = nullptr);
    void Stop();

    std::string ControllerAddress() const;
    std::uint16_t ControllerPort() const { return port_; }
    // A new HID backend on the simulated bus, for the program's USB gateway.
    std::shared_ptr<IHidBackend> HidBackend() const;

    // Compares the Devo's LEDs with the last look; the program looks a few times a second.
    void SampleDevo();
    TDemoCounts Counts() const;

    sim::ZelnetControllerSim* Controller() const { return controller_.get(); }
    sim::SimDevo& Devo() const { return *devo_; }
    sim::SimDccGenerator& Generator() const { return *generator_; }

private:
    std::unique_ptr<sim::ZelnetControllerSim> controller_;
    std::shared_ptr<sim::SimHidBus> bus_;
    std::shared_ptr<sim::SimDevo> devo_;
    std::shared_ptr<sim::SimDccGenerator> generator_;
    std::shared_ptr<std::atomic<std::uint64_t>> frames_;
    std::uint16_t port_ = 0;
    std::array<TRGB, 240> lastDevo_{};
    int devoChanges_ = 0;
};

} // namespace kv
