#pragma once
// The PC's network adapters and its neighbour (ARP) table, read from the kernel, and the
// hardware address and subnet broadcast address built on them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One network interface.
struct TAdapterInfo {
    int Index = 0;    // interface index
    int Type = 0;     // link type as the kernel reports it (1 Ethernet, 772 loopback, ...)
    std::string Name; // interface name ("eth0")
    std::string IP;   // first IPv4 address as dotted text, empty when it has none
    std::string Mask; // its mask, empty when it has no address
    int MTU = 0;
    std::uint64_t Speed = 0; // bits per second, 0 when unknown
    std::string MAC;         // twelve hexadecimal digits, empty for interfaces without one
    bool AdminUp = false;    // switched on by the administrator
    bool OperUp = false;     // the link is up
    std::uint64_t InOctets = 0, OutOctets = 0;
    std::uint64_t InPackets = 0, OutPackets = 0;
    std::uint64_t InErrors = 0, OutErrors = 0;
    std::uint64_t InDiscards = 0, OutDiscards = 0;
    std::string Description; // the name and, where known, the driver
};

// One adapter record per interface, details from `sysClassNet` (tests pass a folder of their
// own). False when the interfaces cannot be listed.
bool Get_EthernetAdapterDetail(std::vector<TAdapterInfo>& aList, const std::string& sysClassNet = "/sys/class/net");

struct TArpEntry {
    std::string IP;
    std::string MAC; // twelve upper-case hexadecimal digits
    std::string Device;
};

// The complete rows (hardware address not all zero) of a /proc/net/arp text.
std::vector<TArpEntry> ParseArpTable(std::string_view aText);

// Appends the hardware addresses of the neighbour table to aList; false when it cannot be read.
bool GetARPTable(std::vector<std::string>& aList, const std::string& procNetArp = "/proc/net/arp");

// The hardware address of aIP as twelve hexadecimal digits: this PC's own adapter when aIP is
// one of its addresses, else the neighbour table; when the neighbour is not known yet an empty
// datagram to its discard port makes the kernel resolve it, and the table is watched for up to
// aWaitMs. Empty when no answer comes.
std::string GetMACAddress(std::string_view aIP, int aWaitMs = 1000);

// The subnet broadcast address of aOwnIP, from the mask of the last adapter holding that
// address; by class (CreateMultiCastAlt) when no adapter holds it.
std::string CreateMultiCast(std::string_view aOwnIP, const std::vector<TAdapterInfo>& aAdapters);
// The same for this PC's address MyIP and its real adapters.
std::string CreateMultiCast();

} // namespace kv
