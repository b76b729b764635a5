#include "hardware/usb/EasyCommands.h"

#include <algorithm>

namespace kv {

namespace {
THIDBuffer Report(std::initializer_list<std::uint8_t> bytes)
{
    THIDBuffer b{};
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
    THIDBuffer b = Report({cSetLEDs, static_cast<std::uint8_t>(aShift == sShift ? 1 : 0), static_cast<std::uint8_t>(aLedPos)});
    std::copy(aBuffer.begin() + 1, aBuffer.begin() + 58, b.begin() + 7); // bytes 1..57 -> offsets 7..63
    return b;
}

bool IsEasyVersionAnswer(const std::uint8_t* answer, std::size_t size) { return size > 0 && answer[0] == cGetVersion; }
bool IsEasySerialAnswer(const std::uint8_t* answer, std::size_t size) { return size > 0 && answer[0] == cGetSerial; }
bool IsEasyToneAnswer(const std::uint8_t* answer, std::size_t size) { return size > 0 && answer[0] == cGetTone; }

} // namespace kv
