#pragma once
// WAV files for the sound engine: plain files and files that are one zlib stream holding a whole
// WAV file. The parser trusts no size in the file: a chunk or sample block that claims more
// bytes than the file holds is an error, never a read past the end.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

// The wave format record as the sound engine keeps it (18 bytes: the PCM fields and the
// extra size).
struct TWaveFormat {
    std::uint16_t FormatTag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SamplesPerSec = 0;
    std::uint32_t AvgBytesPerSec = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t BitsPerSample = 0;
    std::uint16_t ExtraSize = 0;
};

struct TWavData {
    TWaveFormat Format;
    std::vector<std::uint8_t> Samples;
};

// A WAV file that cannot be used; what() is the text for the user.
class TWavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the bytes came from: the messages differ between plain and compressed files.
enum class WavSource { File, Zip };

inline constexpr const char* kWavNotWave = "Only .wav files can be used as DX sounds";
inline constexpr const char* kWavStereoFile = "3D Sounds können nicht Stereo sein";
inline constexpr const char* kWavStereoZip = "3D sounds cannot be stereo";
inline constexpr const char* kWavDamaged = "The .wav file is damaged or incomplete";

// Parses a whole WAV file. a3D: the sound is positional, so it must be mono.
TWavData ParseWav(std::span<const std::uint8_t> aBytes, bool a3D, WavSource aSource = WavSource::File);

// Inflates one zlib stream; throws TWavError (damaged) when the stream is broken, truncated or
// would grow beyond aMaxBytes.
std::vector<std::uint8_t> InflateZlib(std::span<const std::uint8_t> aBytes, std::size_t aMaxBytes);

// The largest WAV file the engine loads (a sound of several minutes in CD quality).
inline constexpr std::size_t kMaxWavBytes = std::size_t{256} * 1024 * 1024;

TWavData LoadWAVFromFile(const std::filesystem::path& aFile, bool a3D);
TWavData LoadWAVFromZip(const std::filesystem::path& aFile, bool a3D);

} // namespace kv
