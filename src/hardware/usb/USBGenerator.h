#pragma once
// TUSBGenerator: the driver of the USB DCC generator. It opens the device, switches the track
// signal, sends accessory packets (every switching is an "output on" and an "output off" packet)
// and keeps loco decoders in refresh slots, with two threads of its own: the function refresh
// (resends the function groups of every used slot) and the slot deleter (frees idle slots).
//
// Commands may come from any thread; the driver's command channel serialises them and waits on
// a condition variable for the acknowledgement, delivered on the HID input thread.

#include "hardware/usb/CommandChannel.h"
#include "hardware/usb/DccPacket.h"
#include "hardware/usb/DriverHolder.h"
#include "hardware/usb/GeneratorCommands.h"
#include "hardware/usb/HidDevice.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace kv {

class TUSBJedi;

inline constexpr int kStatusInvalidAddress = 96; // a DCC address the packets cannot carry
inline constexpr int kStatusSlotsFull = 97;      // "Interner Speicher ist voll"
inline constexpr int kStatusGenNotStarted = 98;  // "Kann Vantor Generator mit Serienummer %s nicht starten"
inline constexpr int kStatusGenNotFound = 99;    // "Kein Vantor Generator gefunden"

inline constexpr int kGenVendorID = 0x16D0;
inline constexpr int kGenProductID = 0x0B9E;

// Answer time-outs: commands 100 ms, accessory packets 300 ms.
inline constexpr int kGenAnswerMs = 100;
inline constexpr int kGenAccessoryAnswerMs = 300;
// A slot whose loco stands still and that was not used for this long is freed.
inline constexpr Tick kSlotIdleMs = Tick{15} * 60 * 1000;
inline constexpr int kSlotDeleterPeriodMs = 5000;
inline constexpr int kFunctionRefreshMs = 100;

// The status text for an accessory address the packets cannot carry; the light editor refuses
// such addresses with the same text (IsValidAccessoryAddress).
QString InvalidAccessoryAddressText(int aAddr);

enum TSysStatus : std::uint8_t { ssClose = 0, ssOpen = 1, ssLokStop = 2, ssConnected = 3 };
enum TGleisStatus : std::uint8_t { sgClose = 0, sgOpen = 1, sgConneced = 2, sgStart = 3, sgStop = 4, sgLokStop = 5 };

struct TSlotRec {
    int Addr = 0; // loco address, 0 = free
    std::uint8_t AddrHi = 0, AddrLo = 0;
    std::uint8_t LastStufe = 0;
    bool flgGroup1 = false, flgGroup2 = false, flgGroup3 = false, flgGroup4 = false, flgGroup5 = false;
    std::uint8_t F0F4 = 0, F5F8 = 0, F9F12 = 0, F13F20 = 0, F21F28 = 0;
    Tick Timer = 0; // tick of the last use
};

struct TLokMessage {
    std::uint32_t Msg = 0;
    std::uint8_t Speed = 0;    // 255 = emergency stop
    std::uint8_t Direct = 0;   // bit 0: direction (1 forward)
    std::uint8_t Funktion = 0; // bit 0: F0
    std::uint8_t F1F8 = 0;
    std::uint16_t Addr = 0;
    std::uint8_t Reserve = 0;  // bit 1: slot priority
    std::uint8_t ManufTyp = 0; // low 4 bits: speed-step format (TSpeedFormat)
};

class TUSBGenerator : public QObject {
    Q_OBJECT
public:
    // Waits the given time unless the wait is cut short; false when it was (test mode stops).
    using TWait = std::function<bool(std::chrono::milliseconds)>;

    TUSBGenerator(std::string aSerial, TUSBJedi* aUSB);
    // Done: wakes and ends both slot threads and forgets the device.
    ~TUSBGenerator() override;

    void Open();
    void Close();
    // A device was opened and has not been reported removed since.
    bool IsOpen() const;
    bool ScanDevices();
    void DoStart();
    void DoStop();

