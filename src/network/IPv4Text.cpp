/*
 * Parses dotted IPv4 texts and hexadecimal hardware-address texts, formats them back, and judges
 * addresses against the PC's own address, which is passed in as text. GetIPValue is the lenient
 * walk that keeps whatever groups it read before a fault, and the class checks and the broadcast
 * and network texts all go through it. ParseIPValue is the strict walk behind ParseIPv4 and
 * ValidIP.
 */
#include "network/IPv4Text.h"

#include <cstdio>

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

TIPValue GetIPValue(std::string_view aIP)
{
    TIPValue value{};
    int group = 0;
    int digits = 0;
    int current = 0;
    for (const char c : aIP) {
        if (IsDigit(c)) {
            // A fourth digit in a group ends the walk with the groups stored so far, so
            // "1234.5.6.7" gives all zero.
            if (digits == 3)
                return value;
            current = current * 10 + (c - '0');
            ++digits;
        } else if (c == '.') {
            if (digits == 0 || current >= 256 || group >= 3)
                return value;
            value[group++] = static_cast<std::uint8_t>(current);
            digits = 0;
            current = 0;
        } else {
            return value;
        }
    }
    if (group == 3 && digits > 0 && current < 256)
        value[3] = static_cast<std::uint8_t>(current);
    return value;
}

