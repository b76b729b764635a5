#pragma once
// The command set of the networked light controller ("VIZ Zelnet") and the records of a
// discovered controller. The first byte of every message to the controller is a command; every
// reply starts with cmdLANAck.

#include "network/IPv4Text.h"

#include <cstdint>
#include <string>

namespace kv {

// ZelnetTypes
inline constexpr std::uint8_t cmdLANClear = 0x00; // clear all outputs (end of output)
inline constexpr std::uint8_t cmdLANShift = 0x01; // shift an output pattern
inline constexpr std::uint8_t cmdLANSetTag = 0x02;
inline constexpr std::uint8_t cmdLANSetRaum = 0x03;
inline constexpr std::uint8_t cmdLANSetInit = 0x04;   // store switch-on output values
inline constexpr std::uint8_t cmdLANGetStatus = 0x0F; // status request; reply byte 4 = controller type
inline constexpr std::uint8_t cmdLANShiftQBus = 0x11;
inline constexpr std::uint8_t cmdLANSetTyp = 0x13;
inline constexpr std::uint8_t cmdLANSetTypColor = 0x14;
inline constexpr std::uint8_t cmdLANSetOn = 0x15;
inline constexpr std::uint8_t cmdLANSetValue = 0x16;
inline constexpr std::uint8_t cmdLANSetDMX = 0x21;     // DMX channel values
inline constexpr std::uint8_t cmdLANSetDMXInit = 0x22; // store switch-on DMX values
inline constexpr std::uint8_t cmdLANGetInput = 0x3F;   // input request; the reply carries eight input bits
inline constexpr std::uint8_t cmdLANSelector = 0x21;
inline constexpr std::uint8_t cmdLANAck = 0x21; // first byte of every reply
inline constexpr std::uint8_t cmdLANNack = 0x3F;
inline constexpr std::uint8_t cmdLANFlashPass = 0xF0;
inline constexpr std::uint8_t cmdLANFlashCopy = 0xF1;
inline constexpr std::uint8_t cmdLANFlashReadEx = 0xF2;
inline constexpr std::uint8_t cmdLANFlashWriteEx = 0xF3;
inline constexpr std::uint8_t cmdLANMagicPacket = 0xF4; // program IP address, mask and MAC address
inline constexpr std::uint8_t cmdLANGetIPMAC = 0xF5;    // ask for IP address, mask, MAC address and port
inline constexpr std::uint8_t cmdLANBootPass = 0xF6;

// Controller types as the status reply reports them.
enum TIPControllerTyp : std::uint8_t {
    iptAlle = 0,    // any type (a filter)
    iptKorvell = 1, // the light controller
};

// Types 4 and 250..255 are software stations on PCs, not controllers.
constexpr bool IsSoftwareStation(int aTyp) { return aTyp == 4 || (aTyp >= 250 && aTyp <= 255); }

// The name shown for a controller type in the selection dialog.
std::string ControllerTypeName(int aTyp);

// One controller found on the network.
struct TController {
    std::string IP;
    std::string Mask;
    TMacAddress Mac{};
    int Port = 0; // the controller's UDP port
    int Typ = 0;  // controller type, 0 until its status reply is known
    friend bool operator==(const TController&, const TController&) = default;
};

// Ports of the controller protocol.
inline constexpr std::uint16_t kZelnetDiscoveryPort = 11080; // discovery, ping and programming
inline constexpr std::uint16_t kZelnetConfigPort = 11081;    // reading a controller's configuration

} // namespace kv
