#pragma once
// The wire format between the HID bridge backend and korvell-sim on a Unix stream socket.
//
// Every message is one frame: a 32-bit little-endian length of what follows, one type byte,
// then the payload. Strings are a 16-bit little-endian length and UTF-8 bytes. The client asks
// (Enumerate, Open, Write, Close); the simulator answers the first two and sends Input, Arrival
// and Removal whenever they happen.

#include "hardware/usb/HidBackend.h"

#include <cerrno>
#include <cstdint>
#include <sys/socket.h>
#include <optional>
#include <string>
#include <vector>

namespace kv::hidbridge {

enum class MsgType : std::uint8_t {
    Enumerate = 1,  // client: (no payload)
    DeviceList = 2, // sim: u16 count, then count device infos
    Open = 3,       // client: string path
    OpenResult = 4, // sim: u32 handle, 0 when the device could not be opened
    Write = 5,      // client: u32 handle, report bytes (report ID first)
    Close = 6,      // client: u32 handle
    Input = 7,      // sim: u32 handle, u8 report ID, payload bytes
    Arrival = 8,    // sim: one device info
    Removal = 9,    // sim: one device info
};

// Frames longer than this are refused: no report or device list comes near it.
inline constexpr std::uint32_t kMaxFrame = 64 * 1024;

struct Frame {
    MsgType Type{};
    std::vector<std::uint8_t> Payload;
};

std::vector<std::uint8_t> EncodeFrame(MsgType type, const std::vector<std::uint8_t>& payload);

// Collects bytes from the socket and hands out complete frames.
class FrameReader {
public:
    void Append(const std::uint8_t* data, std::size_t size);
    // The next complete frame, if any. A frame over kMaxFrame marks the stream broken.
    std::optional<Frame> Next();
    bool Broken() const { return broken_; }

private:
    std::vector<std::uint8_t> buffer_;
    bool broken_ = false;
};

// Reads frames from a connected socket until it closes, the stream breaks or a stop is asked
// for, handing each complete frame to `onFrame`.
template <class StopRequested, class OnFrame>
void ReceiveFrames(int fd, StopRequested&& stopRequested, OnFrame&& onFrame)
{
    FrameReader frames;
    std::uint8_t buffer[4096];
    while (!stopRequested()) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        frames.Append(buffer, static_cast<std::size_t>(n));
        while (auto frame = frames.Next())
            onFrame(*frame);
        if (frames.Broken())
            return;
    }
}

// Payload building and reading. A Reader that runs past the end marks itself failed and
// answers zeros, so a short frame is detected once at the end instead of at every field.
class Writer {
public:
    Writer& U8(std::uint8_t v);
    Writer& U16(std::uint16_t v);
    Writer& U32(std::uint32_t v);
    Writer& Str(const std::string& s);
    Writer& Bytes(const std::uint8_t* data, std::size_t size);
    Writer& Info(const HidDeviceInfo& info);
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& data) : data_(data) {}
    Reader(std::vector<std::uint8_t>&&) = delete; // keeps a reference: the bytes must outlive it
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string Str();
    HidDeviceInfo Info();
    // Everything not read yet.
    std::vector<std::uint8_t> Rest();
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == data_.size(); }

private:
    bool Need(std::size_t n);
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Writes all of `data` to a socket; false when the peer is gone.
bool SendAll(int fd, const std::vector<std::uint8_t>& data);

} // namespace kv::hidbridge
