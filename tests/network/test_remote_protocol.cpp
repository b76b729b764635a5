/*
 * Tests the two scanners of the remote command stream and the App text builders. ScanRemoteStream
 * reads only light, group and ident commands. ScanStatusStream also reads run, speed, channel,
 * time and phase commands and the two-letter App commands. Both return one TStreamCommand per
 * recognised command and step over unknown bytes. The builders produce the '|'-separated texts
 * sent back, splitting long group lists into several texts.
 */
#include "network/RemoteProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Copies the characters into bytes for the span-taking scanners.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

using K = TStreamCommand;

// These helpers set only the named fields. Every other field keeps the TStreamCommand default that
// the expected lists compare against.
TStreamCommand Light(int m, int p, bool on)
{
    TStreamCommand c;
    c.Kind = K::ckLight;
    c.Modul = m;
    c.Port = p;
    c.On = on;
    return c;
}
TStreamCommand Group(int g, bool on)
{
    TStreamCommand c;
    c.Kind = K::ckGroup;
    c.Gruppe = g;
    c.On = on;
    return c;
}
TStreamCommand Of(K::TKind k, char letter = 0, int value = 0)
{
    TStreamCommand c;
    c.Kind = k;
    c.Letter = letter;
    c.Value = value;
    return c;
}
TStreamCommand App(char letter) { return Of(K::ckApp, letter); }

struct Case {
    const char* Name;
    std::string Datagram;
    std::vector<TStreamCommand> Expected;
};

// Runs one scanner over every case. The function pointer lets the same table code check both
// ScanRemoteStream and ScanStatusStream.
void Check(const std::vector<Case>& cases, std::vector<TStreamCommand> (*scan)(std::span<const std::uint8_t>))
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto bytes = Bytes(c.Datagram);
        EXPECT_EQ(scan(bytes), c.Expected);
    }
}

} // namespace

// A light is 'p', three module digits, three port digits, then E for on or A for off; module 11
// and port 41 are refused, and a module with a letter reads as 0, which is no light. A group is
// 'G', five digits, then E or A, and group 0 is refused. A command cut short ends the scan. The
// final byte starts a command only when it is the whole datagram.
TEST(RemoteProtocol, RemoteStream)
{
    Check(
        {
            {"one light on", "p001012E", {Light(1, 12, true)}},
            {"one light off", "p010040A", {Light(10, 40, false)}},
            {"module 11 is no light", "p011012E", {}},
            {"port 41 is no light", "p001041E", {}},
            {"neither E nor A", "p001012X", {}},
            {"not a number counts as 0", "p0a1012E", {}},
            {"too short ends the scan", "p001012", {}},
            {"two lights", "p001001Ep001002A", {Light(1, 1, true), Light(1, 2, false)}},
            {"group", "G00003E", {Group(3, true)}},
            {"group 0", "G00000E", {}},
            {"group too short", "G0003E", {}},
            {"ident and clear", "iex", {Of(K::ckIdent), Of(K::ckIdentClear)}},
            {"status letters mean nothing here", "gsftx", {}},
            {"the last byte is never a command", "xi", {}},
            {"a single byte is one", "i", {Of(K::ckIdent)}},
        },
        ScanRemoteStream);
}

// 'f' takes a digit up to 8, and 'w' takes a channel byte then a value byte (0x32 is 50). 't'
// takes five time characters, and 'T' takes a known phase letter. '@' ends the datagram wherever
// it stands, dropping everything after it.
TEST(RemoteProtocol, StatusStream)
{
    TStreamCommand time = Of(K::ckTime);
    time.Text = "12:30";
    TStreamCommand channel = Of(K::ckChannel, 0, 50);
    channel.Kanal = 7;
    Check(
        {
            {"g then s: the last byte is not scanned", "gs", {Of(K::ckStart)}},
            {"s alone stops", "s", {Of(K::ckStop)}},
            {"g, s and one more", "gsx", {Of(K::ckStart), Of(K::ckStop)}},
            {"speed 8 is the highest", "f8", {Of(K::ckSpeed, 0, 8)}},
            {"speed 9 is ignored", "f9", {}},
            {"channel 0 writes nothing", std::string("w\0\x32", 3), {}},
            {"channel 7", std::string("w\x07\x32", 3), {channel}},
            {"at sign ends the datagram", "@p001012E", {}},
            {"at sign after a command", "g@s", {Of(K::ckStart)}},
            {"time", "t12:30", {time}},
            {"time too short", "t12:3", {}},
            {"phase", "TM", {Of(K::ckPhase, 'M')}},
            {"phase letter unknown", "TX", {}},
            {"light", "p001012E", {Light(1, 12, true)}},
            {"group", "G00001A", {Group(1, false)}},
            {"ident", "ie", {Of(K::ckIdent)}},
        },
        ScanStatusStream);
}

