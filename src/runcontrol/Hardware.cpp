/*
 * Starts, watches and stops the layout's hardware: the shift-bus link, a reachability check of a
 * networked controller, two USB drivers (Devo and DCC generator) on one USB gateway, the HSI-88
 * reader, a DMX room-light output, one output thread per shifting system and the light editor's
 * tester. StartHardware waits kStartPauseMs through delay_ and then runs RunStartSteps, guarded by
 * a generation counter that StoppHardware and the destructor raise. Each system's step runs
 * through Guarded, so one that throws leaves the others running. The *LastState_ flags keep the
 * last result and statesChanged tells listeners. USB arrivals set a device's flag, while removals
 * of a device in use stop that system and request a single restart.
 */
#include "runcontrol/Hardware.h"

#include "platform/Log.h"

#include "hardware/tester/OutputTester.h"
#include "hardware/usb/HidBackendFactory.h"
#include "hardware/usb/ShifterDCC.h"
#include "hardware/usb/ShifterEasy.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "hardware/usb/USBJedi.h"
#include "hardware/zelnet/Shifter.h"
#include "platform/UserPrompt.h"
#include "roomlight/OlaDasHard.h"
#include "roomlight/RaumDMX.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace kv {

namespace {

// Only these three systems have an output thread; OutputThread and StartTest use this check, and
// ShifterAllStop uses it to decide between one system and all.
bool HasOutputThread(TLichtSystem aSystem) { return aSystem == lsVIZ || aSystem == lsEasy || aSystem == lsDCC; }

// Shown by HIDRemove only when a device that was in use is unplugged; a restart is requested right
// after.
constexpr const char* kDevoRemoved =
    "KV Devo wurde entfernt.  Weiterer Betrieb nicht möglich.\r\nKorvell muss jetzt neu gestartet werden";
constexpr const char* kGeneratorRemoved =
    "Vantor Generator wurde entfernt. Weiterer Betrieb nicht möglich.\r\nKorvell muss jetzt neu gestartet werden";

} // namespace

// link_ works on the same socket_ and UDPFlag_ that the LDT room light, the VIZ output thread and
// the VIZ tester use.
THardware::THardware(const TZelnetNetwork& aNet, QObject* aParent)
    : QObject(aParent), net_(aNet), link_(socket_, UDPFlag_, aNet)
{
    // The default delay is a single-shot Qt timer with this object as context, so a continuation
    // still pending when the object is destroyed does not run.
    delay_ = [this](int aMs, std::function<void()> aContinue) { QTimer::singleShot(aMs, this, std::move(aContinue)); };
    // State changes reported by the link itself update the shift-bus flag without a call to
    // ZelnetStart.
    connect(&link_, &TZelnetLink::StateChanged, this, [this](bool aOk) {
        ZelnetLastState_ = aOk;
        emit statesChanged();
    });
}

THardware::~THardware()
{
    // Raising the generation makes a start still waiting in delay_ return unrun. The tester and
    // the output threads stop before the drivers, the room light and the USB gateway they send to
    // are closed.
    ++startGeneration_;
    Guarded([&] { tester_.reset(); });
    for (auto& output : outputs_)
        if (output)
            Guarded([&] { output->StopOutput(); });
    StoppHardware();
    DMXStop();
    USBStop();
}

// Swallows every exception, so the destructor and the stop sequences can run each step in turn.
template <class F>
void THardware::Guarded(F&& aStep) noexcept
{
    try {
        aStep();
    } catch (...) {
        // one system's failure never stops the others
    }
}

// An empty function is ignored, so delay_ always holds a callable.
void THardware::SetDelay(TDelay aDelay)
{
    if (aDelay)
        delay_ = std::move(aDelay);
}

// Stored only; the line factory and timings take effect at the next HsiStart.
void THardware::SetHsiLine(SerialLineFactory aLine, THsiTimings aTimings)
{
    hsiLine_ = std::move(aLine);
    hsiTimings_ = aTimings;
}

// Stored only; used when DMXStart next builds a DMX4ALL output (room type 1).
void THardware::SetDmx4allLine(SerialLineFactory aLine, TDmx4allTimings aTimings)
{
    dmxLine_ = std::move(aLine);
    dmxTimings_ = aTimings;
}

