#include "ui/tools/ResistorCalc.h"

#include "platform/Rounding.h"

#include <cmath>

namespace kv {

double AusgangsSpannung(double aVersorgung, int aModulTyp)
{
    switch (aModulTyp) {
    case mtLightDisplayAC: return aVersorgung * 1.4;
    case mtLightDisplayDC: return aVersorgung - 1.4;
    case mtPowerDisplayDC: return aVersorgung - 0.3;
    case mtVantorDC: return aVersorgung + 0.2;
    default: return aVersorgung * 1.4 + 1.4;
    }
}

double LedSpannung(int aLedTyp, int aAnzahl)
{
    double one = 1.9;
    switch (aLedTyp) {
    case 1: one = 2.1; break;
    case 2: one = 2.2; break;
    case 3:
    case 4: one = 2.9; break;
    default: break;
    }
    return one * aAnzahl;
}

int BerechneI(double aAusgang, double aLed, int aWiderstand)
{
    if (aWiderstand <= 0)
        return 0;
    return static_cast<int>(Round((aAusgang - aLed) / aWiderstand * 1000.0));
}

int BerechneR(double aAusgang, double aLed, int aStrom)
{
    if (aStrom <= 0)
        return 0;
    return static_cast<int>(Round((aAusgang - aLed) / (aStrom / 1000.0)));
}

int ConvertE12(int aWiderstand)
{
    for (std::size_t i = 1; i < kE12Reihe.size(); ++i) {
        if (kE12Reihe[i] < aWiderstand)
            continue;
        if (i == kE12Reihe.size() - 1)
            return kE12Reihe.back();
        const int half = (kE12Reihe[i] - kE12Reihe[i - 1]) / 2;
        return kE12Reihe[i] >= aWiderstand + half ? kE12Reihe[i - 1] : kE12Reihe[i];
    }
    return kE12Reihe.back();
}

} // namespace kv
