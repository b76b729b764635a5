#pragma once
// The arithmetic of the room light's day programs: how long a phase lasts in real time, how a
// dawn or dusk curve shares its time between its four steps, the colour run built from a curve's
// five levels, and which phase program fits a time of day. Plain C++, no threads.

#include "roomlight/RoomLightTypes.h"

#include <array>
#include <string_view>

namespace kv {

// The room light's phase programs (the order differs from the day's order).
enum TRaumPhasen : std::uint8_t { rpNichts, rpTag, rpAbend, rpNacht, rpMorgen };

// The real seconds, rounded, that the model clock at speed index aFaktor takes from time of day
// aVon to aBis (fractions of a day). When aBis is not after aVon the phase runs past midnight.
int BerechneSekunden(int aFaktor, double aVon, double aBis) noexcept;

// The four steps' shares of a curve's time in percent, from the curve text "x1,y1,...,x5,y5".
// An empty text, or one whose first and last x are equal, gives four shares of 25.
using TAnteile = std::array<int, 4>;
TAnteile GetAnteilMatrixProzent(std::string_view aKurve);

// Fills steps 1..4 of aLauf from five levels, the shares and the whole duration in ms. False, and
// aLauf untouched, when all five levels are 0.
bool StufenToLauf(const std::array<int, 5>& aStufen, TLauf& aLauf, const TAnteile& aAnteile, double aMsek) noexcept;

// The phase program that fits a time of day (a fraction of a day): the last third of a dawn or
// dusk already counts as the following phase. The overload without phase starts reads them from
// the settings.
TRaumPhasen GetAktuellePhaseAdjusted(double aZeit, double aMorgen, double aTag, double aAbend, double aNacht) noexcept;
TRaumPhasen GetAktuellePhaseAdjusted(double aZeit) noexcept;

} // namespace kv
