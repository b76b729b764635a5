#pragma once
// UDP on loopback for the tests: free ports and a plain receiving socket. Nothing here uses an
// address outside 127.0.0.0/8.

#include <cstdint>
#include <vector>

namespace kv::test {

inline constexpr std::uint32_t kLoopback = 0x7F000001; // 127.0.0.1, host order

// A UDP port that is free on every address right now.
std::uint16_t FreeUdpPort();

// A plain UDP socket on one loopback address that collects what arrives there.
class LoopbackReceiver {
public:
    // Binds aAddress (host order, within 127.0.0.0/8) and aPort (0: one the system chooses);
    // throws std::runtime_error when that is not possible.
    explicit LoopbackReceiver(std::uint32_t aAddress = kLoopback, std::uint16_t aPort = 0);
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    std::uint16_t Port() const { return port_; }
    // The next datagram, waiting up to aWaitMs for it; empty when none came.
    std::vector<std::uint8_t> Receive(int aWaitMs);
    // How many datagrams have arrived, waiting up to aWaitMs for the first; takes them all.
    int Take(int aWaitMs);

private:
    bool WaitReadable(int aWaitMs) const;

    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace kv::test
