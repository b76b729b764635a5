#pragma once
// The sound engine over OpenAL Soft's loopback device: nothing reaches a sound card, and the test
// renders the mix into memory itself, so what a listener would hear can be measured.

#include "weather/DirectSound3D.h"

#include "weather/WavBytes.h"

#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv::test {

inline constexpr int kLoopbackRate = 44100;

// Opens a loopback device rendering floats with aChannels (ALC_STEREO_SOFT, ALC_QUAD_SOFT, ...).
inline TSoundDeviceOpener LoopbackOpener(ALCint aChannels = ALC_STEREO_SOFT)
{
    return [aChannels] {
        TSoundDeviceOpening opening;
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (open == nullptr)
            return opening;
        opening.Device = open(nullptr);
        opening.ContextAttributes = {ALC_FORMAT_CHANNELS_SOFT,
                                     aChannels,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE};
        return opening;
    };
}

// Renders aFrames frames of aChannels interleaved channels.
inline std::vector<float> Render(const TDirectSound3D& aEngine, int aFrames, int aChannels)
{
    std::vector<float> out(static_cast<std::size_t>(aFrames) * static_cast<std::size_t>(aChannels));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(aEngine.Device(), "alcRenderSamplesSOFT"));
    const std::lock_guard al(OpenAlCalls());
    if (render != nullptr)
        render(aEngine.Device(), out.data(), aFrames);
    return out;
}

// Root mean square of one channel.
inline double Rms(const std::vector<float>& aFrames, int aChannels, int aChannel)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(aChannel); i < aFrames.size();
         i += static_cast<std::size_t>(aChannels)) {
        sum += static_cast<double>(aFrames[i]) * aFrames[i];
        ++n;
    }
    return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

// One second of a 16-bit tone at 22050 Hz (aChannels identical channels).
inline Bytes ToneSamples(std::uint16_t aChannels, double aSeconds = 1.0)
{
    Bytes b;
    const int n = static_cast<int>(22050 * aSeconds);
    for (int i = 0; i < n; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0)));
        for (int c = 0; c < aChannels; ++c)
            Put16(b, static_cast<std::uint16_t>(v));
    }
    return b;
}

// A fresh folder for one test's files.
inline std::filesystem::path TestFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kv-sound-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A compressed WAV file (what the program's sound files are) in aFolder.
inline std::string CompressedWav(const std::filesystem::path& aFolder, const std::string& aName, const WavShape& aShape)
{
    const std::filesystem::path file = aFolder / aName;
    WriteFile(file, Compress(MakeWav(aShape)));
    return file.string();
}

inline std::string MonoTone(const std::filesystem::path& aFolder, double aSeconds = 1.0)
{
    WavShape shape;
    shape.Samples = ToneSamples(1, aSeconds);
    return CompressedWav(aFolder, "tone.bpl", shape);
}

} // namespace kv::test
