/*
 * Implements the HID backend with hidapi for enumeration, reading and writing, and with a libudev
 * netlink monitor for hot-plug. Each opened device gets a connection with its own reader thread.
 * The reader posts every report, or the first read error, to the backend's shared input thread,
 * and holds the connection only weakly. The monitor thread turns hidraw add and remove events into
 * device info for OnUdevEvent. OnUdevEvent keeps a path-keyed map of known devices and posts the
 * event through HotplugDispatch. hidapi is initialised once per process through a reference count.
 */
#include "hardware/usb/HidapiBackend.h"

#include "hardware/usb/HidConnectionBase.h"

#include <QString>

#include <hidapi.h>
#include <libudev.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kv {

namespace {

// A null pointer yields an empty string.
std::string FromWide(const wchar_t* text) { return text ? QString::fromWCharArray(text).toStdString() : std::string(); }

// hid_init and hid_exit are process-wide; every backend holds one reference.
std::mutex gInitMutex;
int gInitCount = 0;

void AcquireHidapi()
{
    std::lock_guard lock(gInitMutex);
    // Only the first acquire initialises. For example, with two backends the first moves the count
    // from 0 to 1 and calls hid_init, and the second moves it from 1 to 2 and does nothing.
    if (gInitCount++ == 0)
        hid_init();
}

void ReleaseHidapi()
{
    std::lock_guard lock(gInitMutex);
    // hid_exit runs only when the last backend releases, so one backend ending leaves hidapi
    // working for the others.
    if (--gInitCount == 0)
        hid_exit();
}

class HidapiConnection : public HidConnectionBase, public std::enable_shared_from_this<HidapiConnection> {
public:
    HidapiConnection(hid_device* device, std::shared_ptr<HidInputThread> input)
        : device_(device), input_(std::move(input))
    {}
    ~HidapiConnection() override { Close(); }

    void StartReader()
    {
        // The reader and its posted tasks hold only a weak pointer, so they do not keep the
        // connection alive. A task that runs after the connection is gone does nothing.
        std::weak_ptr<HidapiConnection> weak = shared_from_this();
        reader_.Start(
            [weak, device = device_, input = input_](OwnedThread& self) {
                unsigned char buffer[256];
                while (!self.StopRequested()) {
                    // Blocks at most kReadPollMs, so a stop request is seen within that time. A
                    // result of 0 means the time ran out with no report.
                    const int n = hid_read_timeout(device, buffer, sizeof buffer, HidapiBackend::kReadPollMs);
                    if (n < 0) {
                        // A failure that left errno at 0 is reported as EIO.
                        const int code = errno != 0 ? errno : EIO;
                        input->Post([weak, code] {
                            if (auto c = weak.lock())
                                c->DeliverReadError(code);
                        });
                        // The reader ends after the first read error. Closing the connection is
                        // left to its owner.
                        return;
                    }
                    if (n == 0)
                        continue;
                    // The bytes are copied because buffer is overwritten by the next read before
                    // the input thread runs the task.
                    std::vector<std::uint8_t> report(buffer, buffer + n);
                    input->Post([weak, report = std::move(report)] {
                        if (auto c = weak.lock())
                            c->Deliver(0, report.data(), report.size());
                    });
                }
            },
            ThreadPriority::Higher, "kv-hid-read");
    }

    int Write(const std::uint8_t* data, std::size_t size) override
    {
        // Holding the write lock keeps Close from calling hid_close while hid_write is under way.
        std::lock_guard lock(writeMutex_);
        if (IsClosed() || device_ == nullptr)
            return -1;
        return hid_write(device_, data, size);
    }

    void Close() override
    {
        // Marked closed before taking the lock, so a Write that gets the lock next returns -1.
        MarkClosed();
        // The reader must stop before hid_close, because it reads through the raw device pointer
        // it captured when it started.
        reader_.Stop(); // hid_read_timeout returns within kReadPollMs
        std::lock_guard lock(writeMutex_);
        if (device_ != nullptr) {
            hid_close(device_);
            // Nulling the pointer makes a second Close, such as the one in the destructor, do
            // nothing.
            device_ = nullptr;
        }
    }

private:
    std::mutex writeMutex_;
    hid_device* device_;
    std::shared_ptr<HidInputThread> input_;
    OwnedThread reader_;
};

HidDeviceInfo InfoFromUdev(udev_device* dev)
{
    HidDeviceInfo info;
    // The hidraw node becomes Path, the key under which known_ stores devices.
    if (const char* node = udev_device_get_devnode(dev))
        info.Path = node;
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
    // Without a HID parent only Path is filled in, and the other fields keep their defaults.
    if (hid == nullptr)
        return info;
    // HID_ID is "bus:vendor:product" in hexadecimal, e.g. "0003:000016D0:00000804".
    if (const char* id = udev_device_get_property_value(hid, "HID_ID")) {
        unsigned bus = 0, vendor = 0, product = 0;
        // The IDs are set only when all three fields parse. The bus value is discarded, and vendor
        // and product are cut to 16 bits.
        if (std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3) {
            info.VendorID = static_cast<std::uint16_t>(vendor);
            info.ProductID = static_cast<std::uint16_t>(product);
        }
    }
    if (const char* uniq = udev_device_get_property_value(hid, "HID_UNIQ"))
        info.Serial = uniq;
    if (const char* name = udev_device_get_property_value(hid, "HID_NAME"))
        info.Product = name;
    return info;
}

} // namespace

