/*
 * Checks the clock link in both directions. ScanClockLink turns one received datagram into a list
 * of TClockCommand values, filtered by the role of the receiving PC. The Clock*, Display* and
 * Zentraluhr helpers turn values back into bytes. Each case in Scan compares the whole command
 * list, so a case that must yield nothing expects an empty list. Several cases pair with
 * SentDatagrams: speed 12, for example, is read from the same three bytes that ClockSpeed(12)
 * writes.
 */
#include "network/ClockProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Builds a byte vector from int literals, each cut to its low eight bits, so protocol bytes and
// characters can be mixed in one list.
std::vector<std::uint8_t> B(std::initializer_list<int> b)
{
    std::vector<std::uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<std::uint8_t>(x));
    return v;
}
// Appends the characters of s to a, giving the fixed command head followed by its text part.
std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::string& s)
{
    a.insert(a.end(), s.begin(), s.end());
    return a;
}

using K = TClockCommand;
// Both helpers leave every other TClockCommand field at its default, and the whole-struct
// comparisons in Scan rely on that.
TClockCommand Of(K::TKind k, char letter = 0, int value = 0)
{
    TClockCommand c;
    c.Kind = k;
    c.Letter = letter;
    c.Value = value;
    return c;
}
TClockCommand Text(K::TKind k, const std::string& text)
{
    TClockCommand c;
    c.Kind = k;
    c.Text = text;
    return c;
}

// Each role is two flags. In the cases, registration is read only with the first flag set, time
// and the other clock commands only with the second, and search and address replies with neither.
constexpr TClockRole kLeader{true, false};
constexpr TClockRole kFollower{false, true};
constexpr TClockRole kOwn{false, false};

struct Case {
    const char* Name;
    std::vector<std::uint8_t> Datagram;
    TClockRole Role;
    std::vector<TClockCommand> Expected;
};

} // namespace

TEST(ClockProtocol, Scan)
{
    // A channel command carries two values: the byte after 22 goes to Kanal and the next one to
    // Value. A channel byte of 0 yields no command.
    TClockCommand channel = Of(K::ccChannel, 0, 50);
    channel.Kanal = 3;
    // The byte after the weather letter lands in Sign. An unknown letter drops the whole command.
    TClockCommand rain = Of(K::ccWeather, 'R');
    rain.Sign = '+';
    // Complete is set only when all six address bytes arrive. The short reply below keeps the
    // default and has its missing bytes read as 0.
    TClockCommand mac = Of(K::ccAddressReply);
    mac.Mac = {0xB8, 0x27, 0xEB, 0x01, 0x02, 0x03};
    mac.Complete = true;
    TClockCommand shortMac = Of(K::ccAddressReply);
    shortMac.Mac = {0xB8, 0x27, 0, 0, 0, 0};
    // '<' lies 12 above '0', which is the speed value read here and written by ClockSpeed. A
    // registration text must end in ';' and stay within a length range, as the too-short and
    // too-long cases show.
    const std::vector<Case> cases = {
        {"speed 12 as '<'", B({'p', 18, '<'}), kFollower, {Of(K::ccSpeed, 0, 12)}},
        {"speed '=' is ignored", B({'p', 18, '='}), kFollower, {}},
        {"channel 0 writes nothing", B({'p', 22, 0, 50}), kFollower, {}},
        {"channel 3", B({'p', 22, 3, 50}), kFollower, {channel}},
        // Six bytes pass the bound of the time command; the fifth character reads as 0.
        {"short time", Cat(B({'p', 16}), "12:3"), kFollower, {Text(K::ccTime, std::string("12:3\0", 5))}},
        {"time", Cat(B({'p', 16}), "12:30"), kFollower, {Text(K::ccTime, "12:30")}},
        {"time below the bound", Cat(B({'p', 16}), "12:"), kFollower, {}},
        {"time on a PC of its own", Cat(B({'p', 16}), "12:30"), kOwn, {}},
        {"run started", B({'p', 17, 'g'}), kFollower, {Of(K::ccRun, 'g')}},
        {"run: two commands", B({'p', 17, 's', 'p', 17, 'g', 0}), kFollower, {Of(K::ccRun, 's'), Of(K::ccRun, 'g')}},
        {"phase", B({'p', 21, 'N'}), kFollower, {Of(K::ccPhase, 'N')}},
        {"weather", B({'p', 23, 'R', '+'}), kFollower, {rain}},
        {"weather letter unknown", B({'p', 23, 'X', '+'}), kFollower, {}},
        {"registration", Cat(B({'p', 9}), "192.168.1.20;"), kLeader, {Text(K::ccRegister, "192.168.1.20")}},
        {"registration without ';'", Cat(B({'p', 9}), "192.168.1.20"), kLeader, {}},
        {"registration too short", Cat(B({'p', 9}), "1.2.3;"), kLeader, {}},
        {"registration too long", Cat(B({'p', 9}), "192.168.100.200.1;"), kLeader, {}},
        {"registration at a follower", Cat(B({'p', 9}), "192.168.1.20;"), kFollower, {}},
        {"registration then time",
         Cat(Cat(B({'p', 9}), "10.0.0.17;"), "p\x10"
                                             "12:30"),
         kLeader,
         {Text(K::ccRegister, "10.0.0.17")}},
        {"search reply", B({'!', 15, 19}), kOwn, {Of(K::ccSearchReply)}},
        {"search reply cut", B({'!', 15}), kOwn, {}},
        {"address reply", B({'!', 245, 1, 2, 3, 4, 5, 6, 0xB8, 0x27, 0xEB, 1, 2, 3}), kOwn, {mac}},
        {"address reply short", B({'!', 245, 1, 2, 3, 4, 5, 6, 0xB8, 0x27}), kOwn, {shortMac}},
        {"the last byte is never a command", B({0, 'p'}), kFollower, {}},
    };
    // SCOPED_TRACE labels a failing comparison with the case name, since all cases share one
    // EXPECT.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ScanClockLink(c.Datagram, c.Role), c.Expected);
    }
}

