// The service colour on every Devo light point.

#include "lights/Licht.h"
#include "lights/RunList.h"
#include "lights/ServiceColour.h"
#include "settings/ProgramSettings.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Notes whether the Devo run list was locked while it was switched on.
class LockProbe : public TLicht {
public:
    void SetOn() override
    {
        // try_lock fails when the list mutex is already held, so listLocked records whether SetOn
        // ran under the lock; a successful try_lock is released at once.
        listLocked = !RunListeEasy.Mutex().try_lock();
        if (!listLocked)
            RunListeEasy.Mutex().unlock();
        TLicht::SetOn();
    }
    bool listLocked = false;
};

} // namespace

TEST(ServiceColour, EveryDevoLightShowsTheServiceColour)
{
    ClearRunLists();
    struct Case {
        int hue, saturation, value;
        TRGB shown;
    };
    // Full saturation and value at hue 0 give pure red; value 50 at hue 120 gives green at 128.
    const Case cases[] = {
        {255, 50, 20, HSVtoRGB(255.0, 50, 20, 255)}, // the default
        {0, 100, 100, TRGB{255, 0, 0}},
        {120, 100, 50, TRGB{0, 128, 0}},
    };
    EXPECT_EQ(pmServiceHue.Default(), 255);
    EXPECT_EQ(pmServiceSaturation.Default(), 50);
    EXPECT_EQ(pmServiceValue.Default(), 20);

    // Only this light is switched on beforehand; the check below expects all three on after
    // SetServiceRGB.
    auto* lit = test::AddDevoPoint(3, 0, 80, 40, 90);
    lit->SetOn();
    auto* dark = test::AddDevoPoint(17, 0, 100, 200, 10);
    auto* probe = test::AddDevoPoint<LockProbe>(240);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << "/" << c.saturation << "/" << c.value);
        pmServiceHue = c.hue;
        pmServiceSaturation = c.saturation;
        pmServiceValue = c.value;
        // The same three settings must reach every Devo light, which then counts as on and shows
        // the derived colour.
        SetServiceRGB();
        for (TLicht* l : {lit, dark, static_cast<TLicht*>(probe)}) {
            EXPECT_EQ(l->Hue, c.hue);
            EXPECT_EQ(l->Saturation, c.saturation);
            EXPECT_EQ(l->Helligkeit, c.value);
            EXPECT_TRUE(l->GetOn());
            EXPECT_EQ(l->RGB.Get(), c.shown);
        }
        // The probe's SetOn ran while RunListeEasy was locked.
        EXPECT_TRUE(probe->listLocked);
    }
    // The settings are global, so they are put back to their defaults for the tests that follow.
    pmServiceHue = pmServiceHue.Default();
    pmServiceSaturation = pmServiceSaturation.Default();
    pmServiceValue = pmServiceValue.Default();
    ClearRunLists();
}
