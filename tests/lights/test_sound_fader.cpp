#include "lights/Licht.h"
#include "lights/SoundFader.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kv;
using namespace std::chrono_literals;

namespace {

// An effect with a sound of its own, as flashes and welding have.
class SoundEffect : public TLicht {
public:
    void SoundInit() override
    {
        if (ISoundFactory* f = GetSoundFactory())
            Sound1 = f->Load("effect.wav");
    }
    test::RecordingSound* Rec() const { return static_cast<test::RecordingSound*>(LoadedSound()); }
};

void WaitUntilFinished(const TLicht& l)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (l.FadeThread() != nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(LightSound, OnWithoutFadeLoopsAndOffStops)
{
    test::RecordingSoundFactory engine;
    SoundEffect l;
    l.SoundOn(0);
    l.SoundOn(0); // already running: nothing more
    ASSERT_NE(l.Rec(), nullptr);
    EXPECT_TRUE(l.SoundRun);
    l.SoundOff(0);
    EXPECT_FALSE(l.SoundRun);
    EXPECT_EQ(l.Rec()->Calls(), (std::vector<std::string>{"loop", "stop"}));
    l.SoundTrigger();
    EXPECT_EQ(l.Rec()->Calls().back(), "play");
    EXPECT_EQ(engine.Loads().size(), 1u) << "the sound is loaded once and reused";
}

TEST(LightSound, FadeRunsInHoldsAndFadesOutWhenSwitchedOff)
{
    test::RecordingSoundFactory engine;
    SoundEffect l;
    l.SoundOn(1); // 1 ms fade: steps of Round(1/87) = 0 ms
    ASSERT_NE(l.Rec(), nullptr);
    // Wait until the fade-in reached full volume and holds.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (l.Rec()->Volumes().size() < 91 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_NE(l.FadeThread(), nullptr) << "holding until switched off";
    EXPECT_FALSE(dsDimFlag.IsSet());

    l.SoundOff(1);
    WaitUntilFinished(l);
    EXPECT_TRUE(dsDimFlag.WaitFor(5s));

    std::vector<int> expected{10};
    for (int v : Range(10, 99))
        expected.push_back(v);
    for (int v : Range(98, 10))
        expected.push_back(v);
    EXPECT_EQ(l.Rec()->Volumes(), expected);
    EXPECT_EQ(l.Rec()->Calls(), (std::vector<std::string>{"loop", "stop"}));
    EXPECT_EQ(l.FadeThread(), nullptr) << "a finished fader no longer counts as fading";
}

TEST(LightSound, BrokenOffDuringFadeInSkipsTheHoldAndFadesOutFrom98)
{
    test::RecordingSoundFactory engine;
    SoundEffect l;
    // Switch off exactly when the fade-in has reached volume 40: the fader's thread waits inside
    // that volume change until the test thread (the main thread here) has switched the sound off.
    std::atomic<bool> reached40{false}, offSent{false};
    l.SoundInit();
    l.Rec()->OnVolume = [&](int v) {
        if (v != 40)
            return;
        reached40 = true;
        while (!offSent)
            std::this_thread::yield();
    };
    l.SoundOn(87 * 5); // 5 ms a step
    while (!reached40)
        std::this_thread::yield();
    l.SoundOff(1);
    offSent = true;
    WaitUntilFinished(l);

    const std::vector<int> volumes = l.Rec()->Volumes();
    ASSERT_GE(volumes.size(), 3u);
    const auto at98 = std::find(volumes.begin() + 1, volumes.end(), 98);
    ASSERT_NE(at98, volumes.end());
    EXPECT_EQ(*(at98 - 1), 40) << "fade-in broken off at 40, fade-out starts at 98";
    EXPECT_EQ(volumes.back(), 10);
    EXPECT_EQ(l.Rec()->Calls().back(), "stop");
}

TEST(LightSound, DestroyingALightDuringAFadeStopsAndJoinsItsFader)
{
    test::RecordingSoundFactory engine;
    test::RecordingSound* rec = nullptr;
    {
        SoundEffect l;
        l.SoundOn(87 * 1000); // a long fade
        rec = l.Rec();
        ASSERT_NE(l.FadeThread(), nullptr);
        while (rec->Calls().empty()) // the fader has started playing
            std::this_thread::yield();
        EXPECT_EQ(rec->Calls().front(), "loop");
    } // rec is freed with the light: nothing reads it from here on
    EXPECT_TRUE(dsDimFlag.IsSet()) << "no fade is left running";
}

TEST(LightSound, ANewFadeReplacesTheRunningOneCleanly)
{
    test::RecordingSoundFactory engine;
    SoundEffect l;
    l.SoundOn(87 * 1000);
    ASSERT_NE(l.FadeThread(), nullptr);
    l.SoundOff(0); // stops at once: no fader left
    EXPECT_EQ(l.FadeThread(), nullptr);
    l.SoundOn(87 * 1000);
    EXPECT_NE(l.FadeThread(), nullptr);
    l.SoundOff(0);
    EXPECT_TRUE(dsDimFlag.WaitFor(5s));
}

TEST(LightSound, ShutdownWaitsForEveryRunningFadeNotJustTheLastOne)
{
    test::RecordingSoundFactory engine;
    SoundEffect first, second;
    first.SoundOn(87 * 1000); // long fades that hold until switched off
    second.SoundOn(87 * 1000);
    ASSERT_NE(first.FadeThread(), nullptr);
    ASSERT_NE(second.FadeThread(), nullptr);

    second.SoundOff(0); // the later fade ends first
    EXPECT_EQ(second.FadeThread(), nullptr);
    EXPECT_FALSE(dsDimFlag.IsSet()) << "the first light still fades";
    EXPECT_FALSE(dsDimFlag.WaitFor(0ms));

    first.SoundOff(0);
    EXPECT_TRUE(dsDimFlag.IsSet());
}
