#pragma once
// The red and green indicator outputs of push-button groups.
//
// A push-button group may own two shift-bus outputs: red while its cycle runs or pauses, green
// when it is ready for the next press. The clock decides the state; the shift-bus pass writes the
// two outputs into RunBuffer. The table lives for the whole program, so the shift-bus thread never
// reads a group list that a stopping clock is freeing: the clock registers its groups here when
// it is created, sets their states while it runs and withdraws them when it ends.
//
// Every field the two threads share is atomic. The clock writes the positions, the state and the
// slot's version; the shift-bus pass alone keeps what it last wrote (LastState) per slot.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr int kLedRunning = 255;        // cycle running or pausing: red on, green off
inline constexpr int kLedReady = 0x8000;       // ready: red off, green on
inline constexpr int kLedUnknown = 0x1FFFFFFF; // nothing written yet

class TPushButtonIndicators {
public:
    static constexpr std::size_t kCapacity = 256;

    // ---- Clock side ----
    // A clock's group list starts its registrations: earlier ones are withdrawn. Answers the
    // list's key for End.
    std::uint32_t Begin();
    // Registers the outputs of one group (shift positions 1..800 each) with its current state;
    // answers the slot, or -1 when a position lies outside the buffer or the table is full.
    int Register(std::uint32_t aLedRot, std::uint32_t aLedGruen, int aLedState);
    void SetLedState(int aSlot, int aLedState);
    int GetLedState(int aSlot) const;
    // The group list that began with aKey ends: its groups are withdrawn (unless a newer
    // list has begun since). The outputs keep what they last showed.
    void End(std::uint32_t aKey);
    // The group list that began with aKey is the latest one.
    bool IsCurrent(std::uint32_t aKey) const { return key_.load() == aKey; }
    // Withdraws every group, whoever registered it.
    void WithdrawAll();
    std::size_t Count() const { return count_.load(std::memory_order_acquire); }

    // ---- Shift-bus pass ----
    // Writes the outputs of every group whose state changed since the last call into aBuffer
    // (indexed by shift position). Answers whether any output value in the buffer changed.
    template <std::size_t N>
    bool Update(std::array<bool, N>& aBuffer);

private:
    struct Slot {
        std::atomic<std::uint32_t> LedRot{0};
        std::atomic<std::uint32_t> LedGruen{0};
        std::atomic<int> LedState{kLedReady};
        std::atomic<std::uint32_t> Version{0}; // bumped whenever the clock sets the slot up anew
    };
    // What the shift-bus pass last wrote for a slot; touched by that pass only.
    struct Written {
        std::uint32_t SeenVersion = 0;
        int LastState = kLedUnknown;
    };
    std::array<Slot, kCapacity> slots_{};
    std::array<Written, kCapacity> written_{};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::uint32_t> key_{0};
};

template <std::size_t N>
bool TPushButtonIndicators::Update(std::array<bool, N>& aBuffer)
{
    bool changed = false;
    const std::size_t n = count_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        Written& w = written_[i];
        const std::uint32_t version = s.Version.load(std::memory_order_acquire);
        if (version != w.SeenVersion) {
            w.SeenVersion = version;
            w.LastState = kLedUnknown;
        }
        const int state = s.LedState.load(std::memory_order_relaxed);
        if (state == w.LastState)
            continue;
        bool red;
        if (state == kLedRunning)
            red = true;
        else if (state == kLedReady)
            red = false;
        else
            continue;
        const std::uint32_t posRed = s.LedRot.load(std::memory_order_relaxed);
        const std::uint32_t posGreen = s.LedGruen.load(std::memory_order_relaxed);
        if (posRed == 0 || posRed >= N || posGreen == 0 || posGreen >= N)
            continue;
        changed = changed || aBuffer[posRed] != red || aBuffer[posGreen] != !red;
        aBuffer[posRed] = red;
        aBuffer[posGreen] = !red;
        w.LastState = state;
    }
    return changed;
}

extern TPushButtonIndicators PushButtonIndicators;

} // namespace kv
