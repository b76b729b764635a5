// The program's own sound files as the build makes them: every file the program loads is there,
// loads (the positional ones are mono), and the generator makes the same bytes every time.

#include "weather/DirectSound3D.h"

#include "weather/LoopbackSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

using namespace kv;
using namespace kv::test;

namespace {

struct SoundFile {
    const char* name;
    bool positional;
};

// Every sound file the program names: the weather's, the fireworks' and the light effects'.
const SoundFile kFiles[] = {
    {"kvr2.bpl", false},  {"kvd23.bpl", true},  {"kvd10.bpl", false}, {"kvd11.bpl", false},
    {"kvd12.bpl", false}, {"kvd13.bpl", false}, {"kvd14.bpl", false}, {"kvd15.bpl", false},
    {"kvd16.bpl", false}, {"kvd17.bpl", false}, {"kvg1.bpl", true},   {"kvg2.bpl", false},
    {"kvg3.bpl", false},  {"kvfl.bpl", false},  {"kvfr.bpl", false},  {"kvf1.bpl", false},
    {"kvf3.bpl", false},  {"kvkk.bpl", false},  {"kvt7.bpl", false},  {"kvsw.bpl", false},
    {"kvkf.bpl", false},  {"kvt45.bpl", false},
};

const std::filesystem::path kBuilt = KV_SOUND_BUILD_DIR;

std::string Contents(const std::filesystem::path& aFile)
{
    std::ifstream in(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(SoundFiles, EveryFileTheProgramNamesIsBuiltAndLoads)
{
    TDirectSound3D engine(LoopbackOpener());
    std::uintmax_t total = 0;
    for (const SoundFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        const std::filesystem::path file = kBuilt / f.name;
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        total += std::filesystem::file_size(file);
        const TWavData wav = LoadWAVFromZip(file, f.positional);
        EXPECT_EQ(wav.Format.SamplesPerSec, 22050u);
        EXPECT_EQ(wav.Format.BitsPerSample, 16);
        const double seconds = static_cast<double>(wav.Samples.size()) / wav.Format.BlockAlign / 22050.0;
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 8.0);
        EXPECT_NE(engine.Load(file.string()), nullptr);
        if (f.positional) {
            EXPECT_EQ(wav.Format.Channels, 1);
            EXPECT_NE(engine.Load3D(file.string(), 8.0f, 10.0f, 20), nullptr);
        }
    }
    EXPECT_LT(total, 4u * 1024 * 1024);
}

// A file name written in the program's sources must be one of the files above.
TEST(SoundFiles, TheListCoversEveryNameInTheSources)
{
    std::set<std::string> known;
    for (const SoundFile& f : kFiles)
        known.insert(f.name);
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KV_SOURCE_DIR)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        // Every string literal "kv<letters and digits>.bpl".
        const std::string text = Contents(entry.path());
        for (std::size_t at = text.find("\"kv"); at != std::string::npos; at = text.find("\"kv", at + 1)) {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string::npos)
                break;
            const std::string literal = text.substr(at + 1, close - at - 1);
            const std::string stem = literal.size() > 4 ? literal.substr(0, literal.size() - 4) : "";
            if (literal.size() <= 4 || literal.substr(literal.size() - 4) != ".bpl" ||
                stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
                continue;
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(known.count(literal), 1u) << literal;
            ++found;
        }
    }
    EXPECT_GE(found, 5); // at least the light effects' files
}

// Fixed seed, own generator, fixed compression: a second run writes the same bytes.
TEST(SoundFiles, TheGeneratorMakesTheSameBytesEveryTime)
{
    const auto dir = TestFolder();
    std::string command = std::string(KV_MAKE_SOUNDS) + " " + dir.string();
    for (const SoundFile& f : kFiles)
        command += std::string(" ") + f.name;
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const SoundFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Contents(dir / f.name), Contents(kBuilt / f.name));
    }
    EXPECT_NE(std::system((std::string(KV_MAKE_SOUNDS) + " " + dir.string() + " unknown.bpl").c_str()), 0);
}
