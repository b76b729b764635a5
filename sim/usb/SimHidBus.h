#pragma once
// The set of simulated HID devices "plugged into" the machine. Both the in-process backend
// (unit tests) and the bridge server (korvell-sim) present it to the drivers.

#include "sim/usb/SimHidDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::sim {

class SimHidBus {
public:
    using Listener = std::function<void(const HidDeviceInfo& info, bool arrived)>;

    // Adds a device and announces its arrival.
    void Plug(std::shared_ptr<SimHidDevice> device);
    // Removes the device with this path (its connections fail from now on) and announces it.
    void Unplug(const std::string& path);

    std::vector<HidDeviceInfo> Devices() const;
    std::shared_ptr<SimHidDevice> Find(const std::string& path) const;

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void Announce(const HidDeviceInfo& info, bool arrived);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimHidDevice>> devices_;
    std::mutex listenerMutex_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
};

} // namespace kv::sim
