#pragma once
// TUSBJedi: the program's one gateway to USB HID devices.
//
// It lives on the main thread: enumeration, open and close, the device lists and all
// notifications happen there. WriteDevice, CloseDevice and IsOpenDevice keep no state of their
// own and may be called from any thread. Input reports never pass through here: a driver
// installs its handler on the device it opened and gets them on the backend's input thread.

#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidDevice.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kv {

// Vendor ID of all the maker's devices, their product IDs and names (index 1..3; 0 unused).
inline constexpr int UnsereVID = 0x16D0;
inline constexpr std::array<int, 4> UnserePIDs = {0, 0x0803, 0x0804, 0x0B9E};
inline constexpr std::array<const char*, 4> UnserePIDNamen = {"", "RF-Sensor", "Korvell Devo", "USB-Generator"};

using THidArrivalInfo = std::function<void(const THidDevicePtr& aDevice, int aVID, int aPID)>;
using THidRemovalInfo = std::function<void(const THidDevicePtr& aDevice, int aVID, int aPID)>;

// "<name> wurde entfernt. Bitte <name> einstecken und System neu starten."
QString UnplugMessage(int aPID);
// "USB Lesefehler: <system text> (<code in hex>)"
QString ReadErrorMessage(int osError);

class TUSBJedi : public QObject {
    Q_OBJECT
public:
    // Runs one enumeration at once, so DeviceList is filled when the constructor returns
    // (SerialList only by ScanDevices).
    explicit TUSBJedi(std::shared_ptr<IHidBackend> backend, QObject* aOwner = nullptr);
    ~TUSBJedi() override;

    // Enumerates again; true when at least one HID device (of any vendor) was found.
    bool ScanDevices();
    // The first listed device with these IDs (and this serial number unless aSerial is empty)
    // that opens; nullptr when there is none.
    THidDevicePtr OpenDevice(int aVID, int aPID, const std::string& aSerial);

    static void CloseDevice(const THidDevicePtr& aDevice);
    // A device counts as open once a device object was obtained, until it is reported removed.
    static bool IsOpenDevice(const THidDevicePtr& aDevice) { return aDevice != nullptr && !aDevice->IsRemoved(); }
    // Writes bytes 0..64 of aBuffer as one output report whatever aToWrite says; true when all
    // 65 bytes were written. A nil device writes nothing.
    static bool WriteDevice(const THidDevicePtr& aDevice, const THIDBuffer& aBuffer, int aToWrite);

    std::vector<THidDevicePtr> DeviceList() const;
    QStringList SerialList() const;

    // Installed by the hardware start and removed (nullptr) before the gateway is freed.
    void SetOnHidArrivalInfo(THidArrivalInfo handler) { FGetHidArrivalInfo = std::move(handler); }
    void SetOnHidRemovalInfo(THidRemovalInfo handler) { FGetHidRemovalInfo = std::move(handler); }
    // Where the rescan after a hot-plug event goes (main thread); without one it runs at once.
    // The hardware start gathers a burst of events into one rescan this way.
    void SetRescanScheduler(std::function<void()> aSchedule) { rescanScheduler_ = std::move(aSchedule); }

private:
    // Hot-plug events and read errors arrive on the backend's input thread and are re-posted
    // to the main thread through this token, which the destructor disarms.
    struct PostTarget {
        std::mutex Mutex;
        TUSBJedi* Owner = nullptr;
    };
    // Queues aCall to the gateway on the main thread, unless the gateway is gone (any thread).
    static void PostToOwner(const std::weak_ptr<PostTarget>& aTarget, std::function<void(TUSBJedi&)> aCall);

    void Enumerate();
    THidDevicePtr Reserve(const HidDeviceInfo& info);
    void OnHotplug(const HidDeviceInfo& info, bool arrived);
    void OnReadError(const THidDevicePtr& device, int osError);
    void RescanAfterHotplug();
    THidDevicePtr FindListed(const HidDeviceInfo& info) const;
    THidDevicePtr FindOpenedLocked(const HidDeviceInfo& info, bool byPathOnly) const;

    THidArrivalInfo FGetHidArrivalInfo;
    THidRemovalInfo FGetHidRemovalInfo;
    std::function<void()> rescanScheduler_;
    const std::shared_ptr<IHidBackend> HidCtl;
    std::shared_ptr<PostTarget> postTarget_;

    mutable std::mutex listMutex_; // drivers may open from the hardware start thread
    std::vector<THidDevicePtr> DeviceList_;
    QStringList SerialList_;
    // Devices handed out by OpenDevice. An enumeration that names one of them while it is still
    // open reuses its object, even when an earlier enumeration left it out: an open device is
    // never duplicated behind the driver that holds it.
    std::vector<std::weak_ptr<THidDevice>> opened_;
};

// The gateway in use; created by the hardware start and freed by its stop on the main thread.
inline std::atomic<TUSBJedi*> USB{nullptr};

} // namespace kv
