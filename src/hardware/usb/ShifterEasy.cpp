/*
 * Drives the Devo RGB output on an owned thread. Each standard pass recomputes the light buffers.
 * Each block marked changed is packed into LEDBuffer and sent with SetLeds, plus, when flagged,
 * one single-LED command; a single SetShift then follows all blocks. In standalone mode the thread
 * only pauses for kEasyStandalonePauseMs per pass. Whatever the mode, the device buffer is reset
 * when the run ends.
 */
#include "hardware/usb/ShifterEasy.h"

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "hardware/usb/USBEasy.h"
#include "settings/ProgramSettings.h"

namespace kv {

TShifterEasy::TShifterEasy(TShiftMode aMode, int aIstLichter) : ShiftMode_(aMode), ShiftLichter_(aIstLichter)
{
    ClearBuffers();
}

void TShifterEasy::ClearBuffers()
{
    RunBufferEasy.fill(TRGB{});
    RunBufferBlock.fill(false);
    RunBuffer20.fill(false);
}

void TShifterEasy::StartOutput(TShiftMode aMode)
{
    Stop();
    ShiftMode_ = aMode;
    ClearBuffers();
    passes_.store(0, std::memory_order_relaxed);
    Start();
}

TShifterEasy::~TShifterEasy() { Stop(); }

void TShifterEasy::Start()
{
    thread_.Start([this](OwnedThread& self) { Execute(self); }, ThreadPriority::Normal, "kv-devo-out");
}

void TShifterEasy::RequestStop()
{
    thread_.RequestStop();
    thread_.Wake();
}

void TShifterEasy::Stop() { thread_.Stop(); }

void TShifterEasy::SetDauerlicht()
{
    DauerlichtNr_ = 1;
    Dauerlicht_ = true;
}

void TShifterEasy::ClearDauerlicht()
{
    DauerlichtNr_ = 0;
    Dauerlicht_ = false;
}

bool TShifterEasy::SendChangedBlocks()
{
    const std::shared_ptr<TUSBEasy> devo = Devo.Get();
    bool sent = false;
    bool acknowledged = false;
    for (int b = 0; b < kEasyBlockCount; ++b) {
        if (!RunBufferBlock[static_cast<std::size_t>(b)])
            continue;
        // Index 0 stays zero. LED k of the block fills bytes 3k+1 to 3k+3; for example, k=0 fills
        // bytes 1 to 3, and k=19 fills bytes 58 to 60.
        LEDBuffer.fill(0);
        for (int k = 0; k < kEasyLedsPerBlock; ++k) {
            const std::size_t led = static_cast<std::size_t>(k);
            const TRGB& c = RunBufferEasy[static_cast<std::size_t>(b) * kEasyLedsPerBlock + led];
            LEDBuffer[3 * led + 1] = c.R;
            LEDBuffer[3 * led + 2] = c.G;
            LEDBuffer[3 * led + 3] = c.B;
        }
        // Marks that a take-over is needed, whether or not a device is present.
        sent = true;
        if (!devo)
            continue;
        // With |= a single acknowledgement is enough for true, and every command is still sent.
        acknowledged |= devo->SetLeds(sNoShift, b, LEDBuffer);
        // For a block flagged in RunBuffer20, the last LED's colour (bytes 58 to 60) is sent again
        // as a single LED at index b*20+20. For block 1 that index is 40.
        if (RunBuffer20[static_cast<std::size_t>(b)])
            acknowledged |= devo->SetSingleRGB(b * kEasyLedsPerBlock + kEasyLedsPerBlock, LEDBuffer[58], LEDBuffer[59],
                                               LEDBuffer[60]);
    }
    // SetShift goes out once after all blocks, so the changed blocks light up together.
    if (sent && devo)
        acknowledged |= devo->SetShift();
    return acknowledged;
}

void TShifterEasy::Execute(OwnedThread& self)
{
    if (ShiftMode_ == smTest) {
        RunTest(self);
    } else if (ShiftMode_ == smStandard) {
        // The pass result becomes ShiftLichter_, and a result of 0 skips sending.
        ShiftLichter_ = ZeitgeberCalculateShiftBuffer(lsEasy);
        passes_.fetch_add(1, std::memory_order_relaxed);
        while (!self.StopRequested()) {
            bool acknowledged = false;
            if (pmHardware.KVEasyAutark) {
                self.SleepFor(std::chrono::milliseconds(kEasyStandalonePauseMs));
                // This keeps the idle sleep from being added on top of the standalone pause.
                acknowledged = true; // the pause has been taken
            } else if (ShiftLichter_ > 0) {
                acknowledged = SendChangedBlocks();
            }
            // Checked after sending, so a stop that arrives during a long send skips the
            // recomputation.
            if (self.StopRequested())
                break;
            ShiftLichter_ = ZeitgeberCalculateShiftBuffer(lsEasy);
            passes_.fetch_add(1, std::memory_order_relaxed);
            // Nothing went out (no change, no device, or no answer): do not spin.
            if (!acknowledged)
                self.SleepFor(std::chrono::milliseconds(kEasyIdlePauseMs));
        }
    }
    Reset();
}

void TShifterEasy::RunTest(OwnedThread& self)
{
    const TWait wait = testWait_ ? testWait_ : TWait([&self](std::chrono::milliseconds ms) {
        return self.SleepFor(ms) != Sleeper::Result::Stopped;
    });
    using std::chrono::milliseconds;
    emit TestProgress();
    // Ten rounds of two 150 ms waits, then 500 ms and 1000 ms. A stop in any wait ends the test
    // without TestFinished.
    for (int i = 0; i < 10; ++i)
        if (!wait(milliseconds(150)) || !wait(milliseconds(150)))
            return;
    if (!wait(milliseconds(500)) || !wait(milliseconds(1000)))
        return;
    emit TestProgress();
    if (!wait(milliseconds(200)))
        return;
    emit TestFinished();
}

void TShifterEasy::Reset()
{
    try {
        // The driver is fetched at the end of the run. When none is set, nothing is sent.
        if (auto devo = Devo.Get())
            devo->ResetBuffer();
    } catch (...) {
        // the device may be gone; the output ends anyway
    }
}

} // namespace kv
