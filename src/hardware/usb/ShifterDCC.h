#pragma once
// TShifterDCC: the output thread of the DCC lights. It runs the DCC computation pass, switches
// the decoder of every light whose state changed (in the order found), and repeats every 200 ms.
//
// How a light is switched depends on its decoder kind (DCCTyp):
//   0 accessory decoder: on = output 0 of the pair activated, off = output 1 (a pulse each);
//   1 loco decoder: the headlight function F0 follows the light (loco standing, 128 steps);
//   2 NMRA light output: output 0 of the pair held active while the light is on.

#include "engine/ShiftBuffers.h"
#include "engine/OutputThread.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace kv {

class TUSBGenerator;

inline constexpr int kDccPassPauseMs = 200;

class TShifterDCC : public QObject, public IOutputThread {
    Q_OBJECT
public:
    using TWait = std::function<bool(std::chrono::milliseconds)>;

    // Clears RunBufferDCC and the change queue; Start runs the thread.
    explicit TShifterDCC(TShiftMode aMode, int aIstLichter = 0);
    ~TShifterDCC() override;

    void Start();
    void RequestStop();
    void Stop();
    bool Running() const { return thread_.Running(); }

    TLichtSystem OutputSystem() const override { return lsDCC; }
    // Stops a running thread, clears the buffer and queue as a new object would and starts in aMode.
    void StartOutput(TShiftMode aMode) override;
    void StopOutput() override { Stop(); }
    void WakeOutput() override { thread_.Wake(); }
    TOutputState OutputState() const override { return {lsDCC, Running(), ShiftMode_, passes_}; }

    void SetDauerlicht();
    void ClearDauerlicht();

    // Takes every queued change and switches its decoder through the generator in use (when
    // open). Called by the thread after each pass that queued something.
    void SendQueued();
    // The same for every change in the queue, also once the thread is asked to end.
    void SendAllQueued();
    static void Switch(TUSBGenerator& aGenerator, const TDCCChange& aChange);

    void SetTestWait(TWait aWait) { testWait_ = std::move(aWait); }
    TShiftMode ShiftMode() const { return ShiftMode_; }

signals:
    void TestProgress();
    void TestFinished();

private:
    void Execute(OwnedThread& self);
    void RunTest(OwnedThread& self);

    static void ClearBuffers();

    Relaxed<TShiftMode> ShiftMode_;
    Relaxed<std::uint64_t> passes_{0};
    Relaxed<int> ShiftLichter_;
    Relaxed<bool> Dauerlicht_{false};
    Relaxed<std::uint32_t> DauerlichtNr_{0};
    TWait testWait_;
    OwnedThread thread_;
};

} // namespace kv
