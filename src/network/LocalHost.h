#pragma once
// The PC's own name, user and address, and whether networking is available.

#include <string>
#include <string_view>

namespace kv {

// The PC's host name (at most 128 characters).
std::string GetLocalName();

// The logged-in user's name (at most 512 characters).
std::string GetLoginName();

// This PC's IPv4 address as dotted text. In order: the address set in pmLocalIP when it is a
// valid address; the address of the interface that routes outward; the first address of an
// interface that is up and not loopback; the host name's first address that is not loopback
// (Debian resolves the host name to 127.0.1.1, which is no use to peers). "127.0.0.1" when
// the PC has only the loopback network, which callers read as "no network"; empty when the
// PC has no IPv4 address at all.
std::string GetLocalIP();
std::string GetLocalIP(std::string_view aPreferred);

// An interface other than loopback is up, running and has an IPv4 address.
bool IsNetworkConnected();

// Datagram sockets can be created.
bool IsWinsockEnabled();

// The checks of IPv4Text.h against this PC's own address MyIP.
bool ValidIPInput(std::string_view aIP);
bool ValidIPClass(std::string_view aIP);
std::string GetNetworkIP();

} // namespace kv
