/*
 * Builds the wake-up payload in a fixed 117-byte array and sends it once over a throwaway UDP
 * socket that is allowed to broadcast.
 */
#include "network/WakeOnLan.h"

#include "network/IPv4Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {

std::optional<std::array<std::uint8_t, kWakeUpPacketSize>> BuildWakeUpPacket(std::string_view aMacAddress)
{
    // Only the length is checked here; the digits themselves are read by GetMACValue.
    if (aMacAddress.size() != 12)
        return std::nullopt;
    const TMacAddress mac = GetMACValue(aMacAddress);
    std::array<std::uint8_t, kWakeUpPacketSize> p{};
    // The writes below fill exactly 1 + 6 + 2 + 6 + 96 + 6 = 117 bytes, so any added byte needs
    // kWakeUpPacketSize raised with it.
    std::size_t i = 0;
    p[i++] = 0;
    for (const std::uint8_t b : mac)
        p[i++] = b;
    p[i++] = 0;
    p[i++] = 0x74;
    for (int k = 0; k < 6; ++k)
        p[i++] = 0xFF;
    // Sixteen copies of the six address bytes give the magic sequence's 96 bytes.
    for (int repeat = 0; repeat < 16; ++repeat)
        for (const std::uint8_t b : mac)
            p[i++] = b;
    for (const std::uint8_t b : {0x40, 0x00, 0x90, 0x90, 0x40, 0x00})
        p[i++] = b;
    return p;
}

bool WakeUpComputer(std::string_view aMacAddress, const std::string& aTarget, std::uint16_t aPort)
{
    const auto packet = BuildWakeUpPacket(aMacAddress);
    if (!packet)
        return false;
    const auto ip = ParseIPv4(aTarget);
    if (!ip)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(aPort);
    to.sin_addr.s_addr = htonl(*ip);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Success only when the whole payload left as one datagram.
    const bool sent = ::sendto(fd, packet->data(), packet->size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                      static_cast<ssize_t>(packet->size());
    ::close(fd);
    return sent;
}

} // namespace kv
