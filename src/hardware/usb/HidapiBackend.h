#pragma once
// The real HID devices: hidapi over hidraw, with a libudev monitor for arrival and removal
// (hidapi has no hot-plug). hidraw delivers input reports without a report-ID byte, so every
// report is passed on with report ID 0 and the bytes read as its payload.

#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidInputThread.h"

#include <map>
#include <memory>
#include <mutex>

namespace kv {

class HidapiBackend : public IHidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::shared_ptr<IHidConnection> Open(const std::string& path) override;
    void SetHotplugHandler(HidHotplugHandler handler) override;

    // The time a reader waits for one report before it looks whether it should stop.
    static constexpr int kReadPollMs = 200;

private:
    class Monitor;
    void OnUdevEvent(const std::string& action, const HidDeviceInfo& info);

    std::shared_ptr<HidInputThread> input_;
    std::mutex mutex_;
    HotplugDispatch hotplug_{input_};
    std::map<std::string, HidDeviceInfo> known_; // by path: lets a removal name its device
    std::unique_ptr<Monitor> monitor_;
};

} // namespace kv
