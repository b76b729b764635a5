/*
 * Converts between the integer model time and day fractions, and maps a day fraction to a day
 * phase. It looks up speed indexes in two fixed tables, one for tick size and label and one for
 * the real-time fraction. It also derives a third of a phase's real duration and the external
 * clock's hours-and-minutes form.
 */
#include "engine/ModelTime.h"

#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

#include <array>
#include <cmath>

namespace kv {

double qbTimeToDateTime(int aTime) noexcept
{
    if (aTime > kMaxModelTime)
        aTime = kMaxModelTime;
    if (aTime <= 0)
        return 0.0;
    // Example: 43200000 ms gives 0.5, noon.
    return static_cast<double>(aTime) / kMsPerDay;
}

int DateTimeToqbTime(double aTime) noexcept
{
    if (!std::isfinite(aTime))
        return 0;
    // A date-time's time of day is its fractional part, whatever the sign of the date.
    const double frac = std::fabs(aTime - std::trunc(aTime));
    const std::int64_t ms = Round(frac * kMsPerDay);
    // A fraction just under 1 can round to 86400000; that midnight is folded to 0 to keep the
    // range.
    if (ms <= 0 || ms >= kMsPerDay)
        return 0;
    return static_cast<int>(ms);
}

TTagesphase TagesphaseAt(double t, double aMorgen, double aTag, double aAbend, double aNacht) noexcept
{
    // Each phase is half-open and night wraps past midnight; with the starts in order the four
    // ranges cover the whole day, so tpNichts comes only from unordered starts.
    if (aMorgen <= t && t < aTag)
        return tpMorgen;
    if (aTag <= t && t < aAbend)
        return tpTag;
    if (aAbend <= t && t < aNacht)
        return tpAbend;
    if (t >= aNacht || t < aMorgen)
        return tpNacht;
    return tpNichts;
}

TTagesphase TagesphaseAt(double t) noexcept
{
    return TagesphaseAt(t, pmMorgen.Load(), pmTag.Load(), pmAbend.Load(), pmNacht.Load());
}

namespace {

struct TSpeedRow {
    TSpeed Speed;
    const char* Text;
};

// Indexed by speed index; for example "3x" advances 3000 model ms per real second with a tick
// every 6 real seconds, 18000 model ms per tick.
constexpr std::array<TSpeedRow, kMaxFaktor + 1> kSpeeds{{
    {{1000, 20}, "1x"},
    {{3000, 6}, "3x"},
    {{6000, 2}, "6x"},
    {{20000, 1}, "20x"},
    {{40000, 1}, "40x"},
    {{60000, 1}, "60x"},
    {{100000, 1}, "100x"},
    {{200000, 1}, "200x"},
    {{300000, 1}, "300x"},
    {{400000, 1}, "400x"},
    {{500000, 1}, "500x"},
    {{600000, 1}, "600x"},
    {{3600000, 1}, "Test"},
}};

// One entry more than kSpeeds: index 13 has no speed row.
constexpr std::array<double, 14> kRealFraction{1.0,   0.3333,  0.1666, 0.05,  0.025,   0.0166,   0.01,
                                               0.005, 0.00333, 0.0025, 0.002, 0.00166, 0.000833, 0.0000001};

} // namespace

TSpeed SpeedFor(int aFaktor) noexcept
{
    if (aFaktor < 0 || aFaktor > kMaxFaktor)
        return TSpeed{};
    return kSpeeds[static_cast<std::size_t>(aFaktor)].Speed;
}

const char* SpeedText(int aFaktor) noexcept
{
    if (aFaktor < 0 || aFaktor > kMaxFaktor)
        return "";
    return kSpeeds[static_cast<std::size_t>(aFaktor)].Text;
}

double NummerToFaktor(int aFaktor) noexcept
{
    if (aFaktor < 0 || aFaktor >= static_cast<int>(kRealFraction.size()))
        return 1.0;
    return kRealFraction[static_cast<std::size_t>(aFaktor)];
}

std::int64_t GetMSekBetween(int aFaktor, double aZeit2, double aZeit1) noexcept
{
    // Example: from 0.25 to 0.5 is 21600 s, a third is 7200 s, and at index 3 (0.05) that gives
    // 360000 ms.
    const double thirdSeconds = static_cast<double>(Round((aZeit2 - aZeit1) * 24 * 3600 / 3));
    return Round(NummerToFaktor(aFaktor) * thirdSeconds) * 1000;
}

std::uint32_t ClockHoursMinutes(int aTime) noexcept
{
    if (aTime < 0)
        aTime = 0;
    if (aTime > kMaxModelTime)
        aTime = kMaxModelTime;
    const std::uint32_t totalMinutes = static_cast<std::uint32_t>(aTime) / 60000;
    // Example: 13:45 is 825 minutes, giving 13 x 65536 + 45 = 852013.
    return (totalMinutes / 60) * 65536 + totalMinutes % 60;
}

} // namespace kv
