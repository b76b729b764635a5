#pragma once
// The wire format between the HID bridge backend and korvell-sim on a Unix stream socket.
//
// Every message is one frame: a 32-bit little-endian length of what follows, one type byte,
// then the payload. Strings are a 16-bit little-endian length and UTF-8 bytes. The client asks
// (enumerate, open, Write, Close); the simulator answers the first two and sends Input, Arrival
// and Removal whenever they happen.
//
// Version 2 gives every question a request id that its answer echoes, so a client takes only
// the answer to the question it is waiting for: a late answer to an earlier question, or a
// list nobody asked for, is dropped. The simulator still answers the first version's questions
// (Enumerate, Open) the first version's way; this client asks only version 2 questions.

#include "hardware/usb/HidBackend.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace kv::hidbridge {

inline constexpr int kProtocolVersion = 2;

enum class MsgType : std::uint8_t {
    Enumerate = 1,         // client, version 1: (no payload)
    DeviceList = 2,        // sim, version 1: u16 count, then count device infos
    Open = 3,              // client, version 1: string path
    OpenResult = 4,        // sim, version 1: u32 handle, 0 when the device could not be opened
    Write = 5,             // client: u32 handle, report bytes (report ID first)
    Close = 6,             // client: u32 handle
    Input = 7,             // sim: u32 handle, u8 report ID, payload bytes
    Arrival = 8,           // sim: one device info
    Removal = 9,           // sim: one device info
    EnumerateRequest = 10, // client, version 2: u32 request id
    DeviceListAnswer = 11, // sim, version 2: u32 request id, u16 count, then count device infos
    OpenRequest = 12,      // client, version 2: u32 request id, string path
    OpenAnswer = 13,       // sim, version 2: u32 request id, u32 handle (0: not opened)
};

// Frames longer than this are not taken: no report or device list comes near it.
inline constexpr std::uint32_t kMaxFrame = 64 * 1024;
// A longer frame is skipped unread up to this length. Beyond it the length cannot be a frame
// of this protocol at all: the reader has lost the frame boundaries (see FrameReader).
inline constexpr std::uint32_t kMaxSkippedFrame = 16 * 1024 * 1024;

struct Frame {
    MsgType Type{};
    std::vector<std::uint8_t> Payload;
};

std::vector<std::uint8_t> EncodeFrame(MsgType type, const std::vector<std::uint8_t>& payload);

// Collects bytes from the socket and hands out complete frames.
//
// A bad frame is dropped and counted, and reading goes on with the next frame: an empty frame
// (length 0, not even a type byte) costs its four length bytes; a frame over kMaxFrame is
// skipped as its bytes arrive, without storing them. The length is the only frame boundary
// there is, and a stream socket neither loses nor alters bytes, so skipping by the announced
// length lands on the next frame whenever the sender wrote a real, if oversized, frame. A length
// over kMaxSkippedFrame is no frame anyone wrote: the stream is out of step and nothing in it
// marks where the next frame starts. Then the reader stops (OutOfStep), and the only sound way
// back is a new connection, which its owner makes as after any lost link.
class FrameReader {
public:
    void Append(const std::uint8_t* data, std::size_t size);
    // The next complete frame, if any.
    std::optional<Frame> Next();
    std::uint64_t Dropped() const { return dropped_; }
    bool OutOfStep() const { return outOfStep_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::uint64_t skip_ = 0; // bytes of an oversized frame still to be thrown away
    std::uint64_t dropped_ = 0;
    bool outOfStep_ = false;
};

// Reads frames from a connected socket until it closes, the stream gets out of step or a stop
// is asked for, handing each complete frame to `onFrame` and each dropped one to `onDropped`.
template <class StopRequested, class OnFrame, class OnDropped>
void ReceiveFrames(int fd, StopRequested&& stopRequested, OnFrame&& onFrame, OnDropped&& onDropped)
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
        std::uint64_t dropped = frames.Dropped();
        while (auto frame = frames.Next()) {
            for (; dropped < frames.Dropped(); ++dropped)
                onDropped();
            onFrame(*frame);
        }
        for (; dropped < frames.Dropped(); ++dropped)
            onDropped();
        if (frames.OutOfStep())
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
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit Reader(const std::vector<std::uint8_t>& data) : Reader(data.data(), data.size()) {}
    Reader(std::vector<std::uint8_t>&&) = delete; // keeps a pointer: the bytes must outlive it
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string Str();
    HidDeviceInfo Info();
    // Everything not read yet.
    std::vector<std::uint8_t> Rest();
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == size_; }

private:
    bool Need(std::size_t n);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// One message of the simulator, decoded from a frame's type and payload: nothing when the
// payload is too short for what the type needs (the frame is dropped whole, a device list is
// never taken in part); bytes beyond what the type needs are left for later versions. A type
// this client does not know decodes to its type alone.
struct SimMessage {
    MsgType Type{};
    std::uint32_t RequestId = 0;        // DeviceListAnswer, OpenAnswer
    std::uint32_t Handle = 0;           // OpenAnswer, OpenResult, Input
    std::uint8_t ReportId = 0;          // Input
    std::vector<std::uint8_t> Report;   // Input: the bytes after the report ID
    std::vector<HidDeviceInfo> Devices; // DeviceList(Answer): the list; Arrival, Removal: the device
};
std::optional<SimMessage> DecodeSimMessage(MsgType type, const std::uint8_t* payload, std::size_t size);

// Writes all of `data` to a socket; false when the peer is gone.
bool SendAll(int fd, const std::vector<std::uint8_t>& data);

} // namespace kv::hidbridge
