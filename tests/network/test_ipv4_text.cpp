/*
 * Tests the IPv4 and MAC text helpers and the model-time text conversion. Lenient readers such as
 * GetIPValue and HexToInt are checked for keeping what they parsed before a fault. Strict readers
 * such as ValidIP, ParseIPv4, StrHexToInteger and ParseClockText are checked for refusing a whole
 * text. EveryReadingOfAnAddressTextAgrees ties the strict readers, the byte form and the resolver
 * front to one shared table, so they cannot drift apart. The class-based helpers are checked
 * against the class of the own address.
 */
#include "network/IPv4Text.h"
#include "network/LocalHost.h"
#include "network/ModelTimeText.h"

#include "network/AddressTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace kv;

// A group of one to three digits with a value up to 255 is stored before the next is read. At the
// first fault the bytes already stored stay and the rest remain 0, so a four-digit first group
// leaves all four bytes 0.
TEST(IPv4Text, GetIPValueStopsAtTheFirstFault)
{
    struct Case {
        const char* text;
        TIPValue expected;
    };
    const std::vector<Case> cases = {
        {"192.168.1.10", {192, 168, 1, 10}},
        {"192.168.1", {192, 168, 0, 0}},     // the third group ends the text and is not stored
        {"192.168.1.300", {192, 168, 1, 0}}, // fourth group too big
        {"10.0.0.1.5", {10, 0, 0, 0}},       // a fourth dot stops before the fourth byte is stored
        {"1..2.3", {1, 0, 0, 0}},            // empty group
        {"1234.1.1.1", {0, 0, 0, 0}},        // four digits
        {"256.1.1.1", {0, 0, 0, 0}},
        {"10.20.x.4", {10, 20, 0, 0}}, // another character
        {"", {0, 0, 0, 0}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"255.255.255.255", {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(GetIPValue(c.text), c.expected);
    }
}

// Leading zeros in a group are accepted. A trailing space, a sign, letters, an empty group, a
// missing or fifth group, or a value above 255 each refuse the text.
TEST(IPv4Text, ValidIPNeedsExactlyFourGroups)
{
    for (const char* good : {"10.0.0.1", "0.0.0.0", "255.255.255.255", "192.168.001.010"}) {
        SCOPED_TRACE(testing::Message() << "text \"" << good << "\"");
        EXPECT_TRUE(ValidIP(good));
    }
    for (const char* bad : {"10.0.0.", "10.0.0.1.5", "10.0.0", "", "10..0.1", "256.0.0.1", "1.2.3.4 ", "1.2.3.1000",
                            "a.b.c.d", "-1.2.3.4"}) {
        SCOPED_TRACE(testing::Message() << "text \"" << bad << "\"");
        EXPECT_FALSE(ValidIP(bad));
    }
}

TEST(IPv4Text, EveryReadingOfAnAddressTextAgrees)
{
    // The check the dialogs use, the bytes the controller is programmed with, the address the
    // sockets use and the resolver front all read a text the same way, or all refuse it.
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        // c.Address is empty for texts every reader must refuse. Otherwise it holds the address as
        // one 32-bit value with the first group in the top byte.
        EXPECT_EQ(ParseIPv4(c.Text), c.Address);
        EXPECT_EQ(ValidIP(c.Text), c.Address.has_value());
        EXPECT_FALSE(IsHostName(c.Text)); // never handed to the resolver
        EXPECT_EQ(ResolveIPv4(c.Text),
                  c.Address ? std::vector<std::uint32_t>{*c.Address} : std::vector<std::uint32_t>{});
        // Refused texts have no byte form to compare, so the byte and round-trip checks run only
        // for accepted ones.
        if (!c.Address)
            continue;
        const std::uint32_t a = *c.Address;
        const TIPValue bytes{static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                             static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)};
        EXPECT_EQ(ParseIPValue(c.Text), bytes);
        EXPECT_EQ(GetIPValue(c.Text), bytes);
        // Both text writers print the same dotted form, so text to number and back gives the
        // original number.
        EXPECT_EQ(IPv4ToText(a), IPToText(bytes));
        EXPECT_EQ(ParseIPv4(IPv4ToText(a)), a);
    }
    EXPECT_EQ(IPv4ToText(*ParseIPv4("192.168.001.010")), "192.168.1.10");
}

