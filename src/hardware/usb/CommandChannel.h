#pragma once
// The acknowledgement handshake of one USB driver.
//
// Each driver sends one command at a time: under the channel's command lock it clears the
// acknowledgement, writes the report and waits on a condition variable until the input thread
// delivers an answer that belongs to this command, or until the time-out. Queries accept only
// their own answer, so an answer that comes too late for one command is never taken as the
// answer of the next one. Waiting threads never run the main thread's event loop, and the main
// thread is never held longer than the time-out.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace kv {

class TCommandChannel {
public:
    // Decides whether an answer (the bytes after the report ID) belongs to the command in flight.
    using Match = bool (*)(const std::uint8_t* answer, std::size_t size);
    static bool AnyAnswer(const std::uint8_t*, std::size_t) { return true; }

    // Clear, write, wait. `write` answers whether the report went out; when it did not, there is
    // nothing to wait for and the result is false at once. True when a matching answer came.
    bool Transact(const std::function<bool()>& write, Match match, std::chrono::milliseconds timeout);
    // Writes under the command lock without waiting (commands the device does not answer).
    bool WriteOnly(const std::function<bool()>& write);
    // Waits for any answer without sending (lets stale answers pass after opening a device).
    bool Drain(std::chrono::milliseconds timeout);

    // Called by the input thread for every answer of the driver's device.
    void Answered(const std::uint8_t* answer, std::size_t size);

    // Number of answers that arrived while no command waited for them, or that did not match
    // the command in flight (late or foreign answers), for diagnostics and tests.
    std::uint64_t UnmatchedAnswers() const;

private:
    std::mutex commandMutex_; // one command at a time, across clear-write-wait
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    Match armed_ = nullptr;
    bool ack_ = false;
    std::uint64_t unmatched_ = 0;
};

} // namespace kv
