#pragma once
// A simulated DMX4ALL interface on a pseudo-terminal.
//
// It opens the master side of a pseudo-terminal and gives the slave's path to the program under
// test, which opens it as its serial port. It answers the presence question "C?" with "G",
// decodes frames (255, start channel - 1 as low and high byte, count, then count values) into
// its 512 channels and acknowledges each frame with "G". It can be told to answer only while
// the line runs at one baud rate (it reads the slave's speed from the master side), so a
// program that tries a second speed can be tested. It reads on its own thread; everything it
// has seen is one state that tests read or wait on.

#include "sim/pty/PtyDevice.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kv::sim {

struct Dmx4allSimConfig {
    int OnlyBaud = 0;                // answer and decode only at this speed (0: at any speed)
    bool AnswerPresence = true;      // answer "C?" with "G"
    bool Acknowledge = true;         // acknowledge frames with "G"
    long long AckLimit = -1;         // acknowledge only the first n frames (-1: all)
    std::size_t MaxFrames = 100'000; // oldest recorded frames are dropped beyond this
};

using Dmx4allClock = std::chrono::steady_clock;

struct Dmx4allSimFrame {
    Dmx4allClock::time_point At;
    int First = 1; // channel of the first value
    std::vector<std::uint8_t> Values;
    int Baud = 0;
    // The value this frame carried for aKanal, or -1 when the channel was not in it.
    int Value(int aKanal) const
    {
        const int i = aKanal - First;
        return i >= 0 && i < static_cast<int>(Values.size()) ? Values[static_cast<std::size_t>(i)] : -1;
    }
};

struct Dmx4allSimState {
    std::array<std::uint8_t, 513> Channels{}; // DMX channels 1..512; index 0 unused
    std::deque<Dmx4allSimFrame> Frames;       // the frames received, in order
    std::uint64_t FrameCount = 0;             // frames received in all
    std::uint64_t Acks = 0;                   // frames acknowledged
    std::vector<int> PresenceBauds;           // the line's speed at each "C?"
    int PresenceAnswers = 0;
    std::uint64_t IgnoredBytes = 0; // bytes outside a command, or sent at a speed it does not answer
};

class Dmx4allSim {
public:
    explicit Dmx4allSim(Dmx4allSimConfig aConfig = {});
    ~Dmx4allSim();
    Dmx4allSim(const Dmx4allSim&) = delete;
    Dmx4allSim& operator=(const Dmx4allSim&) = delete;

    // Opens the pseudo-terminal and starts reading. False, with the reason, when it cannot.
    bool Start(std::string* aError = nullptr);
    void Stop();
    bool Running() const { return device_.Running(); }
    // The device path the program opens ("" before Start).
    const std::string& SlavePath() const { return device_.SlavePath(); }
    const Dmx4allSimConfig& Config() const { return config_; }

    Dmx4allSimState State() const;
    int Channel(int aKanal) const;
    std::uint64_t FrameCount() const;
    // Waits until aCondition holds for the state (checked on every change) or aTimeout passes.
    bool WaitUntil(const std::function<bool(const Dmx4allSimState&)>& aCondition,
                   std::chrono::milliseconds aTimeout) const;
    void Inspect(const std::function<void(const Dmx4allSimState&)>& aReader) const;
    void ClearFrames();
    // Sends raw bytes to the program (tests of odd answers).
    bool SendRaw(std::span<const std::uint8_t> aData);

private:
    enum class Parse { Idle, AfterC, Header, Values };

    void Take(std::span<const std::uint8_t> aData, int aBaud);
    void Begin(std::uint8_t aByte); // a byte outside a command; called with the lock held
    void Answer();

    Dmx4allSimConfig config_;
    PtyDevice device_;

    // Parser state: only the reading thread touches it.
    Parse parse_ = Parse::Idle;
    std::array<std::uint8_t, 3> header_{};
    std::size_t headerFill_ = 0;
    std::vector<std::uint8_t> values_;
    std::size_t valuesWanted_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Dmx4allSimState state_;
};

} // namespace kv::sim
