/*
 * Encodes and decodes the frames and payloads exchanged with the simulator. EncodeFrame puts a
 * little-endian length and a type byte in front of a payload. FrameReader buffers received bytes,
 * cuts them into frames and throws away bad ones. DecodeSimMessage reads a frame's payload through
 * a Reader into a SimMessage. A Reader stays failed once it runs short and returns zeros from then
 * on, so a short payload is rejected whole. Writer builds client payloads in the same
 * low-byte-first layout, and SendAll writes a whole frame to the socket.
 */
#include "hardware/usb/HidBridgeProtocol.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::hidbridge {

std::vector<std::uint8_t> EncodeFrame(MsgType type, const std::vector<std::uint8_t>& payload)
{
    // The length counts the type byte too. A 3-byte payload gives length 4, written 04 00 00 00,
    // followed by the type and the 3 bytes.
    const std::uint32_t length = static_cast<std::uint32_t>(payload.size() + 1);
    std::vector<std::uint8_t> out;
    out.reserve(4 + length);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.push_back(static_cast<std::uint8_t>(type));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void FrameReader::Append(const std::uint8_t* data, std::size_t size)
{
    if (outOfStep_)
        return;
    // New bytes can be discarded on arrival only when nothing is buffered. Otherwise the bytes
    // still to skip sit at the front of buffer_, so the new data is appended and Next erases the
    // skipped bytes from the front.
    if (skip_ > 0 && buffer_.empty()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, size));
        data += n;
        size -= n;
        skip_ -= n;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

std::optional<Frame> FrameReader::Next()
{
    for (;;) {
        if (outOfStep_)
            return std::nullopt;
        // A pending skip is finished before any length is read. If fewer bytes are buffered than
        // remain to skip, all of them go and Next waits for more.
        if (skip_ > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, buffer_.size()));
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
            skip_ -= n;
            if (skip_ > 0)
                return std::nullopt;
        }
        if (buffer_.size() < 4)
            return std::nullopt;
        const std::uint32_t length =
            buffer_[0] | (buffer_[1] << 8) | (buffer_[2] << 16) | (std::uint32_t(buffer_[3]) << 24);
        // The bad frame's four length bytes are dropped and its announced length is skipped.
        // Length 0 therefore costs only the four bytes, and length 70000 skips 70000 bytes. A
        // length of 20,000,000 is over kMaxSkippedFrame, so the buffer is cleared and no frame is
        // returned again.
        if (length == 0 || length > kMaxFrame) {
            ++dropped_;
            buffer_.erase(buffer_.begin(), buffer_.begin() + 4);
            if (length > kMaxSkippedFrame) {
                outOfStep_ = true;
                buffer_.clear();
                return std::nullopt;
            }
            skip_ = length;
            continue;
        }
        // Next waits until the whole frame is buffered. The payload runs from buffer_[5] up to
        // buffer_[4 + length], so length 1 gives an empty payload.
        if (buffer_.size() < 4 + std::size_t(length))
            return std::nullopt;
        Frame frame;
        frame.Type = static_cast<MsgType>(buffer_[4]);
        frame.Payload.assign(buffer_.begin() + 5, buffer_.begin() + 4 + length);
        buffer_.erase(buffer_.begin(), buffer_.begin() + 4 + length);
        return frame;
    }
}

Writer& Writer::U8(std::uint8_t v)
{
    data_.push_back(v);
    return *this;
}

Writer& Writer::U16(std::uint16_t v)
{
    data_.push_back(static_cast<std::uint8_t>(v));
    data_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

Writer& Writer::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

Writer& Writer::Str(const std::string& s)
{
    // Strings over 65535 bytes are cut to their first 65535 bytes, so the 16-bit length always
    // matches the bytes written.
    const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
    U16(static_cast<std::uint16_t>(n));
    data_.insert(data_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
}

Writer& Writer::Bytes(const std::uint8_t* data, std::size_t size)
{
    data_.insert(data_.end(), data, data + size);
    return *this;
}

Writer& Writer::Info(const HidDeviceInfo& info)
{
    // The field order must match Reader::Info: vendor, product, serial, product name, path.
    return U16(info.VendorID).U16(info.ProductID).Str(info.Serial).Str(info.Product).Str(info.Path);
}

bool Reader::Need(std::size_t n)
{
    // A failed reader fails every later read. The test is written as size_ - pos_ < n so it cannot
    // overflow, because pos_ only advances after Need succeeds and so never passes size_.
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t Reader::U8() { return Need(1) ? data_[pos_++] : 0; }

std::uint16_t Reader::U16()
{
    if (!Need(2))
        return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t Reader::U32()
{
    if (!Need(4))
        return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

std::string Reader::Str()
{
    // A length longer than what is left fails the reader and returns an empty string. The two
    // length bytes are still consumed.
    const std::uint16_t n = U16();
    if (!Need(n))
        return {};
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
}

HidDeviceInfo Reader::Info()
{
    HidDeviceInfo info;
    info.VendorID = U16();
    info.ProductID = U16();
    info.Serial = Str();
    info.Product = Str();
    info.Path = Str();
    return info;
}

std::vector<std::uint8_t> Reader::Rest()
{
    // Rest never fails. It returns an empty vector when everything has been read, and leaves the
    // reader at its end.
    std::vector<std::uint8_t> rest(data_ + pos_, data_ + size_);
    pos_ = size_;
    return rest;
}

std::optional<SimMessage> DecodeSimMessage(MsgType type, const std::uint8_t* payload, std::size_t size)
{
    // A null payload reads as empty. The Reader is pointed at a static byte it never reads, so a
    // type that needs fields fails and a type without fields still decodes.
    if (payload == nullptr)
        size = 0;
    static const std::uint8_t none = 0;
    Reader r(payload != nullptr ? payload : &none, size);
    SimMessage m;
    m.Type = type;
    // The loop stops at the first device that fails to read. Because failure persists, the decode
    // then returns nothing, so a partial list never escapes.
    auto readList = [&] {
        const std::uint16_t count = r.U16();
        for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
            HidDeviceInfo info = r.Info();
            if (r.Ok())
                m.Devices.push_back(std::move(info));
        }
    };
    switch (type) {
    case MsgType::DeviceList: readList(); break;
    case MsgType::DeviceListAnswer:
        m.RequestId = r.U32();
        readList();
        break;
    case MsgType::OpenResult: m.Handle = r.U32(); break;
    case MsgType::OpenAnswer:
        m.RequestId = r.U32();
        m.Handle = r.U32();
        break;
    case MsgType::Input:
        m.Handle = r.U32();
        m.ReportId = r.U8();
        m.Report = r.Rest();
        break;
    case MsgType::Arrival:
    // The info is pushed even when reading it failed. The r.Ok() check at the end discards such a
    // message.
    case MsgType::Removal: {
        HidDeviceInfo info = r.Info();
        m.Devices.push_back(std::move(info));
        break;
    }
    // Client-side and unknown types decode to their type alone, whatever their payload holds.
    default: break;
    }
    if (!r.Ok())
        return std::nullopt;
    return m;
}

bool SendAll(int fd, const std::vector<std::uint8_t>& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a gone peer return an error instead of raising SIGPIPE. An
        // interrupted send is retried, and a partial send resumes after the bytes already sent.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace kv::hidbridge
