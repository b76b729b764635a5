// The OpenAL sound engine over a loopback device: where a positional sound is heard, when it
// stops and starts again, speed, volume, which files load, and calls from several threads.

#include "weather/DirectSound3D.h"

#include "lights/EffectSupport.h"
#include "lights/Licht.h"
#include "weather/LoopbackSound.h"
#include "weather/SoundFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace kv;
using namespace kv::test;

namespace {

ALint SourceInt(ALuint aSource, ALenum aParam)
{
    ALint v = -1;
    alGetSourcei(aSource, aParam, &v);
    return v;
}

float SourceFloat(ALuint aSource, ALenum aParam)
{
    ALfloat v = -1;
    alGetSourcef(aSource, aParam, &v);
    return v;
}

std::unique_ptr<TDXSoundLoop3D> Positional(TDirectSound3D& aEngine, const std::string& aFile, float aMin = 1.0f,
                                           float aMax = 10.0f)
{
    return TDXSoundLoop3D::CreateFromZip(aEngine, aFile, aMin, aMax, 20);
}

} // namespace

// A tone placed around the listener: louder on the side it stands, in front or behind as placed
// (the room's +z is ahead of the listener). A new position is heard only after UpdateSettings.
TEST(SoundEngine, APositionalSoundIsHeardWhereItIsPlacedOnceCommitted)
{
    const auto dir = TestFolder();
    const std::string tone = MonoTone(dir);
    struct Case {
        const char* where;
        ALCint layout;
        int channels;
        float x, z;
        std::vector<int> louder, quieter; // channel groups
    };
    // Quad output: front left, front right, back left, back right.
    const Case cases[] = {
        {"right", ALC_STEREO_SOFT, 2, 3.0f, 0.0f, {1}, {0}},
        {"left", ALC_STEREO_SOFT, 2, -3.0f, 0.0f, {0}, {1}},
        {"ahead", ALC_QUAD_SOFT, 4, 0.0f, 3.0f, {0, 1}, {2, 3}},
        {"behind", ALC_QUAD_SOFT, 4, 0.0f, -3.0f, {2, 3}, {0, 1}},
        {"ahead right", ALC_QUAD_SOFT, 4, 2.0f, 2.0f, {1}, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TDirectSound3D engine(LoopbackOpener(c.layout));
        ASSERT_TRUE(engine.Initialized());
        auto s = Positional(engine, tone);
        ASSERT_NE(s, nullptr);
        s->Update(c.x, 0, c.z, 0, 0, 0);
        s->Play();
        Render(engine, 2048, c.channels); // past the start of the sound
        const auto before = Render(engine, 4096, c.channels);
        // Still where it was made, at the listener: left and right alike.
        for (int ch = 0; ch < c.channels; ch += 2)
            EXPECT_NEAR(Rms(before, c.channels, ch + 1), Rms(before, c.channels, ch),
                        0.05 * Rms(before, c.channels, ch));

        engine.UpdateSettings();
        Render(engine, 2048, c.channels);
        const auto heard = Render(engine, 4096, c.channels);
        auto level = [&](const std::vector<int>& group) {
            double sum = 0;
            for (int ch : group)
                sum += Rms(heard, c.channels, ch);
            return sum / static_cast<double>(group.size());
        };
        EXPECT_GT(level(c.louder), 0.01);
        EXPECT_GT(level(c.louder), 1.5 * level(c.quieter));

        ALfloat p[3] = {};
        alGetSourcefv(s->Source(), AL_POSITION, p);
        EXPECT_FLOAT_EQ(p[0], c.x);
        EXPECT_FLOAT_EQ(p[2], -c.z); // OpenAL's -z is ahead
    }
}

// Beyond its maximum distance a wanted sound stops; the next Update in range starts it again from
// the beginning, every time. Stop ends the wish: then an Update in range starts nothing.
TEST(SoundEngine, APositionalSoundStopsOutOfRangeAndStartsAgainFromTheBeginning)
{
    const auto dir = TestFolder();
    const std::string tone = MonoTone(dir);
    TDirectSound3D engine(LoopbackOpener());
    auto s = Positional(engine, tone, 1.0f, 10.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->SqrMaxDistance(), 100.0f);

    s->Play();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s->Update(0, 0, 2, 0, 0, 0);
        Render(engine, 4410, 2);
        ASSERT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_GT(SourceInt(s->Source(), AL_SAMPLE_OFFSET), 1000);

        s->Update(-6, 0, 8, 0, 0, 0); // exactly 10 away: out of range
        EXPECT_NE(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_TRUE(s->SupposedPlaying());
        Render(engine, 4410, 2);
        EXPECT_NE(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);

        s->Update(3, 0, -9, 0, 0, 0); // back in range (90 < 100)
        EXPECT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(SourceInt(s->Source(), AL_SAMPLE_OFFSET), 0);
        EXPECT_EQ(SourceInt(s->Source(), AL_LOOPING), AL_TRUE);
    }

    s->Stop();
    EXPECT_FALSE(s->SupposedPlaying());
    s->Update(0, 0, 2, 0, 0, 0);
    EXPECT_NE(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);

    // A shorter maximum distance counts at once for the range test.
    s->Play();
    s->SetMaxDistance(2.0f);
    EXPECT_FLOAT_EQ(s->SqrMaxDistance(), 4.0f);
    s->Update(0, 0, 2, 0, 0, 0);
    EXPECT_NE(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
}

// Play loops and leaves a playing sound alone; PlayOnce starts from the beginning once.
TEST(SoundEngine, PlayLeavesARunningSoundAlonePlayOnceRestarts)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    auto s = Positional(engine, MonoTone(dir));
    s->Play();
    Render(engine, 4410, 2);
    const ALint running = SourceInt(s->Source(), AL_SAMPLE_OFFSET);
    EXPECT_GT(running, 1000);
    s->Play();
    EXPECT_EQ(SourceInt(s->Source(), AL_SAMPLE_OFFSET), running);
    s->PlayOnce();
    EXPECT_EQ(SourceInt(s->Source(), AL_SAMPLE_OFFSET), 0);
    EXPECT_EQ(SourceInt(s->Source(), AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
    Render(engine, 2 * kLoopbackRate, 2); // longer than the one-second tone
    EXPECT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_STOPPED);
}

// The speed factor scales the file's own rate, within 100..200000 Hz.
TEST(SoundEngine, PlaybackSpeedIsClampedToTheDeviceRates)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    auto s = Positional(engine, MonoTone(dir));
    ASSERT_EQ(s->OrigSampleRate(), 22050u);
    const struct {
        float factor;
        double rate;
    } cases[] = {{1.0f, 22050},          {0.5f, 11025},           {0.001f, cMinSampleRate},
                 {0.0f, cMinSampleRate}, {-2.0f, cMinSampleRate}, {100.0f, cMaxSampleRate}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        s->SetPlaybackSpeed(c.factor);
        EXPECT_FLOAT_EQ(SourceFloat(s->Source(), AL_PITCH), static_cast<float>(c.rate / 22050.0));
    }
}

// Volumes reach OpenAL as gains: full is 1, nothing is 0, above full is refused.
TEST(SoundEngine, VolumesBecomeGains)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    const std::string tone = MonoTone(dir);
    auto plain = TDXSound::CreateFromZip(engine, tone);
    auto positional = Positional(engine, tone);
    const struct {
        int volume;
        float gain;
    } plainCases[] = {{99, 1.0f}, {0, 0.0f}, {100, 0.0f} /* refused: stays */};
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.volume);
        plain->SetVolume(c.volume);
        EXPECT_NEAR(SourceFloat(plain->Source(), AL_GAIN), c.gain, 1e-4);
    }
    const struct {
        float volume;
        float gain;
    } positionalCases[] = {{1.0f, 1.0f}, {0.0f, 0.0f}, {2.0f, 0.0f} /* refused: stays */};
    for (const auto& c : positionalCases) {
        SCOPED_TRACE(c.volume);
        positional->SetVolume(c.volume);
        EXPECT_NEAR(SourceFloat(positional->Source(), AL_GAIN), c.gain, 1e-4);
    }
    engine.SetMasterVolume(0);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_EQ(engine.MasterVolume(), 0);
}

