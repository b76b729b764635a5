#pragma once
// The datagrams of the shift bus: the output pattern frame and the wiring test sequence.
//
// Frame: 0x01 (cmdLANShift), N = outputs div 8, then N data bytes, the group of the highest
// outputs first and the group of outputs 1..8 last. In the byte of group g (outputs
// 8(g-1)+1 .. 8g) bit k-1 is output 8(g-1)+k. Outputs above 8N are not transmitted.

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::size_t kUDPSendBufferSize = 8192; // EthMinBuffer

// The number of outputs on the bus: the sum of the positive pmModule[1..20], at most the 800
// positions the shift buffer has (a module size from bad settings cannot push the frame past it).
int ShiftBusOutputs();

// Packs the outputs 1..8N of aBuffer (indexed by shift position, index 0 unused) into aOut; all
// data bytes 0xFF with aAllOn (permanent light). Returns the datagram length N + 2.
std::size_t PackShiftFrame(std::span<const bool> aBuffer, int aShiftLichter, bool aAllOn, std::span<std::uint8_t> aOut);

// One step of the wiring test: a frame to send, the pause after it, and whether the options
// dialog's progress bar moves one step before it.
struct TWiringTestStep {
    std::vector<std::uint8_t> Frame;
    int PauseMs = 0;
    bool Progress = false;
};

// Pauses of the wiring test (tests shorten them).
struct TWiringTestTiming {
    int OnOffMs = 150; // the ten all-on/all-off flashes
    int StepMs = 50;   // single outputs and bands
};

// The whole wiring test for aShiftLichter outputs, in order: a progress step; ten times all on
// and all off (always 50 data bytes); each output alone upwards, then downwards; all off; a
// band growing from output 1; a band shrinking from the top; all off. The first step carries
// no frame (only progress).
std::vector<TWiringTestStep> BuildWiringTest(int aShiftLichter, const TWiringTestTiming& aTiming = {});

} // namespace kv
