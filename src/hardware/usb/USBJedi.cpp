/*
 * Gateway between the drivers and an HID backend. It keeps the list of present devices, and
 * rescans reuse the same device object for the same device, so open files and handlers survive. It
 * also opens devices by vendor, product and serial. Hotplug and read-error callbacks from the
 * backend are not handled where they arrive: they are queued to this object through PostToOwner. A
 * shared PostTarget carries them, and the destructor disarms it before tearing down, so a late
 * callback finds no owner.
 */
#include "hardware/usb/USBJedi.h"
#include "engine/QueuedCall.h"

#include "platform/UserPrompt.h"

#include <QMetaObject>

#include <algorithm>
#include <system_error>

namespace kv {

QString UnplugMessage(int aPID)
{
    // The search starts at index 1, so entry 0 never produces a message. A product ID that is not
    // listed gives an empty text, which callers use to mean "not ours".
    for (std::size_t i = 1; i < UnserePIDs.size(); ++i) {
        if (UnserePIDs[i] == aPID) {
            const QString name = QString::fromUtf8(UnserePIDNamen[i]);
            return name + QStringLiteral(" wurde entfernt. Bitte ") + name +
                   QStringLiteral(" einstecken und System neu starten.");
        }
    }
    return {};
}

QString ReadErrorMessage(int osError)
{
    // The system text for the error code, followed by the code itself in hexadecimal.
    return QStringLiteral("USB Lesefehler: %1 (%2)")
        .arg(QString::fromStdString(std::generic_category().message(osError)))
        .arg(osError, 0, 16);
}

TUSBJedi::TUSBJedi(std::shared_ptr<IHidBackend> backend, QObject* aOwner)
    : QObject(aOwner), HidCtl(std::move(backend)), postTarget_(std::make_shared<PostTarget>())
{
    postTarget_->Owner = this;
    if (HidCtl) {
        std::weak_ptr<PostTarget> weak = postTarget_;
        // The handler captures only a weak pointer, so a callback that arrives after destruction
        // finds no PostTarget and does nothing.
        HidCtl->SetHotplugHandler([weak](const HidDeviceInfo& info, bool arrived) {
            PostToOwner(weak, [info, arrived](TUSBJedi& owner) { owner.OnHotplug(info, arrived); });
        });
    }
    Enumerate();
}

void TUSBJedi::PostToOwner(const std::weak_ptr<PostTarget>& aTarget, std::function<void(TUSBJedi&)> aCall)
{
    const auto target = aTarget.lock();
    if (!target)
        return;
    // Held while posting, so the destructor's disarming waits for a post under way.
    std::lock_guard lock(target->Mutex);
    // The destructor sets Owner to null under this same mutex, so a post is either finished before
    // that or not made at all.
    if (target->Owner == nullptr)
        return;
    TUSBJedi* owner = target->Owner;
    PostQueued(owner, [owner, call = std::move(aCall)] { call(*owner); });
}

TUSBJedi::~TUSBJedi()
{
    {
        std::lock_guard lock(postTarget_->Mutex);
        postTarget_->Owner = nullptr;
    }
    if (HidCtl)
        HidCtl->SetHotplugHandler(nullptr);
    std::lock_guard lock(listMutex_);
    // Listed devices stop posting read errors to this object. Devices that were opened but not
    // listed keep their sinks, whose weak target then finds no owner.
    for (auto& device : DeviceList_)
        device->SetReadErrorSink(nullptr);
}

THidDevicePtr TUSBJedi::FindListed(const HidDeviceInfo& info) const
{
    std::lock_guard lock(listMutex_);
    for (const auto& device : DeviceList_)
        if (!device->IsRemoved() && device->Info().Path == info.Path)
            return device;
    // A device that was opened but left out of the list is also found, matched by path alone.
    return FindOpenedLocked(info, true);
}

// The caller must hold listMutex_, as FindListed and Reserve (through Enumerate) do.
THidDevicePtr TUSBJedi::FindOpenedLocked(const HidDeviceInfo& info, bool byPathOnly) const
{
    for (const auto& weak : opened_) {
        auto device = weak.lock();
        if (device && !device->IsRemoved() && device->IsFileOpen() &&
            (byPathOnly ? device->Info().Path == info.Path : device->Info() == info))
            return device;
    }
    return nullptr;
}

THidDevicePtr TUSBJedi::Reserve(const HidDeviceInfo& info)
{
    // A device still listed keeps its object, so a driver's handlers and open file survive
    // the rescan that any arrival or removal causes; so does an open device that an earlier
    // enumeration left out. A removed device is never taken again.
    for (const auto& device : DeviceList_)
        if (!device->IsRemoved() && device->Info() == info)
            return device;
    if (auto device = FindOpenedLocked(info, false))
        return device;
    // A new object gets a read-error sink that posts to this gateway through the weak target.
    auto device = std::make_shared<THidDevice>(HidCtl, info);
    std::weak_ptr<PostTarget> weak = postTarget_;
    device->SetReadErrorSink([weak](const THidDevicePtr& dev, int osError) {
        PostToOwner(weak, [dev, osError](TUSBJedi& owner) { owner.OnReadError(dev, osError); });
    });
    return device;
}

void TUSBJedi::Enumerate()
{
    std::vector<HidDeviceInfo> found;
    // The backend is asked before listMutex_ is taken, so a slow enumeration does not block
    // DeviceList or SerialList.
    if (HidCtl)
        found = HidCtl->Enumerate();
    std::lock_guard lock(listMutex_);
    std::vector<THidDevicePtr> list;
    list.reserve(found.size());
    for (const auto& info : found) {
        // A path names one present device: a list that repeats it keeps the first entry.
        if (std::any_of(list.begin(), list.end(), [&](const THidDevicePtr& d) { return d->Info().Path == info.Path; }))
            continue;
        list.push_back(Reserve(info));
    }
    DeviceList_ = std::move(list);
    // Opened entries whose device has been freed or removed are dropped, so only live open devices
    // can be reused.
    std::erase_if(opened_, [](const std::weak_ptr<THidDevice>& weak) {
        auto device = weak.lock();
        return !device || device->IsRemoved();
    });
}

bool TUSBJedi::ScanDevices()
{
    Enumerate();
    std::lock_guard lock(listMutex_);
    SerialList_.clear();
    for (const auto& device : DeviceList_)
        if (!device->SerialNumber().empty())
            SerialList_.append(QString::fromStdString(device->SerialNumber()));
    // True when any HID device is listed, from any vendor; only devices with a serial number
    // contribute to SerialList_.
    return !DeviceList_.empty();
}

THidDevicePtr TUSBJedi::OpenDevice(int aVID, int aPID, const std::string& aSerial)
{
    // Works on a copy of the list, so OpenFile runs without holding listMutex_. The first matching
    // device whose file opens is returned.
    for (const auto& device : DeviceList()) {
        if (device->VendorID() != aVID || device->ProductID() != aPID)
            continue;
        if (!aSerial.empty() && device->SerialNumber() != aSerial)
            continue;
        if (device->OpenFile()) {
            std::lock_guard lock(listMutex_);
            // The device is recorded once, so a later enumeration that leaves it out can still
            // hand back the same open object.
            if (std::none_of(opened_.begin(), opened_.end(), [&](const auto& weak) { return weak.lock() == device; }))
                opened_.push_back(device);
            return device;
        }
    }
    return nullptr;
}

void TUSBJedi::CloseDevice(const THidDevicePtr& aDevice)
{
    if (aDevice)
        aDevice->CloseFile();
}

bool TUSBJedi::WriteDevice(const THidDevicePtr& aDevice, const THIDBuffer& aBuffer, int /*aToWrite*/)
{
    if (!aDevice)
        return false;
    // Always a full coBuffer-byte write, whatever is passed as aToWrite; the result is true only
    // when every byte was written.
    return aDevice->WriteFile(aBuffer.data(), coBuffer) == coBuffer;
}

std::vector<THidDevicePtr> TUSBJedi::DeviceList() const
{
    std::lock_guard lock(listMutex_);
    return DeviceList_;
}

QStringList TUSBJedi::SerialList() const
{
    std::lock_guard lock(listMutex_);
    return SerialList_;
}

void TUSBJedi::OnHotplug(const HidDeviceInfo& info, bool arrived)
{
    const bool ours = info.VendorID == UnsereVID;
    if (arrived) {
        // The rescan comes first, so FindListed can see the new device. If it is still not found,
        // the callback gets a device object without a backend.
        RescanAfterHotplug();
        if (ours && FGetHidArrivalInfo) {
            THidDevicePtr device = FindListed(info);
            FGetHidArrivalInfo(device ? device : std::make_shared<THidDevice>(nullptr, info), info.VendorID,
                               info.ProductID);
        }
        return;
    }
    THidDevicePtr device = FindListed(info);
    if (!device)
        device = std::make_shared<THidDevice>(nullptr, info);
    else if (ours && device->HasUnplugHandler() && !UnplugMessage(info.ProductID).isEmpty())
        // A device of ours that was present but not opened by a driver.
        InformUser(UnplugMessage(info.ProductID).toStdString(), TMsgDlgType::mtError);
    // From now on the drivers that hold it see it closed (IsOpenDevice), and a device that comes
    // back at this path gets a new object.
    device->MarkRemoved();
    if (ours && FGetHidRemovalInfo)
        FGetHidRemovalInfo(device, info.VendorID, info.ProductID);
    RescanAfterHotplug();
}

void TUSBJedi::RescanAfterHotplug()
{
    // A scheduler, if one is set, decides when to rescan; without it the rescan happens at once.
    if (rescanScheduler_)
        rescanScheduler_();
    else
        ScanDevices();
}

void TUSBJedi::OnReadError(const THidDevicePtr& device, int osError)
{
    // The user is told about a read error only when the device has a data-error handler.
    if (device && device->HasDataErrorHandler())
        InformUser(ReadErrorMessage(osError).toStdString(), TMsgDlgType::mtError);
}

} // namespace kv