// Stored only; used when DMXStart next builds the LDT output (room type 4).
void THardware::SetDmxLdt(TRaumDMXLDT::PingFunction aPing, std::chrono::milliseconds aStartDelay)
{
    ldtPing_ = std::move(aPing);
    ldtStartDelay_ = aStartDelay;
}

// Once set, each output DMXStart builds is handed to aGive, and DMXStop calls it with nullptr.
void THardware::SetRoomLightOwner(TRoomLightGive aGive, TRoomLightFind aFind)
{
    roomLightGive_ = std::move(aGive);
    roomLightFind_ = std::move(aFind);
}

void THardware::SetOutputOwner(TOutputTake aTake, TOutputFind aFind)
{
    outputTake_ = std::move(aTake);
    outputFind_ = std::move(aFind);
    // Output threads made before an owner was set are handed over now, which leaves their outputs_
    // entries empty.
    if (!outputTake_)
        return;
    for (auto& output : outputs_)
        if (output)
            outputTake_(std::move(output));
}

IOutputThread* THardware::OutputThread(TLichtSystem aSystem) const
{
    if (!HasOutputThread(aSystem))
        return nullptr;
    // With an owner, lookups go to it and outputs_ is not consulted.
    if (outputFind_)
        return outputFind_(aSystem);
    return outputs_[aSystem].get();
}

// ---- USB -----------------------------------------------------------------------------------

void THardware::USBStart(std::shared_ptr<IHidBackend> aBackend)
{
    // A second call keeps the running gateway and ignores aBackend.
    if (usb_)
        return;
    Guarded([&] {
        if (!aBackend)
            aBackend = CreateHidBackend();
        usb_ = std::make_unique<TUSBJedi>(std::move(aBackend));
        // A new gateway allows HIDRemove to request a restart again.
        restartPending_ = false;
        usb_->SetOnHidArrivalInfo([this](const THidDevicePtr& d, int vid, int pid) { HIDArrive(d, vid, pid); });
        usb_->SetOnHidRemovalInfo([this](const THidDevicePtr& d, int vid, int pid) { HIDRemove(d, vid, pid); });
        usb_->SetRescanScheduler([this] { ScheduleRescan(); });
        // The global kv::USB points to this gateway until USBStop clears it.
        kv::USB.store(usb_.get());
    });
}

void THardware::USBStop()
{
    // The drivers are closed first, while the gateway they use still exists.
    ShutDownUsb();
    if (!usb_)
        return;
    // inRemoval_ is set only while HIDRemove runs; a zero timer repeats the stop after the
    // notification returned.
    if (inRemoval_) {
        // Reached from the removal notification the gateway is still delivering.
        QTimer::singleShot(0, this, [this] { USBStop(); });
        return;
    }
    // The callbacks are cleared first, so no notification reaches this object while the gateway is
    // torn down.
    Guarded([&] {
        usb_->SetOnHidArrivalInfo(nullptr);
        usb_->SetOnHidRemovalInfo(nullptr);
        usb_->SetRescanScheduler(nullptr);
    });
    // The global is cleared only if it still points to this gateway.
    if (kv::USB.load() == usb_.get())
        kv::USB.store(nullptr);
    Guarded([&] { usb_.reset(); });
    usb_.reset();
}

void THardware::ScheduleRescan()
{
    // Plugging a hub or a device with several interfaces sends a burst of events: they are
    // gathered into one enumeration.
    if (rescanPending_)
        return;
    // All events within kRescanDelayMs share one timer. For example, three arrivals inside the
    // window return early twice, then cause one ScanDevices call and raise rescans_ by 1.
    rescanPending_ = true;
    delay_(kRescanDelayMs, [this] {
        rescanPending_ = false;
        // The gateway may have been stopped while the timer ran.
        if (!usb_)
            return;
        ++rescans_;
        Guarded([&] { usb_->ScanDevices(); });
    });
}

void THardware::HIDArrive(const THidDevicePtr&, int aVID, int aPID)
{
    // Only our vendor ID counts; of its product IDs, index 2 marks the Devo and index 3 the DCC
    // generator, and any other is ignored.
    if (aVID != UnsereVID)
        return;
    if (aPID == UnserePIDs[2])
        EasyLastState_ = true;
    else if (aPID == UnserePIDs[3])
        DCCGenLastState_ = true;
    else
        return;
    qCInfo(lcHardware) << (aPID == UnserePIDs[2] ? "Devo" : "DCC generator") << "found";
    emit statesChanged();
}

