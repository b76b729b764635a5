#pragma once
// A simulated networked light controller on a loopback address.
//
// It binds the controller port, the discovery port and the configuration port on its own
// address (and, for broadcasts, the broadcast address on the discovery port), and answers as a
// controller does: it decodes shift frames into outputs 1..8N, acknowledges commands, answers
// discovery, ping, status and configuration requests, takes programming messages, and sends
// input reports to the PC that asked for inputs last. It records every datagram it receives.
// It runs on its own thread with plain sockets, so the program under test can wait for it in
// any way it likes.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kv::sim {

struct ZelnetSimConfig {
    std::string Address = "127.0.0.2";                // the controller's own (loopback) address
    std::uint16_t Port = 11081;                       // controller port: patterns, DMX, inputs, status
    std::uint16_t DiscoveryPort = 11080;              // discovery, ping, programming
    std::uint16_t ConfigPort = 11081;                 // configuration read
    std::string BroadcastAddress = "127.255.255.255"; // also heard on the discovery port; empty: none
    std::array<std::uint8_t, 4> Mask{255, 0, 0, 0};
    std::array<std::uint8_t, 6> Mac{0x02, 0x81, 0x7E, 0x00, 0x00, 0x02};
    std::uint8_t Typ = 1;             // controller type in the status reply
    bool Acknowledge = true;          // acknowledge commands
    int Guard = -1, GuardEnd = -1;    // guards the programming messages must carry (-1: any)
    std::size_t MaxRecords = 100'000; // oldest records are dropped beyond this
};

using SimClock = std::chrono::steady_clock;

struct ZelnetSimRecord {
    SimClock::time_point At;
    std::uint32_t SenderIP = 0; // host byte order
    std::uint16_t SenderPort = 0;
    std::uint16_t LocalPort = 0;
    bool Broadcast = false; // arrived on the broadcast address
    std::vector<std::uint8_t> Data;
};

struct ZelnetShiftFrame {
    SimClock::time_point At;
    std::vector<std::uint8_t> Data;
};

// Everything the controller has seen and shows, as one snapshot.
struct ZelnetSimState {
    std::vector<bool> Outputs{false};                   // by output number 1..8N; index 0 unused
    std::deque<ZelnetShiftFrame> ShiftFrames;           // every cmdLANShift frame, in order
    int ClearFrames = 0;                                // cmdLANClear received
    std::deque<ZelnetSimRecord> Records;                // every datagram received
    std::array<std::uint8_t, 513> Dmx{};                // DMX channels 1..512
    std::vector<std::vector<std::uint8_t>> Programming; // accepted programming messages
    int FactoryResets = 0;
    int RefusedProgramming = 0;                                          // programming or reset with wrong guards
    std::optional<std::pair<std::uint32_t, std::uint16_t>> LinkedSender; // who asked for inputs
    int InputRequests = 0;
    std::uint8_t Inputs = 0;
    std::uint64_t Received = 0; // datagrams received in all
};

class ZelnetControllerSim {
public:
    explicit ZelnetControllerSim(ZelnetSimConfig aConfig = {});
    ~ZelnetControllerSim();
    ZelnetControllerSim(const ZelnetControllerSim&) = delete;
    ZelnetControllerSim& operator=(const ZelnetControllerSim&) = delete;

    // Binds the ports and starts answering. False, with the reason, when a port cannot be bound.
    bool Start(std::string* aError = nullptr);
    void Stop();
    bool Running() const { return thread_.joinable(); }
    const ZelnetSimConfig& Config() const { return config_; }

    // A copy of the whole state.
    ZelnetSimState State() const;
    // Waits until aCondition holds for the state (checked on every change) or aTimeout passes.
    bool WaitUntil(const std::function<bool(const ZelnetSimState&)>& aCondition,
                   std::chrono::milliseconds aTimeout) const;
    // Reads the state under the lock without copying it.
    void Inspect(const std::function<void(const ZelnetSimState&)>& aReader) const;
    void ClearRecords();

    // Sets the eight inputs and reports them to the linked sender (false when none is linked).
    bool SetInputs(std::uint8_t aBits);
    // Sends raw bytes from the controller port to aIP:aPort (tests of odd replies).
    bool SendRaw(const std::string& aIP, std::uint16_t aPort, std::span<const std::uint8_t> aData);

    // Called on the simulator thread for every shift frame, after the outputs are updated.
    void SetShiftObserver(std::function<void(const ZelnetShiftFrame&)> aObserver);

private:
    struct Socket {
        int Fd = -1;
        std::uint16_t Port = 0;
        bool Broadcast = false;
        int ReplyFd = -1; // the socket on our own address that answers for this one
    };

    void Run();
    void Handle(const Socket& s, std::uint32_t ip, std::uint16_t port, std::vector<std::uint8_t> data);
    void Reply(int fd, std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data);
    void CloseAll();

    ZelnetSimConfig config_;
    std::vector<Socket> sockets_;
    int mainFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    ZelnetSimState state_;
    std::function<void(const ZelnetShiftFrame&)> observer_;
};

} // namespace kv::sim
