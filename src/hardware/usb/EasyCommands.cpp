/*
 * Builds the Devo's output reports and decodes its input reports. The Is… helpers have the
 * TCommandChannel::Match signature and accept only a whole answer of their own kind, as decided by
 * DecodeEasyAnswer.
 */
#include "hardware/usb/EasyCommands.h"

#include <algorithm>

namespace kv {

namespace {
THIDBuffer Report(std::initializer_list<std::uint8_t> bytes)
{
    THIDBuffer b{};
    // Command bytes start at offset 1; offset 0, the report ID, and every byte past the list stay
    // 0.
    std::copy(bytes.begin(), bytes.end(), b.begin() + 1);
    return b;
}
} // namespace

THIDBuffer EasyGetVersionReport() { return Report({cGetVersion}); }
THIDBuffer EasyGetSerialReport() { return Report({cGetSerial, ccGetSerial}); }
THIDBuffer EasyGetToneReport() { return Report({cGetTone}); }
THIDBuffer EasyResetBufferReport(std::uint8_t aRandom) { return Report({cResetBuffers, aRandom}); }
THIDBuffer EasySetShiftReport() { return Report({cCommand, ccSetShifter}); }
THIDBuffer EasySetModeReport(TEasyMode aMode) { return Report({cSetMode, static_cast<std::uint8_t>(aMode)}); }

THIDBuffer EasySetSingleRGBReport(int aLed, std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue)
{
    return Report({cCommand, ccSetSingleRGB, static_cast<std::uint8_t>(aLed), aRed, aGreen, aBlue});
}

THIDBuffer EasySetLedsReport(TSollShift aShift, int aLedPos, const TLEDBuffer& aBuffer)
{
    // Offset 2 is 1 for sShift and 0 otherwise, and offset 3 is the LED position. Offsets 4..6
    // stay 0 before the colour data.
    THIDBuffer b =
        Report({cSetLEDs, static_cast<std::uint8_t>(aShift == sShift ? 1 : 0), static_cast<std::uint8_t>(aLedPos)});
    std::copy(aBuffer.begin() + 1, aBuffer.begin() + 58, b.begin() + 7); // bytes 1..57 -> offsets 7..63
    return b;
}

TEasyAnswer DecodeEasyAnswer(const std::uint8_t* answer, std::size_t size)
{
    TEasyAnswer a;
    if (answer == nullptr || size == 0)
        return a;
    switch (answer[0]) {
    case cGetVersion:
        // Only a long enough answer changes Kind; a shorter one stays Short, so it matches no
        // query.
        if (size >= kEasyVersionAnswerSize) {
            a.Kind = TEasyAnswer::VersionAnswer;
            a.VersionHi = answer[1];
            a.VersionLo = answer[2];
        }
        break;
    case cGetSerial:
        if (size >= kEasySerialAnswerSize) {
            a.Kind = TEasyAnswer::Serial;
            // answer[1], the sub-command byte of a serial answer, is skipped.
            a.SerialHi = answer[2];
            a.SerialLo = answer[3];
        }
        break;
    case cGetTone:
        if (size >= kEasyToneAnswerSize) {
            a.Kind = TEasyAnswer::Tone;
            // Tone t comes from bytes 1+3t..3+3t, so tone 2 ends at byte 9, the last of the ten
            // bytes required.
            for (std::size_t t = 0; t < 3; ++t)
                a.Tones[t] = TTone{answer[1 + 3 * t], answer[2 + 3 * t], answer[3 + 3 * t]};
        }
        break;
    default:
        a.Kind = TEasyAnswer::Other; // a plain acknowledgement (cAck) or anything else
        break;
    }
    return a;
}

bool IsEasyVersionAnswer(const std::uint8_t* answer, std::size_t size)
{
    return DecodeEasyAnswer(answer, size).Kind == TEasyAnswer::VersionAnswer;
}
bool IsEasySerialAnswer(const std::uint8_t* answer, std::size_t size)
{
    return DecodeEasyAnswer(answer, size).Kind == TEasyAnswer::Serial;
}
bool IsEasyToneAnswer(const std::uint8_t* answer, std::size_t size)
{
    return DecodeEasyAnswer(answer, size).Kind == TEasyAnswer::Tone;
}

} // namespace kv
