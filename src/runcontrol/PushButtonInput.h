#pragma once
// What a push-button on the layout does while the layout runs: a press toggles the light or sound
// point the push-button map gives for that input; a button held longer than kHoldMs acts as a
// momentary switch, its release switches the point off again. Repeated reports of an unchanged
// state are ignored. Main thread (the readers' reports are queued here).

#include "platform/Tick.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kv {

class TPushButtonInput {
public:
    static constexpr Tick kHoldMs = 2000;
    using TTickSource = std::function<Tick()>;

    explicit TPushButtonInput(TTickSource aTick = [] { return GetTickCount(); });

    // An input changed: aPressed, and the module in the high word of aInput, the input in its low
    // word. Acts only while aRunning; places outside the map are ignored.
    void Melder(bool aPressed, std::uint32_t aInput, bool aRunning);

private:
    struct TEntry {
        bool Pressed = false;
        Tick Until = 0;
    };
    TTickSource tick_;
    std::array<std::array<TEntry, 17>, 5> entries_{};
};

} // namespace kv
