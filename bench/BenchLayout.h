#pragma once
// The benchmark layout: a full installation with every light switched on.
//   - 20 light modules x 40 shift-bus outputs (800 lights)
//   - 240 Devo RGB points
//   - 100 DCC points
// Each output gets an effect type from a mix; until the effect families exist the factory makes
// plain lamps of the codes it does not know yet.

#include "engine/ShiftBuffers.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "storage/ProgramSettings.h"

#include <span>

namespace kv::bench {

// Type codes of the shift-bus mix, repeated over the 800 outputs.
inline constexpr int kVizMix[] = {0, 0, 0, 2, 2, 2, 1, 3, 6, 16};
// Type codes of the Devo mix.
inline constexpr int kEasyMix[] = {0, 0, 2, 1, 16};
// Type codes of the DCC mix.
inline constexpr int kDccMix[] = {0, 6};

inline void BuildFullLayout()
{
    ClearRunLists();
    ClearShiftBuffers();
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;

    int i = 0;
    for (std::uint16_t m = 1; m <= 20; ++m)
        for (std::uint16_t p = 1; p <= 40; ++p, ++i) {
            const int typ = kVizMix[static_cast<std::size_t>(i) % std::size(kVizMix)];
            auto l = CreateLicht(lsVIZ, typ);
            l->System = lsVIZ;
            l->SetAktiv(true);
            l->SetConfig(typ, 3, m, p, 20);
            l->SetOn();
            RunListFor(*l).Add(std::move(l));
        }
    for (std::uint16_t a = 1; a <= kMaxEasyAddr; ++a) {
        const int typ = kEasyMix[a % std::size(kEasyMix)];
        auto l = CreateLicht(lsEasy, typ);
        l->System = lsEasy;
        l->SetAktiv(true);
        l->SetConfig(typ, 3, a, 20, 80, (a * 7) % 360, 100);
        l->SetOn();
        RunListFor(*l).Add(std::move(l));
    }
    for (int a = 1; a <= 100; ++a) {
        const int typ = kDccMix[static_cast<std::size_t>(a) % std::size(kDccMix)];
        auto l = CreateLicht(lsDCC, typ);
        l->System = lsDCC;
        l->SetAktiv(true);
        l->SetConfig(typ, 3, a, 0, 20);
        l->SetOn();
        RunListFor(*l).Add(std::move(l));
    }
}

} // namespace kv::bench
