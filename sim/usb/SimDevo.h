#pragma once
// The simulated Devo RGB interface: 240 LEDs in 12 blocks of 20. Block and single-LED commands
// fill a pending buffer; the take-over command (or a block sent with "shift") latches it, which
// is what the LEDs show. It answers the version, serial and tone queries and acknowledges every
// other command.

#include "lights/LightTypes.h"
#include "sim/usb/SimHidDevice.h"

#include <array>
#include <optional>

namespace kv::sim {

class SimDevo : public SimHidDevice {
public:
    static constexpr int kLeds = 240;
    using Colours = std::array<TRGB, kLeds>; // LED n at index n - 1

    // serial: as reported to the enumeration and in the serial answer (e.g. "42-0001").
    explicit SimDevo(std::string serial = "42-0001", std::string path = "sim:devo-1");

    void SetVersion(std::uint8_t hi, std::uint8_t lo);
    void SetSerialBytes(std::uint8_t hi, std::uint8_t lo);
    void SetTones(const std::array<TTone, 3>& tones);

    Colours Latched() const;
    Colours Pending() const;
    std::optional<std::uint8_t> Mode() const; // last mode set, if any
    int Resets() const;
    std::vector<std::uint8_t> ResetRandomBytes() const;
    int Latches() const;

protected:
    void HandleReport(const std::uint8_t* data, std::size_t size) override;

private:
    Colours pending_{};
    Colours latched_{};
    std::optional<std::uint8_t> mode_;
    int resets_ = 0;
    int latches_ = 0;
    std::vector<std::uint8_t> resetBytes_;
    std::uint8_t versionHi_ = 1, versionLo_ = 7;
    std::uint8_t serialHi_ = 0, serialLo_ = 1;
    std::array<TTone, 3> tones_{TTone{120, 110, 40}, TTone{150, 140, 50}, TTone{200, 180, 30}};
};

} // namespace kv::sim
