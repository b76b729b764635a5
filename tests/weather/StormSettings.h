#pragma once
// The settings the storm and firework effects read, set for a test and put back afterwards.

#include "settings/ProgramSettings.h"

namespace kv::test {

class StormSettings {
public:
    StormSettings()
    {
        // A draught on channel 7 at level 200, rain weather, a room-light interface, sounds on.
        pmRegenSound = true;
        pmUnwetterSound = true;
        pmAddrLuftzug = 7;
        pmStufeLuftzug = 200;
        pmWolken = false;
        pmRegen = true;
        pmUnwetter = false;
        pmRaumTyp = 1;
        pmVolumeFeuerwerk = 100;
    }
    ~StormSettings()
    {
        pmRegenSound = regenSound_;
        pmUnwetterSound = unwetterSound_;
        pmAddrLuftzug = addrLuftzug_;
        pmStufeLuftzug = stufeLuftzug_;
        pmWolken = wolken_;
        pmRegen = regen_;
        pmUnwetter = unwetter_;
        pmRaumTyp = raumTyp_;
        pmVolumeFeuerwerk = volumeFeuerwerk_;
    }
    StormSettings(const StormSettings&) = delete;
    StormSettings& operator=(const StormSettings&) = delete;

private:
    bool regenSound_ = pmRegenSound, unwetterSound_ = pmUnwetterSound;
    int addrLuftzug_ = pmAddrLuftzug, stufeLuftzug_ = pmStufeLuftzug;
    bool wolken_ = pmWolken, regen_ = pmRegen, unwetter_ = pmUnwetter;
    int raumTyp_ = pmRaumTyp, volumeFeuerwerk_ = pmVolumeFeuerwerk;
};

} // namespace kv::test
