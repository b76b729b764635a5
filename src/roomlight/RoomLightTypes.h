#pragma once
// The room light's data: one DMX universe of channel values, and the colour runs that play a
// colour's dawn or dusk program onto one channel value by value.

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kDmxKanaele = 512;

// One DMX universe: channel n at index n (index 0 is unused).
using TBlock = std::array<std::uint8_t, kDmxKanaele + 1>;

// A step keeps its level, falls, or rises.
enum class TRichtung : std::uint8_t { rGleich, rRunter, rRauf };

// One step of a colour run: the levels from VonStufe to BisStufe, one every Pause ms.
#pragma pack(push, 1)
struct TStufen {
    TRichtung Typ = TRichtung::rGleich;
    std::int32_t VonStufe = 0;
    std::int32_t BisStufe = 0;
    std::int32_t Pause = 0;
};
#pragma pack(pop)
static_assert(sizeof(TStufen) == 13, "a run step is stored and exchanged as 13 bytes");

// A colour run: steps 1..5 at index 1..5 (index 0 unused); only steps 1..MaxLauf are played.
inline constexpr int MaxLauf = 4;
using TLauf = std::array<TStufen, 6>;

// The colour values that select a room-light colour (red in the low byte, blue in the high).
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

} // namespace kv
