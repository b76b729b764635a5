/*
 * Checks TAllowList::FromText against a table of settings and senders, using three adapters: a /24
 * network, one with an empty address and mask, and one with a zero mask. An empty setting is
 * expected to admit loopback and the first adapter's /24. A readable setting replaces those
 * defaults, and a setting with no readable entry falls back to loopback only.
 */
#include "network/SenderCheck.h"

#include "network/IPv4Text.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Dereferences the parsed result without a check, so every sender in the table must be a valid
// dotted address.
std::uint32_t Ip(const char* s) { return *ParseIPv4(s); }
TAdapterInfo Adapter(const char* ip, const char* mask)
{
    TAdapterInfo a;
    a.IP = ip;
    a.Mask = mask;
    return a;
}
} // namespace

TEST(SenderCheck, AllowList)
{
    const std::vector<TAdapterInfo> adapters = {Adapter("192.168.1.10", "255.255.255.0"), Adapter("", ""),
                                                Adapter("10.1.2.3", "0.0.0.0")};
    struct Case {
        const char* Setting;
        const char* Sender;
        bool Allowed;
    };
    const Case cases[] = {
        {"", "127.0.0.1", true},
        {"", "127.0.0.2", true},
        {"", "192.168.1.77", true},
        {"", "192.168.2.77", false},
        {"", "10.1.2.4", false}, // an adapter without a real mask opens nothing
        {"", "8.8.8.8", false},
        {"192.168.5.0/24", "192.168.5.9", true},
        {"192.168.5.0/24", "127.0.0.1", false},
        {"192.168.5.0/24, 10.0.0.7", "10.0.0.7", true},
        {"192.168.5.0/24; 10.0.0.7", "10.0.0.8", false},
        {"127.0.0.1", "127.0.0.2", false},
        {"nonsense", "127.0.0.1", true}, // nothing readable: loopback only
        {"nonsense", "192.168.1.77", false},
        {"10.0.0.0/40", "10.0.0.1", false},
        {"10.0.0.0/", "127.0.0.1", true}, // the bad entry is left out, loopback stays
    };
    // Each case builds a fresh allow list, so no case depends on the ones before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Setting) + " / " + c.Sender);
        EXPECT_EQ(TAllowList::FromText(c.Setting, adapters).Allows(Ip(c.Sender)), c.Allowed);
    }
}
