#pragma once
// The room light on the DMX line of the networked light controller: the channels 1..MaxKanal
// travel in one datagram through the controller socket, which the shift-bus output shares (the
// send gate keeps the two apart).

#include "roomlight/RaumOut.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class TControllerSocket;
class TqbSinglePass;

// The controller's DMX command: cmdLANSetDMX, the channel count's low byte, channels 1..aMaxKanal.
std::vector<std::uint8_t> LdtDmxFrame(const TBlock& aBuffer, int aMaxKanal);

class TRaumDMXLDT : public TRaumOut {
public:
    using PingFunction = std::function<bool(const std::string& aIP, int aTimeoutMs)>;

    // Enabled when the controller pmIPAddr answers a ping within a second (aPing; default ICMP).
    // The output thread waits aStartDelay before its first send.
    TRaumDMXLDT(TControllerSocket& aSocket, TqbSinglePass& aGate, PingFunction aPing = {},
                std::chrono::milliseconds aStartDelay = std::chrono::milliseconds(1000));
    ~TRaumDMXLDT() override;

    void SetKanal(int aKanal, int aWert) override;
    int MaxKanal() const { return MaxKanal_; }
    // Datagrams handed to the socket so far.
    std::uint64_t Sent() const { return sent_.load(std::memory_order_relaxed); }

protected:
    void Execute(OwnedThread& aThread) override;

private:
    // Sends channels 1..MaxKanal; false when the datagram could not be sent.
    bool Send();

    TControllerSocket& socket_;
    TqbSinglePass& gate_;
    const std::chrono::milliseconds startDelay_;
    Relaxed<int> MaxKanal_{3};
    std::atomic<std::uint64_t> sent_{0};
};

} // namespace kv
