#pragma once
// Shared pieces of the USB tests: a rig of simulated bus, in-process backend and gateway, a
// recorder of a wiring test's pauses, and the 65-byte reports the simulators record. The gateway's
// notifications are queued to the main thread (tests wait for them with ProcessEventsUntil) and
// its messages go to the user prompt (ScriptedUserPrompt records them).

#include "hardware/usb/USBJedi.h"
#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::test {

struct UsbRig {
    UsbRig()
    {
        QtApp();
        bus = std::make_shared<sim::SimHidBus>();
        backend = std::make_shared<sim::SimHidBackend>(bus);
    }
    // Creates the gateway (one enumeration) after the devices of the test were plugged.
    TUSBJedi& Gateway()
    {
        if (!usb)
            usb = std::make_unique<TUSBJedi>(backend);
        return *usb;
    }
    std::shared_ptr<sim::SimHidBus> bus;
    std::shared_ptr<sim::SimHidBackend> backend;
    std::unique_ptr<TUSBJedi> usb;
};

// Stands in for the pauses of a wiring test: each pause is recorded (in ms) instead of waited for,
// and the test goes on at once. The pauses come from the output thread.
class RecordedWaits {
public:
    std::function<bool(std::chrono::milliseconds)> Hook()
    {
        return [this](std::chrono::milliseconds aPause) {
            std::lock_guard lock(mutex_);
            waits_.push_back(static_cast<int>(aPause.count()));
            return true;
        };
    }
    std::vector<int> Waits() const
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> waits_;
};

// A 65-byte report as the simulators record it: the given bytes from offset aAt on, the rest 0.
using Report = std::vector<std::uint8_t>;
inline Report R(std::initializer_list<std::uint8_t> aBytes, std::size_t aAt = 1)
{
    Report r(65, 0);
    std::copy(aBytes.begin(), aBytes.end(), r.begin() + static_cast<std::ptrdiff_t>(aAt));
    return r;
}

// Bytes 0..64 of a report as a vector, for comparisons with what a simulator received.
inline std::vector<std::uint8_t> Bytes65(const THIDBuffer& b)
{
    return std::vector<std::uint8_t>(b.begin(), b.begin() + 65);
}

} // namespace kv::test
