#pragma once
// What a window needs to draw and describe the light points of the loaded layout, copied out of
// the run lists under their locks, so that drawing never holds a list lock and never keeps a
// pointer to a light that a reload destroys.

#include "lights/LightCanvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct TLightPoint {
    TLightKey Key;
    int Typ = 0;
    bool On = false;
    bool Aktiv = true;
    bool Alarm = false;
    int Modul = 0;
    int Port = 0;
    int Addr = 0;
    int Verbrauch = 0;
    std::string Kommentar;
    // The icon the point last drew itself with (a snapshot starts from its switching state).
    LightIcon Icon = LightIcon::Off;
    // The colour an RGB point last drew itself in (0x00BBGGRR), while the view knows one.
    std::optional<std::uint32_t> Colour;
    // The colour the outputs of a Devo point show (0x00RRGGBB; 0 for the other systems).
    std::uint32_t Rgb = 0;
};

// Every light and sound point of the four run lists (the slaves of multi-output effects, which
// have no place of their own, are left out).
std::vector<TLightPoint> TakeLightSnapshot();

// Brings the switching state of aPoints (an earlier snapshot) up to date in place, without
// allocating, while the lists still hold the same points in the same order; otherwise (points
// added, removed or reloaded) takes a whole new snapshot and answers true.
bool RefreshLightStates(std::vector<TLightPoint>& aPoints);

} // namespace kv
