#pragma once
// Building and reading the datagrams of the controller protocol. Pure functions.

#include "hardware/zelnet/ZelnetTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::size_t kDiscoveryReplySize = 18;
inline constexpr std::size_t kProgrammingMessageSize = 19;
inline constexpr std::size_t kFactoryDefaultMessageSize = 13;

// A discovery (or configuration read) reply: exactly 18 bytes 0x21, 0xF5, IP, mask, MAC and the
// port high byte first. Any other datagram gives nothing. Typ stays 0.
std::optional<TController> ParseDiscoveryReply(std::span<const std::uint8_t> aData);

// A discovery reply that came from aSenderIP (host byte order) and describes a controller that
// can be talked to: well formed (ParseDiscoveryReply), naming the sender's own address, and
// with an address and port a controller can have. Dropped: replies naming another host (a third
// party could otherwise direct the light traffic anywhere), addresses 0.x.x.x, multicast and
// reserved ones (224.0.0.0 and up, 255.255.255.255 among them), the broadcast or network
// address of the reply's own subnet, and port 0.
std::optional<TController> AcceptDiscoveryReply(std::span<const std::uint8_t> aData, std::uint32_t aSenderIP);

// The controller type in a status reply: byte 4 of a reply of more than 4 bytes that starts
// with cmdLANAck; nothing for anything else.
std::optional<std::uint8_t> ParseStatusReply(std::span<const std::uint8_t> aData);

// The 18-byte reply a controller sends (the simulator uses it; tests build replies with it).
std::array<std::uint8_t, kDiscoveryReplySize> BuildDiscoveryReply(const TIPValue& aIP, const TIPValue& aMask,
                                                                  const TMacAddress& aMac, std::uint16_t aPort);

// The state of the eight inputs in one input report (index 0 = input 1).
using TInputBits = std::array<bool, 8>;

// What a datagram on the controller socket says, walked byte by byte.
struct TControllerReply {
    int Acks = 0;                   // acknowledgements (each frees the send gate)
    std::vector<TInputBits> Inputs; // complete input reports in order
    bool Truncated = false;         // an input report whose data byte is missing was ignored
};

// Walks a controller datagram: at 0x21 followed by 0x00, 0x01, 0x02, 0x04, 0x21 or 0x22 an
// acknowledgement (2 bytes); at 0x21, 0x3F an input report whose next byte holds inputs 1..8 in
// bits 0..7 (3 bytes); any other byte is skipped. A report cut off after "21 3F" is ignored
// instead of being read as "all inputs released".
TControllerReply ParseControllerReply(std::span<const std::uint8_t> aData);

// The programming message: 0xF4, guard (high byte first), IP, mask, MAC, closing guard.
std::array<std::uint8_t, kProgrammingMessageSize> BuildProgrammingMessage(std::uint16_t aGuard,
                                                                          std::uint16_t aClosingGuard,
                                                                          const TIPValue& aIP, const TIPValue& aMask,
                                                                          const TMacAddress& aMac);

// The factory-default message: 0xF4, guard, 192.168.1.77 and the fixed tail.
std::array<std::uint8_t, kFactoryDefaultMessageSize> BuildFactoryDefaultMessage(std::uint16_t aGuard);

// The hardware address given to a controller being programmed: 02 81 7E 00 00 and the third
// octet of its new address; when that one is already in the neighbour table, the first last
// byte 1..255 that is not.
TMacAddress ChooseProgrammingMac(std::uint8_t aThirdOctet, const std::vector<std::string>& aArpMacs);

// ---- Switch-on values: what the controller applies by itself when it is powered up ----------

inline constexpr int kStartValueRows = 40;          // standard-bus rows of eight outputs each
inline constexpr int kStartDmxChannels = 12;        // DMX channels 1..12
inline constexpr std::size_t kStartValueMessageSize = 15;
inline constexpr std::size_t kStartDmxMessageSize = 13;
// The standard-bus message is a buffer of 16-bit elements (little-endian on the wire): the
// command, 0, 50, then the packed value of row n at element n + 2. Only its first 15 bytes are
// sent, the form the controller takes; they carry rows 1..5 (row 5 as the low byte of its
// element, which holds the whole packed value). The other rows cannot reach the controller.
inline constexpr int kStartValueRowsSent = 5;

// Outputs 1..8 of a row packed into one value: output 1 is bit 0, output 8 bit 7.
std::uint8_t PackStartBits(const std::array<bool, 8>& aBits);
// The standard-bus switch-on message from the packed values of rows 1..40 (index 0 = row 1).
std::array<std::uint8_t, kStartValueMessageSize> BuildStartValueMessage(const std::array<std::uint8_t, kStartValueRows>& aRows);
// The DMX switch-on message: cmdLANSetDMXInit and the values of channels 1..12, a byte each.
std::array<std::uint8_t, kStartDmxMessageSize> BuildStartDmxMessage(const std::array<std::uint8_t, kStartDmxChannels>& aChannels);

} // namespace kv
