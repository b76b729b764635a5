#pragma once
// The DMX4ALL interface on a serial port: the room-light driver that sends the channels
// KMin..KMax in one frame per wake-up and waits briefly for each frame's acknowledgement.
//
// Frame: 255, the start channel - 1 as low and high byte, the count of channels (its low 8
// bits), then the values of KMin..KMax. The interface answers "G" to the presence question
// "C?" and to each frame.
//
// The serial line belongs to the driver thread: the thread opens the port, runs the presence
// test (38400 baud, then 19200), sends the frames and closes the port when it ends. The
// constructor starts that thread and waits for the presence test, so IsEnabled() is decided
// when it returns. Frames flow once SetPorts has given the channel layout. Without an interface
// (the port cannot be opened, or nothing answers) the thread closes the port and ends; the
// channel values are still kept. Stopping (Stop or the destructor) switches DTR off, purges
// and closes the port on the driver thread.

#include "hardware/serial/SerialLine.h"
#include "roomlight/RaumOut.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace kv {

// The waits of the DMX4ALL driver, in milliseconds. The waits for an answer end as soon as it
// arrives; the settle time after switching DTR on is waited in full.
struct TDmx4allTimings {
    int SettleMs = 200;   // after opening the port and switching DTR on
    int PresenceMs = 500; // for the answer to "C?"
    int AckMs = 50;       // for the acknowledgement of a frame
};

// The largest frame: four header bytes and 512 values.
inline constexpr std::size_t kDmx4allFrameMax = 4 + kDmxKanaele;
using TDmx4allFrame = std::array<std::uint8_t, kDmx4allFrameMax>;

// The room light's serial port from the settings: pmRaumComName when it is set (a device path),
// else the pmRaumCom-th serial port of the machine (1-based, in natural order of the names);
// "" when there is no such port.
std::string RaumComPort();

class TRaumDMX4all : public TRaumOut {
public:
    // aPort: the device path of the serial port (see RaumComPort). aLine makes the serial line
    // on the driver thread (default: QSerialPort).
    explicit TRaumDMX4all(std::string aPort, TDmx4allTimings aTimings = {}, SerialLineFactory aLine = {});
    ~TRaumDMX4all() override;

    // The base's layout, then the initial range KMin..KMax; frames begin.
    void SetPorts(int aWeiss, int aRot, int aGruen, int aBlau, int aBlitz, int aBlitzMenge, bool aRGB) override;
    // The base's write; the range widens to take the channel.
    void SetKanal(int aKanal, int aWert) override;

    int KMin() const { return KMin_.load(std::memory_order_relaxed); }
    int KMax() const { return KMax_.load(std::memory_order_relaxed); }
    // The frame for the current values and range; returns its length.
    std::size_t BuildFrame(TDmx4allFrame& aFrame) const;

    const std::string& Port() const { return port_; }
    // The speed the interface answered at (38400 or 19200); 0 while none did.
    int Baud() const { return Baud_.load(std::memory_order_relaxed); }
    // Frames sent, and those the interface acknowledged within the wait.
    std::uint64_t FramesSent() const { return framesSent_.load(std::memory_order_relaxed); }
    std::uint64_t FramesAcknowledged() const { return framesAcked_.load(std::memory_order_relaxed); }

protected:
    void Execute(OwnedThread& aThread) override;

private:
    // Opens the port and runs the presence test at 38400, then 19200 baud. True when the
    // interface answered; the status says what went wrong otherwise.
    bool OpenInterface(OwnedThread& aThread, ISerialLine& aLine);
    // Sends "C?" and waits for the answer; true when its first byte is "G".
    bool Presence(ISerialLine& aLine);
    // Waits the settle time in full (a stop request ends it).
    void Settle(OwnedThread& aThread) const;
    // One frame: clears the acknowledgement, writes, waits for the answer, updates the monitor.
    void SendFrame(ISerialLine& aLine);
    // Takes every chunk that arrives within aWaitMs; RxAck becomes true for a chunk that begins
    // with "G". Ends as soon as RxAck is set.
    void WaitForAck(ISerialLine& aLine, int aWaitMs);
    void Close(ISerialLine& aLine);
    void Widen(int aKanal);
    void ReportReady(bool aPresent);

    const std::string port_;
    const TDmx4allTimings timings_;
    const SerialLineFactory lineFactory_;

    std::atomic<int> KMin_{1};
    std::atomic<int> KMax_{1};
    std::atomic<bool> portsSet_{false}; // SetPorts was called: frames may flow
    std::atomic<int> Baud_{0};
    std::atomic<std::uint64_t> framesSent_{0};
    std::atomic<std::uint64_t> framesAcked_{0};

    // Only the driver thread touches these.
    bool RxAck = false;
    TDmx4allFrame frame_{};
    std::array<std::uint8_t, 1024> rx_{};

    // The presence test's result, handed from the driver thread to the constructor.
    std::mutex readyMutex_;
    std::condition_variable readyCv_;
    bool ready_ = false;
    bool gaveUp_ = false; // the constructor stopped waiting: a late answer counts as absent
};

} // namespace kv
