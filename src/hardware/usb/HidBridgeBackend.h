#pragma once
// HID devices simulated by korvell-sim, reached over its Unix socket: the real program runs end
// to end against simulated devices. Chosen by HidBackendFactory (setting or environment).
//
// The link to the simulator is kept by one thread of the backend. A malformed frame is dropped
// and counted, and the link goes on. When the link itself is lost (the simulator ends or
// restarts, or the stream gets out of step), every open connection fails and every device the
// simulator had listed is reported removed, so the drivers see their devices gone; the thread
// then connects again, pausing between attempts, and reports every device it finds then as
// arrived.

#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidBridgeProtocol.h"
#include "hardware/usb/HidInputThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kv {

class HidBridgeBackend : public IHidBackend {
public:
    // How long the link thread waits between attempts to reach the simulator.
    static constexpr std::chrono::milliseconds kReconnectPause{1000};
    // How long Enumerate and Open wait for the simulator's answer.
    static constexpr int kAnswerTimeoutMs = 1000;

    explicit HidBridgeBackend(std::string socketPath, std::chrono::milliseconds reconnectPause = kReconnectPause);
    ~HidBridgeBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::shared_ptr<IHidConnection> Open(const std::string& path) override;
    void SetHotplugHandler(HidHotplugHandler handler) override;

    bool Connected() const;
    // Frames from the simulator dropped as malformed (bad length, payload too short).
    std::uint64_t DroppedFrames() const { return dropped_.load(); }
    // Answers that belonged to no question waiting for one (late, repeated or unasked).
    std::uint64_t UnmatchedAnswers() const { return unmatched_.load(); }
    // Links made to the simulator so far, the first one included.
    int Links() const;

    class Connection;
    // The sending side of the socket, shared with the connections so that one that outlives
    // the backend finds it gone instead of touching a freed backend.
    struct SendLink {
        std::mutex Mutex; // frames never interleave on the socket
        HidBridgeBackend* Owner = nullptr;
    };

private:
    bool ConnectLocked();
    void LinkLoop(OwnedThread& self);
    void LinkLost(int fd, bool report);
    void OnFrame(const hidbridge::Frame& frame);
    // Sends a question with a fresh request id and waits for the answer that echoes it.
    std::optional<hidbridge::SimMessage> Request(hidbridge::MsgType question, const std::vector<std::uint8_t>& rest,
                                                 hidbridge::MsgType answer, std::uint64_t* link);
    bool Send(const std::vector<std::uint8_t>& frame);       // takes the link's mutex
    bool SendLocked(const std::vector<std::uint8_t>& frame); // the link's mutex is held
    std::uint32_t NextRequestIdLocked();

    const std::string socketPath_;
    const std::chrono::milliseconds reconnectPause_;
    std::shared_ptr<HidInputThread> input_;

    mutable std::mutex mutex_; // the socket, the answer slot, the device and connection tables
    std::condition_variable answerCv_;
    int fd_ = -1;
    std::uint64_t linkGeneration_ = 0; // counts lost links: an answer never comes over a later one
    int links_ = 0;
    std::uint32_t nextRequestId_ = 0;
    std::uint8_t awaited_ = 0;    // answer type of the question waiting, 0 when none
    std::uint32_t awaitedId_ = 0; // and its request id
    std::uint32_t resyncId_ = 0;  // the link thread's own enumeration after a new link
    std::optional<hidbridge::SimMessage> answer_;
    std::map<std::uint32_t, std::weak_ptr<Connection>> connections_;
    std::vector<HidDeviceInfo> present_; // the devices the simulator listed or announced on this link
    HotplugDispatch hotplug_{input_};
    std::atomic<std::uint64_t> dropped_{0}, unmatched_{0};

    std::mutex requestMutex_; // one question at a time
    std::shared_ptr<SendLink> link_;
    OwnedThread reader_;
};

} // namespace kv
