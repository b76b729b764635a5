/*
 * Shares one non-blocking UDP socket per bound address and port among all users: Acquire looks the
 * key up in a registry of weak pointers and creates and binds a new port only when none is alive.
 * A Qt socket notifier calls ReadPending whenever data waits, and each datagram goes to the newest
 * listener whose filter accepts it. Listen returns a Subscription that removes its listener when
 * reset, as long as the port still exists.
 */
#include "network/UdpPort.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace kv {
namespace {

std::mutex registryMutex;
// Weak pointers let a port die with its last shared owner, and the registry finds it only while it
// lives; every access is under registryMutex.
std::map<std::string, std::weak_ptr<UdpPort>>& Registry()
{
    static std::map<std::string, std::weak_ptr<UdpPort>> registry;
    return registry;
}

} // namespace

UdpPort::Subscription& UdpPort::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        port_ = std::move(other.port_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void UdpPort::Subscription::Reset()
{
    if (auto port = port_.lock(); port && id_ != 0)
        port->Remove(id_);
    port_.reset();
    id_ = 0;
}

std::shared_ptr<UdpPort> UdpPort::Acquire(std::uint16_t aPort, const std::string& aBindAddress, std::string* aError)
{
    auto fail = [&](const std::string& what) -> std::shared_ptr<UdpPort> {
        if (aError)
            *aError = what;
        return nullptr;
    };
    const auto bindIP = ParseIPv4(aBindAddress);
    if (!bindIP)
        return fail("invalid local address " + aBindAddress);
    // The key uses the plain dotted text, so differently written forms of one address share a
    // port.
    const std::string bindText = IPv4ToText(*bindIP);
    const std::string key = bindText + ":" + std::to_string(aPort);
    std::lock_guard lock(registryMutex);
    // Port 0 asks the kernel for a free port, so each such request gets its own unregistered
    // socket.
    if (aPort != 0)
        if (auto existing = Registry()[key].lock())
            return existing;

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(aPort);
    local.sin_addr.s_addr = htonl(*bindIP);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail("socket: " + std::generic_category().message(errno));
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Room for bursts: the controller acknowledges every frame of a fast test pattern.
    const int buffer = 1 << 18;
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        const std::string why = std::generic_category().message(errno);
        ::close(fd);
        return fail("bind " + key + ": " + why);
    }
    // Reads back the port the kernel actually bound, which differs from aPort only when aPort is
    // 0.
    socklen_t len = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    std::shared_ptr<UdpPort> port(new UdpPort(fd, ntohs(local.sin_port), bindText));
    // self_ lets Listen hand out weak references and lets ReadPending keep the port alive; it is
    // set before the port is returned.
    port->self_ = port;
    if (aPort != 0)
        Registry()[key] = port;
    return port;
}

UdpPort::UdpPort(int fd, std::uint16_t port, std::string bindAddress)
    : fd_(fd), localPort_(port), bindAddress_(std::move(bindAddress))
{
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPending(); });
}

UdpPort::~UdpPort()
{
    {
        std::lock_guard lock(registryMutex);
        const std::string key = bindAddress_ + ":" + std::to_string(localPort_);
        auto it = Registry().find(key);
        // Only an expired entry is erased, so an entry that already points at a live port under
        // the same key is left alone.
        if (it != Registry().end() && it->second.expired())
            Registry().erase(it);
    }
    notifier_->setEnabled(false);
    ::close(fd_);
}

bool UdpPort::SendTo(std::uint32_t aIP, std::uint16_t aPort, const void* aData, std::size_t aLen) const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(aPort);
    to.sin_addr.s_addr = htonl(aIP);
    for (;;) {
        const ssize_t n = ::sendto(fd_, aData, aLen, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        // A partial send counts as failure; EINTR retries the call.
        if (n >= 0)
            return static_cast<std::size_t>(n) == aLen;
        if (errno != EINTR)
            return false;
    }
}

bool UdpPort::SendTo(const std::string& aIP, std::uint16_t aPort, const void* aData, std::size_t aLen) const
{
    const auto ip = ParseIPv4(aIP);
    return ip && SendTo(*ip, aPort, aData, aLen);
}

UdpPort::Subscription UdpPort::Listen(Filter aFilter, Handler aHandler)
{
    const int id = nextId_++;
    listeners_.push_back(std::make_shared<Entry>(Entry{id, std::move(aFilter), std::move(aHandler)}));
    return Subscription(self_, id);
}

void UdpPort::Remove(int id)
{
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        // Marking the entry dead makes a snapshot already taken in ReadPending skip it for the
        // rest of that round.
        if ((*it)->Id == id) {
            (*it)->Alive = false;
            listeners_.erase(it);
            return;
        }
    }
}

void UdpPort::ReadPending()
{
    // A handler may drop the last reference to this port; stay alive until the round ends.
    const auto keepAlive = self_.lock();
    // 65536 bytes holds any UDP payload, so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: all read; other errors (an ICMP report) end this round
        }
        UdpDatagram d;
        d.SenderIP = ntohl(from.sin_addr.s_addr);
        d.SenderPort = ntohs(from.sin_port);
        d.Data.assign(buffer.begin(), buffer.begin() + n);

        // A handler may add or remove listeners; walk a snapshot, newest first.
        const auto snapshot = listeners_;
        bool claimed = false;
        // Only the first accepting listener gets the datagram; a listener without a filter accepts
        // everything, and a datagram that no one accepts is only counted.
        for (auto it = snapshot.rbegin(); it != snapshot.rend() && !claimed; ++it) {
            const auto& entry = *it;
            if (entry->Alive && (!entry->Accepts || entry->Accepts(d))) {
                claimed = true;
                entry->Handle(d);
            }
        }
        if (!claimed)
            ++unclaimed_;
    }
}

} // namespace kv
