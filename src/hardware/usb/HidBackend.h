#pragma once
// The one interface between the USB drivers and the HID devices of the machine.
//
// A backend enumerates HID devices, opens one by its path and writes output reports to it.
// Input reports of every connection a backend opened are delivered on one input thread of that
// backend, one report at a time; arrival and removal of devices are reported on that thread too.
// Backends: hidapi over hidraw (real devices), an in-process simulator (tests) and a bridge to
// korvell-sim over a Unix socket (the whole program against simulated devices).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct HidDeviceInfo {
    std::uint16_t VendorID = 0;
    std::uint16_t ProductID = 0;
    std::string Serial;  // as the device reports it, possibly empty
    std::string Product; // product name, possibly empty
    std::string Path;    // identifies the device for Open; unique among the present devices
    friend bool operator==(const HidDeviceInfo&, const HidDeviceInfo&) = default;
};

// One input report: its report ID (0 for devices without numbered reports) and the payload
// that follows the ID.
using HidInputHandler = std::function<void(std::uint8_t reportId, const std::uint8_t* data, std::size_t size)>;
// A read from the device failed with this operating-system error code; no more reports follow.
using HidReadErrorHandler = std::function<void(int osError)>;
// A device arrived (true) or was removed (false). A backend that loses its link to the devices
// reports each of them removed, and those it finds on a new link as arrived.
using HidHotplugHandler = std::function<void(const HidDeviceInfo& info, bool arrived)>;

// An open device. Write may be called from any thread; Close ends delivery: once Close or a
// handler change returned, the previous handler is no longer running and will not be called.
class IHidConnection {
public:
    virtual ~IHidConnection() = default;
    // Writes one output report (report ID first). Returns the number of bytes written, -1 on failure.
    virtual int Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual void SetInputHandler(HidInputHandler handler) = 0;
    virtual void SetReadErrorHandler(HidReadErrorHandler handler) = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
};

class IHidBackend {
public:
    virtual ~IHidBackend() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // nullptr when the device is not present or cannot be opened.
    virtual std::shared_ptr<IHidConnection> Open(const std::string& path) = 0;
    // Called on the backend's input thread; nullptr removes it (and waits for a running call).
    virtual void SetHotplugHandler(HidHotplugHandler handler) = 0;
};

} // namespace kv
