#pragma once
// DCC packets as the USB generator puts them on the track (without preamble and separator
// bits): basic accessory decoder packets, multi-function (loco) decoder packets and the error
// detection byte. Byte numbering follows the packet: byte 1 is the first byte sent.

#include <array>
#include <cstdint>

namespace kv {

// A DCC packet, bytes 1..8 (index 0 unused); its last used byte is the error detection byte.
using TDCCPacket = std::array<std::uint8_t, 9>;

// Output addresses 1..2044 reach the 511 accessory decoders with four output pairs each. The
// packet holds 11 address bits of address + 3: above 2044 they overflow and the packet would
// switch a different decoder, so such addresses are refused.
inline constexpr int kMinAccessoryAddr = 1;
inline constexpr int kMaxAccessoryAddr = 2044;
bool IsValidAccessoryAddress(int aAddr);

// Basic accessory packet for output address aAddr, output aAnschluss (0 or 1) of its pair,
// activated when aOn: bytes 1 and 2. The high address bits are sent inverted.
void MakeAccessory(TDCCPacket& aPacket, std::uint16_t aAddr, std::uint8_t aAnschluss, bool aOn);
// Byte aBytes+1 := XOR of bytes 1..aBytes.
void MakeCRC(TDCCPacket& aPacket, int aBytes);

// Accessory command codes; StellbefehlToByte maps each to the decoder output.
enum TStellSignal : std::uint8_t {
    sNichts,
    sHp0,
    sHp1,
    sHp2,
    sVr0,
    sVr1,
    sVr2,
    sSh0,
    sSh1,
    sSh00,
    sWn1,
    sWn2,
    sWn3,
    sVr00,
    iLok,
    iKuppler,
    iKupplerRot,
    iKupplerGruen,
    iMelder,
    iDrehkran,
    iFunktion,
    iDrehL,
    iDrehR,
    iDrehOn,
    iDrehOff,
    iDrehRt,
    iDrehGn,
    iDrehX,
    sEin,
    sAus,
    sDkw1,
    sDkw2,
    sDkw3,
    sDkw4,
    sDkw5,
    sDkw6,
    sRelaisEin,
    sRelaisAus,
    sHp3,
    sHp4,
    sRot,
    sGelb,
    sGruen,
    sPowerEin,
    sPowerAus,
    iKanal,
    iDrehscheibe,
    iLoklift,
    sStoppEin,
    sStoppAus,
    iMelderEin,
    iMelderAus,
    iPMelderEin,
    iPMelderAus,
    iSMelderEin,
    iSMelderAus,
};
static_assert(iSMelderAus == 55);

std::uint8_t StellbefehlToByte(int StellMsg, std::uint8_t ValRot, std::uint8_t ValGruen);

// ---- Multi-function (loco) decoders ------------------------------------------------------------

// Short addresses 1..127 take one address byte; 128..10239 the two bytes of a long address.
// Address 0 is the broadcast address and never names a single decoder.
inline constexpr int kMaxShortLocoAddr = 127;
inline constexpr int kMaxLongLocoAddr = 10239;
bool IsValidLocoAddress(int aAddr);

// The address bytes as the slot table keeps them: AddrHi 0 and AddrLo the address for a short
// address; AddrHi = 0xC0 | high bits and AddrLo the low byte for a long one.
void LocoAddressBytes(int aAddr, std::uint8_t& aAddrHi, std::uint8_t& aAddrLo);

// Speed-step formats (low 4 bits of TLokMessage.ManufTyp).
enum TSpeedFormat : std::uint8_t { sf14 = 0, sf27 = 1, sf28 = 2, sf128 = 4 };
// TLokMessage.Speed value that means emergency stop.
inline constexpr std::uint8_t kEmergencyStop = 255;

// A complete loco packet: the address (one byte when AddrHi is 0, else both), the instruction
// bytes, the error detection byte. Returns the packet length including that byte, 0 when the
// instruction does not fit.
int MakeLocoPacket(TDCCPacket& aPacket, std::uint8_t aAddrHi, std::uint8_t aAddrLo, const std::uint8_t* aInstr,
                   int aInstrLen);

// The speed and direction instruction for a speed-step format (1 or 2 bytes) into aInstr;
// returns its length, 0 for a format that is not handled. In 14-step format the headlight bit
// carries aLight.
int MakeSpeedInstruction(std::uint8_t* aInstr, int aFormat, std::uint8_t aSpeed, bool aForward, bool aLight);

// Function group instructions.
inline constexpr std::uint8_t kFuncGroup1 = 0x80; // 100D DDDD: F0 (bit 4), F1..F4 (bits 0..3)
inline constexpr std::uint8_t kFuncGroup2 = 0xB0; // 1011 DDDD: F5..F8
inline constexpr std::uint8_t kFuncGroup3 = 0xA0; // 1010 DDDD: F9..F12
inline constexpr std::uint8_t kFuncF13F20 = 0xDE; // feature expansion, then F13..F20
inline constexpr std::uint8_t kFuncF21F28 = 0xDF; // feature expansion, then F21..F28

} // namespace kv