void THardware::HIDRemove(const THidDevicePtr&, int aVID, int aPID)
{
    if (aVID != UnsereVID)
        return;
    TLichtSystem removed = lsUnbekannt;
    // The warning is logged only for a device whose flag shows it in use.
    if ((aPID == UnserePIDs[2] && EasyLastState_) || (aPID == UnserePIDs[3] && DCCGenLastState_))
        qCWarning(lcHardware) << (aPID == UnserePIDs[2] ? "Devo" : "DCC generator") << "removed while in use";
    // The removal of a device that was not marked as present returns below, with no stop and no
    // restart.
    if (aPID == UnserePIDs[2] && EasyLastState_) {
        EasyLastState_ = false;
        emit statesChanged();
        InformUser(kDevoRemoved, TMsgDlgType::mtError);
        removed = lsEasy;
    } else if (aPID == UnserePIDs[3] && DCCGenLastState_) {
        DCCGenLastState_ = false;
        emit statesChanged();
        InformUser(kGeneratorRemoved, TMsgDlgType::mtInformation);
        removed = lsDCC;
    } else {
        return;
    }
    // The gateway is delivering this notification: a USBStop the restart runs from here frees it
    // only once the notification returned.
    struct Delivering {
        // The flag is set for the rest of HIDRemove, the restartRequested emit included, and
        // cleared on every exit, exceptions too.
        bool& Flag;
        explicit Delivering(bool& aFlag) : Flag(aFlag) { Flag = true; }
        ~Delivering() { Flag = false; }
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;
    } delivering(inRemoval_);
    // Only the removed system is stopped now; everything else waits for the restart's orderly
    // close.
    StopRemoved(removed);
    // The run counts as stopped until the restart.
    RunStatus_ = false;
    // Both devices unplugged one after the other still restart the program once.
    if (!restartPending_) {
        restartPending_ = true;
        emit restartRequested();
    }
}

void THardware::StopRemoved(TLichtSystem aSystem)
{
    // Only what used the removed device goes now: its output thread (joined, so nothing sends to
    // the device object the next rescan replaces) and its driver. The other driver, its output
    // thread and the gateway stay for the orderly close before the restart, so that, with the Devo
    // gone, the stop of the run still switches the DCC lights off on the track.
    ShifterAllStop(aSystem);
    // Of the two drivers, only the one of the removed system is taken out and closed.
    if (aSystem == lsEasy) {
        if (auto devo = Devo.Take())
            Guarded([&] { devo->Close(); });
    } else if (aSystem == lsDCC) {
        if (auto generator = Generator.Take())
            Guarded([&] { generator->Close(); });
    }
}

void THardware::ShutDownUsb()
{
    // Both drivers are taken out of their holders and closed; a throwing Close leaves the other
    // one to run.
    if (auto devo = Devo.Take())
        Guarded([&] { devo->Close(); });
    if (auto generator = Generator.Take())
        Guarded([&] { generator->Close(); });
    // statesChanged is emitted only when a flag actually changes.
    if (EasyLastState_ || DCCGenLastState_) {
        EasyLastState_ = false;
        DCCGenLastState_ = false;
        emit statesChanged();
    }
}

// ---- Per system ----------------------------------------------------------------------------

bool THardware::ControllerOpen(const TControllerChooser& aChoose, const std::function<void()>& aSave, bool aEnglish,
                               std::string* aError)
{
    // The socket is needed only by the shift bus and by the LDT room light (room type 4, built on
    // socket_).
    if (!pmHardware.ZelnetAktiv && pmRaumTyp != 4)
        return true; // nothing talks to a controller
    ZelnetChooseAtStart(aSave, aEnglish, aChoose, net_);
    // The socket is closed and reopened on the chosen local address; the result and aError come
    // from OpenFromSettings.
    socket_.Close();
    return socket_.OpenFromSettings(net_.LocalAddress, aError);
}

bool THardware::ZelnetStart()
{
    bool ok = false;
    // A link that throws counts as not started.
    Guarded([&] { ok = link_.ZelnetStart(); });
    ZelnetLastState_ = ok;
    emit statesChanged();
    return ok;
}

void THardware::ZelnetStop()
{
    Guarded([&] { link_.ZelnetStop(); });
    ZelnetLastState_ = false;
    emit statesChanged();
}

// Refreshes the flag without emitting statesChanged.
bool THardware::ZelnetRunning()
{
    bool ok = false;
    Guarded([&] { ok = link_.ZelnetRunning(); });
    ZelnetLastState_ = ok;
    return ok;
}