TEST(ClockProtocol, SentDatagrams)
{
    // Each builder writes 'p' and the command byte the scanner reads, then the payload.
    // Registration appends the ';' that the scanner requires.
    EXPECT_EQ(ClockRegistration("10.0.0.5"), Cat(B({'p', 9}), "10.0.0.5;"));
    EXPECT_EQ(ClockTime("07:05"), Cat(B({'p', 16}), "07:05"));
    EXPECT_EQ(ClockRun('g'), B({'p', 17, 'g'}));
    EXPECT_EQ(ClockSpeed(12), B({'p', 18, '<'}));
    EXPECT_EQ(ClockWeather('W', true), B({'p', 23, 'W', '+'}));
    // DisplayShort writes a single code byte after 'p', 6: 4 for start and 0 for shutdown.
    EXPECT_EQ(DisplayShort(ruStart), B({'p', 6, 4}));
    EXPECT_EQ(DisplayShort(ruShutdown), B({'p', 6, 0}));

    TDisplayTime t;
    t.Running = true;
    t.Stunde = 22;
    t.Minute = 15;
    t.Sekunde = 9;
    t.Rot = 0;
    t.Gruen = 255;
    t.Blau = 0;
    t.Hintergrund = 3;
    t.Text = "Nacht";
    // The header has twelve bytes: 'p', 7, the running flag, hour, minute, second, a 0, the three
    // colour bytes, the background, then the text length. 12 + 5 characters gives 17.
    EXPECT_EQ(DisplayTime(t), Cat(B({'p', 7, 1, 22, 15, 9, 0, 0, 255, 0, 3, 5}), "Nacht"));
    EXPECT_EQ(DisplayTime(t).size(), 17u);
    // A 300-character text is cut to 255 characters, so its length still fits the single length
    // byte.
    t.Text.assign(300, 'x');
    EXPECT_EQ(DisplayTime(t).size(), 12u + 255u);

    // The four digit characters are packed high byte first and the colon is dropped. Unpack puts
    // the colon back, so "23:59" survives the round trip.
    EXPECT_EQ(PackZentraluhrZeit("12:34"), (std::uint32_t('1') << 24 | std::uint32_t('2') << 16 | '3' << 8 | '4'));
    EXPECT_EQ(UnpackZentraluhrZeit(PackZentraluhrZeit("23:59")), "23:59");
}
