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

std::optional<int> ParseClockText(std::string_view aText)
{
    const auto digit = [aText](std::size_t i) { return aText[i] >= '0' && aText[i] <= '9' ? aText[i] - '0' : -1; };
    if (aText.size() != 5 || aText[2] != ':')
        return std::nullopt;
    const int h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
    if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0)
        return std::nullopt;
    const int hours = h1 * 10 + h2;
    const int minutes = m1 * 10 + m2;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return (hours * 60 + minutes) * 60'000;
}

} // namespace kv
