/*
 * Turns HSI-88 push-button reports into light switching while running: each press toggles the
 * mapped light and sets a hold deadline kHoldMs ahead, and a release after that deadline switches
 * a lit light off. entries_ keeps each input's pressed state, so repeated reports of one state are
 * ignored.
 */
#include "runcontrol/PushButtonInput.h"

#include "lights/Licht.h"
#include "storage/PushButtonMap.h"

namespace kv {

TPushButtonInput::TPushButtonInput(TTickSource aTick) : tick_(std::move(aTick)) {}

void TPushButtonInput::Melder(bool aPressed, std::uint32_t aInput, bool aRunning)
{
    // The module is in the high 16 bits and the input in the low ones: 0x00030005 is module 3,
    // input 5.
    const int modul = static_cast<int>(aInput >> 16);
    const int input = static_cast<int>(aInput & 0xFFFFu);
    if (!aRunning || !HsiInMap(modul, input))
        return;
    TEntry& entry = entries_[static_cast<std::size_t>(modul)][static_cast<std::size_t>(input)];
    if (entry.Pressed == aPressed)
        return;
    entry.Pressed = aPressed;
    TLicht* licht = GetHsiMelder(modul, input);
    if (licht == nullptr)
        return;
    const Tick now = tick_();
    if (aPressed) {
        if (licht->GetOn())
            licht->SetOff();
        else
            licht->SetOn();
        entry.Until = now + kHoldMs;
    } else if (licht->GetOn() && now > entry.Until) {
        licht->SetOff();
    }
}

} // namespace kv
