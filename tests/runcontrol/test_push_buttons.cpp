// Push-buttons while the layout runs: a short press toggles its point, a long one acts as a
// momentary switch; repeated reports, a stopped layout and places outside the map change nothing.

#include "runcontrol/PushButtonInput.h"

#include "lights/RunList.h"
#include "storage/PushButtonMap.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearRunLists();
        ClearHsiMelder();
        lamp = AddLamp(RunListeLow, 1, 3);
        ASSERT_TRUE(SetHsiMelder(2, 5, lamp));
    }
    void TearDown() override
    {
        ClearHsiMelder();
        ClearRunLists();
    }

    // kInput packs module 2 into the upper 16 bits and port 5 into the lower ones, giving
    // 0x00020005. That is the place SetUp maps to the lamp.
    static constexpr std::uint32_t kInput = (2u << 16) | 5u;
    Tick now = 10'000;
    // The input reads the time only through this lambda, so a test can move `now` forward to stand
    // for how long a button is held, without waiting.
    TPushButtonInput buttons{[this] { return now; }};
    TLicht* lamp = nullptr;
};

TEST_F(PushButtonTest, AShortPressTogglesAndALongPressIsMomentary)
{
    struct Step {
        bool Pressed;
        Tick After;
        bool On;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    // Each step first advances the clock by After milliseconds, then reports the button state and
    // checks the lamp. A release 1500 ms after the press leaves the lamp toggled on. A release
    // after 3000 ms turns it off, so 3000 ms counts as a long press.
    const std::vector<Case> cases = {
        {"short press toggles on, and stays on", {{true, 0, true}, {false, 1500, true}}},
        {"a second short press toggles off", {{true, 0, true}, {false, 500, true}, {true, 500, false}, {false, 500, false}}},
        {"held 3 s: on while held, off on release", {{true, 0, true}, {false, 3000, false}}},
        {"repeated reports change nothing", {{true, 0, true}, {true, 100, true}, {true, 100, true}, {false, 100, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with the lamp off. The release at the end of the loop leaves the button
        // up, so one case cannot carry its state into the next.
        lamp->SetOffImmediate();
        for (const Step& s : c.Steps) {
            now += s.After;
            // The last argument is true here. The other test passes false to report a stopped
            // layout.
            buttons.Melder(s.Pressed, kInput, true);
            EXPECT_EQ(lamp->GetOn(), s.On);
        }
        buttons.Melder(false, kInput, true); // released between cases
    }
}

TEST_F(PushButtonTest, NothingHappensWhenStoppedOrOutsideTheMap)
{
    buttons.Melder(true, kInput, false);
    EXPECT_FALSE(lamp->GetOn()) << "stopped";
    // None of these places is in the map: module 5 port 1, module 0 port 17, module 1 port 0, a
    // value with every bit set, and port 6, right next to the mapped port 5 of module 2.
    for (std::uint32_t input : {(5u << 16) | 1u, (0u << 16) | 17u, (1u << 16) | 0u, 0xFFFFFFFFu, (2u << 16) | 6u}) {
        SCOPED_TRACE(input);
        buttons.Melder(true, input, true);
        buttons.Melder(false, input, true);
    }
    EXPECT_FALSE(lamp->GetOn()) << "other inputs";
}

} // namespace
} // namespace kv::test
