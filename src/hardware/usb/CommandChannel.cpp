/*
 * Runs one command at a time under commandMutex_. Transact clears ack_ and arms a match function
 * under mutex_, then writes outside mutex_ so that Answered on the input thread can accept an
 * answer that arrives during the write. It then sleeps until Answered sets ack_ or the time-out
 * passes. Holding commandMutex_ throughout keeps WriteOnly and Drain from interleaving with a
 * pending wait.
 */
#include "hardware/usb/CommandChannel.h"

namespace kv {

bool TCommandChannel::Transact(const std::function<bool()>& write, Match match, std::chrono::milliseconds timeout)
{
    std::lock_guard command(commandMutex_);
    {
        std::lock_guard lock(mutex_);
        ack_ = false;
        armed_ = match;
    }
    const bool written = write();
    std::unique_lock lock(mutex_);
    if (written)
        answered_.wait_for(lock, timeout, [this] { return ack_; });
    const bool result = written && ack_;
    armed_ = nullptr;
    ack_ = false;
    return result;
}

bool TCommandChannel::WriteOnly(const std::function<bool()>& write)
{
    std::lock_guard command(commandMutex_);
    return write();
}

bool TCommandChannel::Drain(std::chrono::milliseconds timeout)
{
    return Transact([] { return true; }, &AnyAnswer, timeout);
}

void TCommandChannel::Answered(const std::uint8_t* answer, std::size_t size)
{
    {
        std::lock_guard lock(mutex_);
        // A second answer after ack_ is already set counts as unmatched, as do answers that arrive
        // while nothing is armed.
        if (armed_ == nullptr || ack_ || !armed_(answer, size)) {
            ++unmatched_;
            return;
        }
        ack_ = true;
    }
    answered_.notify_all();
}

std::uint64_t TCommandChannel::UnmatchedAnswers() const
{
    std::lock_guard lock(mutex_);
    return unmatched_;
}

} // namespace kv
