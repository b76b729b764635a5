#pragma once
// The datagrams of port 11080 between PCs that share one model clock (a leader and its
// followers) and to and from the networked display clocks.
//
// Clock link: every command is "p" (112), an opcode and its argument bytes; a time is five ASCII
// characters "HH:MM". Display clocks: commands "p", 6/7, ...; their replies begin with "!" (33).
//
// The receive scan numbers the bytes from 1, takes byte i as a command start ("p" or "!"),
// moves i on by the command's own amount and one more byte, and stops when the next i would be
// at or beyond the length: the last byte of a datagram of two or more bytes is never taken as a
// command start (peers rely on that). Argument bytes past the end read as 0. A command whose
// bound does not hold ends the scan.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::uint16_t kClockLinkPort = 11080;
inline constexpr std::uint8_t kClockCommand = 'p';
inline constexpr std::uint8_t kDisplayReply = '!';

// Opcodes of the clock link.
enum : std::uint8_t {
    zcAnmelden = 9, // a follower registers: its address as text, ";"
    zcZeit = 16,    // the model time, five characters
    zcLauf = 17,    // 'g' run started, 's' stopped
    zcFaktor = 18,  // '0' + speed index 0..12
    zcPhase = 21,   // 'A', 'M', 'N', 'T': start of a day phase
    zcKanal = 22,   // room-light channel, value
    zcWetter = 23,  // weather letter, '+' or '-'
};

// Display clocks: the opcodes sent to them, and the bytes of their replies.
enum : std::uint8_t {
    ruKurz = 6, // start (4), stop (3), shutdown (0)
    ruZeit = 7, // the time
    ruStart = 4,
    ruStop = 3,
    ruShutdown = 0,
    ruSuche = 15, // search, sent as the single byte; a reply is "!", 15, 19
    ruSucheAntwort = 19,
    ruAdresse = 245, // address request, sent as the single byte; a reply is "!", 245, ... MAC at 8..13
};

// What the scan found.
struct TClockCommand {
    enum TKind {
        ccRegister,     // opcode 9: Text is the follower's address text (7..15 characters)
        ccTime,         // 16: Text is the five characters as sent
        ccRun,          // 17: Letter 'g' or 's'
        ccSpeed,        // 18: Value 0..12
        ccPhase,        // 21: Letter 'A', 'M', 'N', 'T'
        ccChannel,      // 22: Kanal (may be 0), Value
        ccWeather,      // 23: Letter '0', 'B', 'G', 'R', 'U', 'W'; Sign '+' or '-' (or what was sent)
        ccSearchReply,  // "!", 15, 19
        ccAddressReply, // "!", 245: Mac, Complete when all six bytes lay inside the datagram
    };
    TKind Kind = ccRegister;
    std::string Text;
    char Letter = 0;
    char Sign = 0;
    int Kanal = 0;
    int Value = 0;
    std::array<std::uint8_t, 6> Mac{};
    bool Complete = false;

    bool operator==(const TClockCommand&) const = default;
};

// The role of this PC decides which commands are taken and how far some of them move the scan:
// a leader takes registrations (opcode 9); a follower takes the clock commands (16..23).
struct TClockRole {
    bool Leader = false;
    bool Follower = false;
};
std::vector<TClockCommand> ScanClockLink(std::span<const std::uint8_t> aDatagram, TClockRole aRole);

// ---- Clock link, sent ------------------------------------------------------------------------
std::vector<std::uint8_t> ClockRegistration(std::string_view aMyIP); // "p", 9, address, ";"
std::vector<std::uint8_t> ClockTime(std::string_view aHHMM);         // "p", 16, five characters
std::vector<std::uint8_t> ClockRun(char aGS);                        // "p", 17, 'g'/'s'
std::vector<std::uint8_t> ClockSpeed(int aFaktor);                   // "p", 18, '0' + index
std::vector<std::uint8_t> ClockWeather(char aLetter, bool aOn);      // "p", 23, letter, '+'/'-'

// The window-message form of the clock link (kind 1 command, 2 speed, 3 time).
inline constexpr std::uint32_t kZentraluhrBefehl = 1;
inline constexpr std::uint32_t kZentraluhrFaktor = 2;
inline constexpr std::uint32_t kZentraluhrZeit = 3;
// The four digits of "HH:MM" packed as H1 << 24 | H2 << 16 | M1 << 8 | M2.
std::uint32_t PackZentraluhrZeit(std::string_view aHHMM);
std::string UnpackZentraluhrZeit(std::uint32_t aValue);

// ---- Display clocks, sent ----------------------------------------------------------------------
std::vector<std::uint8_t> DisplayShort(std::uint8_t aWhat); // "p", 6, ruStart/ruStop/ruShutdown
struct TDisplayTime {
    bool Running = false;
    int Stunde = 0, Minute = 0, Sekunde = 0;
    std::uint8_t Rot = 0, Gruen = 0, Blau = 0;
    std::uint8_t Hintergrund = 0;
    std::string Text; // 8-bit characters; at most 255 are sent
};
std::vector<std::uint8_t> DisplayTime(const TDisplayTime& aTime); // 12 + n bytes

} // namespace kv
