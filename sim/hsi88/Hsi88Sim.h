#pragma once
// A simulated HSI-88 push-button interface on a pseudo-terminal. It answers the terminal-mode
// toggle "t" CR with "t", the new mode ('1' on, '0' off), CR, and the module setup "s", left,
// middle, right, CR with "s", the module count, CR. Tests and korvell-sim make it report inputs
// ("i", N, N times module, inputs 9..16, inputs 1..8, CR) or send any bytes at all.

#include "sim/pty/PtyDevice.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kv::sim {

struct Hsi88SimConfig {
    bool StartInTerminalMode = true; // the first "t" switches terminal mode off
    bool Answer = true;              // false: the device stays silent
};

struct Hsi88SimModule {
    std::uint8_t Modul = 1;
    std::uint8_t High = 0; // inputs 9..16, bit 0 = input 9
    std::uint8_t Low = 0;  // inputs 1..8, bit 0 = input 1
};

struct Hsi88SimState {
    std::vector<std::string> Commands; // "t", "s4,0,0", in order
    bool TerminalMode = true;
    std::array<int, 3> Modules{};     // the last setup: modules on the left, middle, right line
    std::vector<int> Bauds;           // the line's speed at each command
    std::uint64_t IgnoredBytes = 0;
};

class Hsi88Sim {
public:
    explicit Hsi88Sim(Hsi88SimConfig aConfig = {});
    ~Hsi88Sim();
    Hsi88Sim(const Hsi88Sim&) = delete;
    Hsi88Sim& operator=(const Hsi88Sim&) = delete;

    bool Start(std::string* aError = nullptr);
    void Stop();
    const std::string& SlavePath() const { return device_.SlavePath(); }

    // Reports the inputs of these modules as one "i" message.
    bool Report(const std::vector<Hsi88SimModule>& aModules);
    bool SendRaw(const std::vector<std::uint8_t>& aBytes);

    Hsi88SimState State() const;
    bool WaitUntil(const std::function<bool(const Hsi88SimState&)>& aCondition,
                   std::chrono::milliseconds aTimeout) const;

private:
    void Take(std::span<const std::uint8_t> aData, int aBaud);
    void Command(const std::vector<std::uint8_t>& aCommand, int aBaud);

    Hsi88SimConfig config_;
    PtyDevice device_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Hsi88SimState state_;
    std::vector<std::uint8_t> pending_; // the command being received
};

} // namespace kv::sim
