/*
 * Simulates a UDP light controller. Start binds one non-blocking socket for each distinct port on
 * the configured address, adds an optional socket on the broadcast address, then runs Run on its
 * own thread. Run polls these sockets plus an eventfd, and Stop writes to that eventfd to end the
 * loop. Each datagram goes to Handle, which records it, updates state_ by its command byte and
 * builds any reply, all under mutex_. After unlocking, Handle notifies waiters, calls the shift
 * observer and sends the reply. State, WaitUntil and Inspect read state_ under the same mutex.
 */
#include "sim/zelnet/ZelnetControllerSim.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace kv::sim {
namespace {

// Command bytes of the controller protocol, as the controller knows them.
constexpr std::uint8_t kClear = 0x00, kShift = 0x01, kSetTag = 0x02, kSetInit = 0x04, kGetStatus = 0x0F;
constexpr std::uint8_t kSetDMX = 0x21, kSetDMXInit = 0x22, kGetInput = 0x3F, kAck = 0x21;
constexpr std::uint8_t kMagicPacket = 0xF4, kGetIPMAC = 0xF5;
constexpr std::uint8_t kFirmware = 0x01;

// Returns the bound fd, or -1 with the reason in *error when error is set. Failures of the socket
// options are ignored. Only a failed bind closes the socket it opened.
int BindUdp(const std::string& address, std::uint16_t port, bool reuse, std::string* error)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
        if (error)
            *error = "invalid address " + address;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::generic_category().message(errno);
        return -1;
    }
    const int on = 1;
    if (reuse) // several simulated controllers all listen on the same broadcast address
        (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    (void)::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Asks for a 1 MiB receive buffer; the kernel may cap the size it grants.
    const int buffer = 1 << 20;
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (error)
            *error = "bind " + address + ":" + std::to_string(port) + ": " + std::generic_category().message(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ZelnetControllerSim::ZelnetControllerSim(ZelnetSimConfig aConfig) : config_(std::move(aConfig)) {}

ZelnetControllerSim::~ZelnetControllerSim() { Stop(); }

bool ZelnetControllerSim::Start(std::string* aError)
{
    // Stopping first lets Start be called again: the old thread is joined and its sockets are
    // closed before new ones are bound.
    Stop();
    // Ports are deduplicated. With the defaults, Port and ConfigPort are both 11081, so only 11081
    // and 11080 get sockets.
    std::vector<std::uint16_t> ports{config_.Port};
    for (std::uint16_t p : {config_.DiscoveryPort, config_.ConfigPort})
        if (std::find(ports.begin(), ports.end(), p) == ports.end())
            ports.push_back(p);
    for (std::uint16_t p : ports) {
        const int fd = BindUdp(config_.Address, p, false, aError);
        if (fd < 0) {
            CloseAll();
            return false;
        }
        // A socket on the controller's own address answers through itself.
        sockets_.push_back({fd, p, false, fd});
        // mainFd_ is the controller-port socket that SetInputs and SendRaw send from.
        if (p == config_.Port)
            mainFd_ = fd;
    }
    if (!config_.BroadcastAddress.empty()) {
        const int fd = BindUdp(config_.BroadcastAddress, config_.DiscoveryPort, true, aError);
        if (fd < 0) {
            CloseAll();
            return false;
        }
        // The broadcast socket answers through the own-address discovery socket, so replies come
        // from the controller's address rather than the broadcast address.
        int reply = -1;
        for (const Socket& s : sockets_)
            if (s.Port == config_.DiscoveryPort)
                reply = s.Fd;
        sockets_.push_back({fd, config_.DiscoveryPort, true, reply});
    }
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ZelnetControllerSim::Stop()
{
    // The write makes the eventfd readable. Run sees it as the last poll entry and returns before
    // the join.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    // Closing comes after the join, so Run never polls a closed descriptor.
    CloseAll();
}

void ZelnetControllerSim::CloseAll()
{
    for (const Socket& s : sockets_)
        ::close(s.Fd);
    sockets_.clear();
    mainFd_ = -1;
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    wakeFd_ = -1;
}

ZelnetSimState ZelnetControllerSim::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

bool ZelnetControllerSim::WaitUntil(const std::function<bool(const ZelnetSimState&)>& aCondition,
                                    std::chrono::milliseconds aTimeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked at once and after each notify_all from Handle. The result is false
    // when aTimeout passes while the condition is still false.
    return changed_.wait_for(lock, aTimeout, [&] { return aCondition(state_); });
}

void ZelnetControllerSim::Inspect(const std::function<void(const ZelnetSimState&)>& aReader) const
{
    std::lock_guard lock(mutex_);
    aReader(state_);
}

void ZelnetControllerSim::ClearRecords()
{
    std::lock_guard lock(mutex_);
    state_.Records.clear();
    state_.ShiftFrames.clear();
}

void ZelnetControllerSim::SetShiftObserver(std::function<void(const ZelnetShiftFrame&)> aObserver)
{
    std::lock_guard lock(mutex_);
    // Handle copies the observer under the lock and calls it after unlocking, so the observer may
    // call State or Inspect without deadlocking.
    observer_ = std::move(aObserver);
}

bool ZelnetControllerSim::SetInputs(std::uint8_t aBits)
{
    // The sender is copied under the lock, and the datagram is sent after the lock is released.
    std::optional<std::pair<std::uint32_t, std::uint16_t>> to;
    {
        std::lock_guard lock(mutex_);
        state_.Inputs = aBits;
        to = state_.LinkedSender;
    }
    if (!to || mainFd_ < 0)
        return false;
    // The report has the same layout as the reply to a kGetInput request.
    const std::uint8_t report[3] = {kAck, kGetInput, aBits};
    Reply(mainFd_, to->first, to->second, report);
    return true;
}

bool ZelnetControllerSim::SendRaw(const std::string& aIP, std::uint16_t aPort, std::span<const std::uint8_t> aData)
{
    in_addr a{};
    if (mainFd_ < 0 || inet_pton(AF_INET, aIP.c_str(), &a) != 1)
        return false;
    // Reply expects host byte order, so the parsed address is converted back.
    Reply(mainFd_, ntohl(a.s_addr), aPort, aData);
    return true;
}

void ZelnetControllerSim::Reply(int fd, std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(ip);
    (void)::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void ZelnetControllerSim::Run()
{
    // Built once: entry i matches sockets_[i], and the eventfd is last.
    std::vector<pollfd> fds;
    for (const Socket& s : sockets_)
        fds.push_back({s.Fd, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        // Waits without a timeout. EINTR retries; any other poll error ends the thread.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds.back().revents)
            return;
        for (std::size_t i = 0; i < sockets_.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            // Drains the non-blocking socket until recvfrom fails, normally with EAGAIN. A
            // zero-length datagram gives n == 0 and is handled as an empty message.
            for (;;) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = ::recvfrom(sockets_[i].Fd, buffer.data(), buffer.size(), 0,
                                             reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 0)
                    break;
                Handle(sockets_[i], ntohl(from.sin_addr.s_addr), ntohs(from.sin_port),
                       std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n));
            }
        }
    }
}

void ZelnetControllerSim::Handle(const Socket& s, std::uint32_t ip, std::uint16_t port, std::vector<std::uint8_t> d)
{
    const auto now = SimClock::now();
    std::vector<std::uint8_t> reply;
    std::function<void(const ZelnetShiftFrame&)> observer;
    ZelnetShiftFrame frame;
    {
        std::lock_guard lock(mutex_);
        ++state_.Received;
        // Every datagram is recorded before decoding, even empty or unknown ones. The oldest
        // records are dropped beyond MaxRecords.
        state_.Records.push_back({now, ip, port, s.Port, s.Broadcast, d});
        while (state_.Records.size() > config_.MaxRecords)
            state_.Records.pop_front();
        auto ack = [&](std::uint8_t cmd) {
            if (config_.Acknowledge)
                reply = {kAck, cmd};
        };
        const std::uint8_t cmd = d.empty() ? 0xFF : d[0];
        if (d.empty()) {
            // nothing to do
        } else if (cmd == kClear) {
            // Clearing keeps the current number of outputs.
            std::fill(state_.Outputs.begin(), state_.Outputs.end(), false);
            ++state_.ClearFrames;
            ack(kClear);
        } else if (cmd == kShift && d.size() >= 2 && d.size() == static_cast<std::size_t>(d[1]) + 2) {
            const int n = d[1];
            // The output vector is replaced, so a shorter frame shrinks it to 8N+1 entries.
            state_.Outputs.assign(static_cast<std::size_t>(8 * n) + 1, false);
            for (int g = 1; g <= n; ++g) {
                const std::uint8_t byte = d[static_cast<std::size_t>(2 + n - g)];
                const std::size_t first = 8 * (static_cast<std::size_t>(g) - 1) + 1;
                for (int k = 0; k < 8; ++k)
                    state_.Outputs[first + static_cast<std::size_t>(k)] = (byte >> k) & 1;
            }
            frame = {now, d};
            state_.ShiftFrames.push_back(frame);
            while (state_.ShiftFrames.size() > config_.MaxRecords)
                state_.ShiftFrames.pop_front();
            observer = observer_;
            ack(kShift);
        } else if (cmd == kSetTag || cmd == kSetInit) {
            ack(cmd);
        } else if (cmd == kSetDMX && d.size() >= 2) {
            // The channel count is limited by both d[1] and the bytes actually present. Example:
            // d={21,03,10,20} gives channels=min(3,2)=2, so Dmx[1]=0x10 and Dmx[2]=0x20. Because
            // d[1] is at most 255, the index stays inside Dmx.
            const std::size_t channels = std::min<std::size_t>(d[1], d.size() - 2);
            for (std::size_t c = 1; c <= channels; ++c)
                state_.Dmx[c] = d[c + 1];
            ack(kSetDMX);
        } else if (cmd == kSetDMXInit) {
            ack(kSetDMXInit);
        } else if (cmd == kGetStatus) {
            // The status reply is sent even when Acknowledge is off.
            reply = {kAck, kGetStatus, 0x00, 0x00, config_.Typ, kFirmware, 0x00, 0x00};
        } else if (cmd == kGetInput) {
            // The last sender of kGetInput becomes the target of later SetInputs calls.
            state_.LinkedSender = std::make_pair(ip, port);
            ++state_.InputRequests;
            reply = {kAck, kGetInput, state_.Inputs};
        } else if (cmd == kGetIPMAC) {
            in_addr own{};
            inet_pton(AF_INET, config_.Address.c_str(), &own);
            const std::uint32_t a = ntohl(own.s_addr);
            reply = {kAck,
                     kGetIPMAC,
                     static_cast<std::uint8_t>(a >> 24),
                     static_cast<std::uint8_t>(a >> 16),
                     static_cast<std::uint8_t>(a >> 8),
                     static_cast<std::uint8_t>(a)};
            reply.insert(reply.end(), config_.Mask.begin(), config_.Mask.end());
            reply.insert(reply.end(), config_.Mac.begin(), config_.Mac.end());
            reply.push_back(static_cast<std::uint8_t>(config_.Port >> 8));
            reply.push_back(static_cast<std::uint8_t>(config_.Port));
        } else if (cmd == kMagicPacket && (d.size() == 19 || d.size() == 13)) {
            const int guard = d[1] << 8 | d[2];
            const bool guardOk = config_.Guard < 0 || guard == config_.Guard;
            if (d.size() == 13) {
                guardOk ? ++state_.FactoryResets : ++state_.RefusedProgramming;
            } else {
                const int closing = d[17] << 8 | d[18];
                if (guardOk && (config_.GuardEnd < 0 || closing == config_.GuardEnd))
                    state_.Programming.push_back(d);
                else
                    ++state_.RefusedProgramming;
            }
        }
    }
    // Waiters are notified after the lock is released, for every datagram, including ones that
    // changed nothing but the records.
    changed_.notify_all();
    if (observer)
        observer(frame);
    // Answers to the sender's address and port through ReplyFd.
    if (!reply.empty())
        Reply(s.ReplyFd, ip, port, reply);
}

} // namespace kv::sim
