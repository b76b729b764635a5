/*
 * Implements the HID backend over a Unix stream socket to a simulator, using frames encoded and
 * decoded by the hidbridge helpers. A reader thread runs LinkLoop, which connects, reconnects
 * after reconnectPause_, and passes received frames to OnFrame. Enumerate and Open go through
 * Request, which sends one request with a fresh id and waits on answerCv_ until OnFrame stores the
 * matching answer or the link is lost. Input reports are posted to the input thread for the
 * Connection registered under their handle. Locks are taken link_->Mutex first, then mutex_.
 */
#include "hardware/usb/HidBridgeBackend.h"

#include "hardware/usb/HidConnectionBase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv {

using namespace hidbridge;

// A device opened over the link, named by handle_ on the simulator side. It holds the shared
// SendLink rather than the backend, so it can outlive the backend.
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
        // Reports the whole size as written once the frame is sent. Returns -1 when the connection
        // is closed, when the backend is gone, or when the send fails.
        return SendToLink(EncodeFrame(MsgType::Write, w.Data())) ? static_cast<int>(size) : -1;
    }

    void Close() override
    {
        // The Close frame goes out only when MarkClosed returns true; Lost marks the connection
        // closed without sending it.
        if (MarkClosed()) {
            Writer w;
            w.U32(handle_);
            SendToLink(EncodeFrame(MsgType::Close, w.Data()));
        }
    }

    // The link this connection lived on is gone: its handle means nothing on a new one.
    void Lost() { MarkClosed(); }
    void Receive(std::uint8_t reportId, const std::vector<std::uint8_t>& payload)
    {
        Deliver(reportId, payload.data(), payload.size());
    }

private:
    bool SendToLink(const std::vector<std::uint8_t>& frame)
    {
        std::lock_guard lock(link_->Mutex);
        // The backend's destructor clears Owner under this mutex, so a later write fails instead
        // of reaching a destroyed backend.
        return link_->Owner != nullptr && link_->Owner->SendLocked(frame);
    }

    std::shared_ptr<SendLink> link_;
    const std::uint32_t handle_;
};

HidBridgeBackend::HidBridgeBackend(std::string socketPath, std::chrono::milliseconds reconnectPause)
    : socketPath_(std::move(socketPath)), reconnectPause_(reconnectPause),
      input_(std::make_shared<HidInputThread>("kv-hid-bridge")), link_(std::make_shared<SendLink>())
{
    link_->Owner = this;
    {
        // The first link is made at once, so the gateway's first enumeration finds the devices.
        std::lock_guard lock(mutex_);
        ConnectLocked();
    }
    // Started after the first connect, so LinkLoop takes that descriptor and announces nothing for
    // it.
    reader_.Start([this](OwnedThread& self) { LinkLoop(self); }, ThreadPriority::Higher, "kv-hid-bridge-rd");
}

HidBridgeBackend::~HidBridgeBackend()
{
    {
        std::lock_guard lock(link_->Mutex);
        // Cleared first, so connection writes fail from here on.
        link_->Owner = nullptr;
    }
    SetHotplugHandler(nullptr);
    reader_.RequestStop();
    {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR); // ends the link thread's recv
    }
    reader_.Join();
    input_->Flush();
    std::lock_guard lock(mutex_);
    // Any connection still registered is marked lost, so its later writes fail.
    for (auto& [handle, weak] : connections_)
        if (auto c = weak.lock())
            c->Lost();
    connections_.clear();
    // LinkLost may already have closed the descriptor and set fd_ to -1.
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
    // The path and its terminating zero must fit in sun_path; an empty path never connects.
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
    ++links_;
    return true;
}

