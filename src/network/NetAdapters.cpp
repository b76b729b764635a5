/*
 * Lists this PC's network interfaces by merging two kernel sources: getifaddrs gives names, flags
 * and the first IPv4 address with its mask, and each interface's folder under sysClassNet adds
 * type, MTU, speed, hardware address, operational state, counters and driver. Neighbour hardware
 * addresses come from /proc/net/arp text parsed into TArpEntry rows. GetMACAddress tries the own
 * adapters first, then that table, then provokes a kernel lookup and polls the table until a
 * deadline. CreateMultiCast picks the mask of the adapter holding an address to build its subnet
 * broadcast.
 */
#include "network/NetAdapters.h"

#include "network/IPv4Text.h"
#include "settings/ProgramSettings.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kv {
namespace {

std::string ReadLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Missing, empty, unparsable and negative values all read as 0, so a speed of -1 gives 0;
// std::stoll stops at the first non-digit, so "1500x" reads as 1500.
std::uint64_t ReadNumber(const std::filesystem::path& file)
{
    const std::string text = ReadLine(file);
    try {
        const long long v = text.empty() ? 0 : std::stoll(text);
        return v > 0 ? static_cast<std::uint64_t>(v) : 0;
    } catch (...) {
        return 0;
    }
}

std::string ToText(const sockaddr* a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    return text;
}

// "aa:bb:cc:dd:ee:ff" to twelve upper-case digits; empty for all zero or malformed texts.
std::string ColonMacToText(std::string_view colon)
{
    std::string digits;
    for (const char c : colon) {
        if (c == ':')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Colons may stand anywhere and only the digit count is checked: "aa:bb:cc:dd:ee:ff" gives
    // "AABBCCDDEEFF", while five bytes give ten digits and thus empty.
    if (digits.size() != 12 || digits == "000000000000")
        return {};
    return digits;
}

void FillFromSysfs(TAdapterInfo& a, const std::filesystem::path& dir)
{
    a.Type = static_cast<int>(ReadNumber(dir / "type"));
    a.MTU = static_cast<int>(ReadNumber(dir / "mtu"));
    a.Speed = ReadNumber(dir / "speed") * 1'000'000ull; // the kernel gives Mbit/s
    a.MAC = ColonMacToText(ReadLine(dir / "address"));
    const std::string oper = ReadLine(dir / "operstate");
    // Only a known state overrides the IFF_RUNNING flag set earlier; "unknown" or an unreadable
    // file keeps it, and any state other than "up" gives false.
    if (!oper.empty() && oper != "unknown")
        a.OperUp = oper == "up";
    const auto stat = dir / "statistics";
    a.InOctets = ReadNumber(stat / "rx_bytes");
    a.OutOctets = ReadNumber(stat / "tx_bytes");
    a.InPackets = ReadNumber(stat / "rx_packets");
    a.OutPackets = ReadNumber(stat / "tx_packets");
    a.InErrors = ReadNumber(stat / "rx_errors");
    a.OutErrors = ReadNumber(stat / "tx_errors");
    a.InDiscards = ReadNumber(stat / "rx_dropped");
    a.OutDiscards = ReadNumber(stat / "tx_dropped");
    std::error_code ec;
    // Without a device/driver link read_symlink sets ec and the description is the bare name;
    // otherwise the link target's last component follows in brackets.
    const auto driver = std::filesystem::read_symlink(dir / "device" / "driver", ec);
    a.Description = ec ? a.Name : a.Name + " (" + driver.filename().string() + ")";
}

// A neighbour that is not known yet is resolved by the kernel as soon as something is sent to
// it; one empty datagram to the discard port is the least intrusive way.
void ProvokeNeighbourLookup(std::uint32_t ip)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The send result is ignored because only the kernel's resolution attempt matters, and
    // MSG_DONTWAIT keeps the call from blocking.
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(ip);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    (void)::sendto(fd, "", 0, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

// Rereads the whole file on each call, so a polling caller sees rows the kernel added meanwhile.
std::string LookupArp(std::string_view ip, const std::string& procNetArp)
{
    std::ifstream in(procNetArp);
    std::stringstream text;
    text << in.rdbuf();
    for (const TArpEntry& e : ParseArpTable(text.str()))
        if (e.IP == ip)
            return e.MAC;
    return {};
}

} // namespace

bool Get_EthernetAdapterDetail(std::vector<TAdapterInfo>& aList, const std::string& sysClassNet)
{
    aList.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    // getifaddrs gives one entry per address, so a name recurs; this finds or creates its single
    // record, keeping the order in which names first appear.
    auto recordFor = [&](const std::string& name) -> TAdapterInfo& {
        for (TAdapterInfo& a : aList)
            if (a.Name == name)
                return a;
        TAdapterInfo& a = aList.emplace_back();
        a.Name = name;
        a.Index = static_cast<int>(if_nametoindex(name.c_str()));
        return a;
    };
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name)
            continue;
        TAdapterInfo& a = recordFor(i->ifa_name);
        a.AdminUp = (i->ifa_flags & IFF_UP) != 0;
        a.OperUp = (i->ifa_flags & IFF_RUNNING) != 0;
        // Only the first IPv4 entry of an interface fills IP and Mask; later IPv4 entries and
        // other families leave them as they are.
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && a.IP.empty()) {
            a.IP = ToText(i->ifa_addr);
            a.Mask = i->ifa_netmask ? ToText(i->ifa_netmask) : std::string();
        }
    }
    ::freeifaddrs(list);
    for (TAdapterInfo& a : aList)
        FillFromSysfs(a, std::filesystem::path(sysClassNet) / a.Name);
    return true;
}