// Refused are empty or dot-only texts, empty labels, spaces and slashes, a leading or trailing
// hyphen, and a 64-character label. Also refused are texts whose last label is all digits or a 0x
// form, which covers bare numbers. A trailing dot is accepted after a letter label but not after
// digits.
TEST(IPv4Text, OnlyNamesGoToTheResolver)
{
    for (const std::string name : {"localhost", "viz-controller", "controller.lan", "controller.lan.", "pc_12",
                                   "a1.example", "1.2.3.4a", "0x7f.example", "123-controller"}) {
        SCOPED_TRACE(testing::Message() << "text \"" << name << "\"");
        EXPECT_TRUE(IsHostName(name));
    }
    for (const std::string& text :
         {std::string(), std::string("."), std::string("a..b"), std::string(".lan"), std::string("has space"),
          std::string("bad/char"), std::string("1.2.3.0x1f"), std::string("0x7f"), std::string("0X7F"),
          std::string("0x"), std::string("10"), std::string("lan.010"), std::string("192.168.1.10."),
          std::string("-lan"), std::string("lan-"), std::string(64, 'a')}) {
        SCOPED_TRACE(testing::Message() << "text \"" << text << "\"");
        EXPECT_FALSE(IsHostName(text));
    }
    // A name is resolved by the system (localhost is in every hosts file).
    const auto local = ResolveIPv4("localhost");
    EXPECT_NE(std::find(local.begin(), local.end(), test::Ip(127, 0, 0, 1)), local.end());
    // A text that is not a name gives an empty list.
    EXPECT_TRUE(ResolveIPv4("has space").empty());
}

TEST(IPv4Text, AddressClasses)
{
    struct Case {
        const char* text;
        char cls;
    };
    for (const Case& c : std::vector<Case>{{"127.0.0.1", 'L'},
                                           {"127.0.0.2", 'A'},
                                           {"10.1.2.3", 'A'},
                                           {"0.0.0.0", 'A'},
                                           {"128.0.0.1", 'B'},
                                           {"191.255.0.1", 'B'},
                                           {"192.168.1.1", 'C'},
                                           {"223.1.1.1", 'C'},
                                           {"224.0.0.1", 'D'},
                                           {"239.1.1.1", 'D'},
                                           {"240.1.1.1", 'E'},
                                           {"247.1.1.1", 'E'},
                                           {"248.1.1.1", 0},
                                           {"250.1.1.1", 0}}) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(GetIPClass(c.text), c.cls);
    }
}

// Accepts a partly typed address while it can still match the own network. Completed groups are
// compared with the own address's network part: one group for class A, two for B, three for C. A
// third group that ends the text also counts. No own address, or one starting with 0, accepts the
// typed text.
TEST(IPv4Text, ValidIPInputFollowsTheTypedPrefix)
{
    struct Case {
        const char* typed;
        const char* own;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"", "192.168.1.10", true},
        {"12", "192.168.1.10", true}, // occurs inside "127.0.0.1"
        {"127.0.0.1", "192.168.1.10", true},
        {"192.168.", "192.168.1.10", true},
        {"192.169.", "192.168.1.10", false}, // a completed group differs
        {"192.168.1.", "192.168.1.10", true},
        {"192.168.1.77", "192.168.1.10", true},
        {"192.168.2.77", "192.168.1.10", false},
        {"192.168.1.10.", "192.168.1.10", false}, // a fourth completed group
        {"192.168.1", "192.168.1.10", true},
        {"192.168.3", "192.168.1.10", false}, // ends in a digit: the third group counts
        {"193", "192.168.1.10", false},
        {"10.5", "10.0.0.1", true}, // class A: only the first group
        {"11.", "10.0.0.1", false},
        {"172.16.9", "172.16.0.1", true}, // class B: the first two groups
        {"172.17.", "172.16.0.1", false},
        {"50.1", "", true},           // no own address
        {"50.1", "0.1.2.3", true},    // own address starts with 0
        {"250.1", "250.1.9.9", true}, // no class: the walk's answer
        {"250", "250.1.9.9", true},   // a lone group parses as 0.0.0.0: class A, first groups equal
        {"250.", "192.168.1.10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\" with own \"" << c.own << "\"");
        EXPECT_EQ(ValidIPInput(c.typed, c.own), c.expected);
    }
}

