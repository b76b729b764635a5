/*
 * Keeps the plugged-in simulated devices under mutex_ and the listeners under a separate
 * listenerMutex_. Plug and Unplug update the list and then announce the change to every listener,
 * outside mutex_, so a listener can call Devices or Find without deadlocking.
 */
#include "sim/usb/SimHidBus.h"

#include <algorithm>

namespace kv::sim {

void SimHidBus::Plug(std::shared_ptr<SimHidDevice> device)
{
    // The device is marked present before it is listed or announced, so a listener reacting to the
    // arrival can open and write to it.
    device->SetPresent(true);
    const HidDeviceInfo info = device->Info();
    {
        std::lock_guard lock(mutex_);
        devices_.push_back(std::move(device));
    }
    Announce(info, true);
}

void SimHidBus::Unplug(const std::string& path)
{
    std::shared_ptr<SimHidDevice> gone;
    {
        std::lock_guard lock(mutex_);
        // Only the first device with a matching path is removed; an unknown path changes nothing
        // and announces nothing.
        auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d->Info().Path == path; });
        if (it == devices_.end())
            return;
        gone = *it;
        devices_.erase(it);
    }
    // Clearing the presence flag makes writes on connections to this device fail from now on.
    gone->SetPresent(false);
    Announce(gone->Info(), false);
}

std::vector<HidDeviceInfo> SimHidBus::Devices() const
{
    std::lock_guard lock(mutex_);
    std::vector<HidDeviceInfo> result;
    for (const auto& d : devices_)
        result.push_back(d->Info());
    return result;
}

std::shared_ptr<SimHidDevice> SimHidBus::Find(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    for (const auto& d : devices_)
        if (d->Info().Path == path)
            return d;
    return nullptr;
}

int SimHidBus::AddListener(Listener listener)
{
    std::lock_guard lock(listenerMutex_);
    // Ids start at 1 and are never reused, so a removed id cannot reach a later listener.
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void SimHidBus::RemoveListener(int id)
{
    std::lock_guard lock(listenerMutex_);
    listeners_.erase(id);
}

void SimHidBus::Announce(const HidDeviceInfo& info, bool arrived)
{
    std::lock_guard lock(listenerMutex_);
    // Listeners run while listenerMutex_ is held, so a listener must not add or remove listeners.
    for (auto& [id, listener] : listeners_)
        listener(info, arrived);
}

} // namespace kv::sim
