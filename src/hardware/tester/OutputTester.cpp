/*
 * Runs the blinking output testers: each subclass constructor starts its Execute on the thread
 * held by the base. ChangeLed writes the target under mutex_ and wakes the thread only when the
 * target really changed. Each loop pass copies the target under the lock and suspends while it is
 * unusable. Otherwise it sends one phase, waits through Pause and flips the phase. When the loop
 * ends because a stop was asked, TTesterVIZ sends an all-off frame and TTesterEasy clears the
 * Devo's buffers; TTesterDCC sends nothing more.
 */
#include "hardware/tester/OutputTester.h"

#include "hardware/usb/ShifterDCC.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "lights/Licht.h"

#include <algorithm>

namespace kv {

// ---- TTesterBase --------------------------------------------------------------------------------

TTesterBase::TTesterBase(TTesterWait aWait) : wait_(std::move(aWait))
{
    // With no wait given, the phase pause sleeps on the thread itself, so Wake from ChangeLed and
    // Stop from Beenden both cut it short.
    if (!wait_)
        wait_ = [](OwnedThread& self, std::chrono::milliseconds pause) { return self.SleepFor(pause); };
}

// The base versions ignore the call; each tester overrides only the form that fits its system.
void TTesterBase::ChangeLed(int, int, int, int) {}
void TTesterBase::ChangeLed(int, int) {}

void TTesterBase::StartThread(std::function<void(OwnedThread&)> aBody, const char* aName)
{
    thread_.Start(std::move(aBody), ThreadPriority::Normal, aName);
}

void TTesterBase::Beenden() { thread_.Stop(); }

Sleeper::Result TTesterBase::Pause(OwnedThread& aSelf, int aMs)
{
    // A stop that was already asked for returns Stopped without calling the wait, so a wait
    // supplied by tests is not consulted then.
    if (aSelf.StopRequested())
        return Sleeper::Result::Stopped;
    return wait_(aSelf, std::chrono::milliseconds(aMs));
}

Sleeper::Result TTesterBase::Suspend(OwnedThread& aSelf)
{
    // Suspended() reports true only while the thread sleeps for lack of a target.
    suspended_ = true;
    const Sleeper::Result r = aSelf.SleepUntilWoken();
    suspended_ = false;
    return r;
}

// ---- TTesterVIZ ---------------------------------------------------------------------------------

TTesterVIZ::TTesterVIZ(TControllerSocket& aSocket, TqbSinglePass& aGate, int aModul, int aAusgang, TTesterWait aWait)
    : TTesterBase(std::move(aWait)), socket_(aSocket), gate_(aGate), Modul_(aModul), Ausgang_(aAusgang)
{
    // The thread starts in the body, after socket_, gate_ and the target fields have been set.
    StartThread([this](OwnedThread& self) { Execute(self); }, "kv-tester-viz");
}

// The thread must be joined here: thread_ lives in the base, which is destroyed only after this
// class's members, and the thread still uses socket_, outputs_ and UDPSendBuffer until it ends.
TTesterVIZ::~TTesterVIZ() { Beenden(); }

int TTesterVIZ::Modul() const
{
    std::lock_guard lock(mutex_);
    return Modul_;
}

int TTesterVIZ::Ausgang() const
{
    std::lock_guard lock(mutex_);
    return Ausgang_;
}

void TTesterVIZ::ChangeLed(int aModul, int aAusgang)
{
    {
        std::lock_guard lock(mutex_);
        // The same target again neither wakes the thread nor breaks into the running phase.
        if (aModul == Modul_ && aAusgang == Ausgang_)
            return;
        Modul_ = aModul;
        Ausgang_ = aAusgang;
    }
    Wake();
}

int TTesterVIZ::BusPosition(int aModul, int aAusgang)
{
    // Only modules 1..20 and outputs 1..kMaxShiftPos are looked up; the position the lights
    // compute is range-checked again, and 0 means no output.
    if (aModul < 1 || aModul > 20 || aAusgang < 1 || aAusgang > static_cast<int>(kMaxShiftPos))
        return 0;
    const int pos = TLicht::GetShiftPos(aModul, aAusgang);
    return pos >= 1 && pos <= static_cast<int>(kMaxShiftPos) ? pos : 0;
}

void TTesterVIZ::SendFrame(int aOutputs, int aPosition)
{
    // The frame is packed from a bus pattern with only the tested position set, so the byte and
    // the bit both follow from the position on the bus, whatever the sizes of the modules before.
    if (aPosition > 0)
        outputs_[static_cast<std::size_t>(aPosition)] = true;
    // outputs_ holds only the tested position while the frame is packed and is cleared again right
    // after, so between frames it is all false.
    const std::size_t len = PackShiftFrame(outputs_, aOutputs, false, UDPSendBuffer);
    if (aPosition > 0)
        outputs_[static_cast<std::size_t>(aPosition)] = false;
    gate_.Enter(); // waits at most the gate's time for the previous send's acknowledgement
    // framesSent_ counts only sends the socket reports as done.
    if (socket_.Send(UDPSendBuffer.data(), len))
        ++framesSent_;
    gate_.Leave();
}

void TTesterVIZ::Execute(OwnedThread& self)
{
    const int outputs = ShiftBusOutputs();
    while (!self.StopRequested()) {
        int modul = 0, ausgang = 0;
        {
            std::lock_guard lock(mutex_);
            modul = Modul_;
            ausgang = Ausgang_;
        }
        // A module or output of 0 or below puts the thread to sleep until ChangeLed gives it a
        // target or Beenden stops it.
        if (modul <= 0 || ausgang <= 0) {
            if (Suspend(self) == Sleeper::Result::Stopped)
                break;
            continue;
        }
        // AusOn_ starts true, so a new tester begins with the on phase.
        const bool on = AusOn_;
        // Without a controller to send to, the phases go on and nothing is sent.
        if (socket_.Exists() && socket_.HasRemoteHost())
            SendFrame(outputs, on ? BusPosition(modul, ausgang) : 0);
        const Sleeper::Result r = Pause(self, on ? coOnTime : coOffTime);
        // The phase flips even when ChangeLed cut the pause short, so a target changed during the
        // on phase starts with the off phase.
        AusOn_ = !on;
        if (r == Sleeper::Result::Stopped)
            break;
    }
    // All outputs off.
    if (socket_.Exists() && socket_.HasRemoteHost())
        SendFrame(outputs, 0);
}

// ---- TTesterEasy --------------------------------------------------------------------------------

TTesterEasy::TTesterEasy(std::shared_ptr<TUSBEasy> aDriver, int aLed, TTesterWait aWait)
    : TTesterBase(std::move(aWait)), driver_(std::move(aDriver)), Led_(aLed)
{
    StartThread([this](OwnedThread& self) { Execute(self); }, "kv-tester-devo");
}

TTesterEasy::~TTesterEasy() { Beenden(); }

int TTesterEasy::Led() const
{
    std::lock_guard lock(mutex_);
    return Led_;
}

bool TTesterEasy::HSVChanged() const
{
    std::lock_guard lock(mutex_);
    return HSVChanged_;
}

bool TTesterEasy::LEDOn() const
{
    std::lock_guard lock(mutex_);
    return LEDOn_;
}

void TTesterEasy::ChangeLed(int aLed, int aHue, int aValue, int aSaturation)
{
    {
        std::lock_guard lock(mutex_);
        // Recomputed on every call: a repeated call with the same colour clears the flag without
        // waking the thread, which ends the long 2500 ms phase at the next pass.
        HSVChanged_ = aHue != Hue_ || aSaturation != Saturation_ || aValue != Value_;
        Hue_ = aHue;
        Saturation_ = aSaturation;
        Value_ = aValue;
        if (!HSVChanged_ && aLed == Led_)
            return;
        Led_ = aLed;
        // A new LED or colour restarts in the lit phase, and changes_ tells Execute that the phase
        // was set here.
        LEDOn_ = true;
        ++changes_;
    }
    Wake();
}

void TTesterEasy::Execute(OwnedThread& self)
{
    // Without a driver the thread ends at once and sends no closing commands.
    if (!driver_)
        return;
    while (!self.StopRequested()) {
        int led = 0, hue = 0, saturation = 0, value = 0;
        bool changed = false, on = false;
        std::uint64_t changes = 0;
        {
            std::lock_guard lock(mutex_);
            led = Led_;
            hue = Hue_;
            saturation = Saturation_;
            value = Value_;
            changed = HSVChanged_;
            on = LEDOn_;
            changes = changes_;
        }
        // An LED outside 1..kEasyLedCount is treated like no LED: the thread suspends.
        if (led < 1 || led > kEasyLedCount) {
            if (Suspend(self) == Sleeper::Result::Stopped)
                break;
            continue;
        }
        // Out-of-range colours from the editor show black rather than wrapped bytes.
        const TRGB rgb = hue < 0 || hue > 360
                             ? RGB0
                             : HSVtoRGB(static_cast<double>(hue), std::clamp(saturation, 0, 100),
                                        std::clamp(value, 0, 100), 255);
        // A changed colour is shown even in what would be the dark phase.
        const bool lit = on || changed;
        // p is the buffer index of the LED's blue byte within its block, with red at p-2. With 20
        // LEDs per block, LED 21 gives p = 3 in block 1, and LED 40 gives p = 60 in block 1.
        const int p = led % kEasyLedsPerBlock == 0 ? 3 * kEasyLedsPerBlock : 3 * (led % kEasyLedsPerBlock);
        // The zero-filled buffer leaves every other LED of the block dark; in the dark phase the
        // whole block is sent as zeros.
        TLEDBuffer buffer{};
        if (lit) {
            buffer[static_cast<std::size_t>(p - 2)] = rgb.R;
            buffer[static_cast<std::size_t>(p - 1)] = rgb.G;
            buffer[static_cast<std::size_t>(p)] = rgb.B;
        }
        driver_->SetLeds(sShift, (led - 1) / kEasyLedsPerBlock, buffer);
        if (p == 3 * kEasyLedsPerBlock) {
            // The block command does not carry the 20th LED of a block.
            driver_->SetSingleRGB(led, buffer[58], buffer[59], buffer[60]);
            driver_->SetShift();
        }
        // 2500 ms while a colour change is shown, otherwise 700 ms lit or 300 ms dark.
        const Sleeper::Result r = Pause(self, changed ? coLongTime : on ? coOnTime : coOffTime);
        {
            std::lock_guard lock(mutex_);
            // A ChangeLed during the pause has set the phase itself.
            if (changes_ == changes)
                LEDOn_ = !on;
        }
        if (r == Sleeper::Result::Stopped)
            break;
    }
    // On the way out the buffers are cleared and taken over, so the tested LED does not stay lit.
    driver_->ResetBuffer();
    driver_->SetShift();
}

// ---- TTesterDCC ---------------------------------------------------------------------------------

TTesterDCC::TTesterDCC(std::shared_ptr<TUSBGenerator> aDriver, int aDCCTyp, int aAddr, TTesterWait aWait)
    : TTesterBase(std::move(aWait)), driver_(std::move(aDriver)), DCCTyp_(aDCCTyp), DCCAddr_(aAddr)
{
    StartThread([this](OwnedThread& self) { Execute(self); }, "kv-tester-dcc");
}

TTesterDCC::~TTesterDCC() { Beenden(); }

int TTesterDCC::DCCTyp() const
{
    std::lock_guard lock(mutex_);
    return DCCTyp_;
}

int TTesterDCC::DCCAddr() const
{
    std::lock_guard lock(mutex_);
    return DCCAddr_;
}

void TTesterDCC::ChangeLed(int aDCCTyp, int aAddr)
{
    {
        std::lock_guard lock(mutex_);
        if (aDCCTyp == DCCTyp_ && aAddr == DCCAddr_)
            return;
        DCCTyp_ = aDCCTyp;
        DCCAddr_ = aAddr;
    }
    Wake();
}

void TTesterDCC::Execute(OwnedThread& self)
{
    if (!driver_)
        return;
    while (!self.StopRequested()) {
        int typ = 0, addr = 0;
        {
            std::lock_guard lock(mutex_);
            typ = DCCTyp_;
            addr = DCCAddr_;
        }
        // Type 0 (accessory) is a valid target; only a negative type or an address of 0 or below
        // suspends the thread.
        if (addr <= 0 || typ < 0) {
            if (Suspend(self) == Sleeper::Result::Stopped)
                break;
            continue;
        }
        const bool on = AusOn_;
        // The decoder is switched as the DCC output switches a light of its type, on in the on
        // phase and off in the off phase, so the tested output really blinks.
        TShifterDCC::Switch(*driver_, TDCCChange{static_cast<std::uint32_t>(addr), static_cast<std::uint32_t>(typ), on});
        const Sleeper::Result r = Pause(self, on ? coOnTime : coOffTime);
        // As with the shift bus tester, a pause cut short by a new target still flips the phase.
        AusOn_ = !on;
        if (r == Sleeper::Result::Stopped)
            break;
    }
}

} // namespace kv
