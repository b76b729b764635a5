// Datagrams from the network that claim to come from a controller: replies on the controller
// socket, discovery and status replies. Nothing is read beyond the datagram, a reply is taken
// only whole and only from the address it names.

#include "FuzzCheck.h"

#include "hardware/zelnet/ZelnetMessages.h"

#include <algorithm>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    const std::span<const std::uint8_t> bytes(data, size);

    const TControllerReply reply = ParseControllerReply(bytes);
    KV_FUZZ_CHECK(reply.Acks >= 0 && 2 * static_cast<std::size_t>(reply.Acks) + 3 * reply.Inputs.size() <= size);

    if (const auto controller = ParseDiscoveryReply(bytes)) {
        KV_FUZZ_CHECK(size == kDiscoveryReplySize);
        const auto rebuilt = BuildDiscoveryReply(GetIPValue(controller->IP), GetIPValue(controller->Mask),
                                                 controller->Mac, static_cast<std::uint16_t>(controller->Port));
        KV_FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), data));
    }
    // The sender is taken from the reply's own address field, or a neighbour of it.
    for (const std::uint32_t delta : {0u, 1u}) {
        std::uint32_t sender = delta;
        if (size >= 6)
            sender =
                (std::uint32_t(data[2]) << 24 | std::uint32_t(data[3]) << 16 | std::uint32_t(data[4]) << 8 | data[5]) +
                delta;
        if (const auto accepted = AcceptDiscoveryReply(bytes, sender)) {
            KV_FUZZ_CHECK(delta == 0);
            const auto ip = ParseIPValue(accepted->IP);
            KV_FUZZ_CHECK(ip && ParseIPv4(accepted->IP) == sender);
            KV_FUZZ_CHECK(accepted->Port != 0 && (*ip)[0] != 0 && (*ip)[0] < 224);
        }
    }
    if (const auto type = ParseStatusReply(bytes))
        KV_FUZZ_CHECK(size > 4 && *type == data[4]);
    return 0;
}