    void rsSetStop();
    void rsSetGo();
    void rsSetLokHalt();
    // One slot command; waits aWaitMs for the acknowledgement (0: no wait). True when answered.
    bool WriteSlotToUSB(std::uint8_t aCmd, std::uint8_t aSlot, std::uint8_t aSTyp, std::uint8_t aCycles,
                        std::uint8_t aLen, const std::uint8_t* aDCC, int aWaitMs);
    bool SetConfig(bool aAutoStart, bool aShortIgnore, int aShortDelay, int aAutoStartPause, int aAutoStartDelay,
                   bool aDCCLegacy);

    // Accessory command code aOut (TStellSignal) to output address aAddr: output on, then off.
    void SetSwitch(int aAddr, int aOut);
    void SetLight(int aAddr, int aOut);
    // Holds output 0 of the pair at aAddr active while aOn (lights behind NMRA light outputs).
    void SetLightOutput(int aAddr, bool aOn);
    // A loco decoder at aAddr: speed aSpeed forward, headlight (F0) aLight; 128 speed steps.
    void SetLoco(int aAddr, std::uint8_t aSpeed, bool aLight);
    void rsSetDecoder(int aAddr, int aOut);
    void rsSetLok(const TLokMessage& aMsg);
    // The slot of aAddr, else the first free one (its Timer := now); 0 when none is free.
    int GetSlot(int aAddr);

    // Track off 2000 ms, loco halt 3000 ms, track on again (the interface test).
    void TestMode(const TWait& aWait);

    // One pass of each slot thread; the threads call these, tests call them directly.
    void RefreshFunctions(std::uint64_t aPass);
    void DeleteIdleSlots();

    TSlotRec Slot(int aIndex) const;
    TSysStatus SysStatus() const { return SysStatus_; }
    TGleisStatus GleisStatus() const { return GleisStatus_; }
    bool FirstStart() const { return flgFirstStart_; }
    std::uint8_t VersionHi() const { return VersionHi_; }
    std::uint8_t VersionLo() const { return VersionLo_; }
    std::uint8_t SerialHi() const { return SerialHi_; }
    std::uint8_t SerialLo() const { return SerialLo_; }
    const std::string& MySerial() const { return MySerial_; }
    THidDevicePtr MyDevice() const;
    bool SlotDeleterRunning() const;
    // Tests that run RefreshFunctions and DeleteIdleSlots themselves keep the threads from starting.
    void SetAutoStartThreads(bool aStart) { autoStartThreads_ = aStart; }
    bool FunctionRefreshRunning() const;
    // Answers too short for the data they announce, ignored whole.
    std::uint64_t ShortAnswers() const { return shortAnswers_.load(); }

signals:
    void Status(int aCode, const QString& aText);

private:
    bool Command(const THIDBuffer& aBuffer, int aWaitMs);
    void SendFunction(const TSlotRec& aSlot, std::initializer_list<std::uint8_t> aInstr);
    void StartFunctionRefresh();
    void StartSlotDeleter();
    void OnReport(THidDevice& aDevice, const std::uint8_t* aData, std::size_t aSize);

    TUSBJedi* const usb_;
    const std::string MySerial_;

    mutable std::mutex deviceMutex_;
    THidDevicePtr MyDevice_;

    mutable std::mutex slotMutex_;
    std::array<TSlotRec, coMaxSlot + 1> Slots_{}; // 1..66

    std::mutex threadMutex_; // starting and ending the slot threads
    bool ending_ = false;
    Relaxed<bool> autoStartThreads_{true};
    OwnedThread FunktionsShifter_;
    OwnedThread SlotDeleter_;

    TCommandChannel channel_;
    Relaxed<bool> flgFirstStart_{true};
    Relaxed<TSysStatus> SysStatus_{ssClose};
    Relaxed<TGleisStatus> GleisStatus_{sgClose};
    Relaxed<std::uint8_t> VersionHi_{0}, VersionLo_{0}, SerialHi_{0}, SerialLo_{0}, SerialHiEcht_{0}, SerialLoEcht_{0};
    std::atomic<std::uint64_t> shortAnswers_{0};
};

// The generator driver in use.
inline TDriverHolder<TUSBGenerator> Generator;

} // namespace kv
