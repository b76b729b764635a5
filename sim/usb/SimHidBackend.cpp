/*
 * Connects driver code to the simulated bus. Open finds a device, wraps it in a SimConnection
 * whose writes go straight into the device and whose input reports are posted to the shared input
 * thread. Bus arrivals and removals are forwarded through the hotplug dispatch on that same
 * thread, so Settle can wait for both.
 */
#include "sim/usb/SimHidBackend.h"

#include "hardware/usb/HidConnectionBase.h"

namespace kv::sim {

namespace {

class SimConnection : public HidConnectionBase, public std::enable_shared_from_this<SimConnection> {
public:
    SimConnection(std::shared_ptr<SimHidDevice> device, std::shared_ptr<HidInputThread> input)
        : device_(std::move(device)), input_(std::move(input))
    {}
    ~SimConnection() override { Close(); }

    void Attach()
    {
        // The sink holds only a weak pointer, so the device does not keep the connection alive; a
        // report that arrives after the connection is gone is dropped on the input thread.
        std::weak_ptr<SimConnection> weak = shared_from_this();
        sinkId_ =
            device_->AddSink([weak, input = input_](std::uint8_t reportId, const std::vector<std::uint8_t>& payload) {
                // The payload is captured by value, so the posted task keeps its own copy of the
                // report.
                input->Post([weak, reportId, payload] {
                    if (auto c = weak.lock())
                        c->Deliver(reportId, payload.data(), payload.size());
                });
            });
    }

    int Write(const std::uint8_t* data, std::size_t size) override
    {
        // Writes fail with -1 once the connection is closed or the device has been unplugged.
        if (IsClosed() || !device_->Present())
            return -1;
        device_->ReceiveOutputReport(data, size);
        return static_cast<int>(size);
    }

    void Close() override
    {
        // The sink is removed only when MarkClosed returns true and a sink was attached, so the
        // device records this close in ClosedAfter once.
        if (MarkClosed() && sinkId_ != 0)
            device_->RemoveSink(sinkId_);
    }

private:
    std::shared_ptr<SimHidDevice> device_;
    std::shared_ptr<HidInputThread> input_;
    int sinkId_ = 0;
};

} // namespace

SimHidBackend::SimHidBackend(std::shared_ptr<SimHidBus> bus)
    : bus_(std::move(bus)), input_(std::make_shared<HidInputThread>("kv-hid-sim"))
{
    // The listener captures this, which is why the destructor removes it from the bus.
    listenerId_ = bus_->AddListener([this](const HidDeviceInfo& info, bool arrived) {
        hotplug_.Post(info, arrived);
    });
}

SimHidBackend::~SimHidBackend()
{
    bus_->RemoveListener(listenerId_);
    SetHotplugHandler(nullptr);
}

std::vector<HidDeviceInfo> SimHidBackend::Enumerate()
{
    {
        std::lock_guard lock(mutex_);
        ++enumerations_;
    }
    return bus_->Devices();
}

std::shared_ptr<IHidConnection> SimHidBackend::Open(const std::string& path)
{
    auto device = bus_->Find(path);
    if (!device || !device->Openable())
        return nullptr;
    // Attach must follow make_shared because shared_from_this needs an owning shared_ptr. OnOpened
    // comes after Attach so that a greeting status report reaches the new sink.
    auto connection = std::make_shared<SimConnection>(device, input_);
    connection->Attach();
    device->OnOpened();
    return connection;
}

void SimHidBackend::SetHotplugHandler(HidHotplugHandler handler)
{
    hotplug_.Set(std::move(handler));
}

// Flushing the input thread covers both input reports and hot-plug events, since both are posted
// there.
void SimHidBackend::Settle() { input_->Flush(); }

int SimHidBackend::Enumerations() const
{
    std::lock_guard lock(mutex_);
    return enumerations_;
}

} // namespace kv::sim