// Which files load as a plain and as a positional sound. A light point's own file is a plain WAV
// file; the program's sound files are compressed.
TEST(SoundEngine, FilesThatCannotBeUsedGiveNoSoundAndNoCrash)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    WavShape mono;
    mono.Samples = ToneSamples(1, 0.1);
    WavShape monoNoList = mono;
    monoNoList.ListChunk = false;
    WavShape stereo;
    stereo.Channels = 2;
    stereo.Samples = ToneSamples(2, 0.1);
    WavShape wide = mono; // 24 bits
    wide.Bits = 24;
    wide.Samples = Bytes(300, 0);
    WavShape eightBit = mono;
    eightBit.Bits = 8;
    eightBit.Samples = Bytes(300, 128);
    WavShape odd = mono; // ends inside a frame: the last byte is dropped
    odd.Samples.push_back(0);

    const Bytes packedMono = Compress(MakeWav(mono));
    const struct {
        const char* name;
        Bytes bytes;
        bool plain, positional;
    } cases[] = {
        {"compressed mono, LIST chunk before data", packedMono, true, true},
        {"compressed mono", Compress(MakeWav(monoNoList)), true, true},
        {"compressed stereo", Compress(MakeWav(stereo)), true, false},
        {"plain mono WAV", MakeWav(mono), true, true},
        {"plain stereo WAV", MakeWav(stereo), true, false},
        {"8 bits", Compress(MakeWav(eightBit)), true, true},
        {"half a frame at the end", Compress(MakeWav(odd)), true, true},
        {"24 bits", Compress(MakeWav(wide)), false, false},
        {"text", Bytes{'n', 'o', ' ', 'w', 'a', 'v', 'e'}, false, false},
        {"empty", Bytes{}, false, false},
        {"cut compressed stream", Bytes(packedMono.begin(), packedMono.begin() + 40), false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / ("f" + std::to_string(n++))).string();
        WriteFile(file, c.bytes);
        auto plain = engine.Load(file);
        EXPECT_EQ(plain != nullptr, c.plain);
        if (plain)
            plain->Play(false);
        auto positional = engine.Load3D(file, 8.0f, 10.0f, 20);
        EXPECT_EQ(positional != nullptr, c.positional);
    }
    EXPECT_EQ(engine.Load((dir / "missing.bpl").string()), nullptr);

    // The creator of a positional sound learns why: the stereo error.
    const std::string stereoFile = CompressedWav(dir, "stereo.bpl", stereo);
    try {
        TDXSoundLoop3D::CreateFromZip(engine, stereoFile, 8.0f, 10.0f, 20);
        ADD_FAILURE() << "a stereo file made a positional sound";
    } catch (const TWavError& e) {
        EXPECT_STREQ(e.what(), kWavStereoZip);
    }
    EXPECT_NE(TDXSound::CreateFromZip(engine, stereoFile), nullptr);
}

