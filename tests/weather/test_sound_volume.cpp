/*
 * Checks how a 0..99 volume maps to an attenuation in hundredths of a decibel and to an OpenAL
 * gain. Volume 99 is 0 and gain 1, volume 0 is -10000 and silent, and a volume above 99 gives no
 * gain.
 */
#include "weather/SoundVolume.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(SoundVolume, VolumesBecomeHundredthsOfADecibelAndGainsWithZeroSilent)
{
    struct Case {
        int volume;
        int attenuation;
        float gain;
    } const cases[] = {
        {99, 0, 1.0f}, {50, -1462, 0.18578f}, {20, -3389, 0.020207f}, {1, -8495, 0.0000566f}, {0, -10000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume);
        // Between the ends the gains fit 10^(attenuation/2000): volume 50 gives 10^(-1462/2000) ≈
        // 0.18578. Volume 0 is the exception: -10000 would give 1e-5, but the expected gain is
        // exactly 0, and a tolerance of gain·1e-3 is then 0.
        EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation);
        ASSERT_TRUE(VolumeToGain(c.volume).has_value());
        EXPECT_NEAR(*VolumeToGain(c.volume), c.gain, c.gain * 1e-3f);
    }
    // A positional sound's 0..1 scaled past 99 is refused and keeps its volume.
    EXPECT_GT(VolumeToAttenuation(120), 0);
    EXPECT_FALSE(VolumeToGain(120).has_value());
}
