#pragma once
// HID devices simulated by korvell-sim, reached over its Unix socket: the real program runs end
// to end against simulated devices. Chosen by HidBackendFactory (setting or environment).

#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidInputThread.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kv {

namespace hidbridge {
struct Frame;
}

class HidBridgeBackend : public IHidBackend {
public:
    explicit HidBridgeBackend(std::string socketPath);
    ~HidBridgeBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::shared_ptr<IHidConnection> Open(const std::string& path) override;
    void SetHotplugHandler(HidHotplugHandler handler) override;

    bool Connected() const;
    // How long Enumerate and Open wait for the simulator's answer.
    static constexpr int kAnswerTimeoutMs = 1000;

    class Connection;
    // The sending side of the socket, shared with the connections so that one that outlives
    // the backend finds it gone instead of touching a freed backend.
    struct SendLink {
        std::mutex Mutex; // frames never interleave on the socket
        HidBridgeBackend* Owner = nullptr;
    };

private:
    bool ConnectLocked();
    void ReadLoop(OwnedThread& self, int fd);
    void OnFrame(const hidbridge::Frame& frame);
    std::optional<std::vector<std::uint8_t>> Request(const std::vector<std::uint8_t>& frame, std::uint8_t answerType);
    void Disconnect();
    bool Send(const std::vector<std::uint8_t>& frame); // takes the link's mutex
    bool SendLocked(const std::vector<std::uint8_t>& frame); // the link's mutex is held

    const std::string socketPath_;
    std::shared_ptr<HidInputThread> input_;

    mutable std::mutex mutex_; // the socket, the answer slot and the connection table
    std::condition_variable answerCv_;
    int fd_ = -1;
    std::uint8_t awaited_ = 0;
    std::optional<std::vector<std::uint8_t>> answer_;
    std::map<std::uint32_t, std::weak_ptr<Connection>> connections_;
    HidHotplugHandler hotplug_;

    std::mutex requestMutex_; // one request at a time
    std::shared_ptr<SendLink> link_;
    OwnedThread reader_;
};

} // namespace kv
