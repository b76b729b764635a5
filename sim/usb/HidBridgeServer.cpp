/*
 * Serves a SimHidBus over a Unix stream socket in the hidbridge frame format. AcceptLoop creates
 * one Client per connection. Each Client reads frames on its own thread, answers enumerate and
 * open questions, and routes writes and closes to the devices it opened. It also pushes bus
 * arrivals, removals and device input reports back through Send. Handles belong to one client, are
 * numbered from 1, and are dropped with their sinks when the stream ends or the client is
 * destroyed.
 */
#include "sim/usb/HidBridgeServer.h"

#include "hardware/usb/HidBridgeProtocol.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::sim {

using namespace hidbridge;

// One connected Korvell process: its open handles and its reader thread.
class HidBridgeServer::Client {
public:
    Client(const HidBridgeServer& server, std::shared_ptr<SimHidBus> bus, int fd)
        : server_(server), bus_(std::move(bus)), fd_(fd)
    {
        // Bus arrivals and removals reach this client as Arrival or Removal frames that carry the
        // device info, sent through Send like every other frame.
        listenerId_ = bus_->AddListener([this](const HidDeviceInfo& info, bool arrived) {
            Writer w;
            w.Info(info);
            Send(EncodeFrame(arrived ? MsgType::Arrival : MsgType::Removal, w.Data()));
        });
        thread_.Start([this](OwnedThread& self) { Run(self); }, ThreadPriority::Normal, "kv-sim-client");
    }

    ~Client()
    {
        // The order matters: the listener goes first, shutdown unblocks the reader so Stop can
        // join it, and the sinks are removed. fd_ is closed last because the listener, the reader
        // and the sinks all write to it.
        bus_->RemoveListener(listenerId_);
        shutdown(fd_, SHUT_RDWR);
        thread_.Stop();
        CloseAll();
        close(fd_);
    }

    // A client whose stream ended stays listed until the next accept prunes it or Stop destroys
    // it.
    bool Finished() const { return !thread_.Running(); }

    void Send(const std::vector<std::uint8_t>& frame)
    {
        // The reader, the bus listener, device sinks and SendToClients may all send; the lock
        // keeps each frame whole on the stream.
        std::lock_guard lock(sendMutex_);
        SendAll(fd_, frame);
    }

private:
    struct OpenHandle {
        std::shared_ptr<SimHidDevice> Device;
        int SinkId = 0;
    };

    void CloseAll()
    {
        // The map is taken whole under the lock and the sinks are removed after releasing it; a
        // second call finds it empty.
        std::map<std::uint32_t, OpenHandle> handles;
        {
            std::lock_guard lock(handleMutex_);
            handles.swap(handles_);
        }
        for (auto& [id, h] : handles)
            h.Device->RemoveSink(h.SinkId);
    }

    void Run(OwnedThread& self)
    {
        ReceiveFrames(
            fd_, [&self] { return self.StopRequested(); }, [this](const auto& frame) { OnFrame(frame); }, [] {});
        // The client is gone, or its stream got out of step: end the link, so that it connects
        // anew if it is still there.
        shutdown(fd_, SHUT_RDWR);
        CloseAll();
    }

