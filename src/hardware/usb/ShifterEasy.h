#pragma once
// TShifterEasy: the output thread of the Devo RGB interface. It runs the Devo computation pass
// over and over and sends the blocks of 20 LEDs that changed, then one take-over command so all
// changed blocks light up together. A pass that sent nothing is followed by a short sleep, so an
// unchanging layout costs almost no processor time.

#include "engine/OutputThread.h"
#include "hardware/usb/EasyCommands.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>

namespace kv {

class TUSBEasy;

// Pause after a pass that sent nothing (at least 1 ms; measured in bench_devo_idle).
inline constexpr int kEasyIdlePauseMs = 10;
// Pause per pass while the Devo runs its stored program on its own.
inline constexpr int kEasyStandalonePauseMs = 1000;

class TShifterEasy : public QObject, public IOutputThread {
    Q_OBJECT
public:
    // Waits the given time unless the thread is asked to end; false when it was.
    using TWait = std::function<bool(std::chrono::milliseconds)>;

    // Create (smStandard), CreateTest (smTest) and CreateLeer (smLeer): clear the Devo buffers
    // and keep aIstLichter (the number of lights) as the first ShiftLichter. Start runs it.
    explicit TShifterEasy(TShiftMode aMode, int aIstLichter = 0);
    ~TShifterEasy() override; // asks the thread to end and joins it

    void Start();
    void RequestStop();
    // Asks the thread to end, wakes it and waits for it.
    void Stop();
    bool Running() const { return thread_.Running(); }

    TLichtSystem OutputSystem() const override { return lsEasy; }
    // Stops a running thread, clears the buffers as a new object would and starts in aMode.
    void StartOutput(TShiftMode aMode) override;
    void StopOutput() override { Stop(); }
    void WakeOutput() override { thread_.Wake(); }
    TOutputState OutputState() const override { return {lsEasy, Running(), ShiftMode_, Passes()}; }

    void SetDauerlicht();
    void ClearDauerlicht();

    // Sends the blocks the last pass marked as changed through the Devo driver in use; true
    // when the device acknowledged at least one command. Called by the thread after each pass.
    bool SendChangedBlocks();

    // Tests replace the waits of the test mode so it runs without real pauses.
    void SetTestWait(TWait aWait) { testWait_ = std::move(aWait); }

    TShiftMode ShiftMode() const { return ShiftMode_; }
    int ShiftLichter() const { return ShiftLichter_; }
    std::uint64_t Passes() const { return passes_.load(std::memory_order_relaxed); }

signals:
    // One step of the options dialog's progress bar, and the end of the test (queued).
    void TestProgress();
    void TestFinished();

private:
    void Execute(OwnedThread& self);
    void RunTest(OwnedThread& self);
    void Reset();

    void ClearBuffers();

    Relaxed<TShiftMode> ShiftMode_;
    Relaxed<int> ShiftLichter_;
    Relaxed<bool> Dauerlicht_{false};
    Relaxed<std::uint32_t> DauerlichtNr_{0};
    TLEDBuffer LEDBuffer{};
    TWait testWait_;
    std::atomic<std::uint64_t> passes_{0};
    OwnedThread thread_;
};

} // namespace kv
