// Datagrams on the remote-control port and the status port (with the companion app's commands):
// whatever arrives, the scan reads nothing beyond the datagram, hands on only commands whose
// values lie in their ranges, and handles no datagram longer than 2048 bytes.

#include "FuzzCheck.h"

#include "network/RemoteProtocol.h"

#include <span>

namespace {

void CheckCommands(const std::vector<kv::TStreamCommand>& aCommands, std::size_t aSize)
{
    using kv::TStreamCommand;
    KV_FUZZ_CHECK(aCommands.size() <= aSize);
    KV_FUZZ_CHECK(aSize <= kv::kMaxCommandDatagram || aCommands.empty());
    for (const TStreamCommand& c : aCommands) {
        switch (c.Kind) {
        case TStreamCommand::ckLight:
            KV_FUZZ_CHECK(c.Modul >= 1 && c.Modul <= kv::kRemoteMaxModul && c.Port >= 1 &&
                          c.Port <= kv::kRemoteMaxPort);
            break;
        case TStreamCommand::ckGroup: KV_FUZZ_CHECK(c.Gruppe > 0 && c.Gruppe <= 99999); break;
        case TStreamCommand::ckTime: KV_FUZZ_CHECK(c.Text.size() == 5); break;
        case TStreamCommand::ckSpeed: KV_FUZZ_CHECK(c.Value >= 0 && c.Value <= 8); break;
        case TStreamCommand::ckChannel:
            KV_FUZZ_CHECK(c.Kanal >= 1 && c.Kanal <= 255 && c.Value >= 0 && c.Value <= 255);
            break;
        case TStreamCommand::ckPhase:
            KV_FUZZ_CHECK(c.Letter == 'M' || c.Letter == 'T' || c.Letter == 'A' || c.Letter == 'N');
            break;
        case TStreamCommand::ckApp: KV_FUZZ_CHECK(c.Text.size() <= 255); break;
        default: break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto remote = kv::ScanRemoteStream(bytes);
    CheckCommands(remote, size);
    for (const auto& c : remote)
        KV_FUZZ_CHECK(c.Kind == kv::TStreamCommand::ckLight || c.Kind == kv::TStreamCommand::ckGroup ||
                      c.Kind == kv::TStreamCommand::ckIdent || c.Kind == kv::TStreamCommand::ckIdentClear);
    CheckCommands(kv::ScanStatusStream(bytes), size);
    return 0;
}
