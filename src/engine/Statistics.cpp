/*
 * Turns the four run lists into light counts and an estimated current, and then into the fixed
 * report text and its 64-byte datagram. ComputeStatistics feeds both the status text and the
 * report.
 */
#include "engine/Statistics.h"

#include "lights/RunList.h"
#include "platform/Rounding.h"

#include <cstdio>

namespace kv {

TStatisticsValues ComputeStatistics()
{
    TStatisticsValues w;
    double ampere = 0.0;
    for (const RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC}) {
        list->ForEach([&](TLicht& l) {
            ++w.Lichter;
            if (!l.GetOn())
                return;
            ++w.Ein;
            const int mA = l.Verbrauch;
            // For example, a Verbrauch of 20 adds 0.02 A, while 0 or a negative value adds 0.05 A.
            ampere += mA > 0 ? mA / 1000.0 : 0.05;
        });
    }
    w.Ampere = ampere;
    w.Power = static_cast<int>(Round(ampere)) + 1;
    return w;
}

std::string PowerText(double aAmpere)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%2.2f Amp.", aAmpere);
    return buf;
}

std::string StatisticsText(const std::string& aMyIP, int aLichter, int aEin, int aPower)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "N%20.20s%4d%4d%3d", aMyIP.c_str(), aLichter, aEin, aPower);
    std::string text(buf);
    if (text.size() > 32)
        text.resize(32);
    return text;
}

std::array<std::uint8_t, 64> StatisticsDatagram(const std::string& aText)
{
    std::array<std::uint8_t, 64> d{};
    // The text is ASCII (an address and digits); each character becomes one UTF-16 code unit.
    for (std::size_t i = 0; i < aText.size() && 2 * i + 1 < d.size(); ++i) {
        d[2 * i] = static_cast<std::uint8_t>(aText[i]);
        d[2 * i + 1] = 0;
    }
    return d;
}

} // namespace kv
