/*
 * Reassembles HSI-88 commands from the bytes the PtyDevice hands to Take on its reading thread,
 * and answers them. Take collects one command in pending_, which only that thread touches. Command
 * records the command in state_ under mutex_, wakes WaitUntil, and writes the reply after
 * releasing the lock. Report and SendRaw write to the program from the caller's thread.
 */
#include "sim/hsi88/Hsi88Sim.h"

namespace kv::sim {
namespace {

constexpr std::uint8_t kCr = '\r';

} // namespace

Hsi88Sim::Hsi88Sim(Hsi88SimConfig aConfig)
    : config_(aConfig), device_([this](std::span<const std::uint8_t> d, int baud) { Take(d, baud); })
{}

Hsi88Sim::~Hsi88Sim() { Stop(); }

bool Hsi88Sim::Start(std::string* aError)
{
    {
        std::lock_guard lock(mutex_);
        state_ = {};
        // With the default config the first "t" switches terminal mode off and is answered "t",
        // '0', CR.
        state_.TerminalMode = config_.StartInTerminalMode;
        pending_.clear();
    }
    return device_.Start(aError);
}

void Hsi88Sim::Stop() { device_.Stop(); }

bool Hsi88Sim::Report(const std::vector<Hsi88SimModule>& aModules)
{
    // Example: one module 1 with only input 1 set sends 'i', 1, 1, 0, 1, CR.
    std::vector<std::uint8_t> bytes{'i', static_cast<std::uint8_t>(aModules.size())};
    for (const Hsi88SimModule& m : aModules)
        bytes.insert(bytes.end(), {m.Modul, m.High, m.Low});
    bytes.push_back(kCr);
    return SendRaw(bytes);
}

bool Hsi88Sim::SendRaw(const std::vector<std::uint8_t>& aBytes) { return device_.Write(aBytes); }

Hsi88SimState Hsi88Sim::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

bool Hsi88Sim::WaitUntil(const std::function<bool(const Hsi88SimState&)>& aCondition,
                         std::chrono::milliseconds aTimeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, aTimeout, [&] { return aCondition(state_); });
}

void Hsi88Sim::Take(std::span<const std::uint8_t> aData, int aBaud)
{
    for (std::uint8_t b : aData) {
        // Only 't' or 's' can open a command; any other byte between commands is counted and
        // dropped.
        if (pending_.empty() && b != 't' && b != 's') {
            std::lock_guard lock(mutex_);
            ++state_.IgnoredBytes;
            continue;
        }
        pending_.push_back(b);
        // The first byte alone decides the length, so the three data bytes of "s" may hold any
        // value, CR included.
        const std::size_t length = pending_.front() == 't' ? 2 : 5; // the letter, its bytes, CR
        if (pending_.size() < length)
            continue;
        // A moved-from vector has unspecified contents, so pending_ is cleared to start the next
        // command empty.
        const std::vector<std::uint8_t> command = std::move(pending_);
        pending_.clear();
        // A command of full length that does not end in CR is dropped whole, and the next byte
        // starts afresh.
        if (command.back() != kCr) {
            std::lock_guard lock(mutex_);
            state_.IgnoredBytes += command.size();
            continue;
        }
        Command(command, aBaud);
    }
}

void Hsi88Sim::Command(const std::vector<std::uint8_t>& aCommand, int aBaud)
{
    std::vector<std::uint8_t> answer;
    {
        std::lock_guard lock(mutex_);
        state_.Bauds.push_back(aBaud);
        if (aCommand.front() == 't') {
            state_.TerminalMode = !state_.TerminalMode;
            answer = {'t', static_cast<std::uint8_t>(state_.TerminalMode ? '1' : '0'), kCr};
            state_.Commands.emplace_back("t");
        } else {
            int count = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                state_.Modules[i] = aCommand[i + 1];
                // Example: "s", 4, 0, 0, CR stores modules 4, 0, 0 and answers "s", 4, CR.
                count += aCommand[i + 1];
            }
            answer = {'s', static_cast<std::uint8_t>(count), kCr};
            state_.Commands.push_back("s" + std::to_string(aCommand[1]) + "," + std::to_string(aCommand[2]) + "," +
                                      std::to_string(aCommand[3]));
        }
        changed_.notify_all();
    }
    // The reply is written outside the lock, so readers of the state never wait on the
    // pseudo-terminal write.
    if (config_.Answer)
        device_.Write(answer);
}

} // namespace kv::sim
