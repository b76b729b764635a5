/*
 * Builds the generator's 0xE0 command reports and sorts its answers by first byte and sub-command.
 * Each announced length is checked before any data is copied out of an answer.
 */
#include "hardware/usb/GeneratorCommands.h"

#include <algorithm>

namespace kv {

THIDBuffer GenSetModeReport(std::uint8_t aMode)
{
    THIDBuffer b{};
    b[1] = gen::cCommand;
    b[2] = gen::ccSetMode;
    b[3] = aMode;
    return b;
}

THIDBuffer GenWriteSlotReport(std::uint8_t aCmd, std::uint8_t aSlot, std::uint8_t aSTyp, std::uint8_t aCycles,
                              std::uint8_t aLen, const std::uint8_t* aDCC)
{
    THIDBuffer b{};
    b[1] = gen::cCommand;
    b[2] = aCmd;
    b[3] = aSlot;
    b[4] = aSTyp;
    b[5] = aCycles;
    b[6] = aLen;
    // At most 58 DCC bytes fit from offset 7 to offset 64; a 3-byte packet with aLen 3 fills
    // offsets 7..9.
    const std::size_t n = std::min<std::size_t>(aLen, 64 - 6); // report offsets 7..64
    std::copy(aDCC, aDCC + n, b.begin() + 7);
    return b;
}

THIDBuffer GenSetConfigReport(bool aAutoStart, bool aShortIgnore, int aShortDelay, int aAutoStartPause,
                              int aAutoStartDelay, bool aDCCLegacy)
{
    THIDBuffer b{};
    b[1] = gen::cCommand;
    b[2] = gen::ccSetConfig;
    b[3] = aAutoStart ? 1 : 0;
    b[4] = aShortIgnore ? 0 : 1; // sent inverted
    // The casts keep only the low byte, so a value of 300 is sent as 44.
    b[5] = static_cast<std::uint8_t>(aShortDelay);
    b[6] = static_cast<std::uint8_t>(aAutoStartPause);
    b[7] = static_cast<std::uint8_t>(aAutoStartDelay);
    b[8] = aDCCLegacy ? 1 : 0;
    return b;
}

THIDBuffer GenDelSlotReport(std::uint8_t aSlot)
{
    THIDBuffer b{};
    b[1] = gen::cCommand;
    b[2] = gen::ccDelSlot;
    b[3] = aSlot;
    return b;
}

TGenAnswer DecodeGenAnswer(const std::uint8_t* answer, std::size_t size)
{
    TGenAnswer a;
    if (answer == nullptr || size == 0)
        return a;
    // Both answers give the same Kind, so a rejection cannot be told from an acknowledgement past
    // this point.
    if (answer[0] == gen::cAck || answer[0] == gen::cNack) {
        a.Kind = TGenAnswer::Acknowledgement;
        return a;
    }
    if (answer[0] != gen::cCommand) {
        a.Kind = TGenAnswer::Other;
        return a;
    }
    // A lone 0xE0 byte stays Short.
    if (size < 2)
        return a; // the sub-command is missing
    std::size_t need = 0, first = 2;
    switch (answer[1]) {
    case gen::ccGetStatus:
        need = kGenStatusAnswerSize;
        a.Kind = TGenAnswer::Status;
        break;
    case gen::ccGetVersion:
        need = kGenVersionAnswerSize;
        a.Kind = TGenAnswer::VersionAnswer;
        break;
    case gen::ccGetSerial:
        need = kGenSerialAnswerSize;
        a.Kind = TGenAnswer::Serial;
        break;
    // Sub-commands not listed are Other, whatever their length.
    default: a.Kind = TGenAnswer::Other; return a;
    }
    if (size < need) {
        a.Kind = TGenAnswer::Short;
        return a;
    }
    // Copies answer bytes 2..need-1: five for a status, one for a version, two for a serial.
    std::copy(answer + first, answer + need, a.Bytes);
    if (a.Kind == TGenAnswer::Status)
        a.Track = answer[4];
    return a;
}

// Ends a wait on any 0xE9 or 0xEF answer, whatever follows its first byte.
bool IsGenAcknowledgement(const std::uint8_t* answer, std::size_t size)
{
    return DecodeGenAnswer(answer, size).Kind == TGenAnswer::Acknowledgement;
}

} // namespace kv