TMacAddress GetMACValue(std::string_view aMAC)
{
    TMacAddress mac{};
    // Each pair goes through HexToInt, so a non-hexadecimal character counts as 0 ("1G" gives
    // 0x10) instead of refusing the text.
    if (aMAC.size() != 12)
        return mac;
    for (std::size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<std::uint8_t>(HexToInt(aMAC.substr(2 * i, 2)));
    return mac;
}

char GetIPClass(const TIPValue& v)
{
    if (v[0] == 127 && v[1] == 0 && v[2] == 0 && v[3] == 1)
        return 'L';
    if (v[0] <= 127)
        return 'A';
    if (v[0] <= 191)
        return 'B';
    if (v[0] <= 223)
        return 'C';
    if (v[0] <= 239)
        return 'D';
    if (v[0] <= 247)
        return 'E';
    return 0;
}

char GetIPClass(std::string_view aIP) { return GetIPClass(GetIPValue(aIP)); }

std::optional<TIPValue> ParseIPValue(std::string_view aIP)
{
    TIPValue value{};
    std::size_t group = 0;
    int digits = 0;
    int current = 0;
    for (const char c : aIP) {
        if (IsDigit(c)) {
            // Any fault refuses the whole text, and a fourth digit fails even when the value would
            // stay small: "0001.2.3.4" is refused.
            if (++digits > 3)
                return std::nullopt;
            current = current * 10 + (c - '0');
        } else if (c == '.') {
            if (digits == 0 || current >= 256 || group >= 3)
                return std::nullopt;
            value[group++] = static_cast<std::uint8_t>(current);
            digits = 0;
            current = 0;
        } else {
            return std::nullopt;
        }
    }
    // Three dots and a non-empty last group are needed, so "1.2.3" and "1.2.3." are both refused.
    if (group != 3 || digits == 0 || current >= 256)
        return std::nullopt;
    value[3] = static_cast<std::uint8_t>(current);
    return value;
}

std::optional<std::uint32_t> ParseIPv4(std::string_view aIP)
{
    const auto v = ParseIPValue(aIP);
    if (!v)
        return std::nullopt;
    return static_cast<std::uint32_t>((*v)[0]) << 24 | static_cast<std::uint32_t>((*v)[1]) << 16 |
           static_cast<std::uint32_t>((*v)[2]) << 8 | (*v)[3];
}

std::string IPv4ToText(std::uint32_t aAddress)
{
    return IPToText({static_cast<std::uint8_t>(aAddress >> 24), static_cast<std::uint8_t>(aAddress >> 16),
                     static_cast<std::uint8_t>(aAddress >> 8), static_cast<std::uint8_t>(aAddress)});
}

bool ValidIP(std::string_view aIP) { return ParseIPValue(aIP).has_value(); }

bool IsHostName(std::string_view aText)
{
    if (aText.ends_with('.'))
        aText.remove_suffix(1); // a fully qualified name may end with the root's dot
    if (aText.empty() || aText.size() > 253)
        return false;
    std::string_view last;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = aText.find('.', start);
        const std::string_view label =
            aText.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!IsDigit(c) && c != '-' && c != '_' && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return false;
        last = label;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // Only the last label is tested for a number, so "10.printer" passes while "printer.10" and
    // "host.0x1F" do not.
    const bool decimal = last.find_first_not_of("0123456789") == std::string_view::npos;
    const bool hexadecimal = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
                             last.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
    return !decimal && !hexadecimal;
}

bool ValidIPInput(std::string_view aIP, std::string_view aOwnIP)
{
    if (aIP.empty() || std::string_view("127.0.0.1").find(aIP) != std::string_view::npos || aOwnIP.empty())
        return true;
    const TIPValue own = GetIPValue(aOwnIP);
    if (own[0] == 0)
        return true;

    int groups[4] = {0, 0, 0, 0};
    int completed = 0;
    int digits = 0;
    int current = 0;
    bool result = false;
    for (const char c : aIP) {
        if (IsDigit(c)) {
            if (digits == 3)
                break;
            current = current * 10 + (c - '0');
            ++digits;
        } else if (c == '.') {
            if (completed >= 3 || current >= 256 || current != own[completed])
                return false;
            groups[completed++] = current;
            digits = 0;
            current = 0;
            result = true;
        } else {
            break;
        }
    }
    if (completed < 4 && current < 256)
        groups[completed] = current;

    const bool endsInDigit = IsDigit(aIP.back());
    const bool first = groups[0] == own[0];
    const bool second = groups[1] == own[1];
    const bool third = groups[2] == own[2];
    switch (GetIPClass(aIP)) {
    case 'A': return first;
    case 'B':
        if (completed == 0)
            return first;
        return first && (!endsInDigit || second);
    case 'C':
    case 'D':
    case 'E':
        if (completed == 0)
            return first;
        if (completed == 1)
            return first && (!endsInDigit || second);
        return first && second && (!endsInDigit || third);
    case 'L': return true;
    default: return result;
    }
}

bool ValidIPClass(std::string_view aIP, std::string_view aOwnIP)
{
    const TIPValue ip = GetIPValue(aIP);
    const TIPValue own = GetIPValue(aOwnIP);
    switch (GetIPClass(own)) {
    case 'A': return ip[0] == own[0];
    case 'B': return ip[0] == own[0] && ip[1] == own[1];
    case 'C':
    case 'D':
    case 'E': return ip[0] == own[0] && ip[1] == own[1] && ip[2] == own[2];
    case 'L': return true;
    default: return false;
    }
}

std::string GetNetworkIP(std::string_view aOwnIP)
{
    std::string result = "1.2.3";
    if (aOwnIP.empty())
        return result;
    const TIPValue own = GetIPValue(aOwnIP);
    if (own[0] == 0)
        return result;
    const auto n = [&](int i) { return std::to_string(own[i]); };
    switch (GetIPClass(own)) {
    case 'A': result = n(0); break;
    case 'B': result = n(0) + "." + n(1); break;
    case 'C':
    case 'D':
    case 'E': result = n(0) + "." + n(1) + "." + n(2); break;
    default: break;
    }
    return result + ".";
}

TIPValue SubnetBroadcast(const TIPValue& aIP, const TIPValue& aMask)
{
    TIPValue result{};
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<std::uint8_t>(aIP[i] | static_cast<std::uint8_t>(~aMask[i]));
    return result;
}

std::string CreateMultiCastAlt(std::string_view aIP)
{
    TIPValue v = GetIPValue(aIP);
    switch (GetIPClass(v)) {
    case 'A': v = {v[0], 255, 255, 255}; break;
    case 'B': v = {v[0], v[1], 255, 255}; break;
    case 'C': v = {v[0], v[1], v[2], 255}; break;
    default: break;
    }
    return IPToText(v);
}

std::string IPToText(const TIPValue& aIP)
{
    return std::to_string(aIP[0]) + "." + std::to_string(aIP[1]) + "." + std::to_string(aIP[2]) + "." +
           std::to_string(aIP[3]);
}

std::string MacToText(const TMacAddress& aMac)
{
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", aMac[0], aMac[1], aMac[2], aMac[3], aMac[4], aMac[5]);
    return text;
}

std::string MacToColonText(const TMacAddress& aMac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", aMac[0], aMac[1], aMac[2], aMac[3], aMac[4],
                  aMac[5]);
    return text;
}

std::int32_t HexToInt(std::string_view s)
{
    // Nine or more characters give 0, which keeps the shifts inside 32 bits; eight digits from
    // "80000000" up come back negative, "FFFFFFFF" as -1.
    if (s.size() > 8)
        return 0;
    std::uint32_t value = 0;
    for (const char c : s) {
        const int digit = HexDigitValue(c);
        value = (value << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t StrHexToInteger(std::string_view s)
{
    if (s.empty())
        return 0;
    // The 64-bit value lets the check below see a number past 32 bits before it is lost:
    // "100000000" gives 0, while "000000001" is 1.
    std::uint64_t value = 0;
    for (const char c : s) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return 0;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace kv
