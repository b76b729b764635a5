#pragma once
// The PC's own name, user and address, and whether networking is available.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The PC's host name (at most 128 characters).
std::string GetLocalName();

// The logged-in user's name (at most 512 characters).
std::string GetLoginName();

// This PC's IPv4 address as plain dotted text. In order: the address set in pmLocalIP when it
// is a valid address (written without leading zeros); the address of the interface that routes outward; the first address of an
// interface that is up and not loopback; the host name's first address that is not loopback
// (Debian resolves the host name to 127.0.1.1, which is no use to peers). "127.0.0.1" when
// the PC has only the loopback network, which callers read as "no network"; empty when the
// PC has no IPv4 address at all.
std::string GetLocalIP();
std::string GetLocalIP(std::string_view aPreferred);

// The IPv4 addresses (host byte order) a text stands for: the address itself when ParseIPv4
// reads it, without asking anybody; the resolver's addresses, in its order, when it is a host
// name (IsHostName); nothing for anything else, so the resolver never reads a numeric text its
// own way ("192.168.001.010" as 192.168.1.8).
std::vector<std::uint32_t> ResolveIPv4(std::string_view aText);

// An interface other than loopback is up, running and has an IPv4 address.
bool IsNetworkConnected();

// Datagram sockets can be created.
bool IsWinsockEnabled();

// The checks of IPv4Text.h against this PC's own address MyIP.
bool ValidIPInput(std::string_view aIP);
bool ValidIPClass(std::string_view aIP);
std::string GetNetworkIP();

} // namespace kv