// The networked controller has no start or stop of its own; only VantorRunning sets its flag to
// true.
void THardware::VantorStart() { VantorLastState_ = false; }

void THardware::VantorStop() { VantorLastState_ = false; }

bool THardware::VantorRunning()
{
    bool ok = false;
    Guarded([&] {
        // Without a network, on the loopback address, or with the controller turned off, the check
        // fails without any ping.
        if (!net_.Connected() || net_.OwnIP() == "127.0.0.1" || !pmHardware.VantorAktiv)
            return;
        const std::string ip = pmHardware.Vantor.IP.Get();
        // The controller's own ping is tried first and ICMP second, each with 1500 ms.
        ok = qbControllerPing(ip, 1500, net_) || net_.IcmpPing(ip, 1500);
    });
    VantorLastState_ = ok;
    return ok;
}

bool THardware::EasyStart()
{
    // Cleared first, so a start that is disabled, has no gateway or throws reports false.
    EasyLastState_ = false;
    if (!pmHardware.KVEasyAktiv)
        return false;
    Guarded([&] {
        if (!usb_)
            return;
        if (auto old = Devo.Take())
            Guarded([&] { old->Close(); });
        auto driver = std::make_shared<TUSBEasy>(pmHardware.KVEasySerial.Get(), usb_.get());
        connect(driver.get(), &TUSBEasy::Status, this, &THardware::statusText);
        driver->Open();
        EasyLastState_ = driver->IsOpen();
        // The driver is stored even when it did not open, so EasyRunning and EasyStop can still
        // reach it.
        Devo.Set(std::move(driver));
    });
    emit statesChanged();
    return EasyLastState_;
}

void THardware::EasyStop()
{
    Guarded([&] {
        if (!usb_)
            return;
        auto driver = Devo.Take();
        if (!driver)
            return;
        Guarded([&] {
            driver->ResetBuffer();
            // Before closing, the Devo is left in autark stop mode or in manual mode, depending on
            // the settings.
            driver->SetMode(pmHardware.KVEasyAutark ? emAutarkStop : emManuell);
            driver->Close();
        });
    });
    EasyLastState_ = false;
    emit statesChanged();
}

bool THardware::EasyRunning()
{
    const auto driver = Devo.Get();
    // Both version bytes being 0 means no version is known, so the Devo counts as not running even
    // if it is open; otherwise IsOpen decides.
    EasyLastState_ = usb_ && driver && (driver->VersionHi() != 0 || driver->VersionLo() != 0);
    if (EasyLastState_)
        EasyLastState_ = driver->IsOpen();
    return EasyLastState_;
}

bool THardware::DCCGenStart()
{
    DCCGenLastState_ = false;
    if (!pmHardware.GenAktiv)
        return false;
    Guarded([&] {
        if (!usb_)
            return;
        if (auto old = Generator.Take())
            Guarded([&] { old->Close(); });
        auto driver = std::make_shared<TUSBGenerator>(pmHardware.GenSerial.Get(), usb_.get());
        connect(driver.get(), &TUSBGenerator::Status, this, &THardware::statusText);
        driver->Open();
        // The generator is given the go command right after opening.
        driver->rsSetGo();
        DCCGenLastState_ = driver->IsOpen();
        Generator.Set(std::move(driver));
    });
    emit statesChanged();
    return DCCGenLastState_;
}

void THardware::DCCGenStop()
{
    Guarded([&] {
        const auto driver = Generator.Get();
        // The stop command and the close are sent only while the generator reports itself
        // connected.
        if (usb_ && driver && driver->SysStatus() == ssConnected) {
            driver->rsSetStop();
            // Track off and closed; the driver object stays until the next start replaces it.
            driver->Close();
        }
    });
    DCCGenLastState_ = false;
    emit statesChanged();
}

bool THardware::DCCGenRunning()
{
    const auto driver = Generator.Get();
    DCCGenLastState_ = usb_ && driver && driver->IsOpen();
    return DCCGenLastState_;
}

