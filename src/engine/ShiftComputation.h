#pragma once
// One computation pass per output system: every enabled light of the system's run list runs its
// effect, and the result lands in the system's shift buffer (see ShiftBuffers.h).
// Also the locate mode, which blinks one shift-bus output while the layout is being edited.

#include "lights/LightTypes.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"

namespace kv {

// One pass for lsVIZ, lsEasy or lsDCC; other systems do nothing. The Devo pass answers the
// address of the last light (in list order) whose colour changed, 0 when none did; the others 0.
int ZeitgeberCalculateShiftBuffer(TLichtSystem aSystem);

// Locate mode on for that shift-bus output, or off with a module or port below 1. Switching it
// on switches every light off at once. Main thread.
void SetBlinklicht(int aModul, int aPort);

inline Relaxed<bool> Blinklicht{false};
inline Relaxed<int> BlinkModul{0};
inline Relaxed<int> BlinkPort{0};
inline Relaxed<Tick> BlinkZeit{0}; // no toggle before this tick

// How long the located output stays on, and off.
inline constexpr Tick kBlinkHalfPeriod = 600;

} // namespace kv
