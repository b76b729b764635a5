#pragma once
// A simulated USB HID device: it takes the output reports the drivers write, records every one
// of them for tests to inspect, and answers with input reports through the sinks attached by
// whoever opened it (the in-process backend or the bridge server).
//
// How it answers can be set per device: at once, slowly (after a delay), never (mute), or late
// (each answer is held back until the next report arrives, so it comes during the next command).

#include "hardware/usb/HidBackend.h"
#include "platform/OwnedThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace kv::sim {

enum class AnswerMode { Immediate, Slow, Mute, Late };

class SimHidDevice {
public:
    // Receives one input report: report ID and payload.
    using Sink = std::function<void(std::uint8_t reportId, const std::vector<std::uint8_t>& payload)>;

    explicit SimHidDevice(HidDeviceInfo info);
    virtual ~SimHidDevice();
    SimHidDevice(const SimHidDevice&) = delete;
    SimHidDevice& operator=(const SimHidDevice&) = delete;

    const HidDeviceInfo& Info() const { return info_; }

    // ---- Host side ----
    // One output report as written (report ID first). Recorded, then interpreted.
    void ReceiveOutputReport(const std::uint8_t* data, std::size_t size);
    // The host opened the device; some devices greet with a status report.
    virtual void OnOpened() {}
    int AddSink(Sink sink);
    // The host closed what it opened (or its link to the device went): the sink goes.
    void RemoveSink(int id);

    // ---- Test side ----
    void SetAnswerMode(AnswerMode mode, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    AnswerMode GetAnswerMode() const;
    // A faulty device: its answers and reports are cut to `bytes` (0: padded to the full 64).
    void SetAnswerSize(std::size_t bytes);
    // When false, the host cannot open the device (it is present but busy).
    void SetOpenable(bool openable);
    bool Openable() const;
    bool Present() const;
    void SetPresent(bool present);

    std::vector<std::vector<std::uint8_t>> Received() const;
    std::size_t ReceivedCount() const;
    void ClearReceived();
    // Waits (real time) until at least `count` reports were received; false on time-out.
    bool WaitForReports(std::size_t count, std::chrono::milliseconds timeout) const;
    // A device that runs for hours (the demonstration) keeps only the latest `limit` records of
    // what it received (0, the default: every one).
    void SetRecordLimit(std::size_t limit);
    // Answers sent so far (after the mode's delay), for tests.
    std::size_t AnswersSent() const;
    // One entry per close by the host, in order: how many reports had been received by then, so a
    // test sees which reports came before the device was closed.
    std::vector<std::size_t> ClosedAfter() const;

protected:
    // Drops the oldest entries of a record beyond the record limit (in batches, so that dropping
    // stays cheap); with the state lock held.
    template <class Records>
    void Trim(Records& records) const
    {
        if (recordLimit_ != 0 && records.size() > 2 * recordLimit_)
            records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(recordLimit_));
    }

    // Interprets one report (report ID at index 0); runs with the device's state lock held.
    virtual void HandleReport(const std::uint8_t* data, std::size_t size) = 0;
    // An answer to the report being handled: follows the answer mode. `payload` is padded to 64.
    void Answer(std::vector<std::uint8_t> payload);
    // A report the device sends on its own (status) while handling a report: at once unless mute.
    void Emit(std::vector<std::uint8_t> payload);
    // The same outside HandleReport (takes the state lock itself).
    void EmitNow(std::vector<std::uint8_t> payload);

    // Guards the subclass's state as well; HandleReport runs under it.
    mutable std::mutex stateMutex_;

private:
    void SendNow(const std::vector<std::uint8_t>& payload);
    void Shape(std::vector<std::uint8_t>& payload) const; // pads or cuts to the answer size
    void DelayLoop(OwnedThread& self);

    const HidDeviceInfo info_;
    AnswerMode mode_ = AnswerMode::Immediate;
    std::chrono::milliseconds delay_{0};
    std::size_t answerSize_ = 0;
    std::size_t recordLimit_ = 0;
    bool openable_ = true;
    bool present_ = true;
    std::vector<std::vector<std::uint8_t>> received_;
    mutable std::condition_variable receivedCv_;
    std::vector<std::vector<std::uint8_t>> held_;   // Late mode: answers waiting for the next report
    std::vector<std::vector<std::uint8_t>> toSend_; // collected under the state lock, sent after it
    std::size_t answersSent_ = 0;
    std::vector<std::size_t> closedAfter_;

    mutable std::mutex sinkMutex_;
    std::map<int, Sink> sinks_;
    int nextSink_ = 1;

    std::mutex delayMutex_;
    std::condition_variable delayCv_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<std::uint8_t>>> delayed_;
    bool stopDelay_ = false;
    OwnedThread delayThread_;
};

} // namespace kv::sim