bool HidBridgeBackend::Connected() const
{
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

int HidBridgeBackend::Links() const
{
    std::lock_guard lock(mutex_);
    return links_;
}

bool HidBridgeBackend::Send(const std::vector<std::uint8_t>& frame)
{
    std::lock_guard lock(link_->Mutex);
    return link_->Owner != nullptr && SendLocked(frame);
}

// The caller holds link_->Mutex, and LinkLost takes that mutex before closing fd_, so SendAll
// never uses a closed descriptor.
bool HidBridgeBackend::SendLocked(const std::vector<std::uint8_t>& frame)
{
    int fd;
    {
        std::lock_guard lock(mutex_);
        fd = fd_;
    }
    return fd >= 0 && SendAll(fd, frame);
}

std::uint32_t HidBridgeBackend::NextRequestIdLocked()
{
    // After 0xFFFFFFFF the counter wraps to 0 and moves on to 1, because 0 means "no request" in
    // awaitedId_ and resyncId_.
    if (++nextRequestId_ == 0) // 0 is never a request id
        ++nextRequestId_;
    return nextRequestId_;
}

void HidBridgeBackend::LinkLoop(OwnedThread& self)
{
    int fd;
    {
        std::lock_guard lock(mutex_);
        fd = fd_;
    }
    // The devices of the constructor's link are found by the gateway's own first enumeration;
    // those of every later link are announced as arrivals.
    bool announce = false;
    while (!self.StopRequested()) {
        // With no link, the loop waits reconnectPause_ and then tries to connect; a failed connect
        // leads back to another wait.
        if (fd < 0) {
            if (self.SleepFor(reconnectPause_) == Sleeper::Result::Stopped)
                break;
            std::lock_guard lock(mutex_);
            if (self.StopRequested() || !ConnectLocked())
                continue;
            fd = fd_;
            announce = true;
        }
        if (announce) {
            // OnFrame takes the device list that answers this id as the devices that arrived with
            // the new link.
            std::uint32_t id;
            {
                std::lock_guard lock(mutex_);
                id = resyncId_ = NextRequestIdLocked();
            }
            Writer w;
            w.U32(id);
            Send(EncodeFrame(MsgType::EnumerateRequest, w.Data()));
        }
        // Returns when the link ends or a stop is requested; each call of the third callback adds
        // to dropped_.
        ReceiveFrames(
            fd, [&self] { return self.StopRequested(); }, [this](const Frame& frame) { OnFrame(frame); },
            [this] { ++dropped_; });
        // Removals are reported only when the link failed, not when the backend is stopping.
        LinkLost(fd, !self.StopRequested());
        fd = -1;
        announce = true;
    }
}

void HidBridgeBackend::LinkLost(int fd, bool report)
{
    std::vector<std::shared_ptr<Connection>> lost;
    std::vector<HidDeviceInfo> gone;
    {
        // The send side is held too, so no writer is using the descriptor while it is closed.
        std::lock_guard send(link_->Mutex);
        std::lock_guard lock(mutex_);
        if (fd_ == fd) {
            close(fd_);
            fd_ = -1;
        }
        // The new generation wakes a Request waiting on this link and makes it drop its answer.
        // Setting resyncId_ to zero keeps a late list from the old link from counting as arrivals.
        ++linkGeneration_;
        resyncId_ = 0;
        for (auto& [handle, weak] : connections_)
            if (auto c = weak.lock())
                lost.push_back(std::move(c));
        connections_.clear();
        gone.swap(present_);
    }
    answerCv_.notify_all();
    // Connections are marked lost and removals are posted only after both locks are released.
    for (const auto& c : lost)
        c->Lost();
    if (report)
        for (const auto& info : gone)
            hotplug_.Post(info, false);
}

void HidBridgeBackend::OnFrame(const Frame& frame)
{
    std::optional<SimMessage> message = DecodeSimMessage(frame.Type, frame.Payload.data(), frame.Payload.size());
    if (!message) {
        ++dropped_; // too short for what its type needs
        return;
    }
    SimMessage& m = *message;
    auto samePath = [](const HidDeviceInfo& info) {
        return [&info](const HidDeviceInfo& d) { return d.Path == info.Path; };
    };
    switch (m.Type) {
    case MsgType::DeviceListAnswer:
    case MsgType::OpenAnswer: {
        std::vector<HidDeviceInfo> arrived;
        {
            std::lock_guard lock(mutex_);
            // Taken as the pending answer only when its type and id match the Request in progress
            // and no answer is stored yet.
            if (awaited_ == static_cast<std::uint8_t>(m.Type) && awaitedId_ == m.RequestId && !answer_) {
                if (m.Type == MsgType::DeviceListAnswer)
                    present_ = m.Devices;
                answer_ = std::move(m);
                awaited_ = 0;
            } else if (m.Type == MsgType::DeviceListAnswer && resyncId_ != 0 && m.RequestId == resyncId_) {
                // The first list of a new link: everything on it has arrived since the last one.
                resyncId_ = 0;
                present_ = m.Devices;
                arrived = std::move(m.Devices);
            } else {
                ++unmatched_;
                // This break leaves the switch, so nothing is notified or posted.
                break;
            }
        }
        answerCv_.notify_all();
        for (const auto& info : arrived)
            hotplug_.Post(info, true);
        break;
    }
    case MsgType::DeviceList:
    case MsgType::OpenResult:
        ++unmatched_; // answers without a request id: never asked for by this client
        break;
    case MsgType::Input: {
        std::weak_ptr<Connection> weak;
        {
            std::lock_guard lock(mutex_);
            // Input for a handle that is no longer registered is dropped.
            auto it = connections_.find(m.Handle);
            if (it == connections_.end())
                break;
            weak = it->second;
        }
        // The task keeps only a weak pointer, so a connection released before the task runs
        // receives nothing.
        input_->Post([weak, reportId = m.ReportId, payload = std::move(m.Report)] {
            if (auto c = weak.lock())
                c->Receive(reportId, payload);
        });
        break;
    }
    case MsgType::Arrival:
    case MsgType::Removal: {
        const HidDeviceInfo& info = m.Devices.front();
        const bool arrived = m.Type == MsgType::Arrival;
        {
            std::lock_guard lock(mutex_);
            // An entry with the same path is replaced, so a repeated arrival does not list a
            // device twice.
            std::erase_if(present_, samePath(info));
            if (arrived)
                present_.push_back(info);
        }
        hotplug_.Post(info, arrived);
        break;
    }
    default: break; // unknown frames from a newer simulator are skipped
    }
}

std::optional<SimMessage> HidBridgeBackend::Request(MsgType question, const std::vector<std::uint8_t>& rest,
                                                    MsgType answer, std::uint64_t* link)
{
    // Only one request can run at a time, because awaited_, awaitedId_ and answer_ hold a single
    // pending request.
    std::lock_guard request(requestMutex_);
    std::uint32_t id;
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0)
            return std::nullopt; // no link: the link thread is making a new one
        id = NextRequestIdLocked();
        generation = linkGeneration_;
        // Armed before sending, so an answer that comes back at once is already expected.
        awaited_ = static_cast<std::uint8_t>(answer);
        awaitedId_ = id;
        answer_.reset();
    }
    Writer w;
    w.U32(id).Bytes(rest.data(), rest.size());
    const bool sent = Send(EncodeFrame(question, w.Data()));
    std::unique_lock lock(mutex_);
    // A failed send skips the wait. Otherwise the wait ends on an answer, a link change or
    // kAnswerTimeoutMs.
    if (sent)
        answerCv_.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs),
                           [&] { return answer_.has_value() || linkGeneration_ != generation; });
    awaited_ = 0;
    awaitedId_ = 0;
    std::optional<SimMessage> result;
    // An answer stored before the link changed is discarded.
    if (linkGeneration_ == generation)
        result = std::move(answer_);
    answer_.reset();
    if (link != nullptr)
        *link = generation;
    return result;
}

