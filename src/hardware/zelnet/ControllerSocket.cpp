/*
 * Opens a shared UDP port, keeps the controller's address and port packed in one atomic word,
 * sends datagrams there, and passes on to the reply handler only the datagrams whose sender
 * address matches it. Open acquires the port and subscribes OnDatagram before it stores the port
 * under portMutex_. Close drops the subscription first, then the port. Send copies the port
 * pointer under the lock and sends outside it, so a concurrent Close cannot free the port while it
 * is in use.
 */
#include "hardware/zelnet/ControllerSocket.h"

#include "network/LocalHost.h"
#include "settings/ProgramSettings.h"

#include <QHostAddress>

namespace kv {

TControllerSocket::TControllerSocket(TqbSinglePass* aGate, QObject* aParent) : QObject(aParent), replies_(aGate) {}

TControllerSocket::~TControllerSocket() { Close(); }

bool TControllerSocket::Open(std::uint16_t aLocalPort, const std::string& aLocalAddress, std::string* aError)
{
    // Closing first means a reopen releases the old subscription and port before it acquires the
    // new one.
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
    // A local port of 0 means the remote port is also the local one: pmIPLocalPort 0 with pmIPPort
    // 5000 binds 5000.
    const int local = pmIPLocalPort != 0 ? pmIPLocalPort.Load() : pmIPPort.Load();
    // Checked before narrowing, because 70000 would otherwise wrap to 4464.
    if (local < 0 || local > 65535) {
        if (aError)
            *aError = "invalid local port " + std::to_string(local);
        return false;
    }
    if (!Open(static_cast<std::uint16_t>(local), aLocalAddress, aError))
        return false;
    const int remotePort = pmIPPort;
    // A remote port outside 1..65535 becomes 0, which SetRemote treats as no remote, so nothing is
    // sent.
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
    // A dotted address is read by ParseIPv4 (leading zeros are decimal, as everywhere in the
    // program); only a host name goes to the resolver, once, and its first address is taken.
    if (!aHost.empty() && aPort != 0)
        if (const auto ips = ResolveIPv4(aHost); !ips.empty() && ips.front() != 0)
            packed = static_cast<std::uint64_t>(ips.front()) << 16 | aPort;
    remote_.store(packed, std::memory_order_release);
}

std::string TControllerSocket::RemoteHost() const
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    // A word of 0 means no remote, so the result is an empty host rather than a text for address
    // 0.
    return r ? IPv4ToText(static_cast<std::uint32_t>(r >> 16)) : std::string();
}

std::uint16_t TControllerSocket::RemotePort() const
{
    // With no remote the whole word is 0, so the port also reads 0.
    return static_cast<std::uint16_t>(remote_.load(std::memory_order_acquire) & 0xFFFF);
}

bool TControllerSocket::Send(const std::uint8_t* aData, std::size_t aLen) const
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    if (r == 0)
        return false;
    // The pointer is copied under the lock, so the send itself runs without holding portMutex_.
    std::shared_ptr<UdpPort> port;
    {
        std::lock_guard lock(portMutex_);
        port = port_;
    }
    // The uint16 cast keeps the low 16 bits, the port; the address is the 32 bits above it.
    return port && port->SendTo(static_cast<std::uint32_t>(r >> 16), static_cast<std::uint16_t>(r), aData, aLen);
}

void TControllerSocket::OnDatagram(const UdpDatagram& d)
{
    const std::uint64_t r = remote_.load(std::memory_order_acquire);
    // Only the sender's address is compared, not its port. With no remote configured, every
    // datagram counts as foreign.
    if (r == 0 || d.SenderIP != static_cast<std::uint32_t>(r >> 16)) {
        ++droppedForeign_;
        // Every foreign datagram is counted, but the warning goes through the throttle; held
        // reports how many notes were held back since the last one.
        if (std::uint64_t held = 0; foreignNote_.Allow(&held))
            qCWarning(lcNetwork).nospace() << "datagram from " << QHostAddress(d.SenderIP).toString()
                                           << " dropped: not the controller (" << held << " more since the last note)";
        return;
    }
    replies_.HandleDatagram(d.Data);
}

} // namespace kv
