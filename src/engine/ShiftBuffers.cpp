/*
 * Defines the shift buffers, their change flags and the DCC queue. The queue is a ring over a
 * fixed array: Push writes at tail_, Pop reads at head_, both wrap modulo kCapacity, and count_
 * tells a full queue from an empty one.
 */
#include "engine/ShiftBuffers.h"

namespace kv {

std::array<bool, kMaxShiftPos + 1> RunBuffer{};
std::array<TRGB, kMaxEasyAddr + 1> RunBufferEasy{};
std::array<bool, kEasyBlocks> RunBufferBlock{};
std::array<bool, kEasyBlocks> RunBuffer20{};
std::array<bool, kMaxDccAddr + 1> RunBufferDCC{};
TDCCQueue RunBufferQueue;
bool ShiftEnabled = false;
bool ShiftEnabledDCC = false;
int ShiftHighCount = 0;

bool TDCCQueue::Push(const TDCCChange& aChange)
{
    // A full queue keeps what it holds and this change is lost; head_ equals tail_ both when full
    // and when empty, so only count_ can decide.
    if (count_ == kCapacity)
        return false;
    items_[tail_] = aChange;
    tail_ = (tail_ + 1) % kCapacity;
    ++count_;
    return true;
}

bool TDCCQueue::Pop(TDCCChange& aChange)
{
    if (count_ == 0)
        return false;
    aChange = items_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return true;
}

void ClearShiftBuffers()
{
    RunBuffer.fill(false);
    RunBufferEasy.fill(RGB0);
    RunBufferBlock.fill(false);
    RunBuffer20.fill(false);
    RunBufferDCC.fill(false);
    RunBufferQueue.Clear();
    ShiftEnabled = false;
    ShiftEnabledDCC = false;
    ShiftHighCount = 0;
}

} // namespace kv
