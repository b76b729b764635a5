#pragma once
// One HID device found by an enumeration: the device object the drivers open, write to and
// receive input reports from. Held by shared pointer: the device list of TUSBJedi holds one
// reference, every driver that opened the device another, so a rescan never frees a device
// a driver still writes to.

#include "hardware/usb/HidBackend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

// A HID report buffer: index 0 is the report ID (always 0), 1..64 the payload; 65 is never sent.
using THIDBuffer = std::array<std::uint8_t, 66>;
// Bytes handed to the device for every write: report ID plus 64 payload bytes.
inline constexpr int coBuffer = 65;

class THidDevice : public std::enable_shared_from_this<THidDevice> {
public:
    // Called on the backend's input thread for every input report of the open device.
    using TDataHandler =
        std::function<void(THidDevice& device, std::uint8_t reportId, const std::uint8_t* data, std::size_t size)>;
    // The controller's data-error notification (set by TUSBJedi), called on the input thread.
    using TReadErrorSink = std::function<void(const std::shared_ptr<THidDevice>& device, int osError)>;

    THidDevice(std::shared_ptr<IHidBackend> backend, HidDeviceInfo info);
    ~THidDevice();
    THidDevice(const THidDevice&) = delete;
    THidDevice& operator=(const THidDevice&) = delete;

    const HidDeviceInfo& Info() const { return info_; }
    int VendorID() const { return info_.VendorID; }
    int ProductID() const { return info_.ProductID; }
    const std::string& SerialNumber() const { return info_.Serial; }
    const std::string& ProductName() const { return info_.Product; }

    bool OpenFile();
    void CloseFile();
    bool IsFileOpen() const;
    // One output report; the number of bytes written, -1 when the device is not open or failed.
    int WriteFile(const std::uint8_t* data, std::size_t size);

    // The backend reported the device removed (unplugged, or the link to it lost). The object
    // stays valid for whoever holds it, but the device is gone for good: drivers see it closed,
    // and a device that comes back gets a new object.
    void MarkRemoved() { removed_.store(true, std::memory_order_release); }
    bool IsRemoved() const { return removed_.load(std::memory_order_acquire); }

    // Installing nullptr waits for a running call, so the old handler's owner may go at once.
    void SetOnData(TDataHandler handler);

    // The controller's unplug and data-error handlers, which every device takes when it is
    // reserved; a driver clears them on the device it opened.
    void ClearOnUnplug();
    bool HasUnplugHandler() const;
    void ClearOnDataError();
    bool HasDataErrorHandler() const;
    void SetReadErrorSink(TReadErrorSink sink);

private:
    void OnReport(std::uint8_t reportId, const std::uint8_t* data, std::size_t size);
    void OnReadError(int osError);

    const std::shared_ptr<IHidBackend> backend_;
    const HidDeviceInfo info_;
    std::atomic<bool> removed_{false};

    mutable std::mutex mutex_; // the connection; held while a new one is opened and set up
    std::shared_ptr<IHidConnection> connection_;

    // The controller's handlers. A lock of its own that is never held while calling out: a read
    // error arrives with the connection's handler lock held, which OpenFile takes under mutex_.
    mutable std::mutex handlersMutex_;
    bool unplugHandler_ = true;
    bool dataErrorHandler_ = true;
    TReadErrorSink readErrorSink_;

    std::recursive_mutex dataMutex_; // held while the data handler runs
    TDataHandler onData_;
};

using THidDevicePtr = std::shared_ptr<THidDevice>;

} // namespace kv
