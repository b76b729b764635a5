#pragma once
// A layout of lights of every kind, every light active and switched on, with effect types taken
// from mixes like a real layout's: mostly house lights, plain lamps and street lamps, then
// blinkers, random and dimmed lights, and a few of each special effect.
//   - aShape.Modules light modules of aShape.Outputs shift-bus outputs each
//   - aShape.DevoPoints Devo RGB points (addresses 1..)
//   - aShape.DccLights DCC lights (addresses 1..)
// Multi-output effects (chasers, construction sites, trailers) drive the ports after their own
// through their slaves, so the shift bus has exactly Modules x Outputs outputs. One round of the
// shift-bus mix takes 145 outputs, of the Devo mix 23 points, of the DCC mix 12 lights. Codes the
// factory does not know are plain lamps.

#include "engine/ShiftBuffers.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"

#include <cstdint>
#include <iterator>

namespace kv::test {

// Type codes of the shift-bus mix, repeated until the outputs are used.
inline constexpr int kVizMix[] = {
    2,  0,  2,  13, 2,  0,  1,  2,  3,  2,  16, 0,  2,  13, 1,  5,  // houses, lamps, street lamps, signals
    2,  0,  2,  13, 2,  6,  1,  2,  41, 2,  16, 0,  2,  14, 15, 12, // ... towers, high-pressure, flood, fire
    2,  0,  2,  13, 2,  0,  1,  2,  42, 2,  11, 9,  50, 77, 4,      // chimney, welding, flash, phone, bicycle, chaser
    2,  0,  2,  13, 2,  0,  1,  2,  7,  8,  76, 81, 78, 10, 40,     // emergency vehicles, road works
    52, 53, 52, 39, 38, 51, 43, 36, 37, 75, // rooms, television, signal box, cigar, traffic lights
    17, 27, 31, 54, 62, 69,                 // fairground rides and advertising signs
};
// Type codes of the Devo mix (the codes offered for RGB points).
inline constexpr int kEasyMix[] = {2, 0, 2, 1, 16, 2, 0, 3, 5, 2, 12, 9, 11, 2, 1, 52, 53, 39, 38, 72, 73, 79, 80};
// Type codes of the DCC mix.
inline constexpr int kDccMix[] = {2, 0, 6, 13, 3, 2, 16, 1, 7, 5, 52, 39};

// Outputs an effect drives after its own (its slaves take the following ports).
constexpr int ExtraOutputs(int typ)
{
    switch (typ) {
    case 4:
    case 78: return 3;
    case 10: return 4;
    case 40: return 1;
    case 38:
    case 39: return 2;
    case 36:
    case 43: return 4;
    case 37: return 9;
    case 75: return 5;
    default:
        if (typ >= 17 && typ <= 31)
            return 7;
        if (typ >= 54 && typ <= 69)
            return 3;
        return 0;
    }
}

struct LayoutShape {
    int Modules = 20;
    int Outputs = 40; // per module
    int DevoPoints = kMaxEasyAddr;
    int DccLights = 100;
};

// Empties the run lists and shift buffers, sets the module chain and adds the layout's lights.
inline void BuildMixedLayout(const LayoutShape& aShape)
{
    ClearRunLists();
    ClearShiftBuffers();
    for (auto& m : pmModule)
        m = 0;
    for (int m = 1; m <= aShape.Modules; ++m)
        pmModule[static_cast<std::size_t>(m)] = aShape.Outputs;

    const int outputs = aShape.Modules * aShape.Outputs;
    std::size_t i = 0;
    for (int pos = 0; pos < outputs; ++i) {
        int typ = kVizMix[i % std::size(kVizMix)];
        if (pos + ExtraOutputs(typ) >= outputs)
            typ = 0; // no room left for its slaves at the end of the chain
        const auto m = static_cast<std::uint16_t>(pos / aShape.Outputs + 1);
        const auto p = static_cast<std::uint16_t>(pos % aShape.Outputs + 1);
        auto l = CreateLicht(lsVIZ, typ);
        l->System = lsVIZ;
        l->SetAktiv(true);
        l->SetConfig(typ, 3, m, p, 20);
        l->SetOn();
        RunListFor(*l).Add(std::move(l));
        pos += 1 + ExtraOutputs(typ);
    }
    for (int a = 1; a <= aShape.DevoPoints; ++a) {
        const int typ = kEasyMix[static_cast<std::size_t>(a) % std::size(kEasyMix)];
        auto l = CreateLicht(lsEasy, typ);
        l->System = lsEasy;
        l->SetAktiv(true);
        l->SetConfigEasy(typ, 3, static_cast<std::uint16_t>(a), 20, 80, (a * 7) % 360, 100);
        l->SetOn();
        RunListFor(*l).Add(std::move(l));
    }
    for (int a = 1; a <= aShape.DccLights; ++a) {
        const int typ = kDccMix[static_cast<std::size_t>(a) % std::size(kDccMix)];
        auto l = CreateLicht(lsDCC, typ);
        l->System = lsDCC;
        l->SetAktiv(true);
        l->SetConfigDCC(typ, 3, a, 0, 20);
        l->SetOn();
        RunListFor(*l).Add(std::move(l));
    }
}

} // namespace kv::test
