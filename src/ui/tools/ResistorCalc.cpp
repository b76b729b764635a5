/*
 * Implements the calculator's arithmetic. OutputVoltage and LedVoltage feed BerechneI and
 * BerechneR, and ConvertE12 snaps their ohm results into the series.
 */
#include "ui/tools/ResistorCalc.h"

#include "platform/Rounding.h"

#include <cmath>

namespace kv {

double OutputVoltage(double aSupply, int aModuleKind)
{
    switch (aModuleKind) {
    case mtLightDisplayAC: return aSupply * 1.4;
    case mtLightDisplayDC: return aSupply - 1.4;
    case mtPowerDisplayDC: return aSupply - 0.3;
    case mtVantorDC: return aSupply + 0.2;
    default: return aSupply * 1.4 + 1.4;
    }
}

double LedVoltage(int aLedKind, int aCount)
{
    double one = 1.9;
    switch (aLedKind) {
    case 1: one = 2.1; break;
    case 2: one = 2.2; break;
    case 3:
    case 4: one = 2.9; break;
    default: break;
    }
    return one * aCount;
}

int BerechneI(double aOutput, double aLed, int aResistor)
{
    if (aResistor <= 0)
        return 0;
    // Volts over ohms gives amperes, times 1000 gives mA, e.g. (17.5 − 1.9) / 470 ≈ 33 mA. An
    // output at or below the LED voltage gives 0 or a negative result.
    return static_cast<int>(Round((aOutput - aLed) / aResistor * 1000.0));
}

int BerechneR(double aOutput, double aLed, int aCurrent)
{
    if (aCurrent <= 0)
        return 0;
    return static_cast<int>(Round((aOutput - aLed) / (aCurrent / 1000.0)));
}

int ConvertE12(int aResistor)
{
    for (std::size_t i = 1; i < kE12Series.size(); ++i) {
        if (kE12Series[i] < aResistor)
            continue;
        if (i == kE12Series.size() - 1)
            return kE12Series.back();
        const int half = (kE12Series[i] - kE12Series[i - 1]) / 2;
        // Takes the first series value not below the input and compares it with its lower
        // neighbour. For 460 and 420, which lie between 390 and 470 with half 40, 460 gives 470
        // and 420 gives 390.
        return kE12Series[i] >= aResistor + half ? kE12Series[i - 1] : kE12Series[i];
    }
    return kE12Series.back();
}

} // namespace kv