bool THardware::HsiStart()
{
    HsiLastState_ = false;
    if (pmHardware.HSI88Aktiv) {
        Guarded([&] {
            hsi_.reset();
            // Without melder_, an empty sink is used, so the reader's reports are dropped.
            THsiReportReader::Sink sink = melder_ ? melder_ : [](std::uint32_t, std::uint32_t) {};
            hsi_ = OpenAnyHSI(std::move(sink), hsiLine_, hsiTimings_);
            // A null result of OpenAnyHSI means no HSI-88 was opened, and the flag follows it.
            HsiLastState_ = hsi_ != nullptr;
        });
    }
    emit statesChanged();
    return HsiLastState_;
}

void THardware::HsiStop()
{
    Guarded([&] { hsi_.reset(); }); // ends and joins the reader
    hsi_.reset();
    HsiLastState_ = false;
    emit statesChanged();
}

bool THardware::HsiRunning()
{
    // No check is made: the HSI-88 always counts as running.
    HsiLastState_ = true;
    return true;
}

bool THardware::DMXStart()
{
    // The output kept by the owner and any own output are stopped before a new one is built.
    DMXStop();
    const int typ = pmRaumTyp;
    // A colour the room does not have gets channel 0. For example, with no white, SetPorts
    // receives weiss 0 and the white preset below is skipped.
    const int weiss = pmRaumHatWs ? pmRaumWeiss.Load() : 0;
    const int rot = pmRaumHatRt ? pmRaumRot.Load() : 0;
    const int gruen = pmRaumHatGn ? pmRaumGruen.Load() : 0;
    const int blau = pmRaumHatBl ? pmRaumBlau.Load() : 0;
    // The dasHard_ factory is used when set; otherwise an OlaDasHard is made.
    auto dasHard = [this]() -> std::unique_ptr<IDasHard> {
        return dasHard_ ? dasHard_() : std::make_unique<OlaDasHard>();
    };
    try {
        std::unique_ptr<TRaumOut> dmx;
        bool started = false; // the DMX4ALL driver starts its thread itself
        // 1 is DMX4ALL on a serial port (only if one is set), 2 and 3 run on an IDasHard, and 4 is
        // LDT over the shared socket; any other type builds nothing.
        switch (typ) {
        case 1:
            if (const std::string port = RaumComPort(); !port.empty()) {
                dmx = std::make_unique<TRaumDMX4all>(port, dmxTimings_, dmxLine_);
                started = true;
            }
            break;
        case 2: dmx = std::make_unique<TRaumDMX>(dasHard()); break;
        case 3: dmx = std::make_unique<TRaumDMXsunlite>(dasHard()); break;
        case 4: dmx = std::make_unique<TRaumDMXLDT>(socket_, UDPFlag_, ldtPing_, ldtStartDelay_); break;
        default: break;
        }
        if (dmx) {
            dmx->SetPorts(weiss, rot, gruen, blau, pmUnwetterBlitzExtraBlitz, pmUnwetterBlitzExtraMenge, pmRaumRGB);
            if (!started)
                dmx->Start();
        }
        dmx_ = std::move(dmx);
    } catch (...) {
        dmx_.reset();
    }
    // ok is taken before the output is handed over, since dmx_ is empty afterwards.
    const bool ok = typ != 0 && dmx_ && dmx_->IsEnabled();
    if (dmx_ && roomLightGive_)
        roomLightGive_(std::move(dmx_));
    if (ok) {
        // No green start value is stored: green starts dark.
        const std::array<std::pair<int, int>, 4> presets{
            {{weiss, pmWeissPreset}, {rot, pmRotPreset}, {gruen, 0}, {blau, pmBlauPreset}}};
        // Only a channel in 1..255 with a positive value is written; green is paired with 0, so it
        // is never written.
        for (const auto& [kanal, wert] : presets)
            if (kanal >= 1 && kanal <= 255 && wert > 0)
                DMX()->SetKanal(kanal, wert);
    }
    DMXLastState_ = ok;
    emit statesChanged();
    return ok;
}

bool THardware::DMXReady()
{
    const int typ = pmRaumTyp;
    // Room types 1..5 need a room-light output; any other type counts as ready.
    DMXLastState_ = (typ >= 1 && typ <= 5) ? DMX() != nullptr : true;
    return DMXLastState_;
}

void THardware::DMXStop()
{
    if (roomLightGive_)
        Guarded([&] { roomLightGive_(nullptr); }); // the owner stops the one it keeps
    if (dmx_) {
        Guarded([&] { dmx_->Stop(); }); // ends its colour runs, then its thread
        dmx_.reset();
    }
    // statesChanged is emitted only when the flag was set.
    if (DMXLastState_) {
        DMXLastState_ = false;
        emit statesChanged();
    }
}

