#pragma once
// THardware: brings the hardware of the layout up and down in one place. It owns the send gate
// UDPFlag and the controller socket (the owner opens the socket; every sender here uses both),
// the USB gateway, the Devo and generator drivers (through the holders `Devo` and `Generator`,
// which the output threads read), the link to the networked controller, the push-button reader,
// the room-light output, the light editor's tester and the output threads until the owner takes
// them over. It keeps the last state of every system for the status bar.
//
// Everything here runs on the main thread, because the USB gateway lives there: the hardware start
// waits 1000 ms with a single-shot timer (injectable) and then opens the devices on the main
// thread. Every start and stop of a system is guarded: a failure of one leaves that system off
// and never stops the others.
//
// Every thread is stopped by request, wake and join before anything replaces it, so a quick stop
// and start never leaves two threads writing one buffer or sending to one device.

#include "engine/OutputThread.h"
#include "hardware/hsi88/HSI88.h"
#include "hardware/serial/SerialLine.h"
#include "hardware/usb/HidBackend.h"
#include "hardware/usb/HidDevice.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "hardware/zelnet/ZelnetLink.h"
#include "platform/SinglePass.h"
#include "roomlight/DasHard.h"
#include "roomlight/RaumDMX4all.h"
#include "roomlight/RaumDMXLDT.h"

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

namespace kv {

class TUSBJedi;
class TRaumOut;
class TTesterBase;

class THardware : public QObject {
    Q_OBJECT
public:
    // Runs aContinue after aMs of real time without blocking the main thread: by default a
    // single-shot timer of this object. Tests keep the continuation and run it when they choose.
    using TDelay = std::function<void(int aMs, std::function<void()> aContinue)>;
    // Receives an output thread the hardware start created (the owner keeps it from then on),
    // and answers the one the owner holds for a system (nullptr: none).
    using TOutputTake = std::function<void(std::unique_ptr<IOutputThread>)>;
    using TOutputFind = std::function<IOutputThread*(TLichtSystem)>;

    // The pause before the devices are opened, the bound of WaitHardwareCompleted and the
    // window in which hot-plug events are gathered into one rescan.
    static constexpr int kStartPauseMs = 1000;
    static constexpr int kCompletedWaitMs = 4000;
    static constexpr int kRescanDelayMs = 200;

    explicit THardware(const TZelnetNetwork& aNet = ZelnetNetwork(), QObject* aParent = nullptr);
    // Stops the tester, the output threads it still owns, the hardware, the room light and the
    // gateway, in that order.
    ~THardware() override;
    THardware(const THardware&) = delete;
    THardware& operator=(const THardware&) = delete;

    // ---- What the owner supplies (before StartHardware) ----
    void SetDelay(TDelay aDelay);
    // Whether the layout has start values for this PC; without them the start sends every
    // output off once (ShifterAllStartLeer). Default: it has.
    void SetHasStartValues(std::function<bool()> aHas) { hasStartValues_ = std::move(aHas); }
    // Push-button reports of the HSI-88 (on its reader thread; must return at once).
    void SetMelder(THsiReportReader::Sink aMelder) { melder_ = std::move(aMelder); }
    void SetHsiLine(SerialLineFactory aLine, THsiTimings aTimings = {});
    // The DMX4ALL driver's serial line and waits, the DMX library of kinds 2 and 3, the ping of
    // the controller's DMX output (kind 4) and its pause before the first send.
    void SetDmx4allLine(SerialLineFactory aLine, TDmx4allTimings aTimings = {});
    void SetDasHardFactory(std::function<std::unique_ptr<IDasHard>()> aFactory) { dasHard_ = std::move(aFactory); }
    void SetDmxLdt(TRaumDMXLDT::PingFunction aPing, std::chrono::milliseconds aStartDelay);
    // The number of lights of a system, for the output threads' first pass.
    void SetIstLichter(std::function<int(TLichtSystem)> aCount) { istLichter_ = std::move(aCount); }
    // From now on the output threads go to the owner (the run control's SetOutputThread and
    // OutputThread); threads this object still holds are handed over at once.
    void SetOutputOwner(TOutputTake aTake, TOutputFind aFind);
    // Who keeps the room light: DMXStart hands the started driver over (the owner stops the one
    // it had first), DMXStop asks the owner to stop it, and DMX answers the owner's. Without an
    // owner this object keeps it.
    using TRoomLightGive = std::function<void(std::unique_ptr<TRaumOut>)>;
    using TRoomLightFind = std::function<TRaumOut*()>;
    void SetRoomLightOwner(TRoomLightGive aGive, TRoomLightFind aFind);