// A plain sound plays from the start each time, once or looping, and stops.
TEST(SoundEngine, APlainSoundRestartsOnEveryPlay)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    auto s = TDXSound::CreateFromZip(engine, MonoTone(dir));
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        s->Play(loop);
        Render(engine, 4410, 2);
        EXPECT_GT(SourceInt(s->Source(), AL_SAMPLE_OFFSET), 1000);
        s->Play(loop);
        EXPECT_EQ(SourceInt(s->Source(), AL_SAMPLE_OFFSET), 0);
        EXPECT_EQ(SourceInt(s->Source(), AL_LOOPING), loop ? AL_TRUE : AL_FALSE);
        EXPECT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_PLAYING);
        s->Stop();
        EXPECT_EQ(SourceInt(s->Source(), AL_SOURCE_STATE), AL_STOPPED);
    }
    // Its speed is a sample rate; one outside the device's range is refused, 0 is the file's own.
    s->SetPlaybackSpeed(44100);
    EXPECT_FLOAT_EQ(SourceFloat(s->Source(), AL_PITCH), 2.0f);
    s->SetPlaybackSpeed(50);
    EXPECT_FLOAT_EQ(SourceFloat(s->Source(), AL_PITCH), 2.0f);
    s->SetPlaybackSpeed(0);
    EXPECT_FLOAT_EQ(SourceFloat(s->Source(), AL_PITCH), 1.0f);
}

// The deferred Doppler factor (the program's engine asks for 4) is set by UpdateSettings.
TEST(SoundEngine, TheDopplerFactorWaitsForTheCommit)
{
    ASSERT_TRUE(InitEngine(LoopbackOpener()));
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 1.0f);
    EXPECT_FLOAT_EQ(dsEngine()->DopplerFactor(), 4.0f);
    dsEngine()->UpdateSettings();
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 4.0f);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    DoneEngine();
}

