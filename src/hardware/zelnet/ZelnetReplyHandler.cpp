/*
 * Turns each controller datagram into its effects: one gate release however many acknowledgements
 * it holds, a count of cut-off reports, and eight Melder signals per input report.
 */
#include "hardware/zelnet/ZelnetReplyHandler.h"

namespace kv {

void TZelnetReplyHandler::HandleDatagram(std::span<const std::uint8_t> aData)
{
    const TControllerReply reply = ParseControllerReply(aData);
    if (reply.Acks > 0 && gate_)
        gate_->Leave();
    if (reply.Truncated)
        ++truncated_;
    for (const TInputBits& bits : reply.Inputs)
        for (int k = 0; k < 8; ++k)
            emit Melder(bits[k] ? 1 : 0, k + 1);
}

} // namespace kv
