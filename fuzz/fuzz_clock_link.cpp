// Datagrams on port 11080 (the clock between PCs and the display clocks' replies), scanned as a
// leader, a follower and a PC of its own: nothing is read beyond the datagram, and only commands
// whose values lie in their ranges come out.

#include "FuzzCheck.h"

#include "network/ClockProtocol.h"
#include "network/RemoteProtocol.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::TClockCommand;
    const std::span<const std::uint8_t> bytes(data, size);
    for (const kv::TClockRole role : {kv::TClockRole{true, false}, kv::TClockRole{false, true}, kv::TClockRole{}}) {
        const auto commands = kv::ScanClockLink(bytes, role);
        KV_FUZZ_CHECK(commands.size() <= size);
        KV_FUZZ_CHECK(size <= kv::kMaxCommandDatagram || commands.empty());
        for (const TClockCommand& c : commands) {
            switch (c.Kind) {
            case TClockCommand::ccRegister:
                KV_FUZZ_CHECK(role.Leader && c.Text.size() >= 7 && c.Text.size() <= 15);
                KV_FUZZ_CHECK(c.Text.find(';') == std::string::npos);
                break;
            case TClockCommand::ccTime: KV_FUZZ_CHECK(role.Follower && c.Text.size() == 5); break;
            case TClockCommand::ccRun: KV_FUZZ_CHECK(role.Follower && (c.Letter == 'g' || c.Letter == 's')); break;
            case TClockCommand::ccSpeed: KV_FUZZ_CHECK(role.Follower && c.Value >= 0 && c.Value <= 12); break;
            case TClockCommand::ccChannel: KV_FUZZ_CHECK(role.Follower && c.Kanal >= 1 && c.Kanal <= 255); break;
            case TClockCommand::ccPhase:
            case TClockCommand::ccWeather: KV_FUZZ_CHECK(role.Follower); break;
            default: break;
            }
        }
    }
    return 0;
}
