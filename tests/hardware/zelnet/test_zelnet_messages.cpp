/*
 * Checks the Zelnet message layer with no network: replies are parsed from byte vectors, and
 * outgoing messages are compared byte for byte with expected layouts. Table-driven tests name each
 * case through SCOPED_TRACE, so a failure shows which case it was. The guard tests also read and
 * write the program-wide guard settings, and set both back to -1 afterwards.
 */
#include "hardware/zelnet/ZelnetMessages.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kv;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bit k of b becomes element k; 0x05 sets elements 0 and 2.
TInputBits Bits(std::uint8_t b)
{
    TInputBits bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = (b >> k) & 1;
    return bits;
}

} // namespace

// The cases show the walk: 0x21 starts an item and 0x3F takes the next byte as a report. Codes 00,
// 01, 02, 04, 21 and 22 count as acknowledgements, and an unknown code skips one byte. A report
// cut after 0x3F marks Truncated, while a lone final 0x21 does not.
TEST(ZelnetMessages, ControllerRepliesAreWalkedByteByByte)
{
    struct Case {
        const char* name;
        Bytes data;
        int acks;
        std::vector<TInputBits> inputs;
        bool truncated;
    };
    const std::vector<Case> cases = {
        {"ack then report", {0x21, 0x01, 0x21, 0x3F, 0x05}, 1, {Bits(0x05)}, false},
        {"every acknowledged command",
         {0x21, 0x00, 0x21, 0x01, 0x21, 0x02, 0x21, 0x04, 0x21, 0x21, 0x21, 0x22},
         6,
         {},
         false},
        {"not from 0x21", {0x3F, 0x05, 0x01}, 0, {}, false},
        {"unknown code after 0x21 skips one byte", {0x21, 0x03, 0x21, 0x3F, 0xFF}, 0, {Bits(0xFF)}, false},
        {"two reports", {0x21, 0x3F, 0x00, 0x21, 0x3F, 0x80}, 0, {Bits(0x00), Bits(0x80)}, false},
        {"cut off after 21 3F", {0x21, 0x3F}, 0, {}, true},
        {"ack, then cut-off report", {0x21, 0x00, 0x21, 0x3F}, 1, {}, true},
        {"lone 0x21 at the end", {0x21, 0x01, 0x21}, 1, {}, false},
        {"empty", {}, 0, {}, false},
        {"the report byte may itself be 0x21", {0x21, 0x3F, 0x21, 0x21, 0x00}, 1, {Bits(0x21)}, false},
    };
    // In the last case the byte after 3F is reported as 0x21, and the following 21 00 counts as
    // one acknowledgement, so a report byte never starts a new item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TControllerReply r = ParseControllerReply(c.data);
        EXPECT_EQ(r.Acks, c.acks);
        EXPECT_EQ(r.Inputs, c.inputs);
        EXPECT_EQ(r.Truncated, c.truncated);
    }
}

// A discovery reply parses only at its exact length; 0x20 instead of 0x21 in byte 0, or 0x0F in
// byte 1, is rejected. Typ is 0 because the reply carries no type.
TEST(ZelnetMessages, DiscoveryRepliesOfExactlyEighteenBytes)
{
    const auto reply = BuildDiscoveryReply({192, 168, 1, 77}, {255, 255, 255, 0}, {0x02, 0x81, 0x7E, 0, 0, 1}, 11081);
    const auto c = ParseDiscoveryReply(reply);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->IP, "192.168.1.77");
    EXPECT_EQ(c->Mask, "255.255.255.0");
    EXPECT_EQ(c->Mac, (TMacAddress{0x02, 0x81, 0x7E, 0, 0, 1}));
    EXPECT_EQ(c->Port, 11081);
    EXPECT_EQ(c->Typ, 0);

    Bytes shorter(reply.begin(), reply.end() - 1);
    Bytes longer(reply.begin(), reply.end());
    longer.push_back(0);
    Bytes wrongCode(reply.begin(), reply.end());
    wrongCode[1] = 0x0F;
    Bytes noAck(reply.begin(), reply.end());
    noAck[0] = 0x20;
    const std::pair<const char*, Bytes> bad[] = {{"one byte short", shorter},
                                                 {"one byte long", longer},
                                                 {"wrong code", wrongCode},
                                                 {"no acknowledgement", noAck}};
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParseDiscoveryReply(bytes).has_value());
    }
}

