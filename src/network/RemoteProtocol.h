#pragma once
// The command streams of the remote-control port (pmRemotePort) and the status port
// (pmStatistikPort), and the texts of the companion app that talks on the status port.
//
// Plain functions without sockets: a datagram's bytes go in, the commands found come out, in
// datagram order. Only what the bytes themselves decide is decided here (bounds, ranges, the
// "E"/"A" switch); whether a command may act (run state, groups that exist, the room light) is
// the caller's business.
//
// The scan (both streams): bytes are numbered from 1; byte i is taken as a command letter,
// other bytes are skipped; after a command i moves on by its own amount and then by one more.
// The scan stops when the next i would be at or beyond the datagram's length, so in a datagram
// of two or more bytes the last byte is never taken as a command letter (the peers rely on
// that). Argument bytes past the end read as 0. A command whose arguments do not fit ends the
// scan. Decimal fields that are not all digits count as 0.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Longer datagrams are not handled at all.
inline constexpr std::size_t kMaxCommandDatagram = 2048;

// The addresses that the light commands may name.
inline constexpr int kRemoteMaxModul = 10;
inline constexpr int kRemoteMaxPort = 40;

// One command of either stream.
struct TStreamCommand {
    enum TKind {
        ckLight,      // 'p': Modul, Port, On
        ckGroup,      // 'G': Gruppe (> 0), On
        ckIdent,      // 'i': show the sender
        ckIdentClear, // 'e': take the sender off again
        ckStart,      // 'g' (status port)
        ckStop,       // 's' (status port)
        ckTime,       // 't': Text holds the five characters as sent
        ckPhase,      // 'T': Letter 'M', 'T', 'A' or 'N'
        ckSpeed,      // 'f': Value 0..8
        ckChannel,    // 'w': Kanal 1..255, Value 0..255
        ckApp,        // 'A': the companion app; Letter is the second character (below)
    };
    TKind Kind = ckLight;
    int Modul = 0;
    int Port = 0;
    int Gruppe = 0;
    int Kanal = 0;
    int Value = 0;
    bool On = false;
    char Letter = 0;
    std::string Text; // 't': the time text; 'A3': the group description
    // 'A5': the weather parts, each a letter (0: none) and its digit byte as sent.
    char WeatherFirst = 0;
    char WeatherFirstDigit = 0;
    char WeatherSecond = 0;
    char WeatherSecondDigit = 0;

    bool operator==(const TStreamCommand&) const = default;
};

// The remote-control port: 'p', 'G', 'i', 'e'.
std::vector<TStreamCommand> ScanRemoteStream(std::span<const std::uint8_t> aDatagram);
// The status port: '@' (ends the datagram), 'A' (the app), 'p', 'G', 'g', 's', 't', 'T', 'f',
// 'w', 'i', 'e'.
std::vector<TStreamCommand> ScanStatusStream(std::span<const std::uint8_t> aDatagram);

// ---- The companion app's texts (8-bit characters, no terminator) ------------------------------

// The app's second characters of 'A'.
enum : char {
    kAppHello = '1',
    kAppGroups = '2',
    kAppToggle = '3',
    kAppPhase = '4',
    kAppWeather = '5',
    kAppStop = 'A',
    kAppStart = 'E',
    kAppFeatures = 'S',
    kAppBye = 'X',
};

// "A1" + this PC's address + "|" + its name.
std::string AppHelloText(std::string_view aMyIP, std::string_view aName);
// "AS" and four digits "1"/"0": room light, clouds, rain, thunderstorm.
std::string AppFeatureText(bool aRaum, bool aWolken, bool aRegen, bool aUnwetter);
// One group of the list: its description and whether it is on.
struct TAppGroup {
    std::string Beschreibung;
    bool On = false;
};
// The group list, cut into texts "A2|" + "name|digit|" ...: a text is sent as soon as it is longer
// than 1000 characters; the last one only when it holds a group. Groups named aSkip1 or aSkip2
// ("<Manuell>", "<Immer>") are left out.
std::vector<std::string> AppGroupListTexts(const std::vector<TAppGroup>& aGroups, std::string_view aSkip1 = "<Manuell>",
                                           std::string_view aSkip2 = "<Immer>");
// "At|" + the five characters of the model time.
std::string AppTimeText(std::string_view aHHMM);
// "As|" + group name + "|" + "1"/"0".
std::string AppGroupStatusText(std::string_view aName, bool aOn);

} // namespace kv
