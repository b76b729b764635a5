#pragma once
// TUSBEasy: the driver of the Devo USB RGB interface (up to 240 RGB LEDs in 12 blocks of 20).
// It opens the device by serial number, sends every command as one report, waits for the
// device's acknowledgement and keeps the answers (firmware version, serial number, colour tones).
//
// Commands may come from any thread (the Devo output thread, the model clock, the hardware
// start); they are serialised by the driver's command channel. Answers arrive on the HID input
// thread. Status texts go out as queued signals.

#include "hardware/usb/CommandChannel.h"
#include "hardware/usb/DriverHolder.h"
#include "hardware/usb/EasyCommands.h"
#include "hardware/usb/HidDevice.h"
#include "lights/LightTypes.h"
#include "platform/Relaxed.h"

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace kv {

class TUSBJedi;

inline constexpr int kStatusEasyNotStarted = 98; // "Kann KV Devo mit Serienummer %s nicht starten"
inline constexpr int kStatusEasyNotFound = 99;   // "Kein KV Devo gefunden"

inline constexpr int kEasyVendorID = 0x16D0;
inline constexpr int kEasyProductID = 0x0804;

class TUSBEasy : public QObject {
    Q_OBJECT
public:
    // aSerial: the serial number to open (setting KVEasySerial); empty accepts any Devo.
    // aUSB: the gateway used by Open and ScanDevices; it must outlive those calls.
    TUSBEasy(std::string aSerial, TUSBJedi* aUSB);
    // Forgets the device without closing it (the gateway owns it), after removing the report
    // handler so no answer reaches a destroyed driver.
    ~TUSBEasy() override;

    void Open();
    // ResetBuffer, then close the device.
    void Close();
    // A device was opened and has not been reported removed since.
    bool IsOpen() const;
    bool ScanDevices();

    bool GetVersion();
    bool GetSerial();
    bool GetTone();
    bool ResetBuffer();
    bool SetShift();
    bool SetMode(TEasyMode aMode);
    bool SetSingleRGB(int aLed, std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue);
    bool SetLeds(TSollShift aShift, int aLedPos, const TLEDBuffer& aBuffer);

    THidDevicePtr MyDevice() const;
    const std::string& MySerial() const { return MySerial_; }
    std::uint8_t VersionHi() const { return VersionHi_; }
    std::uint8_t VersionLo() const { return VersionLo_; }
    std::uint8_t SerialHi() const { return SerialHi_; }
    std::uint8_t SerialLo() const { return SerialLo_; }
    std::uint8_t SerialHiEcht() const { return SerialHiEcht_; }
    std::uint8_t SerialLoEcht() const { return SerialLoEcht_; }
    // The three colour tones as last reported (index 1..3), the defaults until then.
    std::array<TTone, 4> DeviceTones() const;
    // Answers that belonged to no waiting command (late or unasked), for diagnostics.
    std::uint64_t UnmatchedAnswers() const { return channel_.UnmatchedAnswers(); }
    // Answers too short for the data they announce, ignored whole.
    std::uint64_t ShortAnswers() const { return shortAnswers_.load(); }

    // The time-out of SetMode, which waits three acknowledgement periods.
    static constexpr int kModeWaitMs = 3 * MilliSek;

signals:
    // Text for panel 9 of the status bar, with its code (98, 99).
    void Status(int aCode, const QString& aText);

private:
    bool Send(const THIDBuffer& aBuffer, TCommandChannel::Match aMatch, int aTimeoutMs);
    void OnReport(THidDevice& aDevice, const std::uint8_t* aData, std::size_t aSize);

    TUSBJedi* const usb_;
    const std::string MySerial_;

    mutable std::mutex deviceMutex_;
    THidDevicePtr MyDevice_;

    TCommandChannel channel_;
    Relaxed<std::uint8_t> VersionHi_{0}, VersionLo_{0};
    Relaxed<std::uint8_t> SerialHi_{0}, SerialLo_{0};
    Relaxed<std::uint8_t> SerialHiEcht_{0}, SerialLoEcht_{0};
    std::atomic<std::uint64_t> shortAnswers_{0};
    mutable std::mutex toneMutex_;
    std::array<TTone, 4> tones_;
};

// The Devo driver in use.
inline TDriverHolder<TUSBEasy> Devo;

} // namespace kv