bool THardware::DMXRunning()
{
    // No check is made: the room light always counts as running.
    DMXLastState_ = true;
    return true;
}

// ---- Start and stop of everything ------------------------------------------------------------

bool THardware::StartHardware()
{
    // A call during a running start does nothing. The result is always false, and completion comes
    // later through hardwareCompleted.
    if (starting_)
        return false;
    starting_ = true;
    HardwareCompleted_ = false;
    // The continuation runs only if no stop or destructor raised the generation meanwhile.
    const std::uint64_t generation = ++startGeneration_;
    delay_(kStartPauseMs, [this, generation] {
        if (generation != startGeneration_)
            return; // stopped or destroyed meanwhile
        RunStartSteps();
    });
    return false;
}

void THardware::RunStartSteps()
{
    qCInfo(lcHardware) << "hardware start";
    // Most steps guard themselves, but a throw from the gateway scan ends the steps before
    // AfterHardware, so HardwareCompleted_ stays false.
    try {
        if (usb_)
            usb_->ScanDevices();
        ZelnetStart();
        VantorStart();
        EasyStart();
        DCCGenStart();
        HsiStart();
        AfterHardware();
    } catch (...) {
        // the start ends silently
    }
    starting_ = false;
}

void THardware::AfterHardware()
{
    // With a stored run status, autorun is requested; otherwise, when a start-value check is set
    // and reports none, the outputs start empty.
    RunStatus_ = pmRunStatus;
    if (RunStatus_)
        emit autorunRequested();
    else if (hasStartValues_ && !hasStartValues_())
        ShifterAllStartLeer();
    HardwareCompleted_ = true;
    qCInfo(lcHardware).nospace() << "hardware started: shift bus " << ZelnetLastState_ << ", Devo " << EasyLastState_
                                 << ", DCC generator " << DCCGenLastState_ << ", HSI-88 " << HsiLastState_;
    emit statesChanged();
    emit hardwareCompleted(RunStatus_);
}

void THardware::StoppHardware()
{
    ++startGeneration_; // a start still waiting for its pause does not run any more
    starting_ = false;
    qCInfo(lcHardware) << "hardware stop";
    // Each stop is guarded on its own, so the systems after a failing one still stop.
    Guarded([&] { ZelnetStop(); });
    Guarded([&] { VantorStop(); });
    Guarded([&] { EasyStop(); });
    Guarded([&] { DCCGenStop(); });
    Guarded([&] { HsiStop(); });
}

bool THardware::WaitHardwareCompleted(int aTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(aTimeoutMs);
    // Events are processed so the delayed start can run on this thread. The result tells whether
    // the start completed before the deadline; with aTimeoutMs 0, the current flag is returned.
    while (!HardwareCompleted_ && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!HardwareCompleted_)
            QThread::msleep(1);
    }
    return HardwareCompleted_;
}

// ---- Output threads ------------------------------------------------------------------------

int THardware::Lichter(TLichtSystem aSystem) const { return istLichter_ ? istLichter_(aSystem) : 0; }

// VIZ sends over the shared socket; Easy and DCC get their light counts from istLichter_, or 0
// without it.
std::unique_ptr<IOutputThread> THardware::MakeOutput(TLichtSystem aSystem)
{
    switch (aSystem) {
    case lsVIZ: return std::make_unique<TShifter>(socket_, UDPFlag_);
    case lsEasy: return std::make_unique<TShifterEasy>(smStandard, Lichter(lsEasy));
    case lsDCC: return std::make_unique<TShifterDCC>(smStandard, Lichter(lsDCC));
    default: return nullptr;
    }
}

void THardware::PutOutput(std::unique_ptr<IOutputThread> aThread, TShiftMode aMode)
{
    const TLichtSystem system = aThread->OutputSystem();
    // The one thread of the system is reused: StartOutput ends and joins its last run first.
    if (IOutputThread* existing = OutputThread(system)) {
        existing->StartOutput(aMode);
        return;
    }
    aThread->StartOutput(aMode);
    qCInfo(lcHardware) << "output thread of system" << static_cast<int>(system) << "started";
    // A new thread goes to the owner when one is set, otherwise into outputs_ at its system's
    // index.
    if (outputTake_)
        outputTake_(std::move(aThread));
    else
        outputs_[system] = std::move(aThread);
}

