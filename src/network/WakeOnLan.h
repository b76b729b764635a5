#pragma once
// Wake-on-LAN: the wake-up packet and its broadcast.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

inline constexpr std::size_t kWakeUpPacketSize = 117;
inline constexpr std::uint16_t kWakeUpPort = 2050;

// The 117-byte payload for a hardware address of twelve hexadecimal digits: a small header, the
// standard magic sequence (six 0xFF bytes and the address sixteen times) and a trailer. No
// packet for a text of any other length.
std::optional<std::array<std::uint8_t, kWakeUpPacketSize>> BuildWakeUpPacket(std::string_view aMacAddress);

// Sends the wake-up packet once from a temporary broadcast socket to aTarget:aPort (the whole
// network, 255.255.255.255:2050, unless a caller or a test chooses otherwise). Errors are
// swallowed; the result says whether a datagram went out.
bool WakeUpComputer(std::string_view aMacAddress, const std::string& aTarget = "255.255.255.255",
                    std::uint16_t aPort = kWakeUpPort);

} // namespace kv
