// Sound files from the user's folders: any bytes, plain or as a zlib stream, give a WAV or a
// clear error, and never a read past the end. The first byte chooses the path.

#include "FuzzCheck.h"

#include "weather/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    if (size == 0)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    const bool positional = (data[0] & 2) != 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    try {
        if (compressed) {
            const std::vector<std::uint8_t> inflated = InflateZlib(bytes, 1u << 20);
            KV_FUZZ_CHECK(inflated.size() <= (1u << 20));
            const TWavData wav = ParseWav(inflated, positional, WavSource::Zip);
            KV_FUZZ_CHECK(wav.Samples.size() <= inflated.size());
        } else {
            const TWavData wav = ParseWav(bytes, positional);
            KV_FUZZ_CHECK(wav.Samples.size() <= bytes.size());
            KV_FUZZ_CHECK(!positional || wav.Format.Channels == 1);
        }
    } catch (const TWavError&) {
    }
    return 0;
}
