/*
 * Turns an allow-list text into a deduplicated set of masked networks and tests sender addresses
 * against them. FromText splits the text on separators and parses each address and optional
 * prefix. It falls back to loopback plus the adapters' subnets when the text has no entry, or to
 * loopback alone when no entry parses. Allows then checks the sender against each network in turn.
 */
#include "network/SenderCheck.h"

#include "network/IPv4Text.h"

#include <string>

namespace kv {
namespace {

std::uint32_t PrefixMask(int aBits)
{
    // Example: 24 bits give 0xFFFFFF00, while 0 bits give mask 0, which every sender matches. 32
    // is handled apart because shifting a 32-bit value by 32 is undefined.
    return aBits <= 0 ? 0u : aBits >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - aBits)) - 1u);
}

void AddNet(std::vector<TAllowList::TNet>& aNets, std::uint32_t aAddress, std::uint32_t aMask)
{
    const TAllowList::TNet net{aAddress & aMask, aMask};
    for (const auto& n : aNets)
        if (n == net)
            return;
    aNets.push_back(net);
}

} // namespace

TAllowList TAllowList::FromText(std::string_view aText, const std::vector<TAdapterInfo>& aAdapters)
{
    TAllowList list;
    bool anyEntry = false;
    std::size_t pos = 0;
    while (pos < aText.size()) {
        const std::size_t end = aText.find_first_of(",; \t", pos);
        const std::string_view entry = aText.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? aText.size() : end + 1;
        if (entry.empty())
            continue;
        // Set before parsing, so an entry that fails still counts and keeps the adapter default
        // from applying.
        anyEntry = true;
        const std::size_t slash = entry.find('/');
        const auto address = ParseIPv4(entry.substr(0, slash));
        if (!address)
            continue;
        int bits = 32;
        if (slash != std::string_view::npos) {
            const std::string_view prefix = entry.substr(slash + 1);
            if (prefix.empty() || prefix.size() > 2 || prefix.find_first_not_of("0123456789") != std::string_view::npos)
                continue;
            bits = std::stoi(std::string(prefix));
            if (bits > 32)
                continue;
        }
        AddNet(list.nets_, *address, PrefixMask(bits));
    }
    if (!anyEntry) {
        // The default: loopback and every subnet this PC has an address in.
        AddNet(list.nets_, kLoopbackNet, kLoopbackMask);
        for (const TAdapterInfo& a : aAdapters) {
            const auto ip = ParseIPv4(a.IP);
            const auto mask = ParseIPv4(a.Mask);
            // A mask wider than a class A network would open the ports to the world.
            if (ip && mask && (*mask & 0xFF000000u) == 0xFF000000u)
                AddNet(list.nets_, *ip, *mask);
        }
    } else if (list.nets_.empty()) {
        AddNet(list.nets_, kLoopbackNet, kLoopbackMask);
    }
    return list;
}

TAllowList TAllowList::FromText(std::string_view aText)
{
    std::vector<TAdapterInfo> adapters;
    if (aText.find_first_not_of(",; \t") == std::string_view::npos)
        (void)Get_EthernetAdapterDetail(adapters);
    return FromText(aText, adapters);
}

bool TAllowList::Allows(std::uint32_t aSender) const
{
    for (const TNet& n : nets_)
        if ((aSender & n.Mask) == n.Address)
            return true;
    return false;
}

} // namespace kv
