#pragma once
// Dotted IPv4 texts and hardware-address texts: parsing, checks, the address class and the
// broadcast addresses. Pure functions: the PC's own address is passed in (the callers give MyIP).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

using TIPValue = std::array<std::uint8_t, 4>;  // first octet first
using TMacAddress = std::array<std::uint8_t, 6>;

// The four bytes of a dotted text. The walk stops at the first fault (another character, a
// fourth dot, an empty or too long group, a value of 256 or more) and leaves the remaining
// bytes 0; the text's end stores only a fourth group ("192.168.1" gives 192, 168, 0, 0).
TIPValue GetIPValue(std::string_view aIP);

// The six bytes of a twelve-digit hexadecimal text; all zero for any other length.
TMacAddress GetMACValue(std::string_view aMAC);

// Address class: 'A' (0..127 except exactly 127.0.0.1), 'B' (128..191), 'C' (192..223),
// 'D' (224..239), 'E' (240..247), 'L' (exactly 127.0.0.1), 0 (248..255).
char GetIPClass(std::string_view aIP);
char GetIPClass(const TIPValue& aIP);

// Exactly four groups of 1..3 digits separated by three dots, each below 256.
bool ValidIP(std::string_view aIP);

// While the user types: can the text so far still be an address of the PC's own network?
bool ValidIPInput(std::string_view aIP, std::string_view aOwnIP);

// The address lies in the PC's own network judged by the class of the PC's address.
bool ValidIPClass(std::string_view aIP, std::string_view aOwnIP);

// The network part of the PC's address by class, followed by "." ("192.168.1." for class C);
// "1.2.3" when the PC has no address.
std::string GetNetworkIP(std::string_view aOwnIP);

// The subnet broadcast address: every bit that the mask leaves out is set. Works for any mask,
// also those that do not end on a byte boundary (/20 gives a.b.(c | 15).255).
TIPValue SubnetBroadcast(const TIPValue& aIP, const TIPValue& aMask);

// The broadcast address by class: A a.255.255.255, B a.b.255.255, C a.b.c.255, else the address.
std::string CreateMultiCastAlt(std::string_view aIP);

std::string IPToText(const TIPValue& aIP);
// Twelve upper-case hexadecimal digits, first byte first.
std::string MacToText(const TMacAddress& aMac);
// Six two-digit groups joined by ":" (the form the controller dialog shows).
std::string MacToColonText(const TMacAddress& aMac);

// Hexadecimal text to integer: 0 for texts longer than 8 characters; characters that are not
// hexadecimal digits count as 0.
std::int32_t HexToInt(std::string_view s);
// The text read as a "$" hexadecimal number; 0 when it is not one or does not fit 32 bits.
std::int32_t StrHexToInteger(std::string_view s);

} // namespace kv
