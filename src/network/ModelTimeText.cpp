#include "network/ModelTimeText.h"

#include <cstdio>

namespace kv {

std::string qbTimeToString(int aTime)
{
    // The model time is whole milliseconds, so the day fraction it stands for decodes back to
    // exactly these hours and minutes; integer arithmetic gives them without a detour.
    constexpr int kLastMillisecondOfDay = 86'399'999;
    const int t = aTime > kLastMillisecondOfDay ? kLastMillisecondOfDay : (aTime <= 0 ? 0 : aTime);
    const int hours = t / 3'600'000;
    const int minutes = (t / 60'000) % 60;
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
    return text;
}

} // namespace kv
