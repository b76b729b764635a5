// The byte stream from korvell-sim on the HID bridge socket: frames however the bytes arrive,
// and every message decoded from a frame is exactly what its bytes say.

#include "FuzzCheck.h"

#include "hardware/usb/HidBridgeProtocol.h"

#include <algorithm>
#include <vector>

namespace {

using namespace kv::hidbridge;

// The frames of a stream fed in pieces of the given size (0: all at once).
std::vector<Frame> Frames(const std::uint8_t* data, std::size_t size, std::size_t piece, std::uint64_t* dropped,
                          bool* outOfStep)
{
    FrameReader reader;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = piece == 0 ? size : std::min(piece, size - at);
        reader.Append(data + at, n);
        at += n;
        while (auto frame = reader.Next()) {
            KV_FUZZ_CHECK(frame->Payload.size() < kMaxFrame);
            frames.push_back(std::move(*frame));
        }
    }
    *dropped = reader.Dropped();
    *outOfStep = reader.OutOfStep();
    return frames;
}

// The message written again the way the simulator writes it.
std::vector<std::uint8_t> Encode(const SimMessage& m)
{
    Writer w;
    auto list = [&] {
        w.U16(static_cast<std::uint16_t>(m.Devices.size()));
        for (const auto& info : m.Devices)
            w.Info(info);
    };
    switch (m.Type) {
    case MsgType::DeviceList: list(); break;
    case MsgType::DeviceListAnswer:
        w.U32(m.RequestId);
        list();
        break;
    case MsgType::OpenResult: w.U32(m.Handle); break;
    case MsgType::OpenAnswer: w.U32(m.RequestId).U32(m.Handle); break;
    case MsgType::Input: w.U32(m.Handle).U8(m.ReportId).Bytes(m.Report.data(), m.Report.size()); break;
    case MsgType::Arrival:
    case MsgType::Removal: w.Info(m.Devices.at(0)); break;
    default: break;
    }
    return w.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t droppedWhole = 0, droppedPieces = 0;
    bool outWhole = false, outPieces = false;
    const std::size_t piece = size > 0 ? 1 + data[0] % 61 : 1;
    const auto whole = Frames(data, size, 0, &droppedWhole, &outWhole);
    const auto pieces = Frames(data, size, piece, &droppedPieces, &outPieces);
    // How the bytes are cut into reads never changes what is read.
    KV_FUZZ_CHECK(whole.size() == pieces.size() && droppedWhole == droppedPieces && outWhole == outPieces);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        KV_FUZZ_CHECK(whole[i].Type == pieces[i].Type && whole[i].Payload == pieces[i].Payload);
        const auto message = DecodeSimMessage(whole[i].Type, whole[i].Payload.data(), whole[i].Payload.size());
        if (!message)
            continue;
        const std::vector<std::uint8_t> encoded = Encode(*message);
        KV_FUZZ_CHECK(encoded.size() <= whole[i].Payload.size());
        KV_FUZZ_CHECK(std::equal(encoded.begin(), encoded.end(), whole[i].Payload.begin()));
    }
    // Every message type straight from the bytes, as a frame's payload.
    if (size > 0) {
        const auto message = DecodeSimMessage(static_cast<MsgType>(data[0]), data + 1, size - 1);
        if (message) {
            const std::vector<std::uint8_t> encoded = Encode(*message);
            KV_FUZZ_CHECK(encoded.size() <= size - 1 && std::equal(encoded.begin(), encoded.end(), data + 1));
        }
    }
    return 0;
}