// Applies the same network-part rule to a whole address: a class C own address compares three
// groups, B two, A one. An own loopback accepts any address, and an own address without a class
// refuses even one beside it.
TEST(IPv4Text, ValidIPClassComparesTheNetworkPartOfTheOwnClass)
{
    EXPECT_TRUE(ValidIPClass("192.168.1.77", "192.168.1.10"));
    EXPECT_FALSE(ValidIPClass("192.168.2.77", "192.168.1.10"));
    EXPECT_TRUE(ValidIPClass("172.16.99.1", "172.16.0.1"));
    EXPECT_FALSE(ValidIPClass("172.17.0.1", "172.16.0.1"));
    EXPECT_TRUE(ValidIPClass("10.200.1.1", "10.0.0.1"));
    EXPECT_TRUE(ValidIPClass("8.8.8.8", "127.0.0.1"));    // own loopback: anything goes
    EXPECT_FALSE(ValidIPClass("250.1.1.1", "250.1.1.2")); // own address has no class
}

// The prefix offered for typing is the network part of the own class followed by a dot. An empty
// own address, or one starting with 0, gives the fixed text 1.2.3, and a loopback gives 1.2.3.
// with the dot.
TEST(IPv4Text, NetworkPrefixByClass)
{
    EXPECT_EQ(GetNetworkIP(""), "1.2.3");
    EXPECT_EQ(GetNetworkIP("0.1.2.3"), "1.2.3");
    EXPECT_EQ(GetNetworkIP("127.0.0.1"), "1.2.3.");
    EXPECT_EQ(GetNetworkIP("10.1.2.3"), "10.");
    EXPECT_EQ(GetNetworkIP("172.16.2.3"), "172.16.");
    EXPECT_EQ(GetNetworkIP("192.168.1.10"), "192.168.1.");
}

TEST(IPv4Text, SubnetBroadcastUsesEveryBitOfTheMask)
{
    struct Case {
        TIPValue ip, mask, expected;
    };
    const std::vector<Case> cases = {
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 255}},
        {{192, 168, 1, 10}, {255, 255, 240, 0}, {192, 168, 15, 255}}, // /20
        {{10, 1, 130, 7}, {255, 255, 255, 128}, {10, 1, 130, 127}},   // /25
        {{10, 1, 130, 200}, {255, 255, 255, 128}, {10, 1, 130, 255}},
        {{172, 20, 5, 5}, {255, 240, 0, 0}, {172, 31, 255, 255}}, // /12
        {{10, 0, 0, 1}, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {{10, 0, 0, 1}, {255, 255, 255, 255}, {10, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(IPToText(c.ip) + "/" + IPToText(c.mask));
        EXPECT_EQ(SubnetBroadcast(c.ip, c.mask), c.expected);
    }
}

// Without a mask the network part comes from the class: one group is kept for A, two for B, three
// for C, and the rest are set to 255. Class D and loopback addresses come back unchanged.
TEST(IPv4Text, BroadcastByClass)
{
    EXPECT_EQ(CreateMultiCastAlt("10.1.2.3"), "10.255.255.255");
    EXPECT_EQ(CreateMultiCastAlt("172.16.2.3"), "172.16.255.255");
    EXPECT_EQ(CreateMultiCastAlt("192.168.1.10"), "192.168.1.255");
    EXPECT_EQ(CreateMultiCastAlt("230.1.2.3"), "230.1.2.3");
    EXPECT_EQ(CreateMultiCastAlt("127.0.0.1"), "127.0.0.1");
}

// HexToInt reads each character as a hex digit, with non-digits as 0, shifting four bits per
// character into a 32-bit int. The nine-digit text gives 0, and FFFFFFFF wraps to -1.
// StrHexToInteger returns 0 for any non-hex character or a value beyond 32 bits. Leading zeros may
// still make its text longer than eight digits.
TEST(IPv4Text, HexadecimalTexts)
{
    EXPECT_EQ(HexToInt("0g"), 0);
    EXPECT_EQ(HexToInt("ff"), 255);
    EXPECT_EQ(HexToInt("FF"), 255);
    EXPECT_EQ(HexToInt("1g"), 16); // a non-digit counts as 0 but still shifts
    EXPECT_EQ(HexToInt("123456789"), 0);
    EXPECT_EQ(HexToInt("7FFFFFFF"), 0x7FFFFFFF);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexToInt(""), 0);

    EXPECT_EQ(StrHexToInteger("1A"), 26);
    EXPECT_EQ(StrHexToInteger("1G"), 0);
    EXPECT_EQ(StrHexToInteger(""), 0);
    EXPECT_EQ(StrHexToInteger("000000001"), 1);
    EXPECT_EQ(StrHexToInteger("100000000"), 0); // does not fit 32 bits
}

