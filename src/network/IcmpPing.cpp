/*
 * Sends one ICMP echo request and waits until a deadline for the reply that matches it.
 * OpenPingSocket tries an unprivileged ICMP datagram socket first and a raw ICMP socket second;
 * the raw flag it leaves decides how replies are parsed and filtered. PingSocket closes the
 * descriptor on every return path.
 */
#include "network/IcmpPing.h"

#include "network/IPv4Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

namespace kv {
namespace {

struct PingSocket {
    int fd = -1;
    bool raw = false; // raw sockets see the IP header and every ICMP message of the host
    ~PingSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void OpenPingSocket(PingSocket& s)
{
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd >= 0)
        return;
    s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    s.raw = s.fd >= 0;
}

// The Internet checksum: big-endian 16-bit words are summed, an odd last byte is padded with a
// zero low byte, carries are folded back until none remain, and the sum is inverted.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t len)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < len; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (len & 1)
        sum += static_cast<std::uint32_t>(data[len - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// Shared by all calls and threads, so two pings in flight carry different sequence numbers; it
// wraps from 65535 to 0.
std::atomic<std::uint16_t> nextSequence{1};

} // namespace

bool IcmpPingAvailable()
{
    PingSocket s;
    OpenPingSocket(s);
    return s.fd >= 0;
}

bool icmpPing(std::string_view aIP, int aZeit)
{
    if (aIP.empty())
        return false;
    const auto ip = ParseIPv4(aIP);
    if (!ip)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(*ip);
    PingSocket s;
    OpenPingSocket(s);
    if (s.fd < 0)
        return false;

    // Echo request with 64 zero bytes of data. A ping socket replaces the identifier with its
    // own and filters replies by it; on a raw socket the process id tells ours apart.
    const std::uint16_t id = static_cast<std::uint16_t>(::getpid());
    const std::uint16_t seq = nextSequence.fetch_add(1);
    std::array<std::uint8_t, 8 + 64> request{};
    request[0] = ICMP_ECHO;
    request[4] = static_cast<std::uint8_t>(id >> 8);
    request[5] = static_cast<std::uint8_t>(id);
    request[6] = static_cast<std::uint8_t>(seq >> 8);
    request[7] = static_cast<std::uint8_t>(seq);
    // Bytes 2 and 3 are still zero from the value-initialized array when the sum is taken, as the
    // checksum requires.
    const std::uint16_t sum = Checksum(request.data(), request.size());
    request[2] = static_cast<std::uint8_t>(sum >> 8);
    request[3] = static_cast<std::uint8_t>(sum);
    if (::sendto(s.fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return false;

    // A zero or negative aZeit still allows one poll that returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(aZeit > 0 ? aZeit : 0);
    std::array<std::uint8_t, 1500> reply{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // The remaining time is recomputed on each turn, so replies that are not ours cannot
        // stretch the wait past the deadline.
        if (left < 0)
            return false;
        pollfd p{s.fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(s.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0)
            continue;
        std::size_t offset = 0;
        if (s.raw) {
            // The low four bits of the first byte give the IP header length in 32-bit words; a
            // ping socket delivers the ICMP message alone, so there the offset stays 0.
            offset = static_cast<std::size_t>(reply[0] & 0x0F) * 4; // skip the IP header
            if (from.sin_addr.s_addr != to.sin_addr.s_addr)
                continue;
        }
        // Shorter replies cannot hold the eight ICMP header bytes read below.
        if (static_cast<std::size_t>(n) < offset + 8)
            continue;
        const std::uint8_t* icmp = reply.data() + offset;
        const std::uint16_t replySeq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
        const std::uint16_t replyId = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
        if (icmp[0] != ICMP_ECHOREPLY || replySeq != seq || (s.raw && replyId != id))
            continue; // our own request seen on loopback, or someone else's traffic
        return true;
    }
}

} // namespace kv
