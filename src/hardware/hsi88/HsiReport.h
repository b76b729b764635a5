#pragma once
// The HSI-88's input reports, read from its byte stream.
//
// A report is "i" (or "m"), a count N, then N times the module number and the states of its
// inputs 9..16 and 1..8 (bit 0 is the lowest input of each group), then CR. For every module
// numbered 1..31 all 16 inputs are posted, active or not, as the push-button message carries
// them: first parameter 1 (active) or 0, second parameter module << 16 | input. Answers to the
// "s" and "t" commands (the letter and two more bytes) are skipped.
//
// The reader keeps its place between calls, so a report may arrive in pieces. A report that
// stops in the middle is dropped once the line has been quiet for the byte gap, and reading
// starts afresh with the next byte: a cut report never holds the reader.

#include "platform/Tick.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kv {

// The push-button message's second parameter for a module's input.
constexpr std::uint32_t MelderParam(int aModul, int aEingang)
{
    return (static_cast<std::uint32_t>(aModul) << 16) | static_cast<std::uint32_t>(aEingang);
}

class THsiReportReader {
public:
    // Receives (1 or 0, module << 16 | input) for every input of a report.
    using Sink = std::function<void(std::uint32_t aAktiv, std::uint32_t aModulEingang)>;

    // How long the line may be quiet in the middle of a report before it is given up.
    static constexpr Tick kByteGapMs = 200;

    explicit THsiReportReader(Sink aSink) : sink_(std::move(aSink)) {}

    // The bytes that came at aNow. A report whose end is not CR drops the rest of these bytes
    // (what was waiting), and reading goes on with the next bytes that come.
    void Feed(const std::uint8_t* aData, std::size_t aSize, Tick aNow);
    // Called when a read brought nothing: a report left open longer than the byte gap is dropped.
    void Quiet(Tick aNow);

    bool InReport() const { return state_ != State::Idle; }
    std::uint64_t Reports() const { return reports_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    enum class State { Idle, Count, Module, High, Low, End, Answer };
    void PostModule();

    Sink sink_;
    State state_ = State::Idle;
    int remaining_ = 0; // modules still to come, or answer bytes to skip
    std::uint8_t modul_ = 0, high_ = 0;
    Tick last_ = 0;
    std::uint64_t reports_ = 0, dropped_ = 0;
};

} // namespace kv
