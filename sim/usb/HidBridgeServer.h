#pragma once
// korvell-sim's side of the HID bridge: serves the devices of a SimHidBus on a Unix socket to
// any number of Korvell processes (HidBridgeBackend), one thread per client.

#include "hardware/usb/HidBridgeProtocol.h"
#include "platform/OwnedThread.h"
#include "sim/usb/SimHidBus.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace kv::sim {

class HidBridgeServer {
public:
    HidBridgeServer(std::shared_ptr<SimHidBus> bus, std::string socketPath);
    ~HidBridgeServer();

    // Creates the socket (replacing a stale one) and starts accepting; false when it cannot.
    bool Start();
    void Stop();
    const std::string& SocketPath() const { return socketPath_; }
    int Clients() const;

    // Fault injection for tests: bytes sent as they are to every connected client (malformed
    // frames, answers nobody asked for), and a call made on a client's thread for every question
    // (enumerate, open) before it is answered.
    void SendToClients(const std::vector<std::uint8_t>& bytes);
    using RequestHook = std::function<void(hidbridge::MsgType question)>;
    void SetRequestHook(RequestHook hook);

private:
    class Client;
    void AcceptLoop(OwnedThread& self);
    void RunRequestHook(hidbridge::MsgType question) const;

    const std::shared_ptr<SimHidBus> bus_;
    const std::string socketPath_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    OwnedThread acceptThread_;
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Client>> clients_;
    mutable std::mutex hookMutex_;
    RequestHook hook_;
};

} // namespace kv::sim
