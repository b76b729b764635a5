#pragma once
// TShifter: the output thread of the shift bus.
//
// It computes the shift-bus pass (ZeitgeberCalculateShiftBuffer(lsVIZ)) about once a
// millisecond and, whenever an output changed, sends the whole pattern as one datagram to the
// networked light controller, which shifts it out to the light modules. It also plays the
// wiring test patterns for the interface options dialog. When it ends it sends the end frame
// (all outputs off).
//
// The owner starts it with Create, CreateTest or CreateLeer and ends it with Stop (also the
// destructor); the thread never frees itself.

#include "engine/OutputThread.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ShiftFrame.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"
#include "platform/SinglePass.h"

#include <QObject>

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>

namespace kv {

class TShifter : public QObject, public IOutputThread {
    Q_OBJECT
public:
    TShifter(TControllerSocket& aSocket, TqbSinglePass& aGate, QObject* aParent = nullptr);
    ~TShifter() override;

    // Normal output (smStandard), the wiring test (smTest) or the empty run (smLeer: only the
    // end frame). A thread still running is stopped first.
    void Create();
    void CreateTest();
    void CreateLeer();

    // Asks the thread to end and waits for it; it sends the end frame on its way out.
    void Stop();
    bool Running() const { return thread_.Running(); }

    TLichtSystem OutputSystem() const override { return lsVIZ; }
    void StartOutput(TShiftMode aMode) override { Start(aMode); }
    void StopOutput() override { Stop(); }
    void WakeOutput() override { thread_.Wake(); }
    TOutputState OutputState() const override { return {lsVIZ, Running(), ShiftMode_, passes_}; }

    // Permanent light: every output on, sent at once; cleared, the next change sends the real
    // pattern. Any thread.
    void SetDauerlicht();
    void ClearDauerlicht();

    TShiftMode ShiftMode() const { return ShiftMode_; }
    int ShiftLichter() const { return ShiftLichter_; }
    bool Dauerlicht() const { return Dauerlicht_; }
    std::uint32_t DauerlichtNr() const { return DauerlichtNr_; }

    // Pauses of the wiring test; set before CreateTest.
    TWiringTestTiming TestTiming;

    // Datagrams sent so far (patterns and end frames), and computation passes done.
    std::uint64_t FramesSent() const { return framesSent_; }
    std::uint64_t Passes() const { return passes_; }
    // Processor time the thread has used (while it runs, and its total after it ended).
    std::chrono::nanoseconds ThreadCpuTime() const;

signals:
    // Wiring test: one step of the progress bar, and the end of the test (emitted on the
    // thread; receivers in the main thread get them queued).
    void TestProgress();
    void TestFinished();

private:
    void Start(TShiftMode aMode);
    void Execute(OwnedThread& self);
    void RunStandard(OwnedThread& self);
    void RunTest(OwnedThread& self);
    void SendUnderGate(const std::uint8_t* aData, std::size_t aLen);

    TControllerSocket& socket_;
    TqbSinglePass& gate_;
    Relaxed<TShiftMode> ShiftMode_{smStandard};
    Relaxed<int> ShiftLichter_{0};
    Relaxed<bool> Dauerlicht_{false};
    Relaxed<std::uint32_t> DauerlichtNr_{0};
    std::atomic<bool> forceSend_{false};
    Relaxed<std::uint64_t> framesSent_{0};
    Relaxed<std::uint64_t> passes_{0};
    std::array<std::uint8_t, kUDPSendBufferSize> UDPSendBuffer{};

    std::atomic<bool> cpuClockValid_{false};
    clockid_t cpuClock_{};
    Relaxed<std::int64_t> finalCpuNs_{0};

    OwnedThread thread_;
};

} // namespace kv
