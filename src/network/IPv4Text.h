#pragma once
// Dotted IPv4 texts and hardware-address texts: parsing, checks, the address class and the
// broadcast addresses. Pure functions: the PC's own address is passed in (the callers give MyIP).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

using TIPValue = std::array<std::uint8_t, 4>; // first octet first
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

// The one reading of a complete dotted address, used by every part of the program that turns a
// text into an address (sockets, ping, neighbour lookup, dialogs, settings): exactly four groups
// of 1..3 decimal digits separated by three dots, each below 256; nothing else is allowed (no
// spaces, signs, hexadecimal or fewer groups). Leading zeros are decimal: "192.168.001.010" is
// 192.168.1.10, the same bytes GetIPValue gives and the controller is programmed with. The
// system's parsers read such groups as octal (010 = 8) or accept short forms ("127.1"), so they
// are never asked.
std::optional<TIPValue> ParseIPValue(std::string_view aIP);
// The same as one number in host byte order (first octet in the high byte).
std::optional<std::uint32_t> ParseIPv4(std::string_view aIP);
// The plain dotted text of an address in host byte order ("192.168.1.10").
std::string IPv4ToText(std::uint32_t aAddress);

// Exactly four groups of 1..3 digits separated by three dots, each below 256 (ParseIPValue
// gives a value).
bool ValidIP(std::string_view aIP);

// A text the system resolver may look up as a name: labels of letters, digits, "-" and "_"
// (1..63 characters, not starting or ending with "-") separated by dots, perhaps with a final dot, whose last label is not a
// number (all digits, or "0x" and hexadecimal digits). The resolver reads any numeric text as an
// address of its own making ("192.168.001.010" as 192.168.1.8, "3232235786" as 192.168.1.10),
// so a numeric text is an address for ParseIPv4 or nothing.
bool IsHostName(std::string_view aText);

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