std::vector<HidDeviceInfo> HidBridgeBackend::Enumerate()
{
    auto answer = Request(MsgType::EnumerateRequest, {}, MsgType::DeviceListAnswer, nullptr);
    // An empty list stands for no answer as well as for no devices.
    return answer ? std::move(answer->Devices) : std::vector<HidDeviceInfo>{};
}

std::shared_ptr<IHidConnection> HidBridgeBackend::Open(const std::string& path)
{
    Writer w;
    w.Str(path);
    std::uint64_t generation = 0;
    auto answer = Request(MsgType::OpenRequest, w.Data(), MsgType::OpenAnswer, &generation);
    // A zero handle counts as a failed open.
    if (!answer || answer->Handle == 0)
        return nullptr;
    auto connection = std::make_shared<Connection>(link_, answer->Handle);
    {
        std::lock_guard lock(mutex_);
        // The connection is registered only while the link the handle came from is still current;
        // otherwise the handle is void.
        if (linkGeneration_ == generation) {
            connections_[answer->Handle] = connection;
            return connection;
        }
    }
    connection->Lost(); // the link was lost since: the handle belonged to it, nothing to close
    return nullptr;
}

void HidBridgeBackend::SetHotplugHandler(HidHotplugHandler handler)
{
    hotplug_.Set(std::move(handler));
}

} // namespace kv
