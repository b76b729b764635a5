#pragma once
// ICMP echo ("ping") without special rights where the system allows it.

#include <string_view>

namespace kv {

// True when an echo request to aIP (dotted text) is answered within aZeit ms. Uses an
// unprivileged ping socket; where the system does not allow those, a raw socket if the process
// holds the capability; otherwise no answer can be known and the result is false.
bool icmpPing(std::string_view aIP, int aZeit);

// Whether icmpPing can send at all on this system (for callers that want to say why it fails).
bool IcmpPingAvailable();

} // namespace kv