    // ---- Shared with the senders ----
    TqbSinglePass& UDPFlag() { return UDPFlag_; }
    TControllerSocket& ControllerSocket() { return socket_; }
    TZelnetLink& ZelnetLink() { return link_; }
    TUSBJedi* USB() const { return usb_.get(); }
    TRaumOut* DMX() const { return roomLightFind_ ? roomLightFind_() : dmx_.get(); }
    THSI88* Hsi88() const { return hsi_.get(); }
    TTesterBase* Tester() const { return tester_.get(); }
    // The output thread of a system, wherever it lives (nullptr: none).
    IOutputThread* OutputThread(TLichtSystem aSystem) const;

    // ---- USB ----
    // Creates the gateway on aBackend (default: the backend the settings and environment choose)
    // and receives its arrival and removal notifications. A gateway already there stays.
    void USBStart(std::shared_ptr<IHidBackend> aBackend = {});
    // Stops both drivers, stops receiving notifications and frees the gateway (after the removal
    // notification it is delivering, when called from one).
    void USBStop();
    void HIDArrive(const THidDevicePtr& aDevice, int aVID, int aPID);
    void HIDRemove(const THidDevicePtr& aDevice, int aVID, int aPID);
    // Rescans run so far for hot-plug events (gathered within kRescanDelayMs).
    int Rescans() const { return rescans_; }

    // ---- The networked controller's socket ----
    // At program start: when the controller is enabled (or the room light runs through it), takes
    // the configured controller or one found on the network (aChoose picks among several, aSave
    // writes the settings a found one changed), then opens the controller socket towards it. False,
    // with the reason in aError, when the socket could not be opened; true when it is open or not
    // needed.
    bool ControllerOpen(const TControllerChooser& aChoose, const std::function<void()>& aSave, bool aEnglish,
                        std::string* aError = nullptr);

    // ---- Per system ----
    bool ZelnetStart();
    void ZelnetStop();
    bool ZelnetRunning();
    void VantorStart();
    void VantorStop();
    bool VantorRunning();
    bool EasyStart();
    void EasyStop();
    bool EasyRunning();
    bool DCCGenStart();
    void DCCGenStop();
    bool DCCGenRunning();
    bool HsiStart();
    void HsiStop();
    bool HsiRunning();
    bool DMXStart();
    bool DMXReady();
    void DMXStop();
    bool DMXRunning();

    // ---- Start and stop of everything ----
    // Starts the hardware after kStartPauseMs and answers false at once; hardwareCompleted
    // follows. A start already under way is not started twice.
    bool StartHardware();
    // Stops the controller link, Vantor, Devo, generator and push-buttons (each guarded).
    void StoppHardware();
    // Processes events until the start has completed or aTimeoutMs has passed; true when it has.
    bool WaitHardwareCompleted(int aTimeoutMs = kCompletedWaitMs);

    // ---- Output threads ----
    // The output threads of the configured systems: shift bus (ZelnetAktiv), Devo (KVEasyAktiv and
    // not KVEasyAutark: a Devo running its stored program gets none), DCC (GenAktiv).
    void ShifterAllStart();
    // The same in empty mode (all outputs off once), Devo also when it runs on its own.
    void ShifterAllStartLeer();
    // Stops (request, wake, join) the thread of aSystem; of all three for any other value.
    void ShifterAllStop(TLichtSystem aSystem);
    // The wiring test of one system's output thread.
    void StartTest(TLichtSystem aSystem);

