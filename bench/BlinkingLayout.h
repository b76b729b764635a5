/*
 * Supplies an in-memory layout source: LoadLights rebuilds the run lists from scratch with
 * blinkers of all three systems, SwitchingGroups reports the single always-on group, and
 * SaveLights writes nothing. All points share one placement counter, so their order fixes their
 * spot in the picture.
 */
#pragma once
// The whole layout as blinkers ("Blinklicht", type 3) of the always-on group: 20 modules x 40
// shift-bus lamps, 240 Devo points and 100 DCC lights (1,140 points), spread over the picture
// row by row (60 points a row, 30 pixels apart, rows 36 pixels apart).

#include "engine/SwitchingGroups.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "runcontrol/LayoutSource.h"

namespace kv::bench {

constexpr int kModules = 20, kOutputs = 40, kDevoPoints = 240, kDccLights = 100;
constexpr int kBlinker = 3;

class BlinkingLayout : public ILayoutSource {
public:
    void LoadLights(bool) override
    {
        // Clearing first makes a repeated load replace the lights instead of doubling them.
        ClearRunLists();
        int place = 0;
        auto placeOf = [&place](TLicht& l) {
            // Example: the 61st point (place 60) lands at x 24, y 60; 1,140 points fill 19 rows.
            l.SetPosition(24 + 30 * (place % 60), 24 + 36 * (place / 60));
            ++place;
        };
        for (int m = 1; m <= kModules; ++m)
            for (int p = 1; p <= kOutputs; ++p) {
                auto l = CreateLicht(lsVIZ, kBlinker);
                l->System = lsVIZ;
                l->SetAktiv(true);
                l->SetConfig(kBlinker, kGroupAlways, static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(p), 20);
                placeOf(*l);
                // The light is placed before the move, since the run list takes ownership.
                RunListFor(*l).Add(std::move(l));
            }
        for (int a = 1; a <= kDevoPoints; ++a) {
            auto l = CreateLicht(lsEasy, kBlinker);
            l->System = lsEasy;
            l->SetAktiv(true);
            l->SetConfigEasy(kBlinker, kGroupAlways, static_cast<std::uint16_t>(a), 20, 80, (a * 7) % 360, 100);
            placeOf(*l);
            RunListFor(*l).Add(std::move(l));
        }
        for (int a = 1; a <= kDccLights; ++a) {
            auto l = CreateLicht(lsDCC, kBlinker);
            l->System = lsDCC;
            l->SetAktiv(true);
            l->SetConfigDCC(kBlinker, kGroupAlways, a, 0, 20);
            placeOf(*l);
            RunListFor(*l).Add(std::move(l));
        }
    }
    std::vector<TGroupRow> SwitchingGroups() override
    {
        // Only the number is set; the group has no switching times.
        TGroupRow always;
        always.Nummer = kGroupAlways;
        return {always};
    }
    // Reports success without storing anything.
    bool SaveLights() override { return true; }
};

} // namespace kv::bench
