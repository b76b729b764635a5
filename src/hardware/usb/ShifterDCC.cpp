/*
 * Drives the DCC light output on an owned thread. A computation pass fills the change queue, and
 * each queued change is popped and sent to the current generator as an accessory, loco or
 * light-output command, with kDccPassPauseMs between passes. On a stop request, one final pass
 * runs and the whole queue is drained. Test mode emits progress signals across timed waits
 * instead, and the empty mode returns at once.
 */
#include "hardware/usb/ShifterDCC.h"

#include "engine/ShiftComputation.h"
#include "hardware/usb/USBGenerator.h"

namespace kv {

TShifterDCC::TShifterDCC(TShiftMode aMode, int aIstLichter) : ShiftMode_(aMode), ShiftLichter_(aIstLichter)
{
    ClearBuffers();
}

void TShifterDCC::ClearBuffers()
{
    RunBufferDCC.fill(false);
    // The buffers cleared here are shared by every instance, not held per object.
    RunBufferQueue.Clear();
}

void TShifterDCC::StartOutput(TShiftMode aMode)
{
    // The thread is stopped before the clear, so the old run cannot refill the buffers between the
    // clear and the start.
    Stop();
    ShiftMode_ = aMode;
    ClearBuffers();
    passes_ = 0;
    Start();
}

TShifterDCC::~TShifterDCC() { Stop(); }

void TShifterDCC::Start()
{
    thread_.Start([this](OwnedThread& self) { Execute(self); }, ThreadPriority::Normal, "kv-dcc-out");
}

void TShifterDCC::RequestStop()
{
    thread_.RequestStop();
    thread_.Wake();
}

void TShifterDCC::Stop() { thread_.Stop(); }

void TShifterDCC::SetDauerlicht()
{
    DauerlichtNr_ = 1;
    Dauerlicht_ = true;
}

void TShifterDCC::ClearDauerlicht()
{
    DauerlichtNr_ = 0;
    Dauerlicht_ = false;
}

void TShifterDCC::Switch(TUSBGenerator& aGenerator, const TDCCChange& aChange)
{
    const int addr = static_cast<int>(aChange.Addr);
    switch (aChange.DCCTyp) {
    case 0: aGenerator.SetSwitch(addr, aChange.On ? sRelaisEin : sRelaisAus); break;
    case 1: aGenerator.SetLoco(addr, 0, aChange.On); break;
    case 2: aGenerator.SetLightOutput(addr, aChange.On); break;
    default: break; // an unknown decoder kind is taken from the queue and ignored
    }
}

void TShifterDCC::SendQueued()
{
    TDCCChange change;
    // The stop check between changes lets a long queue be left for the final drain in Execute.
    while (!thread_.StopRequested() && RunBufferQueue.Pop(change)) {
        // The generator is fetched for each change, so a swap or close during the queue takes
        // effect at once. A change popped while no generator is open is dropped, not requeued.
        const std::shared_ptr<TUSBGenerator> generator = Generator.Get();
        if (generator && generator->IsOpen())
            Switch(*generator, change);
    }
}

void TShifterDCC::SendAllQueued()
{
    TDCCChange change;
    while (RunBufferQueue.Pop(change)) {
        const std::shared_ptr<TUSBGenerator> generator = Generator.Get();
        if (generator && generator->IsOpen())
            Switch(*generator, change);
    }
}

void TShifterDCC::Execute(OwnedThread& self)
{
    if (ShiftMode_ == smTest) {
        RunTest(self);
        return;
    }
    if (ShiftMode_ == smLeer)
        return;
    ZeitgeberCalculateShiftBuffer(lsDCC);
    passes_ = passes_ + 1;
    while (!self.StopRequested()) {
        if (ShiftEnabledDCC)
            SendQueued();
        // A stop request ends the sleep early and skips the next regular pass.
        if (self.SleepFor(std::chrono::milliseconds(kDccPassPauseMs)) == Sleeper::Result::Stopped)
            break;
        ZeitgeberCalculateShiftBuffer(lsDCC);
        passes_ = passes_ + 1;
    }
    // The run stops after its lights were switched off: one last pass queues their switch-off
    // and the whole queue goes out, so no decoder is left on.
    ZeitgeberCalculateShiftBuffer(lsDCC);
    passes_ = passes_ + 1;
    if (ShiftEnabledDCC)
        SendAllQueued();
}

void TShifterDCC::RunTest(OwnedThread& self)
{
    // A wait returns false once a stop is requested. Tests can supply their own wait through
    // SetTestWait.
    const TWait wait = testWait_ ? testWait_ : TWait([&self](std::chrono::milliseconds ms) {
        return self.SleepFor(ms) != Sleeper::Result::Stopped;
    });
    using std::chrono::milliseconds;
    emit TestProgress();
    // Any wait that reports a stop ends the test without TestFinished.
    if (!wait(milliseconds(3000)) || !wait(milliseconds(500)) || !wait(milliseconds(1000)))
        return;
    emit TestProgress();
    if (!wait(milliseconds(200)))
        return;
    emit TestFinished();
}

} // namespace kv