TEST(ZelnetMessages, DiscoveryReplyMustComeFromTheAddressItNames)
{
    struct Case {
        const char* name;
        TIPValue ip, mask;
        std::uint16_t port;
        TIPValue sender;
        bool accepted;
    };
    const TIPValue c24{255, 255, 255, 0};
    const std::vector<Case> cases = {
        {"its own address", {192, 168, 1, 77}, c24, 11081, {192, 168, 1, 77}, true},
        {"loopback", {127, 0, 0, 2}, {255, 0, 0, 0}, 11081, {127, 0, 0, 2}, true},
        {"a /31 has no broadcast", {10, 0, 0, 1}, {255, 255, 255, 254}, 1, {10, 0, 0, 1}, true},
        {"names another host", {192, 168, 1, 77}, c24, 11081, {192, 168, 1, 66}, false},
        {"names this PC from elsewhere", {192, 168, 1, 10}, c24, 11081, {192, 168, 1, 77}, false},
        {"0.x.x.x", {0, 1, 2, 3}, c24, 11081, {0, 1, 2, 3}, false},
        {"0.0.0.0", {0, 0, 0, 0}, c24, 11081, {0, 0, 0, 0}, false},
        {"everyone", {255, 255, 255, 255}, c24, 11081, {255, 255, 255, 255}, false},
        {"multicast", {224, 0, 0, 1}, c24, 11081, {224, 0, 0, 1}, false},
        {"reserved", {240, 1, 2, 3}, c24, 11081, {240, 1, 2, 3}, false},
        {"its subnet's broadcast", {192, 168, 1, 255}, c24, 11081, {192, 168, 1, 255}, false},
        {"its subnet's network address", {192, 168, 1, 0}, c24, 11081, {192, 168, 1, 0}, false},
        {"port 0", {192, 168, 1, 77}, c24, 0, {192, 168, 1, 77}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = BuildDiscoveryReply(c.ip, c.mask, {0x02, 0x81, 0x7E, 0, 0, 1}, c.port);
        const std::uint32_t sender = std::uint32_t{c.sender[0]} << 24 | std::uint32_t{c.sender[1]} << 16 |
                                     std::uint32_t{c.sender[2]} << 8 | c.sender[3];
        const auto accepted = AcceptDiscoveryReply(reply, sender);
        EXPECT_EQ(accepted.has_value(), c.accepted);
        if (accepted) {
            // An accepted reply equals what ParseDiscoveryReply makes of the same bytes.
            EXPECT_EQ(*accepted, *ParseDiscoveryReply(reply));
        }
    }
    // Malformed replies stay malformed whoever sends them.
    EXPECT_FALSE(AcceptDiscoveryReply(Bytes{0x21, 0xF5, 192, 168, 1, 77}, 0xC0A8014D).has_value());
    EXPECT_FALSE(AcceptDiscoveryReply(Bytes{}, 0).has_value());
}

TEST(ZelnetMessages, StatusReplyCarriesTheTypeInByteFour)
{
    // The type is byte 4 counting from 0, so five bytes are the minimum. Byte 0 must be 0x21, and
    // further bytes are ignored.
    EXPECT_EQ(ParseStatusReply(Bytes{0x21, 0x0F, 0, 0, 252, 1, 0, 0}), std::optional<std::uint8_t>(252));
    EXPECT_EQ(ParseStatusReply(Bytes{0x21, 0x0F, 0, 0, 1}), std::optional<std::uint8_t>(1));
    EXPECT_FALSE(ParseStatusReply(Bytes{0x21, 0x0F, 0, 0}).has_value()); // four bytes are too few
    EXPECT_FALSE(ParseStatusReply(Bytes{0x20, 0x0F, 0, 0, 1}).has_value());
    EXPECT_FALSE(ParseStatusReply(Bytes{}).has_value());
}

TEST(ZelnetMessages, ProgrammingAndFactoryDefaultLayouts)
{
    // The layout is 0xF4, the guard high byte first, IP, mask, MAC, and then the last value
    // 0x1234, high byte first.
    const auto p = BuildProgrammingMessage(0xA55A, 0x1234, {10, 0, 0, 5}, {255, 0, 0, 0}, {2, 0x81, 0x7E, 0, 0, 9});
    EXPECT_EQ(Bytes(p.begin(), p.end()),
              (Bytes{0xF4, 0xA5, 0x5A, 10, 0, 0, 5, 255, 0, 0, 0, 2, 0x81, 0x7E, 0, 0, 9, 0x12, 0x34}));
    // The factory default message has the same header with the guard, followed by fixed bytes.
    const auto f = BuildFactoryDefaultMessage(0xA55A);
    EXPECT_EQ(Bytes(f.begin(), f.end()),
              (Bytes{0xF4, 0xA5, 0x5A, 192, 168, 1, 77, 0x00, 0x14, 0xA5, 0x76, 0x19, 0x3F}));
}

TEST(ZelnetMessages, ProgrammingMacAvoidsKnownNeighbours)
{
    // The prefix is 02:81:7E:00:00 with the given number as the last byte. Neighbours are 12 hex
    // digits without separators, and one outside that prefix changes nothing.
    EXPECT_EQ(ChooseProgrammingMac(7, {}), (TMacAddress{0x02, 0x81, 0x7E, 0x00, 0x00, 0x07}));
    EXPECT_EQ(ChooseProgrammingMac(7, {"AABBCCDDEEFF"}), (TMacAddress{0x02, 0x81, 0x7E, 0x00, 0x00, 0x07}));
    // The generated address is taken, and so are last bytes 1 and 2: the first free one is 3.
    EXPECT_EQ(ChooseProgrammingMac(7, {"02817E000007", "02817E000001", "02817E000002"}),
              (TMacAddress{0x02, 0x81, 0x7E, 0x00, 0x00, 0x03}));
}

TEST(ZelnetMessages, ControllerTypeNames)
{
    // Types 4 and 252 share a name, and an unknown type falls back to its number.
    EXPECT_EQ(ControllerTypeName(1), "VIZ Light IP-Interface");
    EXPECT_EQ(ControllerTypeName(4), "PC-Station");
    EXPECT_EQ(ControllerTypeName(252), "PC-Station");
    EXPECT_EQ(ControllerTypeName(7), "Controller Typ 7");
    // 250 counts as a software station; 249 and 1 do not.
    EXPECT_TRUE(IsSoftwareStation(250));
    EXPECT_FALSE(IsSoftwareStation(249));
    EXPECT_FALSE(IsSoftwareStation(1));
}

TEST(ZelnetSettings, GuardTexts)
{
    // Takes up to four hex digits, in either case, optionally after $ or 0x and inside spaces;
    // "12" is read as hex.
    EXPECT_EQ(ParseGuardText("A55A"), 0xA55A);
    EXPECT_EQ(ParseGuardText("$a55a"), 0xA55A);
    EXPECT_EQ(ParseGuardText(" 0x0012 "), 0x12);
    EXPECT_EQ(ParseGuardText("12"), 0x12);
    // Empty or blank text, five digits, a non-hex digit and a prefix without digits all give -1.
    for (const char* bad : {"", "  ", "12345", "G1", "$", "0x"}) {
        SCOPED_TRACE(testing::Message() << "text \"" << bad << "\"");
        EXPECT_EQ(ParseGuardText(bad), -1);
    }
    // Gives four upper-case digits, zero-padded.
    EXPECT_EQ(GuardToText(0xA55A), "A55A");
    EXPECT_EQ(GuardToText(0x12), "0012");
    EXPECT_EQ(GuardToText(-1), "");

    // -1 in pmZelnetGuard means unset even with pmZelnetGuardEnd at 5; 0 counts as set.
    pmZelnetGuard = -1;
    pmZelnetGuardEnd = 5;
    EXPECT_FALSE(ZelnetGuardsSet());
    pmZelnetGuard = 0;
    EXPECT_TRUE(ZelnetGuardsSet());
    pmZelnetGuard = -1;
    pmZelnetGuardEnd = -1;
}

TEST(ZelnetMessages, SwitchOnMessagesCarryTheirValuesWhereTheControllerReadsThem)
{
    // Outputs 1, 3 and 8 of a row: 1 + 4 + 128.
    std::array<bool, 8> bits{};
    bits[0] = bits[2] = bits[7] = true;
    EXPECT_EQ(PackStartBits(bits), 133);
    EXPECT_EQ(PackStartBits({}), 0);

    // The standard bus: 16-bit elements, low byte first; row n at element n + 2. The first 15
    // bytes end with the low byte of row 5; row 6 and later do not fit.
    std::array<std::uint8_t, kStartValueRows> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(10 + i);
    rows[0] = 133;
    // Byte 0 is 0x04, and the rows follow from byte 6 as two bytes each, low byte first: rows[0] =
    // 133 sits at bytes 6 and 7, and rows[4] = 14 at byte 14, where the 15 bytes end.
    const auto s = BuildStartValueMessage(rows);
    const std::array<std::uint8_t, 15> expected{0x04, 0, 0, 0, 50, 0, 133, 0, 11, 0, 12, 0, 13, 0, 14};
    EXPECT_EQ(s, expected);
    static_assert(kStartValueRowsSent == 5);

    // DMX: the command and channels 1..12; channel 4 = 200 is the fifth byte.
    std::array<std::uint8_t, kStartDmxChannels> channels{};
    channels[3] = 200;
    // After the command byte, byte i holds channels[i - 1], so channels[3] is byte 4.
    const auto d = BuildStartDmxMessage(channels);
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[0], cmdLANSetDMXInit);
    for (std::size_t i = 1; i < d.size(); ++i)
        EXPECT_EQ(d[i], i == 4 ? 200 : 0) << "byte " << i;
}
