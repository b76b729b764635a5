#pragma once
// The controller socket: the one UDP socket all light, DMX and input traffic to the networked
// light controller uses.
//
// Output threads, the tester, the DMX driver and the link start send on it from their own
// threads, each holding the send gate UDPFlag around its send. Replies arrive on the main
// thread and go to the reply handler, but only when they come from the configured
// controller's address: any other host on the network could otherwise press push-buttons or
// open the gate.

#include "hardware/zelnet/ZelnetReplyHandler.h"
#include "network/UdpPort.h"
#include "platform/Log.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace kv {

class TControllerSocket : public QObject {
    Q_OBJECT
public:
    explicit TControllerSocket(TqbSinglePass* aGate = nullptr, QObject* aParent = nullptr);
    ~TControllerSocket() override;

    // Binds the local port (main thread). False, with the reason in aError, when it cannot.
    bool Open(std::uint16_t aLocalPort, const std::string& aLocalAddress = "0.0.0.0", std::string* aError = nullptr);
    // As the main window creates it: local port pmIPLocalPort (pmIPPort when 0), remote
    // pmIPAddr:pmIPPort.
    bool OpenFromSettings(const std::string& aLocalAddress = "0.0.0.0", std::string* aError = nullptr);
    void Close();
    bool Exists() const;
    std::uint16_t LocalPort() const;

    // The controller to talk to: a dotted address (ParseIPv4) or a host name (ResolveIPv4); an
    // empty, unresolvable or otherwise numeric host means nothing is sent (main thread).
    void SetRemote(const std::string& aHost, std::uint16_t aPort);
    bool HasRemoteHost() const { return remote_.load(std::memory_order_acquire) != 0; }
    std::string RemoteHost() const;
    std::uint16_t RemotePort() const;

    // Sends one datagram to the controller (any thread; the caller holds UDPFlag). False when
    // the socket does not exist, has no remote host or the send failed.
    bool Send(const std::uint8_t* aData, std::size_t aLen) const;

    TZelnetReplyHandler& Replies() { return replies_; }

    // Datagrams dropped because they did not come from the configured controller.
    std::uint64_t DroppedForeign() const { return droppedForeign_; }

private:
    void OnDatagram(const UdpDatagram& d);

    mutable std::mutex portMutex_;
    std::shared_ptr<UdpPort> port_;
    UdpPort::Subscription subscription_;
    // Remote address (high 32 bits) and port (low 16 bits); 0 = none. One word, so sending
    // threads read it without a lock.
    std::atomic<std::uint64_t> remote_{0};
    TZelnetReplyHandler replies_;
    std::uint64_t droppedForeign_ = 0;
    TLogThrottle foreignNote_; // datagrams from strangers reach the log once a minute
};

} // namespace kv
