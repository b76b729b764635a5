#pragma once
// The shift buffers: what each output system should show, computed by one pass over its run
// list, plus the flags that tell the system's output thread what changed.
//
// Each buffer has exactly one writer, the pass of its system, which runs on that system's output
// thread; the same thread reads the buffer between its passes to send it. No lock is needed.

#include "lights/LightTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr int kEasyBlocks = 12; // blocks of 20 Devo LEDs

extern std::array<bool, kMaxShiftPos + 1> RunBuffer;     // by shift position 1..800
extern std::array<TRGB, kMaxEasyAddr + 1> RunBufferEasy; // LED a at index a - 1
extern std::array<bool, kEasyBlocks> RunBufferBlock;     // block b changed in the last Devo pass
extern std::array<bool, kEasyBlocks> RunBuffer20;        // LED 20b + 20 changed in the last Devo pass
extern std::array<bool, kMaxDccAddr + 1> RunBufferDCC;   // last state queued per DCC address

// One DCC light whose state changed, as the pass found it.
struct TDCCChange {
    std::uint32_t Addr = 0;
    std::uint32_t DCCTyp = 0;
    bool On = false;
    friend bool operator==(const TDCCChange&, const TDCCChange&) = default;
};

// FIFO of DCC changes with a fixed capacity, so the pass never allocates. The DCC output thread
// both fills it (through the pass) and empties it.
class TDCCQueue {
public:
    static constexpr std::size_t kCapacity = 16384;
    // False when the queue is full (the change is dropped; the DCC thread drains after each pass,
    // so that needs more than kCapacity changing DCC lights in one pass).
    bool Push(const TDCCChange& aChange);
    bool Pop(TDCCChange& aChange);
    void Clear() { head_ = tail_ = count_ = 0; }
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }

private:
    std::array<TDCCChange, kCapacity> items_{};
    std::size_t head_ = 0, tail_ = 0, count_ = 0;
};

extern TDCCQueue RunBufferQueue;

extern bool ShiftEnabled;    // a shift-bus output changed in the last pass
extern bool ShiftEnabledDCC; // a DCC light was queued in the last pass

// Consecutive shift-bus passes in which the fast list changed; after ShiftHighCountMax of them
// the slow list is computed anyway.
extern int ShiftHighCount;
inline constexpr int ShiftHighCountMax = 30;

// Clears every buffer, flag and the DCC queue (output threads do this when they start).
void ClearShiftBuffers();

} // namespace kv
