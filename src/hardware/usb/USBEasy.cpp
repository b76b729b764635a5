/*
 * Talks to one Devo, chosen by serial number, through the shared USB gateway. Open reserves the
 * device and installs OnReport as its data handler. It then takes the gateway's unplug and
 * data-error handlers off the device and queries version, serial and tones. Each command goes
 * through channel_, which writes the report and waits up to a timeout for an answer its match
 * function accepts. OnReport runs on the input thread and stores decoded values before handing the
 * answer to the channel.
 */
#include "hardware/usb/USBEasy.h"

#include "hardware/usb/USBJedi.h"
#include "platform/Random.h"

#include <stdexcept>

namespace kv {

TUSBEasy::TUSBEasy(std::string aSerial, TUSBJedi* aUSB) : usb_(aUSB), MySerial_(std::move(aSerial))
{
    // tones_ starts as a copy of the global Tones, so a device that never answers the tone query
    // keeps these values.
    tones_ = {Tones[0], Tones[1], Tones[2], Tones[3]};
}

TUSBEasy::~TUSBEasy()
{
    // Clearing the handler waits for a running call, so OnReport never runs on a destroyed object.
    if (auto device = MyDevice())
        device->SetOnData(nullptr);
}

THidDevicePtr TUSBEasy::MyDevice() const
{
    std::lock_guard lock(deviceMutex_);
    return MyDevice_;
}

bool TUSBEasy::IsOpen() const { return TUSBJedi::IsOpenDevice(MyDevice()); }

void TUSBEasy::Open()
{
    THidDevicePtr device;
    try {
        if (usb_ == nullptr)
            throw std::runtime_error("no USB gateway");
        device = usb_->OpenDevice(kEasyVendorID, kEasyProductID, MySerial_);
    } catch (...) {
        emit Status(kStatusEasyNotFound, QStringLiteral("Kein KV Devo gefunden"));
        return;
    }
    if (!device) {
        emit Status(
            kStatusEasyNotStarted,
            QStringLiteral("Kann KV Devo mit Serienummer %1 nicht starten").arg(QString::fromStdString(MySerial_)));
        return;
    }
    {
        std::lock_guard lock(deviceMutex_);
        // Stored before the handler is installed, so OnReport's device check accepts the first
        // reports.
        MyDevice_ = device;
    }
    device->SetOnData(
        [this](THidDevice& d, std::uint8_t, const std::uint8_t* data, std::size_t size) { OnReport(d, data, size); });
    device->ClearOnUnplug();
    device->ClearOnDataError();
    channel_.Drain(std::chrono::milliseconds(MilliSek)); // let answers still on their way pass
    // The tone query runs only when version and serial both got an answer.
    if (GetVersion() && GetSerial())
        GetTone();
}

void TUSBEasy::Close()
{
    // The reset is sent before the close, while writes can still reach the device.
    ResetBuffer();
    TUSBJedi::CloseDevice(MyDevice());
}

bool TUSBEasy::ScanDevices()
{
    TUSBJedi::CloseDevice(MyDevice());
    return usb_ != nullptr && usb_->ScanDevices();
}

bool TUSBEasy::Send(const THIDBuffer& aBuffer, TCommandChannel::Match aMatch, int aTimeoutMs)
{
    // The device is taken once, so every write of this command goes to the same device even if it
    // is replaced meanwhile.
    const THidDevicePtr device = MyDevice();
    return channel_.Transact([&] { return TUSBJedi::WriteDevice(device, aBuffer, coBuffer); }, aMatch,
                             std::chrono::milliseconds(aTimeoutMs));
}

bool TUSBEasy::GetVersion() { return Send(EasyGetVersionReport(), &IsEasyVersionAnswer, MilliSek); }
bool TUSBEasy::GetSerial() { return Send(EasyGetSerialReport(), &IsEasySerialAnswer, MilliSek); }

bool TUSBEasy::GetTone()
{
    // A failed or unanswered query leaves Tones unchanged.
    if (!Send(EasyGetToneReport(), &IsEasyToneAnswer, MilliSek))
        return false;
    // The answer has been stored by the input thread before the wait ended. Lights read the
    // tones while they compute; the tone query runs while the driver opens, before any output.
    std::lock_guard lock(toneMutex_);
    // Entry 0 is never taken from the device. Only entries 1 to 3 come from its answer.
    for (int i = 1; i <= 3; ++i)
        Tones[i] = tones_[i];
    return true;
}

bool TUSBEasy::ResetBuffer()
{
    // The reset report carries a random byte from Random(255), and any answer counts.
    return Send(EasyResetBufferReport(static_cast<std::uint8_t>(Random(255))), &TCommandChannel::AnyAnswer, MilliSek);
}

bool TUSBEasy::SetShift() { return Send(EasySetShiftReport(), &TCommandChannel::AnyAnswer, MilliSek); }
bool TUSBEasy::SetMode(TEasyMode aMode)
{
    // Uses kModeWaitMs as its timeout instead of MilliSek.
    return Send(EasySetModeReport(aMode), &TCommandChannel::AnyAnswer, kModeWaitMs);
}

bool TUSBEasy::SetSingleRGB(int aLed, std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue)
{
    return Send(EasySetSingleRGBReport(aLed, aRed, aGreen, aBlue), &TCommandChannel::AnyAnswer, MilliSek);
}

bool TUSBEasy::SetLeds(TSollShift aShift, int aLedPos, const TLEDBuffer& aBuffer)
{
    return Send(EasySetLedsReport(aShift, aLedPos, aBuffer), &TCommandChannel::AnyAnswer, MilliSek);
}

std::array<TTone, 4> TUSBEasy::DeviceTones() const
{
    std::lock_guard lock(toneMutex_);
    return tones_;
}

void TUSBEasy::OnReport(THidDevice& aDevice, const std::uint8_t* aData, std::size_t aSize)
{
    // Reports from any other device object are ignored and never reach the channel.
    if (&aDevice != MyDevice().get())
        return;
    const TEasyAnswer answer = DecodeEasyAnswer(aData, aSize);
    switch (answer.Kind) {
    // A short answer returns before Answered, so a waiting command keeps waiting.
    case TEasyAnswer::Short:
        ++shortAnswers_; // too short for its data: ignored whole, the stored values stay
        return;
    case TEasyAnswer::Serial:
        SerialHiEcht_ = answer.SerialHi;
        SerialLoEcht_ = answer.SerialLo;
        break;
    case TEasyAnswer::Tone: {
        std::lock_guard lock(toneMutex_);
        for (std::size_t t = 0; t < 3; ++t)
            tones_[t + 1] = answer.Tones[t];
        break;
    }
    case TEasyAnswer::VersionAnswer:
        VersionHi_ = answer.VersionHi;
        VersionLo_ = answer.VersionLo;
        break;
    case TEasyAnswer::Other: break; // a plain acknowledgement (cAck) or anything else: nothing to store
    }
    // Called after the values are stored, so a command woken by this answer sees them.
    channel_.Answered(aData, aSize);
}

} // namespace kv
