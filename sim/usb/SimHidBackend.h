#pragma once
// The in-process simulator backend for unit tests: the drivers see the devices of a SimHidBus as
// if they were real, with input reports and hot-plug events on the backend's own input thread.

#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidInputThread.h"
#include "sim/usb/SimHidBus.h"

#include <memory>
#include <mutex>

namespace kv::sim {

class SimHidBackend : public IHidBackend {
public:
    explicit SimHidBackend(std::shared_ptr<SimHidBus> bus);
    ~SimHidBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::shared_ptr<IHidConnection> Open(const std::string& path) override;
    void SetHotplugHandler(HidHotplugHandler handler) override;

    // Waits until every report and event posted so far has been delivered.
    void Settle();
    // Number of Enumerate calls, for tests of rescans.
    int Enumerations() const;

private:
    const std::shared_ptr<SimHidBus> bus_;
    std::shared_ptr<HidInputThread> input_;
    mutable std::mutex mutex_;
    HotplugDispatch hotplug_{input_};
    int listenerId_ = 0;
    int enumerations_ = 0;
};

} // namespace kv::sim