// A MAC text must be exactly twelve hex digits in either case; any other length gives the all-zero
// address. Output is upper case, either plain or with colons.
TEST(IPv4Text, MacTexts)
{
    EXPECT_EQ(GetMACValue("02817E0000AB"), (TMacAddress{0x02, 0x81, 0x7E, 0x00, 0x00, 0xAB}));
    EXPECT_EQ(GetMACValue("02817e0000ab"), (TMacAddress{0x02, 0x81, 0x7E, 0x00, 0x00, 0xAB}));
    EXPECT_EQ(GetMACValue("02817E0000A"), TMacAddress{});
    EXPECT_EQ(GetMACValue("02817E0000ABC"), TMacAddress{});
    EXPECT_EQ(MacToText({0x02, 0x81, 0x7E, 0x00, 0x00, 0xAB}), "02817E0000AB");
    EXPECT_EQ(MacToColonText({0x02, 0x81, 0x7E, 0x00, 0x00, 0xAB}), "02:81:7E:00:00:AB");
}

// Milliseconds are cut down to whole minutes, so 59 999 ms is still 00:00. Negatives give 00:00,
// and values past the day's last minute stay at 23:59, where 90 000 000 ms would otherwise be
// 25:00.
TEST(ModelTimeText, HoursAndMinutes)
{
    struct Case {
        int ms;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, "00:00"},
                                           {-5, "00:00"},
                                           {59'999, "00:00"},
                                           {60'000, "00:01"},
                                           {19 * 3'600'000, "19:00"},
                                           {8 * 3'600'000 + 59 * 60'000 + 59'999, "08:59"},
                                           {86'399'999, "23:59"},
                                           {90'000'000, "23:59"}}) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms");
        EXPECT_EQ(qbTimeToString(c.ms), c.text);
    }
}

// Only HH:MM with two digits each, hours 0 to 23 and minutes 0 to 59, is read; anything else,
// spaces included, gives nullopt. The result is milliseconds since midnight: 07:30 is 7 * 3 600
// 000 + 30 * 60 000 = 27 000 000.
TEST(ModelTimeText, TypedTimesAreExactlyHhColonMm)
{
    struct Case {
        const char* text;
        std::optional<int> ms;
    };
    for (const Case& c : std::vector<Case>{{"00:00", 0},
                                           {"07:30", 7 * 3'600'000 + 30 * 60'000},
                                           {"23:59", 23 * 3'600'000 + 59 * 60'000},
                                           {"24:00", std::nullopt},
                                           {"25:99", std::nullopt},
                                           {"12:60", std::nullopt},
                                           {"7:30", std::nullopt},
                                           {"07:3", std::nullopt},
                                           {"07-30", std::nullopt},
                                           {"ab:cd", std::nullopt},
                                           {" 7:30", std::nullopt},
                                           {"07:30 ", std::nullopt},
                                           {"", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseClockText(c.text), c.ms);
    }
}
