#pragma once
// Consumption statistics: how many lights there are, how many are on, and the current they draw.
// The values feed the status bar and a 64-byte report datagram for an outside receiver.

#include "platform/Relaxed.h"
#include "platform/Tick.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct TStatisticsValues {
    int Lichter = 0; // objects in the four run lists
    int Ein = 0;     // objects switched on
    int Power = 0;   // rounded amperes + 1
    double Ampere = 0.0;
};

inline Relaxed<int> statLichter{0};
inline Relaxed<int> statEin{0};
inline Relaxed<int> statPower{0};
inline Relaxed<Tick> statScanner{0};   // tick of the next computation
inline Relaxed<Tick> statScannerIP{0}; // tick of the next report

inline constexpr Tick kStatisticsComputePause = 2000;
inline constexpr Tick kStatisticsSendPause = 20000;

// Walks the four run lists (each locked while walked). A light that is on draws its consumption
// in mA, or 50 mA when none is set.
TStatisticsValues ComputeStatistics();

// The status-bar text, for example "0.57 Amp.".
std::string PowerText(double aAmpere);

// "N", the address right-aligned in 20 characters, the counts in 4, 4 and 3 characters; cut to
// 32 characters so that the report always fits its 64 bytes.
std::string StatisticsText(const std::string& aMyIP, int aLichter, int aEin, int aPower);

// The text as UTF-16 little-endian in a 64-byte buffer of zeros.
std::array<std::uint8_t, 64> StatisticsDatagram(const std::string& aText);

} // namespace kv
