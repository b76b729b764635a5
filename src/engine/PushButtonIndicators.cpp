/*
 * Fills and withdraws the shared indicator table from the clock side. Registration publishes a
 * slot by raising the count only after the slot's fields are written. A key per group list keeps
 * an older list from withdrawing a newer list's groups.
 */
#include "engine/PushButtonIndicators.h"

#include "engine/ShiftBuffers.h"

namespace kv {

TPushButtonIndicators PushButtonIndicators;

int TPushButtonIndicators::Register(std::uint32_t aLedRot, std::uint32_t aLedGruen, int aLedState)
{
    if (aLedRot == 0 || aLedRot > kMaxShiftPos || aLedGruen == 0 || aLedGruen > kMaxShiftPos)
        return -1;
    const std::size_t i = count_.load(std::memory_order_relaxed);
    if (i >= kCapacity)
        return -1;
    Slot& s = slots_[i];
    s.LedRot.store(aLedRot, std::memory_order_relaxed);
    s.LedGruen.store(aLedGruen, std::memory_order_relaxed);
    s.LedState.store(aLedState, std::memory_order_relaxed);
    // The new version makes the shift-bus pass forget what it last wrote for this reused slot and
    // write its outputs again.
    s.Version.fetch_add(1, std::memory_order_release);
    // The release pairs with the acquire in Update and Count, so a reader that sees the new count
    // also sees the slot's fields.
    count_.store(i + 1, std::memory_order_release);
    return static_cast<int>(i);
}

void TPushButtonIndicators::SetLedState(int aSlot, int aLedState)
{
    if (aSlot < 0 || static_cast<std::size_t>(aSlot) >= kCapacity)
        return;
    slots_[static_cast<std::size_t>(aSlot)].LedState.store(aLedState, std::memory_order_relaxed);
}

int TPushButtonIndicators::GetLedState(int aSlot) const
{
    if (aSlot < 0 || static_cast<std::size_t>(aSlot) >= kCapacity)
        return kLedUnknown;
    return slots_[static_cast<std::size_t>(aSlot)].LedState.load(std::memory_order_relaxed);
}

std::uint32_t TPushButtonIndicators::Begin()
{
    count_.store(0, std::memory_order_release);
    // Zeroing the count withdraws earlier groups, and the next Register starts again at slot 0.
    return key_.fetch_add(1) + 1;
}

void TPushButtonIndicators::End(std::uint32_t aKey)
{
    // A list that is no longer the latest leaves the newer list's groups in place.
    if (key_.load() == aKey)
        count_.store(0, std::memory_order_release);
}

void TPushButtonIndicators::WithdrawAll() { count_.store(0, std::memory_order_release); }

} // namespace kv