    // ---- The light editor's tester ----
    // Starts the tester of aSystem unless one runs (then nothing happens).
    void BlinkConfigStart(TLichtSystem aSystem, int aModul, int aAusgang, int aLed);
    // Shift bus: module and output; DCC: decoder kind and address (the Devo ignores this form).
    void BlinkConfigChange(TLichtSystem aSystem, int aModul, int aAusgang);
    // Devo: the LED in that colour (the other systems ignore this form).
    void BlinkConfigChange(TLichtSystem aSystem, int aLed, int aHue, int aValue, int aSaturation);
    // Ends and joins the tester, whatever its system.
    void BlinkConfigAus(TLichtSystem aSystem);

    // ---- States for the status bar ----
    bool ZelnetLastState() const { return ZelnetLastState_; }
    bool DMXLastState() const { return DMXLastState_; }
    bool HsiLastState() const { return HsiLastState_; }
    bool EasyLastState() const { return EasyLastState_; }
    bool VantorLastState() const { return VantorLastState_; }
    bool DCCGenLastState() const { return DCCGenLastState_; }
    bool HardwareCompleted() const { return HardwareCompleted_; }
    bool RunStatus() const { return RunStatus_; }

signals:
    // A state flag changed: repaint the status bar.
    void statesChanged();
    // The hardware start is over; aRunStatus: running starts by itself (pmRunStatus).
    void hardwareCompleted(bool aRunStatus);
    // pmRunStatus was set: the owner starts its autorun timer.
    void autorunRequested();
    // The Devo or the generator was unplugged while in use (once per gateway): the program must
    // run its orderly close and restart itself. Only the removed device's output thread and
    // driver are stopped by then; the other device and the gateway stay for that close.
    void restartRequested();
    // A status text of a driver, by code (97, 98, 99) for panel 9.
    void statusText(int aCode, const QString& aText);

private:
    void RunStartSteps();
    void AfterHardware();
    void ScheduleRescan();
    void ShutDownUsb();
    void StopRemoved(TLichtSystem aSystem);
    void PutOutput(std::unique_ptr<IOutputThread> aThread, TShiftMode aMode);
    std::unique_ptr<IOutputThread> MakeOutput(TLichtSystem aSystem);
    void StartOutputs(TShiftMode aMode, bool aSkipAutark);
    int Lichter(TLichtSystem aSystem) const;
    template <class F>
    void Guarded(F&& aStep) noexcept;

    const TZelnetNetwork& net_;
    TqbSinglePass UDPFlag_{std::chrono::milliseconds(3)};
    TControllerSocket socket_{&UDPFlag_};
    TZelnetLink link_;
    std::unique_ptr<TUSBJedi> usb_;
    std::unique_ptr<THSI88> hsi_;
    std::unique_ptr<TRaumOut> dmx_;
    TRoomLightGive roomLightGive_;
    TRoomLightFind roomLightFind_;
    std::unique_ptr<TTesterBase> tester_;
    std::array<std::unique_ptr<IOutputThread>, 4> outputs_; // by TLichtSystem lsVIZ..lsDCC, until handed over
    TOutputTake outputTake_;
    TOutputFind outputFind_;

    TDelay delay_;
    std::function<bool()> hasStartValues_;
    std::function<int(TLichtSystem)> istLichter_;
    THsiReportReader::Sink melder_;
    SerialLineFactory hsiLine_;
    THsiTimings hsiTimings_;
    SerialLineFactory dmxLine_;
    TDmx4allTimings dmxTimings_;
    std::function<std::unique_ptr<IDasHard>()> dasHard_;
    TRaumDMXLDT::PingFunction ldtPing_;
    std::chrono::milliseconds ldtStartDelay_{1000};

    bool ZelnetLastState_ = false;
    bool DMXLastState_ = false;
    bool HsiLastState_ = false;
    bool EasyLastState_ = false;
    bool VantorLastState_ = false;
    bool DCCGenLastState_ = false;
    bool HardwareCompleted_ = false;
    bool RunStatus_ = false;
    bool starting_ = false;
    bool rescanPending_ = false;
    bool inRemoval_ = false;      // the gateway is delivering a removal notification
    bool restartPending_ = false; // restartRequested went out for this gateway
    int rescans_ = 0;
    std::uint64_t startGeneration_ = 0; // a stop cancels a start that has not run yet
};

} // namespace kv
