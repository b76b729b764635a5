#include "hardware/usb/HidBridgeBackend.h"

#include "hardware/usb/HidBridgeProtocol.h"
#include "hardware/usb/HidConnectionBase.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv {

using namespace hidbridge;

class HidBridgeBackend::Connection : public HidConnectionBase {
public:
    Connection(std::shared_ptr<SendLink> link, std::uint32_t handle) : link_(std::move(link)), handle_(handle) {}
    ~Connection() override { Close(); }

    int Write(const std::uint8_t* data, std::size_t size) override
    {
        if (IsClosed())
            return -1;
        Writer w;
        w.U32(handle_).Bytes(data, size);
        return SendToLink(EncodeFrame(MsgType::Write, w.Data())) ? static_cast<int>(size) : -1;
    }

    void Close() override
    {
        if (MarkClosed()) {
            Writer w;
            w.U32(handle_);
            SendToLink(EncodeFrame(MsgType::Close, w.Data()));
        }
    }

    void Lost() { MarkClosed(); }
    void Receive(std::uint8_t reportId, const std::vector<std::uint8_t>& payload) { Deliver(reportId, payload.data(), payload.size()); }

private:
    bool SendToLink(const std::vector<std::uint8_t>& frame)
    {
        std::lock_guard lock(link_->Mutex);
        return link_->Owner != nullptr && link_->Owner->SendLocked(frame);
    }

    std::shared_ptr<SendLink> link_;
    const std::uint32_t handle_;
};

HidBridgeBackend::HidBridgeBackend(std::string socketPath)
    : socketPath_(std::move(socketPath)), input_(std::make_shared<HidInputThread>("kv-hid-bridge")),
      link_(std::make_shared<SendLink>())
{
    link_->Owner = this;
    std::lock_guard lock(mutex_);
    ConnectLocked();
}

HidBridgeBackend::~HidBridgeBackend()
{
    {
        std::lock_guard lock(link_->Mutex);
        link_->Owner = nullptr;
    }
    SetHotplugHandler(nullptr);
    Disconnect();
    reader_.Stop();
    input_->Flush();
    std::lock_guard lock(mutex_);
    for (auto& [handle, weak] : connections_)
        if (auto c = weak.lock())
            c->Lost();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool HidBridgeBackend::ConnectLocked()
{
    if (fd_ >= 0)
        return true;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socketPath_.empty() || socketPath_.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    reader_.Join(); // a reader of an earlier, lost connection has ended by now
    reader_.Start([this, fd](OwnedThread& self) { ReadLoop(self, fd); }, ThreadPriority::Higher, "kv-hid-bridge-rd");
    return true;
}

bool HidBridgeBackend::Connected() const
{
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

void HidBridgeBackend::Disconnect()
{
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        shutdown(fd_, SHUT_RDWR); // ends the reader's recv
}

bool HidBridgeBackend::Send(const std::vector<std::uint8_t>& frame)
{
    std::lock_guard lock(link_->Mutex);
    return link_->Owner != nullptr && SendLocked(frame);
}

bool HidBridgeBackend::SendLocked(const std::vector<std::uint8_t>& frame)
{
    int fd;
    {
        std::lock_guard lock(mutex_);
        fd = fd_;
    }
    return fd >= 0 && SendAll(fd, frame);
}

void HidBridgeBackend::ReadLoop(OwnedThread& self, int fd)
{
    ReceiveFrames(fd, [&self] { return self.StopRequested(); }, [this](const auto& frame) { OnFrame(frame); });
    // The simulator went away: every connection is lost and a later Enumerate reconnects.
    // The send side is held too, so no writer is using the descriptor while it is closed.
    std::lock_guard send(link_->Mutex);
    std::lock_guard lock(mutex_);
    if (fd_ == fd) {
        close(fd_);
        fd_ = -1;
    }
    for (auto& [handle, weak] : connections_)
        if (auto c = weak.lock())
            c->Lost();
    connections_.clear();
    answerCv_.notify_all();
}

void HidBridgeBackend::OnFrame(const Frame& frame)
{
    Reader r(frame.Payload);
    switch (frame.Type) {
    case MsgType::DeviceList:
    case MsgType::OpenResult: {
        std::lock_guard lock(mutex_);
        if (awaited_ == static_cast<std::uint8_t>(frame.Type)) {
            answer_ = frame.Payload;
            awaited_ = 0;
            answerCv_.notify_all();
        }
        break;
    }
    case MsgType::Input: {
        const std::uint32_t handle = r.U32();
        const std::uint8_t reportId = r.U8();
        std::vector<std::uint8_t> payload = r.Rest();
        if (!r.Ok())
            break;
        std::weak_ptr<Connection> weak;
        {
            std::lock_guard lock(mutex_);
            auto it = connections_.find(handle);
            if (it == connections_.end())
                break;
            weak = it->second;
        }
        input_->Post([weak, reportId, payload = std::move(payload)] {
            if (auto c = weak.lock())
                c->Receive(reportId, payload);
        });
        break;
    }
    case MsgType::Arrival:
    case MsgType::Removal: {
        HidDeviceInfo info = r.Info();
        if (!r.Ok())
            break;
        const bool arrived = frame.Type == MsgType::Arrival;
        input_->Post([this, info, arrived] {
            HidHotplugHandler handler;
            {
                std::lock_guard lock(mutex_);
                handler = hotplug_;
            }
            if (handler)
                handler(info, arrived);
        });
        break;
    }
    default:
        break; // unknown frames from a newer simulator are skipped
    }
}

std::optional<std::vector<std::uint8_t>> HidBridgeBackend::Request(const std::vector<std::uint8_t>& frame, std::uint8_t answerType)
{
    std::lock_guard request(requestMutex_);
    {
        std::lock_guard lock(mutex_);
        if (!ConnectLocked())
            return std::nullopt;
        awaited_ = answerType;
        answer_.reset();
    }
    if (!Send(frame))
        return std::nullopt;
    std::unique_lock lock(mutex_);
    answerCv_.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs), [this] { return answer_.has_value() || fd_ < 0; });
    awaited_ = 0;
    auto answer = std::move(answer_);
    answer_.reset();
    return answer;
}

std::vector<HidDeviceInfo> HidBridgeBackend::Enumerate()
{
    std::vector<HidDeviceInfo> result;
    auto answer = Request(EncodeFrame(MsgType::Enumerate, {}), static_cast<std::uint8_t>(MsgType::DeviceList));
    if (!answer)
        return result;
    Reader r(*answer);
    const std::uint16_t count = r.U16();
    for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
        HidDeviceInfo info = r.Info();
        if (r.Ok())
            result.push_back(std::move(info));
    }
    return result;
}

std::shared_ptr<IHidConnection> HidBridgeBackend::Open(const std::string& path)
{
    Writer w;
    w.Str(path);
    auto answer = Request(EncodeFrame(MsgType::Open, w.Data()), static_cast<std::uint8_t>(MsgType::OpenResult));
    if (!answer)
        return nullptr;
    Reader r(*answer);
    const std::uint32_t handle = r.U32();
    if (!r.Ok() || handle == 0)
        return nullptr;
    auto connection = std::make_shared<Connection>(link_, handle);
    std::lock_guard lock(mutex_);
    connections_[handle] = connection;
    return connection;
}

void HidBridgeBackend::SetHotplugHandler(HidHotplugHandler handler)
{
    {
        std::lock_guard lock(mutex_);
        hotplug_ = std::move(handler);
    }
    input_->Flush();
}

} // namespace kv