// Sounds made by an engine that is gone still play, stop and free themselves safely.
TEST(SoundEngine, SoundsMayOutliveTheEngine)
{
    const auto dir = TestFolder();
    auto engine = std::make_unique<TDirectSound3D>(LoopbackOpener());
    const std::string tone = MonoTone(dir);
    auto plain = engine->Load(tone);
    auto positional = engine->Load3D(tone, 1.0f, 10.0f, 20);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(positional, nullptr);
    engine.reset();
    plain->Play(true);
    positional->Update(1, 0, 1, 0, 0, 0);
    positional->Play();
    plain->Stop();
    positional->Stop();
}

// Light points' output threads, effect threads and the user interface use sounds at once; the
// weather commits while sounds come and go.
TEST(SoundEngine, SoundsTakeCallsFromSeveralThreads)
{
    const auto dir = TestFolder();
    TDirectSound3D engine(LoopbackOpener());
    const std::string tone = MonoTone(dir, 0.2);
    auto plain = engine.Load(tone);
    auto positional = engine.Load3D(tone, 1.0f, 10.0f, 20);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                plain->SetVolume(i % 100);
                if ((i + t) % 3 == 0)
                    plain->Play(i % 2 == 0);
                else
                    plain->Stop();
                positional->Update(static_cast<float>(i % 25 - 12), 0, static_cast<float>(t), 0, 0, 0);
                if (i % 7 == 0)
                    positional->Stop();
                else
                    positional->Play();
            }
        });
    threads.emplace_back([&] {
        while (!stop)
            engine.UpdateSettings();
    });
    for (int i = 0; i < 200; ++i) {
        auto extra = engine.Load3D(tone, 1.0f, 10.0f, 20);
        ASSERT_NE(extra, nullptr);
        extra->Update(1, 0, 1, 0, 0, 0);
        if (i % 10 == 0)
            Render(engine, 256, 2);
    }
    stop = true;
    for (auto& t : threads)
        t.join();
}

// The program's start: the engine becomes the sound factory, EngineFlag is set, and the effects
// look in the sound folder; stopping undoes it, and a second start works again.
TEST(SoundEngine, StartingTheEngineWiresItIntoTheProgram)
{
    const auto dir = TestFolder();
    ASSERT_EQ(setenv(kSoundDirEnv, dir.c_str(), 1), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(StartSoundEngine()); // the default device: OpenAL's null output in tests
        EXPECT_TRUE(EngineFlag);
        EXPECT_EQ(GetSoundFactory(), dsEngine());
        EXPECT_EQ(EffectSoundPath("kvkk.bpl"), (dir / "kvkk.bpl").string());
        MonoTone(dir);
        std::unique_ptr<ISound> s;
        LoadEffectSound(s, "tone.bpl");
        ASSERT_NE(s, nullptr);
        s->Play(true);
        StopSoundEngine();
        EXPECT_FALSE(EngineFlag);
        EXPECT_EQ(GetSoundFactory(), nullptr);
    }
    unsetenv(kSoundDirEnv);
    SetEffectSoundFolder("");
}

// Where the sound files are looked for: the variable, the installed folder, the build's folder;
// never the working directory.
TEST(SoundFolder, TheVariableThenTheInstalledFolderThenTheBuildFolder)
{
    const auto dir = TestFolder();
    const auto installedBin = dir / "prefix" / "bin";
    std::filesystem::create_directories(dir / "prefix" / "share" / "korvell" / "sounds");
    std::filesystem::create_directories(installedBin);
    const auto bareBin = dir / "build" / "src" / "app";
    std::filesystem::create_directories(bareBin);
    const std::filesystem::path build = "/the/build/sounds";
    const struct {
        const char* what;
        const char* env;
        std::filesystem::path exe;
        std::filesystem::path expected;
    } cases[] = {
        {"variable", "/some/sounds", installedBin, "/some/sounds"},
        {"installed", nullptr, installedBin, dir / "prefix" / "share" / "korvell" / "sounds"},
        {"empty variable", "", installedBin, dir / "prefix" / "share" / "korvell" / "sounds"},
        {"relative variable", "sounds", bareBin, build},
        {"build tree", nullptr, bareBin, build},
        {"no executable folder", nullptr, "", build},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseSoundFolder(c.env, c.exe, build), c.expected);
    }
}
