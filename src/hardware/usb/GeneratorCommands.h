#pragma once
// The wire format of the USB DCC generator. Every command is one 65-byte report: report ID 0,
// byte 1 = 0xE0, then the bytes of the command; unlisted bytes are 0. Its answers start with
// 0xE0 (status, version, serial) or are an acknowledgement (0xE9) or a rejection (0xEF).

#include "hardware/usb/HidDevice.h"

#include <cstddef>
#include <cstdint>

namespace kv {

// The generator's own command set; a namespace of its own because the Devo uses the same names
// for other values.
namespace gen {
inline constexpr std::uint8_t cCommand = 0xE0;
inline constexpr std::uint8_t ccGetStatus = 0;
inline constexpr std::uint8_t ccSetMode = 1; // track mode: 1 stop, 2 go, 3 loco halt
inline constexpr std::uint8_t ccGetVersion = 2;
inline constexpr std::uint8_t ccSetSlotOnce = 5;
inline constexpr std::uint8_t ccSetSlot = 6;
inline constexpr std::uint8_t ccGetSlot = 7;
inline constexpr std::uint8_t ccDelSlot = 8;
inline constexpr std::uint8_t ccSetSerial = 9;
inline constexpr std::uint8_t ccGetSerial = 10;
inline constexpr std::uint8_t ccSetConfig = 11;
inline constexpr std::uint8_t cAck = 0xE9;
inline constexpr std::uint8_t cNack = 0xEF;

inline constexpr std::uint8_t kModeStop = 1;
inline constexpr std::uint8_t kModeGo = 2;
inline constexpr std::uint8_t kModeLokHalt = 3;

// Track states in byte 4 of a status answer.
inline constexpr std::uint8_t kTrackStop = 1;
inline constexpr std::uint8_t kTrackStart = 2;
inline constexpr std::uint8_t kTrackLokStop = 3;
inline constexpr std::uint8_t kTrackIdle = 4;
} // namespace gen

inline constexpr int coMaxSlot = 66;
inline constexpr int coMaxLocoSlot = 60;
inline constexpr int coStartDeleteSlots = 50;
inline constexpr int coFuncSlot = 61;
inline constexpr int coCVSlot = 62;

THIDBuffer GenSetModeReport(std::uint8_t aMode);
THIDBuffer GenWriteSlotReport(std::uint8_t aCmd, std::uint8_t aSlot, std::uint8_t aSTyp, std::uint8_t aCycles,
                              std::uint8_t aLen, const std::uint8_t* aDCC);
THIDBuffer GenSetConfigReport(bool aAutoStart, bool aShortIgnore, int aShortDelay, int aAutoStartPause,
                              int aAutoStartDelay, bool aDCCLegacy);
THIDBuffer GenDelSlotReport(std::uint8_t aSlot);

// Bytes an answer (counted after the report ID) needs for what it announces.
inline constexpr std::size_t kGenStatusAnswerSize = 7;  // 0xE0, 0, version, serial, track, serial hi, lo
inline constexpr std::size_t kGenVersionAnswerSize = 3; // 0xE0, 2, version
inline constexpr std::size_t kGenSerialAnswerSize = 4;  // 0xE0, 10, hi, lo

// One input report of the generator, decoded. An answer too short for the data it announces
// (or an empty one) is Short: it is ignored whole, nothing of it is stored and it acknowledges
// nothing, so a truncated report never overwrites stored values with zeros.
struct TGenAnswer {
    enum TKind : std::uint8_t { Short, Status, VersionAnswer, Serial, Acknowledgement, Other };
    TKind Kind = Short;
    // Status: bytes 2..6 of the answer; VersionAnswer: Bytes[0] is the version; Serial: Bytes[0..1].
    std::uint8_t Bytes[5] = {};
    std::uint8_t Track = 0; // Status: the track state (byte 4)
};
TGenAnswer DecodeGenAnswer(const std::uint8_t* answer, std::size_t size);

// An acknowledgement or a rejection (a rejection ends the wait like an acknowledgement).
bool IsGenAcknowledgement(const std::uint8_t* answer, std::size_t size);

} // namespace kv
