#pragma once
// WAV files built byte by byte for the sound tests: any channel count, width, format tag and
// rate, an optional chunk between "fmt " and "data", and a data size that may lie.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kv::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

inline void Chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t claimed)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(id[i]));
    Put32(b, claimed);
    b.insert(b.end(), body.begin(), body.end());
}

struct WavShape {
    std::uint16_t Channels = 1;
    std::uint16_t Bits = 16;
    std::uint16_t FormatTag = 1;
    std::uint32_t Rate = 22050;
    Bytes Samples;
    std::int64_t ClaimedData = -1; // the data chunk's size field; -1: the real size
    bool ListChunk = true;         // an "LIST" chunk between "fmt " and "data"
};

inline Bytes MakeWav(const WavShape& s)
{
    const std::uint16_t align = static_cast<std::uint16_t>(s.Channels * (s.Bits / 8));
    Bytes fmt;
    Put16(fmt, s.FormatTag);
    Put16(fmt, s.Channels);
    Put32(fmt, s.Rate);
    Put32(fmt, s.Rate * align);
    Put16(fmt, align);
    Put16(fmt, s.Bits);
    Bytes body{'W', 'A', 'V', 'E'};
    Chunk(body, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
    if (s.ListChunk)
        Chunk(body, "LIST", Bytes{'I', 'N', 'F', 'O'}, 4);
    Chunk(body, "data", s.Samples,
          static_cast<std::uint32_t>(s.ClaimedData < 0 ? static_cast<std::int64_t>(s.Samples.size()) : s.ClaimedData));
    Bytes file{'R', 'I', 'F', 'F'};
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline Bytes Compress(const Bytes& b)
{
    uLongf size = compressBound(static_cast<uLong>(b.size()));
    Bytes out(size);
    compress2(out.data(), &size, b.data(), static_cast<uLong>(b.size()), 9);
    out.resize(size);
    return out;
}

inline void WriteFile(const std::filesystem::path& aFile, const Bytes& aBytes)
{
    std::ofstream(aFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
}

} // namespace kv::test
