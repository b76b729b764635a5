/*
 * Reads WAV sounds into a format record and a sample block, either straight from a file or from a
 * file that is one zlib stream. Both loaders read the whole file into memory under a size cap and
 * pass the bytes to ParseWav, which walks the RIFF chunks until it reaches the data chunk. Every
 * size taken from the file is checked against the bytes actually left before it is used. Each
 * failure comes out as a TWavError that carries the text for the user.
 */
#include "weather/WavFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kv {

namespace {

// Builds the value byte by byte as little-endian, so the result does not depend on the host's byte
// order.
std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads in 64 KiB pieces and checks the cap after each piece, so a file over aMaxBytes fails as
// damaged at most one piece past the limit instead of being read whole. An empty file gives an
// empty vector, which ParseWav rejects as not a WAV.
std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& aFile, std::size_t aMaxBytes)
{
    std::ifstream in(aFile, std::ios::binary);
    if (!in)
        throw TWavError("Die Datei " + aFile.string() + " kann nicht gelesen werden");
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > aMaxBytes)
            throw TWavError(kWavDamaged);
    }
    return bytes;
}

} // namespace

TWavData ParseWav(std::span<const std::uint8_t> aBytes, bool a3D, WavSource aSource)
{
    // The 12-byte RIFF header is 'RIFF', a size field that is never read, then 'WAVE'.
    if (aBytes.size() < 12 || std::memcmp(aBytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(aBytes.data() + 8, "WAVE", 4) != 0)
        throw TWavError(kWavNotWave);

    TWavData wav;
    bool haveData = false;
    std::size_t pos = 12;
    // Each chunk is an 8-byte header (four-letter id, little-endian size) followed by its body,
    // and unknown chunks are skipped. Nothing after the data chunk is looked at, and a second fmt
    // chunk before it overwrites the first.
    while (!haveData) {
        // pos never passes the end here, because every skip was first checked against remaining,
        // so this subtraction cannot wrap.
        if (aBytes.size() - pos < 8)
            throw TWavError(kWavDamaged); // no data chunk before the end
        const std::uint8_t* header = aBytes.data() + pos;
        const std::uint32_t size = Le32(header + 4);
        pos += 8;
        const std::size_t remaining = aBytes.size() - pos;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size > remaining)
                throw TWavError(kWavDamaged);
            // At most 18 bytes of the record; a shorter chunk leaves the rest 0.
            std::uint8_t record[18] = {};
            std::memcpy(record, aBytes.data() + pos, std::min<std::size_t>(size, sizeof record));
            wav.Format.FormatTag = Le16(record);
            wav.Format.Channels = Le16(record + 2);
            wav.Format.SamplesPerSec = Le32(record + 4);
            wav.Format.AvgBytesPerSec = Le32(record + 8);
            wav.Format.BlockAlign = Le16(record + 12);
            wav.Format.BitsPerSample = Le16(record + 14);
            wav.Format.ExtraSize = 18;
            pos += size;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (size > remaining)
                throw TWavError(kWavDamaged); // the samples end before the chunk says they do
            wav.Samples.assign(aBytes.begin() + static_cast<std::ptrdiff_t>(pos),
                               aBytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
            haveData = true;
        } else {
            if (size > remaining)
                throw TWavError(kWavDamaged);
            pos += size;
        }
    }
    // Checked only after the data chunk is found, so a file with no fmt chunk has Channels 0 and
    // fails a positional load with the stereo message.
    if (a3D && wav.Format.Channels != 1)
        throw TWavError(aSource == WavSource::Zip ? kWavStereoZip : kWavStereoFile);
    return wav;
}

std::vector<std::uint8_t> InflateZlib(std::span<const std::uint8_t> aBytes, std::size_t aMaxBytes)
{
    // The input must carry a zlib header, since inflateInit does not read raw deflate. Every exit
    // after a successful init calls inflateEnd.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw TWavError(kWavDamaged);
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[65536];
    z.next_in = const_cast<Bytef*>(aBytes.data());
    // Fed in pieces that fit the counter's width, so any length works.
    std::size_t fed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0 && fed < aBytes.size()) {
            // avail_in is a uInt, so input is handed over at most 1 GiB at a time. A new piece is
            // given only after the previous one is used up.
            const std::size_t piece = std::min<std::size_t>(aBytes.size() - fed, 1u << 30);
            z.next_in = const_cast<Bytef*>(aBytes.data() + fed);
            z.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - z.avail_out;
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&z);
            throw TWavError(kWavDamaged); // broken stream, or it ends before its end mark
        }
        // The cap is checked before appending, so out never grows past aMaxBytes.
        if (out.size() + produced > aMaxBytes) {
            inflateEnd(&z);
            throw TWavError(kWavDamaged);
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && z.avail_in == 0 && fed == aBytes.size()) {
            inflateEnd(&z);
            throw TWavError(kWavDamaged); // input used up without the end of the stream
        }
    }
    inflateEnd(&z);
    return out;
}

TWavData LoadWAVFromFile(const std::filesystem::path& aFile, bool a3D)
{
    return ParseWav(ReadWhole(aFile, kMaxWavBytes), a3D, WavSource::File);
}

// Both the compressed file and its inflated contents are capped at kMaxWavBytes.
TWavData LoadWAVFromZip(const std::filesystem::path& aFile, bool a3D)
{
    return ParseWav(InflateZlib(ReadWhole(aFile, kMaxWavBytes), kMaxWavBytes), a3D, WavSource::Zip);
}

} // namespace kv
