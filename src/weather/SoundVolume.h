#pragma once
// The sound engine's volume rule: a volume v becomes an attenuation in hundredths of a decibel,
// round(ln(v + 1) * VolToDb) - 10000 (99 is full at 0, 0 is silent at -10000), and an attenuation
// becomes the linear gain OpenAL takes. An attenuation above 0 (a volume above 99) is refused:
// the sound keeps the volume it had.

#include "platform/Rounding.h"

#include <cmath>
#include <optional>

namespace kv {

// 10000 / ln(100): maps ln(v + 1) for v = 0..99 onto 0..10000.
inline constexpr float VolToDb = 2171.4724f;

// Hundredths of a decibel for a volume (negative volumes count as 0).
inline int VolumeToAttenuation(int aVolume)
{
    const int v = aVolume < 0 ? 0 : aVolume;
    return static_cast<int>(Round(std::log(static_cast<float>(v + 1)) * VolToDb)) - 10000;
}

// The linear gain 10^(a / 2000) of an attenuation; -10000 and below are silence (0), not a faint
// whisper. No gain for an attenuation above 0: the volume is left as it was.
inline std::optional<float> AttenuationToGain(int aAttenuation)
{
    if (aAttenuation > 0)
        return std::nullopt;
    if (aAttenuation <= -10000)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, aAttenuation / 2000.0));
}

inline std::optional<float> VolumeToGain(int aVolume) { return AttenuationToGain(VolumeToAttenuation(aVolume)); }

} // namespace kv
