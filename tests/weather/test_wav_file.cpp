/*
 * Tests the WAV reader. ParseWav turns bytes into a format and samples, steps over unknown chunks,
 * and rejects broken, non-RIFF or (for positional sounds) stereo input with a TWavError whose
 * message is one of the kWav constants. InflateZlib unpacks compressed files up to a byte limit,
 * and LoadWAVFromFile and LoadWAVFromZip read both kinds from disk. Inputs come from
 * test::MakeWav, so cases can corrupt single bytes or claim wrong sizes.
 */
#include "weather/WavFile.h"

#include "weather/WavBytes.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>

using namespace kv;

namespace {

using test::Bytes;
using test::Compress;

// A 16-bit PCM file at 22050 Hz; `claimedData` lets a case lie about the sample block's size.
Bytes Wav(std::uint16_t channels, const Bytes& samples, std::int64_t claimedData = -1, bool extraChunk = true)
{
    test::WavShape shape;
    shape.Channels = channels;
    shape.Samples = samples;
    shape.ClaimedData = claimedData;
    // The extra LIST chunk is one the parser does not use and must step over to reach the samples.
    shape.ListChunk = extraChunk;
    return test::MakeWav(shape);
}

// Returns the message of a TWavError thrown by f, or an empty string when f runs without one;
// other exception types are not caught.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TWavError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(WavFile, AWellFormedFileGivesItsFormatAndSamplesPastUnknownChunks)
{
    const Bytes samples{1, 2, 3, 4, 5, 6};
    const TWavData wav = ParseWav(Wav(1, samples), true);
    EXPECT_EQ(wav.Format.FormatTag, 1);
    EXPECT_EQ(wav.Format.Channels, 1);
    EXPECT_EQ(wav.Format.SamplesPerSec, 22050u);
    EXPECT_EQ(wav.Format.BitsPerSample, 16);
    EXPECT_EQ(wav.Format.ExtraSize, 18);
    EXPECT_EQ(wav.Samples, samples);
    // A stereo file is fine for a plain sound.
    EXPECT_EQ(ParseWav(Wav(2, samples), false).Format.Channels, 2);
}

TEST(WavFile, BadFilesGiveTheirErrorAndNeverAReadPastTheEnd)
{
    const Bytes samples(64, 7);
    const Bytes good = Wav(1, samples);
    Bytes notRiff = good;
    notRiff[0] = 'X';
    Bytes lyingFmt = good;
    // Bytes 16 to 19 hold the fmt chunk's little-endian size, after the 12-byte RIFF header and
    // the 4-byte chunk id; these four bytes make it 0x7FFFFFFF, far past the file's end.
    lyingFmt[16] = 0xFF; // the fmt chunk claims 255 bytes more
    lyingFmt[17] = 0xFF;
    lyingFmt[18] = 0xFF;
    lyingFmt[19] = 0x7F;
    Bytes lyingOther = Wav(1, samples);
    lyingOther[40] = 0xF0; // the LIST chunk's size
    struct Case {
        const char* name;
        Bytes bytes;
        bool positional;
        std::string error;
    } const cases[] = {
        {"empty", {}, false, kWavNotWave},
        {"not RIFF", notRiff, false, kWavNotWave},
        {"only the header", Bytes(good.begin(), good.begin() + 12), false, kWavDamaged},
        {"cut in a chunk header", Bytes(good.begin(), good.begin() + 15), false, kWavDamaged},
        {"fmt chunk longer than the file", lyingFmt, false, kWavDamaged},
        {"other chunk longer than the file", lyingOther, false, kWavDamaged},
        {"data longer than the file", Wav(1, samples, 1'000'000), false, kWavDamaged},
        {"samples cut short", Bytes(good.begin(), good.end() - 10), false, kWavDamaged},
        {"stereo for a positional sound", Wav(2, samples), true, kWavStereoFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that parses without error yields an empty string and so fails here as well.
        EXPECT_EQ(ErrorOf([&] { ParseWav(c.bytes, c.positional); }), c.error);
    }
}

TEST(WavFile, CompressedFilesInflateAndABrokenStreamIsAnError)
{
    const Bytes samples(5000, 42);
    const Bytes packed = Compress(Wav(1, samples));
    // A compressed file that round-trips with WavSource::Zip gives the same samples, and a stereo
    // one reports kWavStereoZip instead of kWavStereoFile.
    EXPECT_EQ(ParseWav(InflateZlib(packed, kMaxWavBytes), true, WavSource::Zip).Samples, samples);

    const std::string stereo =
        ErrorOf([&] { ParseWav(InflateZlib(Compress(Wav(2, samples)), kMaxWavBytes), true, WavSource::Zip); });
    EXPECT_EQ(stereo, kWavStereoZip);

    Bytes corrupt = packed;
    // Flipping every bit of one byte in the middle damages the deflate stream.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t limit;
    } const cases[] = {
        {"cut in the middle", Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)),
         kMaxWavBytes},
        {"corrupt", corrupt, kMaxWavBytes},
        {"not zlib", Wav(1, samples), kMaxWavBytes},
        {"grows beyond the limit", packed, 1000},
        {"empty", {}, kMaxWavBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { InflateZlib(c.bytes, c.limit); }), kWavDamaged);
    }
}

TEST(WavFile, FilesAreLoadedFromDiskPlainAndCompressed)
{
    // KORVELL_DATA_DIR must be set in the environment; the files go into its wav folder, which is
    // created if absent.
    const std::filesystem::path dir = std::filesystem::path(std::getenv("KORVELL_DATA_DIR")) / "wav";
    std::filesystem::create_directories(dir);
    const Bytes samples{9, 8, 7, 6};
    std::ofstream(dir / "plain.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(Wav(1, samples).data()), static_cast<long>(Wav(1, samples).size()));
    const Bytes packed = Compress(Wav(1, samples));
    std::ofstream(dir / "packed.kvs", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<long>(packed.size()));
    EXPECT_EQ(LoadWAVFromFile(dir / "plain.wav", true).Samples, samples);
    EXPECT_EQ(LoadWAVFromZip(dir / "packed.kvs", true).Samples, samples);
    // For a missing file, only a non-empty TWavError message is required, not a particular one.
    EXPECT_FALSE(ErrorOf([&] { LoadWAVFromFile(dir / "missing.wav", false); }).empty());
}