// Watches the hidraw subsystem and reports "add" and "remove" events.
class HidapiBackend::Monitor {
public:
    explicit Monitor(HidapiBackend& owner) : owner_(owner)
    {
        udev_ = udev_new();
        // Any setup failure leaves the monitor without a thread. No hot-plug events arrive, but
        // enumeration and opening still work.
        if (udev_ == nullptr)
            return;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ == nullptr)
            return;
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
        if (udev_monitor_enable_receiving(monitor_) < 0)
            return;
        // The eventfd lets the destructor wake a poll that otherwise waits without a timeout.
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0)
            return;
        thread_.Start([this](OwnedThread& self) { Run(self); }, ThreadPriority::Normal, "kv-udev");
    }

    ~Monitor()
    {
        // Stop is requested before the wake, so the loop sees StopRequested when poll returns and
        // ends.
        thread_.RequestStop();
        if (wakeFd_ >= 0) {
            const std::uint64_t one = 1;
            (void)!write(wakeFd_, &one, sizeof one);
        }
        thread_.Join();
        if (wakeFd_ >= 0)
            close(wakeFd_);
        if (monitor_ != nullptr)
            udev_monitor_unref(monitor_);
        if (udev_ != nullptr)
            udev_unref(udev_);
    }

private:
    void Run(OwnedThread& self)
    {
        pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        while (!self.StopRequested()) {
            // An interrupted poll is retried. Any other poll error ends the monitor thread for
            // good.
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                continue; // woken to stop
            if ((fds[0].revents & POLLIN) == 0)
                continue;
            udev_device* dev = udev_monitor_receive_device(monitor_);
            if (dev == nullptr)
                continue;
            const char* action = udev_device_get_action(dev);
            // A missing action becomes empty, and OnUdevEvent ignores it.
            const std::string act = action ? action : "";
            HidDeviceInfo info = InfoFromUdev(dev);
            // The udev device is released once its data is copied, before the owner is called.
            udev_device_unref(dev);
            owner_.OnUdevEvent(act, info);
        }
    }

    HidapiBackend& owner_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int wakeFd_ = -1;
    OwnedThread thread_;
};

// input_ is declared before hotplug_, so it already exists when hotplug_ copies it.
HidapiBackend::HidapiBackend() : input_(std::make_shared<HidInputThread>())
{
    AcquireHidapi();
    // The monitor is started last because its thread may call OnUdevEvent at once, which uses
    // mutex_, known_ and hotplug_.
    monitor_ = std::make_unique<Monitor>(*this);
}

HidapiBackend::~HidapiBackend()
{
    // The monitor goes first so that no new event is posted. Clearing the handler then waits for a
    // running call, and Flush lets queued tasks finish before hidapi is released.
    monitor_.reset();
    SetHotplugHandler(nullptr);
    input_->Flush();
    ReleaseHidapi();
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate()
{
    std::vector<HidDeviceInfo> result;
    // Vendor and product 0 match every device.
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        info.VendorID = d->vendor_id;
        info.ProductID = d->product_id;
        info.Serial = FromWide(d->serial_number);
        info.Product = FromWide(d->product_string);
        info.Path = d->path ? d->path : "";
        result.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    // Enumerated devices are added to the map but never removed here, so an entry stays until its
    // udev removal.
    std::lock_guard lock(mutex_);
    for (const auto& info : result)
        known_[info.Path] = info;
    return result;
}

std::shared_ptr<IHidConnection> HidapiBackend::Open(const std::string& path)
{
    hid_device* device = hid_open_path(path.c_str());
    // An unopenable path gives null, and no connection or reader is made.
    if (device == nullptr)
        return nullptr;
    auto connection = std::make_shared<HidapiConnection>(device, input_);
    // StartReader relies on shared_from_this, so it can only run after make_shared, not in the
    // constructor.
    connection->StartReader();
    return connection;
}

void HidapiBackend::SetHotplugHandler(HidHotplugHandler handler)
{
    hotplug_.Set(std::move(handler));
}

void HidapiBackend::OnUdevEvent(const std::string& action, const HidDeviceInfo& eventInfo)
{
    HidDeviceInfo info = eventInfo;
    bool arrived;
    {
        std::lock_guard lock(mutex_);
        if (action == "add") {
            arrived = true;
            known_[info.Path] = info;
        } else if (action == "remove") {
            arrived = false;
            // The parent device is gone from sysfs by now; name it from what was known.
            auto it = known_.find(info.Path);
            // A removal of an unknown path is still posted, with the sparse info udev gave.
            if (it != known_.end()) {
                info = it->second;
                known_.erase(it);
            }
        } else {
            // Any other action is dropped without an event.
            return;
        }
    }
    hotplug_.Post(info, arrived);
}

} // namespace kv
