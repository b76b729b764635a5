// Without any sound device (OpenAL Soft is given a back end that does not exist): the engine does
// not start, nothing is loaded, nothing crashes, and the light model hears that there is no sound.

#include "weather/DirectSound3D.h"

#include "lights/EffectSupport.h"
#include "lights/Licht.h"
#include "weather/LoopbackSound.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(SoundWithoutDevice, TheEngineDoesNotStartAndEverythingRunsSilently)
{
    const auto dir = TestFolder();
    const std::string tone = MonoTone(dir);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(InitEngine());
        TDirectSound3D* engine = dsEngine();
        ASSERT_NE(engine, nullptr);
        EXPECT_FALSE(engine->Initialized());
        EXPECT_EQ(engine->Load(tone), nullptr);
        EXPECT_EQ(engine->Load3D(tone, 8.0f, 10.0f, 20), nullptr);
        engine->SetMasterVolume(50);
        engine->SetDopplerFactor(4.0f);
        engine->UpdateSettings();

        EXPECT_FALSE(StartSoundEngine());
        EXPECT_FALSE(EngineFlag);
        EXPECT_EQ(GetSoundFactory(), nullptr);
        StopSoundEngine();
    }
    SetEffectSoundFolder("");
}
