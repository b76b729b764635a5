#pragma once
// korvell-sim's side of the HID bridge: serves the devices of a SimHidBus on a Unix socket to
// any number of Korvell processes (HidBridgeBackend), one thread per client.

#include "platform/OwnedThread.h"
#include "sim/usb/SimHidBus.h"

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

private:
    class Client;
    void AcceptLoop(OwnedThread& self);

    const std::shared_ptr<SimHidBus> bus_;
    const std::string socketPath_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    OwnedThread acceptThread_;
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Client>> clients_;
};

} // namespace kv::sim
