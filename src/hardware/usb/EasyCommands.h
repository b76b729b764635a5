#pragma once
// The wire format of the Devo RGB interface: command bytes, modes and the output reports.
// Every report is 65 bytes (report ID 0, command at offset 1, unlisted bytes 0).

#include "hardware/usb/HidDevice.h"
#include "lights/LightTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr std::uint8_t cCommand = 0xF0;    // general command, sub-command follows
inline constexpr std::uint8_t ccSetShifter = 0;   // take over (latch) all sent LED values
inline constexpr std::uint8_t ccSetSingleRGB = 1; // set one LED
inline constexpr std::uint8_t cSetMode = 0xF1;
inline constexpr std::uint8_t cSetLEDs = 0xF4;
inline constexpr std::uint8_t cGetTone = 0xF7;
inline constexpr std::uint8_t cResetBuffers = 0xFA;
inline constexpr std::uint8_t cGetVersion = 0xFB;
inline constexpr std::uint8_t cGetSerial = 0xE0;
inline constexpr std::uint8_t ccGetSerial = 0x0A;
inline constexpr std::uint8_t cAck = 0xF9;
inline constexpr int MilliSek = 100; // acknowledgement time-out

inline constexpr int kEasyLedsPerBlock = 20;
inline constexpr int kEasyBlockCount = 12;
inline constexpr int kEasyLedCount = kEasyLedsPerBlock * kEasyBlockCount; // 240

// The colours of one block of 20 LEDs as R, G, B triples, indexed 1..60 (index 0 unused):
// LED k of the block occupies 3k-2, 3k-1, 3k.
using TLEDBuffer = std::array<std::uint8_t, 61>;

enum TSollShift : std::uint8_t {
    sShift = 0,   // the device takes the block over at once
    sNoShift = 1, // the device keeps the block until the next take-over command
};

enum TEasyMode : std::uint8_t {
    emManuell = 0, // the PC drives the LEDs
    emKorvell = 1,
    emAutarkStart = 2, // start the stored program
    emAutarkStop = 3,  // stop the stored program
    emLauflicht = 4,   // built-in running-light test
    emTimeline = 5,
    emStartTag = 6,
    emStartNacht = 7,
};

THIDBuffer EasyGetVersionReport();
THIDBuffer EasyGetSerialReport();
THIDBuffer EasyGetToneReport();
// aRandom: the second byte, 0..254, drawn anew for every reset.
THIDBuffer EasyResetBufferReport(std::uint8_t aRandom);
THIDBuffer EasySetShiftReport();
THIDBuffer EasySetModeReport(TEasyMode aMode);
THIDBuffer EasySetSingleRGBReport(int aLed, std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue);
// Carries only the first 19 LEDs of the block (buffer bytes 1..57 at report offsets 7..63);
// the 20th LED of a block always goes with EasySetSingleRGBReport.
THIDBuffer EasySetLedsReport(TSollShift aShift, int aLedPos, const TLEDBuffer& aBuffer);

// Bytes an answer (counted after the report ID) needs for what its first byte announces.
inline constexpr std::size_t kEasyVersionAnswerSize = 3; // 0xFB, hi, lo
inline constexpr std::size_t kEasySerialAnswerSize = 4;  // 0xE0, 0x0A, hi, lo
inline constexpr std::size_t kEasyToneAnswerSize = 10;   // 0xF7, three tones of R, G, B

// One input report of the Devo, decoded. An answer too short for the data its first byte
// announces (or an empty one) is Short: it is ignored whole, nothing of it is stored and it
// acknowledges nothing, so a truncated report never overwrites stored values with zeros.
struct TEasyAnswer {
    enum TKind : std::uint8_t { Short, VersionAnswer, Serial, Tone, Other };
    TKind Kind = Short;
    std::uint8_t VersionHi = 0, VersionLo = 0; // VersionAnswer
    std::uint8_t SerialHi = 0, SerialLo = 0;   // Serial
    std::array<TTone, 3> Tones{};              // Tone
};
TEasyAnswer DecodeEasyAnswer(const std::uint8_t* answer, std::size_t size);

// Answers accepted by the queries: each only its own, and only whole.
bool IsEasyVersionAnswer(const std::uint8_t* answer, std::size_t size);
bool IsEasySerialAnswer(const std::uint8_t* answer, std::size_t size);
bool IsEasyToneAnswer(const std::uint8_t* answer, std::size_t size);

} // namespace kv