void THardware::StartOutputs(TShiftMode aMode, bool aSkipAutark)
{
    struct Want {
        TLichtSystem System;
        bool Active;
    };
    // With aSkipAutark, a Devo in autark mode gets no output thread; ShifterAllStart passes true
    // and ShifterAllStartLeer passes false.
    const std::array<Want, 3> wanted{{
        {lsVIZ, pmHardware.ZelnetAktiv},
        {lsEasy, pmHardware.KVEasyAktiv && !(aSkipAutark && pmHardware.KVEasyAutark)},
        {lsDCC, pmHardware.GenAktiv},
    }};
    // Only active systems start; a running thread is restarted in the new mode instead of a second
    // one being made.
    for (const Want& w : wanted) {
        if (!w.Active)
            continue;
        Guarded([&] {
            if (IOutputThread* existing = OutputThread(w.System))
                existing->StartOutput(aMode);
            else if (auto made = MakeOutput(w.System))
                PutOutput(std::move(made), aMode);
        });
    }
}

void THardware::ShifterAllStart() { StartOutputs(smStandard, true); }

void THardware::ShifterAllStartLeer() { StartOutputs(smLeer, false); }

void THardware::ShifterAllStop(TLichtSystem aSystem)
{
    // A system with an output thread stops only its own; any other value, such as lsUnbekannt,
    // stops all three.
    for (TLichtSystem s : {lsVIZ, lsEasy, lsDCC}) {
        if (HasOutputThread(aSystem) && s != aSystem)
            continue;
        if (IOutputThread* thread = OutputThread(s)) {
            Guarded([&] { thread->StopOutput(); }); // request, wake, join
            qCInfo(lcHardware) << "output thread of system" << static_cast<int>(s) << "stopped";
        }
    }
}

void THardware::StartTest(TLichtSystem aSystem)
{
    // Only the three systems with an output thread can run a test; any other is ignored.
    if (!HasOutputThread(aSystem))
        return;
    Guarded([&] {
        if (IOutputThread* existing = OutputThread(aSystem))
            existing->StartOutput(smTest);
        else if (auto made = MakeOutput(aSystem))
            PutOutput(std::move(made), smTest);
    });
}

// ---- The light editor's tester -------------------------------------------------------------

void THardware::BlinkConfigStart(TLichtSystem aSystem, int aModul, int aAusgang, int aLed)
{
    // A running tester is kept, and BlinkConfigChange moves its LED.
    if (tester_ && tester_->Running())
        return;
    Guarded([&] {
        tester_.reset(); // one that ended on its own is joined before the next starts
        switch (aSystem) {
        case lsVIZ: tester_ = std::make_unique<TTesterVIZ>(socket_, UDPFlag_, aModul, aAusgang); break;
        // The Easy and DCC testers get whatever driver is held now.
        case lsEasy: tester_ = std::make_unique<TTesterEasy>(Devo.Get(), aLed); break;
        case lsDCC: tester_ = std::make_unique<TTesterDCC>(Generator.Get(), aModul, aAusgang); break;
        default: break;
        }
    });
}

void THardware::BlinkConfigChange(TLichtSystem aSystem, int aModul, int aAusgang)
{
    // When no tester runs, one starts at module 0, output 0; the change applies only if the tester
    // is of the requested system.
    if (!tester_ || !tester_->Running())
        BlinkConfigStart(aSystem, 0, 0, 0);
    if (tester_ && (aSystem == lsVIZ || aSystem == lsDCC) && tester_->System() == aSystem)
        Guarded([&] { tester_->ChangeLed(aModul, aAusgang); });
}

void THardware::BlinkConfigChange(TLichtSystem aSystem, int aLed, int aHue, int aValue, int aSaturation)
{
    // The same holds for the Devo's LED, with hue, value and saturation passed through.
    if (!tester_ || !tester_->Running())
        BlinkConfigStart(aSystem, 0, 0, 0);
    if (tester_ && aSystem == lsEasy && tester_->System() == lsEasy)
        Guarded([&] { tester_->ChangeLed(aLed, aHue, aValue, aSaturation); });
}

void THardware::BlinkConfigAus(TLichtSystem)
{
    // Without a tester, nothing happens.
    if (!tester_)
        return;
    Guarded([&] { tester_->Beenden(); }); // ends and joins: nothing is sent after this
    tester_.reset();
}

} // namespace kv