// After 'A', the second letter picks the command, and plain ones move the scan two bytes on. '3'
// reads a length byte, then that many text bytes, reading 0 past the end. '4' stores the next byte
// as Value and moves three on. '5' reads a weather part, either a letter and a digit or two
// letters and a digit, into the Weather fields.
TEST(RemoteProtocol, AppCommands)
{
    TStreamCommand toggle = App('3');
    toggle.Text = "Abc";
    TStreamCommand toggleEmpty = App('3');
    TStreamCommand phase = App('4');
    phase.Value = 'M';
    TStreamCommand weather = App('5');
    weather.WeatherFirst = 'W';
    weather.WeatherFirstDigit = '1';
    TStreamCommand weather2 = App('5');
    weather2.WeatherFirst = 'X';
    weather2.WeatherSecond = 'R';
    weather2.WeatherSecondDigit = '1';
    TStreamCommand none = App('5');
    Check(
        {
            {"hello", "A1", {App('1')}},
            {"hello then start: two bytes on", "A1gx", {App('1'), Of(K::ckStart)}},
            {"groups, features, bye", "A2xASxAXx", {App('2'), App('S'), App('X')}},
            {"start and stop", "AExAAx", {App('E'), App('A')}},
            {"toggle reads its description",
             "A3\x03"
             "Abcgx",
             {toggle, Of(K::ckStart)}},
            {"toggle with n 0", std::string("A3\0gx", 5), {toggleEmpty, Of(K::ckStart)}},
            {"description past the end reads as 0",
             "A3\x05"
             "Ab",
             {[] {
                 TStreamCommand c = App('3');
                 c.Text = std::string("Ab\0\0\0", 5);
                 return c;
             }()}},
            {"phase: three bytes on", "A4Mgx", {phase, Of(K::ckStart)}},
            // The scan goes on two bytes behind the last part: the byte right behind it is skipped.
            {"weather one part", "A5W1gsx", {weather, Of(K::ckStop)}},
            {"weather two parts", "A5XR1gsx", {weather2, Of(K::ckStop)}},
            {"weather without parts: two bytes on", "A5gx", {none, Of(K::ckStart)}},
            {"unknown second character", "AZgx", {Of(K::ckStart)}},
        },
        ScanStatusStream);
}

// A datagram of exactly kMaxCommandDatagram bytes is still scanned, and one byte more yields
// nothing. An empty datagram gives no command.
TEST(RemoteProtocol, LongDatagramsAreNotHandled)
{
    std::string d(kMaxCommandDatagram, 'x');
    d[0] = 'g';
    EXPECT_EQ(ScanStatusStream(Bytes(d)).size(), 1u);
    d.push_back('x');
    EXPECT_TRUE(ScanStatusStream(Bytes(d)).empty());
    EXPECT_TRUE(ScanStatusStream({}).empty());
}

TEST(RemoteProtocol, AppTexts)
{
    EXPECT_EQ(AppHelloText("192.168.1.10", "Anlage"), "A1192.168.1.10|Anlage");
    EXPECT_EQ(AppFeatureText(true, false, false, true), "AS1001");
    EXPECT_EQ(AppTimeText("12:30"), "At|12:30");
    EXPECT_EQ(AppGroupStatusText("Abends", true), "As|Abends|1");

    // Group names in angle brackets are left out, so a list of only such groups gives no text.
    // Each kept group adds name|flag| after the A2| head.
    EXPECT_TRUE(AppGroupListTexts({{"<Manuell>", false}, {"<Immer>", true}}).empty());
    EXPECT_EQ(AppGroupListTexts({{"<Manuell>", false}, {"Abends", true}, {"Nachts", false}}),
              (std::vector<std::string>{"A2|Abends|1|Nachts|0|"}));

    // Every text but the last is longer than 1000 characters.
    std::vector<TAppGroup> many;
    // Sixty long names force a split: a text is closed once it passes 1000 characters and never
    // exceeds 1100.
    for (int k = 0; k < 60; ++k)
        many.push_back({"Gruppe-mit-langem-Namen-" + std::to_string(k), k % 2 == 0});
    const auto texts = AppGroupListTexts(many);
    ASSERT_GE(texts.size(), 2u);
    std::size_t entries = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(texts[k].substr(0, 3), "A2|");
        if (k + 1 < texts.size()) {
            EXPECT_GT(texts[k].size(), 1000u);
        }
        EXPECT_LE(texts[k].size(), 1100u);
        for (const char ch : texts[k])
            entries += ch == '|';
    }
    // Each text has one '|' in its A2| head and each group adds two, so the total is the number of
    // texts plus twice the number of groups. For Abends and Nachts that is 1 + 4 = 5.
    EXPECT_EQ(entries, texts.size() + 2 * many.size());
}