    // A version 2 question carries a request id first, which the answer echoes.
    void OnFrame(const Frame& frame)
    {
        Reader r(frame.Payload);
        const bool withId = frame.Type == MsgType::EnumerateRequest || frame.Type == MsgType::OpenRequest;
        // Example: an OpenRequest payload is a u32 request id and then the path, and the answer
        // starts with the same id. A payload too short for the id is dropped without an answer.
        const std::uint32_t requestId = withId ? r.U32() : 0;
        if (withId && !r.Ok())
            return;
        switch (frame.Type) {
        case MsgType::Enumerate:
        case MsgType::EnumerateRequest: {
            server_.RunRequestHook(frame.Type);
            const auto devices = bus_->Devices();
            Writer w;
            if (withId)
                w.U32(requestId);
            // The list answer is the optional request id, a u16 count, then one info per device; a
            // bus with no devices sends count 0.
            w.U16(static_cast<std::uint16_t>(devices.size()));
            for (const auto& d : devices)
                w.Info(d);
            Send(EncodeFrame(withId ? MsgType::DeviceListAnswer : MsgType::DeviceList, w.Data()));
            break;
        }
        case MsgType::Open:
        case MsgType::OpenRequest: {
            server_.RunRequestHook(frame.Type);
            const std::string path = r.Str();
            std::uint32_t id = 0;
            auto device = r.Ok() ? bus_->Find(path) : nullptr;
            if (device && device->Openable()) {
                std::lock_guard lock(handleMutex_);
                // Handle ids start at 1, so an answer id of 0 tells the client the path was
                // unreadable, unknown or not openable.
                id = nextHandle_++;
                const int sink =
                    device->AddSink([this, id](std::uint8_t reportId, const std::vector<std::uint8_t>& payload) {
                        Writer w;
                        w.U32(id).U8(reportId).Bytes(payload.data(), payload.size());
                        Send(EncodeFrame(MsgType::Input, w.Data()));
                    });
                handles_[id] = {device, sink};
            }
            Writer w;
            if (withId)
                w.U32(requestId);
            w.U32(id);
            Send(EncodeFrame(withId ? MsgType::OpenAnswer : MsgType::OpenResult, w.Data()));
            // OnOpened runs only when a handle was made, and only after the open answer has been
            // sent.
            if (id != 0)
                device->OnOpened();
            break;
        }
        case MsgType::Write: {
            const std::uint32_t id = r.U32();
            const std::vector<std::uint8_t> report = r.Rest();
            // The device is looked up under the lock and fed outside it. An unknown handle, an
            // absent device or a truncated payload drops the write without an answer.
            std::shared_ptr<SimHidDevice> device;
            {
                std::lock_guard lock(handleMutex_);
                auto it = handles_.find(id);
                if (it != handles_.end())
                    device = it->second.Device;
            }
            if (device && device->Present() && r.Ok())
                device->ReceiveOutputReport(report.data(), report.size());
            break;
        }
        case MsgType::Close: {
            const std::uint32_t id = r.U32();
            OpenHandle h;
            {
                std::lock_guard lock(handleMutex_);
                auto it = handles_.find(id);
                // An unknown id leaves the switch here with nothing to do.
                if (it == handles_.end())
                    break;
                h = it->second;
                handles_.erase(it);
            }
            h.Device->RemoveSink(h.SinkId);
            break;
        }
        default: break;
        }
    }

    const HidBridgeServer& server_;
    std::shared_ptr<SimHidBus> bus_;
    const int fd_;
    int listenerId_ = 0;
    std::mutex sendMutex_;
    std::mutex handleMutex_;
    std::map<std::uint32_t, OpenHandle> handles_;
    std::uint32_t nextHandle_ = 1;
    OwnedThread thread_;
};

HidBridgeServer::HidBridgeServer(std::shared_ptr<SimHidBus> bus, std::string socketPath)
    : bus_(std::move(bus)), socketPath_(std::move(socketPath))
{}

HidBridgeServer::~HidBridgeServer() { Stop(); }

bool HidBridgeServer::Start()
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, so a path of exactly its size is refused.
    if (socketPath_.empty() || socketPath_.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    unlink(socketPath_.c_str()); // a socket left by an earlier run
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    // Only this user may connect: the socket switches the layout's lights.
    const mode_t old = umask(0177);
    const int bound = bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    umask(old);
    if (bound != 0 || listen(listenFd_, 8) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    acceptThread_.Start([this](OwnedThread& self) { AcceptLoop(self); }, ThreadPriority::Normal, "kv-sim-accept");
    return true;
}

void HidBridgeServer::Stop()
{
    if (listenFd_ < 0)
        return;
    // RequestStop alone would not wake a blocked poll; the eventfd write does.
    acceptThread_.RequestStop();
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    acceptThread_.Join();
    std::list<std::unique_ptr<Client>> clients;
    {
        std::lock_guard lock(mutex_);
        clients.swap(clients_);
    }
    clients.clear(); // outside the lock: a client thread may be sending to all clients
    close(listenFd_);
    close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
    unlink(socketPath_.c_str());
}

int HidBridgeServer::Clients() const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : clients_)
        n += c->Finished() ? 0 : 1;
    return n;
}

void HidBridgeServer::SendToClients(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    // The lock is held across the sends, so the client list cannot change while the bytes go out.
    for (const auto& c : clients_)
        if (!c->Finished())
            c->Send(bytes);
}

void HidBridgeServer::SetRequestHook(RequestHook hook)
{
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

void HidBridgeServer::RunRequestHook(MsgType question) const
{
    RequestHook hook;
    {
        std::lock_guard lock(hookMutex_);
        // The hook is copied under the lock and called outside it, so a slow hook does not block
        // SetRequestHook, and a hook may replace itself.
        hook = hook_;
    }
    if (hook)
        hook(question);
}

void HidBridgeServer::AcceptLoop(OwnedThread& self)
{
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!self.StopRequested()) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        // Finished clients are destroyed here, under mutex_, before the new one is added.
        clients_.remove_if([](const auto& c) { return c->Finished(); });
        clients_.push_back(std::make_unique<Client>(*this, bus_, fd));
    }
}

} // namespace kv::sim
