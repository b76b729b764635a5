#pragma once
// Model time and the day phases.
//
// The model time is an int of milliseconds since midnight of the model day, 0..86399999. The
// settings keep times of day as day fractions (0.25 = 06:00); the two conversions below link
// the forms. The speed index 0..12 says how fast the model day runs against real time.

#include "platform/Tick.h"

#include <cstdint>

namespace kv {

inline constexpr int kMsPerDay = 86'400'000;
inline constexpr int kMaxModelTime = kMsPerDay - 1;

// A model time as a day fraction: above 86399999 counts as 86399999, 0 or below as 0.
double qbTimeToDateTime(int aTime) noexcept;

// The time-of-day part of a date-time as a model time, rounded half to even to the millisecond.
// The date part and its sign are ignored; a value that rounds up to the next midnight gives 0,
// and a value that is not a number gives 0, so the result is always 0..86399999.
int DateTimeToqbTime(double aTime) noexcept;

enum TTagesphase : std::uint8_t {
    tpNichts = 0, // no phase (the phase settings leave a gap)
    tpMorgen = 1, // morning twilight
    tpTag = 2,
    tpAbend = 3, // evening twilight
    tpNacht = 4,
    tpSystem = 5, // not produced by the clock
};

// The phase of day fraction t from the phase starts pmMorgen, pmTag, pmAbend and pmNacht.
TTagesphase TagesphaseAt(double t) noexcept;
// The same with explicit phase starts.
TTagesphase TagesphaseAt(double t, double aMorgen, double aTag, double aAbend, double aNacht) noexcept;

// One row of the speed table.
struct TSpeed {
    std::uint32_t Zaehler = 1000;    // model ms per real second
    std::uint32_t ZaehlerCount = 20; // real seconds per tick
};

inline constexpr int kMaxFaktor = 12; // "Test"

// The speed of a speed index; an index outside 0..12 runs at "1x".
TSpeed SpeedFor(int aFaktor) noexcept;

// The speed as the speed lists show it ("1x" ... "600x", "Test"); empty outside 0..12.
const char* SpeedText(int aFaktor) noexcept;

// The real-time fraction of a speed index (1.0 for "1x", 0.05 for "20x", ...), used to time the
// Devo interface's stored program; 13 is a near-zero value and anything else 1.0.
double NummerToFaktor(int aFaktor) noexcept;

// One third of the real duration of the phase from aZeit1 to aZeit2 (day fractions) at speed
// index aFaktor, in whole seconds expressed in milliseconds.
std::int64_t GetMSekBetween(int aFaktor, double aZeit2, double aZeit1) noexcept;

// Hours and minutes of a model time in the form the external clock takes them:
// hours x 65536 + minutes.
std::uint32_t ClockHoursMinutes(int aTime) noexcept;

} // namespace kv
