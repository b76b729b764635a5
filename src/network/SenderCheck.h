#pragma once
// Who may send commands to the program's open UDP ports.
//
// An allow-list is a text of entries separated by commas, semicolons or spaces, each a dotted
// address ("192.168.1.20") or a network with its prefix length ("192.168.1.0/24"). An empty text
// stands for the default: this PC's own subnets and the loopback network. Entries that do not
// read as an address are left out (a list of nothing but such entries allows loopback only, so
// a typing error never opens the ports to everybody).

#include "network/NetAdapters.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv {

class TAllowList {
public:
    struct TNet {
        std::uint32_t Address = 0; // host byte order, already masked
        std::uint32_t Mask = 0;
        bool operator==(const TNet&) const = default;
    };

    // The list for a setting's text; aAdapters gives this PC's subnets for the default.
    static TAllowList FromText(std::string_view aText, const std::vector<TAdapterInfo>& aAdapters);
    // The same with this PC's real adapters.
    static TAllowList FromText(std::string_view aText);

    bool Allows(std::uint32_t aSender) const;
    const std::vector<TNet>& Nets() const { return nets_; }

private:
    std::vector<TNet> nets_;
};

// The loopback network 127.0.0.0/8.
inline constexpr std::uint32_t kLoopbackNet = 0x7F000000u;
inline constexpr std::uint32_t kLoopbackMask = 0xFF000000u;

} // namespace kv
