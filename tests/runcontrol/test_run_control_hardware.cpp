// The run control and its hardware start: the room light the hardware starts and the output
// threads it makes are the run control's, and stop with it.

#include "RunControlFixture.h"

#include "runcontrol/Hardware.h"
#include "sim/dmx4all/Dmx4allSim.h"
#include "support/EffectTestSupport.h"

namespace kv::test {
namespace {

TEST_F(RunControlTest, TheRoomLightAndTheOutputThreadsTheHardwareStartsAreTheRunControls)
{
    sim::Dmx4allSim dmx4all;
    std::string error;
    ASSERT_TRUE(dmx4all.Start(&error)) << error;
    const std::string savedPort = pmRaumComName.Get();
    pmRaumComName.Set(dmx4all.SlavePath());
    ScopedSetting<int> raumTyp(pmRaumTyp, 1);
    ScopedSetting<bool> weiss(pmRaumHatWs, true);
    ScopedSetting<int> kanal(pmRaumWeiss, 1);
    ScopedSetting<int> preset(pmWeissPreset, 77);
    ScopedSetting<bool> dcc(pmHardware.GenAktiv, true);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(control->Hardware().DMXStart());
        ASSERT_NE(control->RoomLight(), nullptr);
        EXPECT_EQ(control->Hardware().DMX(), control->RoomLight());
        EXPECT_EQ(control->RoomLight()->GetKanal(1), 77) << "the start value";

        control->Start(0.5, 0);
        IOutputThread* thread = control->OutputThread(lsDCC);
        ASSERT_NE(thread, nullptr) << "the hardware made the DCC output thread";
        EXPECT_TRUE(thread->OutputState().Running);
        control->Stop();
        EXPECT_FALSE(thread->OutputState().Running);

        control->Hardware().DMXStop();
        EXPECT_EQ(control->RoomLight(), nullptr);
    }
    pmRaumComName.Set(savedPort);
}

} // namespace
} // namespace kv::test
