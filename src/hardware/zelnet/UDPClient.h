#pragma once
// TUDPClient: a short-lived datagram client for discovery, ping and configuration reads.
//
// It sends and receives on the shared owner of its local port (see UdpPort), so it never
// steals datagrams from the permanent socket of the same port; it takes only the replies its
// claim filter accepts. Receiving waits in a local event loop, so the window stays responsive.
// Main thread only.

#include "network/UdpPort.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class QEventLoop;

namespace kv {

class TUDPClient {
public:
    // Uses local port aPort on aLocalAddress; `claim` picks the datagrams meant for this client.
    TUDPClient(std::uint16_t aPort, const std::string& aLocalAddress, UdpPort::Filter aClaim);
    ~TUDPClient();
    TUDPClient(const TUDPClient&) = delete;
    TUDPClient& operator=(const TUDPClient&) = delete;

    bool Ok() const { return port_ != nullptr; }
    const std::string& Error() const { return error_; }
    void SetClaim(UdpPort::Filter aClaim) { claim_ = std::move(aClaim); }

    std::array<std::uint8_t, 1023> SendBuff{};
    std::array<std::uint8_t, 8192> RecBuff{};
    int RecFlag = 0;           // size of the last datagram received, 0 none, -1 error
    std::uint32_t RecFrom = 0; // its sender (host byte order)

    // Sends the first aLen bytes of SendBuff to aHost:aPort. False on a send error.
    bool SendBuffer(std::size_t aLen, const std::string& aHost, std::uint16_t aPort);
    // Waits up to aWait ms for a claimed datagram: its size (it is in RecBuff), 0 when none
    // came, -1 when the socket does not work.
    int Received(int aWait);
    // Throws away what has arrived so far.
    void Discard() { pending_.clear(); }

private:
    std::shared_ptr<UdpPort> port_;
    UdpPort::Subscription subscription_;
    UdpPort::Filter claim_;
    std::deque<UdpDatagram> pending_;
    QEventLoop* waiting_ = nullptr;
    std::string error_;
};

// Waits aMs of real time while the event loop keeps running (replies, repaints).
void WaitProcessingEvents(int aMs);

} // namespace kv
