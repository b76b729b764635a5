#include "lights/ServiceColour.h"

#include "lights/RunList.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <mutex>

namespace kv {

void SetServiceRGB(RunList& aList)
{
    // The settings store limits these already; values set in memory are held to the same ranges.
    const int hue = std::clamp(pmServiceHue.Load(), 0, 360);
    const int saturation = std::clamp(pmServiceSaturation.Load(), 0, 100);
    const int value = std::clamp(pmServiceValue.Load(), 0, 100);
    aList.ForEach([&](TLicht& l) {
        if (l.System != lsEasy)
            return;
        l.Hue = hue;
        l.Saturation = saturation;
        l.Helligkeit = value; // brightness in percent
        l.SetOn();
    });
}

void SetServiceRGB() { SetServiceRGB(RunListeEasy); }

} // namespace kv
