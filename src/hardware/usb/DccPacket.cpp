/*
 * Builds DCC packet bytes into a TDCCPacket at indices 1..8. Accessory and loco packets both end
 * with the XOR byte from MakeCRC. MakeSpeedInstruction fills the kind of instruction buffer that
 * MakeLocoPacket takes.
 */
#include "hardware/usb/DccPacket.h"

#include <algorithm>

namespace kv {

bool IsValidAccessoryAddress(int aAddr) { return aAddr >= kMinAccessoryAddr && aAddr <= kMaxAccessoryAddr; }

void MakeAccessory(TDCCPacket& aPacket, std::uint16_t aAddr, std::uint8_t aAnschluss, bool aOn)
{
    // Address 1 gives a = 4, so byte 1 is 0x81, and byte 2 is 0xF8 for output 0 switched on. The
    // low two bits of a go to bits 1..2 of byte 2, bits 2..7 to byte 1, and bits 8..10, inverted,
    // to bits 4..6 of byte 2.
    const std::uint16_t a = static_cast<std::uint16_t>(aAddr + 3);
    aPacket[1] = static_cast<std::uint8_t>(0x80 | ((a >> 2) & 0x3F));
    std::uint8_t b = static_cast<std::uint8_t>(0x80 | ((~(a >> 4)) & 0x70) | ((a & 3) << 1) | (aAnschluss & 1));
    if (aOn)
        b |= 0x08;
    aPacket[2] = b;
}

void MakeCRC(TDCCPacket& aPacket, int aBytes)
{
    std::uint8_t x = 0;
    // Writes the check byte at index aBytes+1, so aBytes must be at most 7; for 0x81, 0xF8 it is
    // 0x79.
    for (int i = 1; i <= aBytes; ++i)
        x ^= aPacket[static_cast<std::size_t>(i)];
    aPacket[static_cast<std::size_t>(aBytes) + 1] = x;
}

std::uint8_t StellbefehlToByte(int StellMsg, std::uint8_t ValRot, std::uint8_t ValGruen)
{
    // The case labels are TStellSignal values. sHp0 (1) and sRot (40) pick ValRot, sHp1 (2) and
    // sGruen (42) pick ValGruen, and unlisted codes such as sSh00 (9) give 0.
    switch (StellMsg) {
    case 1:
    case 4:
    case 7:
    case 11:
    case 13:
    case 22:
    case 24:
    case 25:
    case 28:
    case 36:
    case 40:
    case 41:
    case 43:
    case 49: return ValRot;
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 10:
    case 21:
    case 23:
    case 26:
    case 27:
    case 29:
    case 37:
    case 42:
    case 44:
    case 48: return ValGruen;
    default: return 0;
    }
}

bool IsValidLocoAddress(int aAddr) { return aAddr >= 1 && aAddr <= kMaxLongLocoAddr; }

void LocoAddressBytes(int aAddr, std::uint8_t& aAddrHi, std::uint8_t& aAddrLo)
{
    // Address 3 gives 0x00, 0x03; address 1000 (0x3E8) gives 0xC3, 0xE8.
    if (aAddr <= kMaxShortLocoAddr) {
        aAddrHi = 0;
        aAddrLo = static_cast<std::uint8_t>(aAddr & 0x7F);
    } else {
        aAddrHi = static_cast<std::uint8_t>(((aAddr >> 8) & 0x3F) | 0xC0);
        aAddrLo = static_cast<std::uint8_t>(aAddr & 0xFF);
    }
}

int MakeLocoPacket(TDCCPacket& aPacket, std::uint8_t aAddrHi, std::uint8_t aAddrLo, const std::uint8_t* aInstr,
                   int aInstrLen)
{
    // A short address is the first byte itself; a packet must never start with the
    // broadcast address 0 because of an unused high byte.
    const int addrLen = aAddrHi == 0 ? 1 : 2;
    // Bytes 1..8 must hold the address, the instruction and the check byte: a long address with a
    // two-byte instruction uses 5 and returns 5.
    if (aInstrLen < 1 || addrLen + aInstrLen + 1 > 8)
        return 0;
    aPacket.fill(0);
    int n = 0;
    if (addrLen == 2)
        aPacket[static_cast<std::size_t>(++n)] = aAddrHi;
    aPacket[static_cast<std::size_t>(++n)] = aAddrLo;
    for (int i = 0; i < aInstrLen; ++i)
        aPacket[static_cast<std::size_t>(++n)] = aInstr[i];
    MakeCRC(aPacket, n);
    return n + 1;
}

int MakeSpeedInstruction(std::uint8_t* aInstr, int aFormat, std::uint8_t aSpeed, bool aForward, bool aLight)
{
    const std::uint8_t dir = aForward ? 1 : 0;
    switch (aFormat & 0x0F) {
    case sf14: {
        // 01DCSSSS, C = headlight; 0 stop, 1 emergency stop, 2..15 steps 1..14
        std::uint8_t s =
            aSpeed == kEmergencyStop ? 1 : (aSpeed == 0 ? 0 : static_cast<std::uint8_t>(std::min<int>(aSpeed, 14) + 1));
        // Step 5 forward with the light on gives s = 6 and byte 0x76; step 20 is clamped to 14.
        aInstr[0] = static_cast<std::uint8_t>(0x40 | (dir << 5) | ((aLight ? 1 : 0) << 4) | s);
        return 1;
    }
    case sf27:
    case sf28: {
        // 01DCSSSS with the five speed bits CSSSS read as SSSS:C; 0 stop, 2 emergency stop,
        // steps 1..28 as 4..31
        const int maxStep = (aFormat & 0x0F) == sf27 ? 27 : 28;
        // Step 28 gives v = 31 and 0x7F forward; emergency stop gives v = 2 and 0x61.
        int v = aSpeed == kEmergencyStop ? 2 : (aSpeed == 0 ? 0 : std::min<int>(aSpeed, maxStep) + 3);
        aInstr[0] = static_cast<std::uint8_t>(0x40 | (dir << 5) | ((v & 1) << 4) | (v >> 1));
        return 1;
    }
    case sf128: {
        // advanced operations: 0x3F, then DSSSSSSS; 0 stop, 1 emergency stop, steps 1..126 as 2..127
        const int v = aSpeed == kEmergencyStop ? 1 : (aSpeed == 0 ? 0 : std::min<int>(aSpeed, 126) + 1);
        aInstr[0] = 0x3F;
        // Direction is bit 7; step 126 forward gives 0xFF. aLight is not used in this format or in
        // the 27/28-step formats.
        aInstr[1] = static_cast<std::uint8_t>((dir << 7) | v);
        return 2;
    }
    default: return 0;
    }
}

} // namespace kv