std::vector<TArpEntry> ParseArpTable(std::string_view aText)
{
    // Columns: IP address, HW type, Flags, HW address, Mask, Device; the first line is a header.
    std::vector<TArpEntry> result;
    std::istringstream in{std::string(aText)};
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string ip, hwType, flags, mac, mask, device;
        // Rows short of six fields are skipped; a malformed or all-zero hardware address, or an IP
        // that fails ValidIP, drops the row.
        if (!(row >> ip >> hwType >> flags >> mac >> mask >> device))
            continue;
        std::string digits = ColonMacToText(mac);
        if (!digits.empty() && ValidIP(ip))
            result.push_back({ip, std::move(digits), device});
    }
    return result;
}

bool GetARPTable(std::vector<std::string>& aList, const std::string& procNetArp)
{
    std::ifstream in(procNetArp);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    for (TArpEntry& e : ParseArpTable(text.str()))
        aList.push_back(std::move(e.MAC));
    return true;
}

std::string GetMACAddress(std::string_view aIP, int aWaitMs)
{
    // The adapters and the neighbour table list plain dotted texts: compare with the plain text
    // of the address ("192.168.001.010" is 192.168.1.10).
    const auto address = ParseIPv4(aIP);
    if (!address)
        return {};
    const std::string ip = IPv4ToText(*address);
    std::vector<TAdapterInfo> adapters;
    if (Get_EthernetAdapterDetail(adapters))
        for (const TAdapterInfo& a : adapters)
            if (a.IP == ip)
                return a.MAC;
    const std::string procNetArp = "/proc/net/arp";
    std::string mac = LookupArp(ip, procNetArp);
    // Addresses whose first byte is 127 are never resolved through neighbours, so an empty result
    // there is final.
    if (!mac.empty() || (*address >> 24) == 127)
        return mac;
    ProvokeNeighbourLookup(*address);
    // Real time on purpose: this waits for the kernel, not for the program's clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMs > 0 ? aWaitMs : 0);
    // With zero or negative aWaitMs the deadline is already reached and the loop never runs.
    while (mac.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mac = LookupArp(ip, procNetArp);
    }
    return mac;
}

std::string CreateMultiCast(std::string_view aOwnIP, const std::vector<TAdapterInfo>& aAdapters)
{
    const auto own = ParseIPv4(aOwnIP);
    const TAdapterInfo* match = nullptr;
    // No break: when several adapters hold the address, the last one with a valid mask wins.
    for (const TAdapterInfo& a : aAdapters)
        if (own && ParseIPv4(a.IP) == own && ValidIP(a.Mask))
            match = &a;
    if (!match)
        return CreateMultiCastAlt(aOwnIP);
    return IPToText(SubnetBroadcast(GetIPValue(aOwnIP), GetIPValue(match->Mask)));
}

std::string CreateMultiCast()
{
    const std::string own = MyIP.Get();
    std::vector<TAdapterInfo> adapters;
    if (!Get_EthernetAdapterDetail(adapters))
        adapters.clear();
    return CreateMultiCast(own, adapters);
}

} // namespace kv
