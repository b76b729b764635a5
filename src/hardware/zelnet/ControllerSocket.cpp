#include "hardware/zelnet/ControllerSocket.h"

#include "storage/ProgramSettings.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kv {
namespace {

// A dotted address, or a host name resolved once to its first IPv4 address.
std::optional<std::uint32_t> ResolveHost(const std::string& host)
{
    if (auto ip = ParseIPv4(host))
        return ip;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || !answer)
        return std::nullopt;
    const std::uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(answer);
    return ip;
}

} // namespace

TControllerSocket::TControllerSocket(TqbSinglePass* aGate, QObject* aParent) : QObject(aParent), replies_(aGate) {}

TControllerSocket::~TControllerSocket() { Close(); }

bool TControllerSocket::Open(std::uint16_t aLocalPort, const std::string& aLocalAddress, std::string* aError)
{
    Close();
    auto port = UdpPort::Acquire(aLocalPort, aLocalAddress, aError);
    if (!port)
        return false;
    subscription_ = port->Listen(nullptr, [this](const UdpDatagram& d) { OnDatagram(d); });
    std::lock_guard lock(portMutex_);
    port_ = std::move(port);
    return true;
}

bool TControllerSocket::OpenFromSettings(const std::string& aLocalAddress, std::string* aError)
{
    const int local = pmIPLocalPort != 0 ? pmIPLocalPort.Load() : pmIPPort.Load();
    if (local < 0 || local > 65535) {
        if (aError)
            *aError = "invalid local port " + std::to_string(local);
        return false;
    }
    if (!Open(static_cast<std::uint16_t>(local), aLocalAddress, aError))
        return false;
    const int remotePort = pmIPPort;
    SetRemote(pmIPAddr.Get(), remotePort > 0 && remotePort <= 65535 ? static_cast<std::uint16_t>(remotePort) : 0);
    return true;
}

void TControllerSocket::Close()
{
    subscription_.Reset();
    std::lock_guard lock(portMutex_);
    port_.reset();
}

bool TControllerSocket::Exists() const
{
    std::lock_guard lock(portMutex_);
    return port_ != nullptr;
}

std::uint16_t TControllerSocket::LocalPort() const
{
    std::lock_guard lock(portMutex_);
    return port_ ? port_->LocalPort() : 0;
}

void TControllerSocket::SetRemote(const std::string& aHost, std::uint16_t aPort)
{
    std::uint64_t packed = 0;
    if (!aHost.empty() && aPort != 0)
        if (const auto ip = ResolveHost(aHost); ip && *ip != 0)
            packed = static_cast<std::uint64_t>(*ip) << 16 | aPort;
    remote_.store(packed, std::memory_order_release);
}

std::string TControllerSocket::RemoteHost() const
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    return r ? IPv4ToText(static_cast<std::uint32_t>(r >> 16)) : std::string();
}

std::uint16_t TControllerSocket::RemotePort() const
{
    return static_cast<std::uint16_t>(remote_.load(std::memory_order_acquire) & 0xFFFF);
}

bool TControllerSocket::Send(const std::uint8_t* aData, std::size_t aLen) const
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    if (r == 0)
        return false;
    std::shared_ptr<UdpPort> port;
    {
        std::lock_guard lock(portMutex_);
        port = port_;
    }
    return port && port->SendTo(static_cast<std::uint32_t>(r >> 16), static_cast<std::uint16_t>(r), aData, aLen);
}

void TControllerSocket::OnDatagram(const UdpDatagram& d)
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    if (r == 0 || d.SenderIP != static_cast<std::uint32_t>(r >> 16)) {
        ++droppedForeign_;
        return;
    }
    replies_.HandleDatagram(d.Data);
}

} // namespace kv
