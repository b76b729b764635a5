/*
 * Drives the USB DCC generator. Open attaches OnReport to the device; then the track-mode,
 * accessory and loco methods build HID reports and pass them through Command to the command
 * channel, which either only writes or waits for an acknowledgement that OnReport passes on. Loco
 * commands take a refresh slot from Slots_ under slotMutex_. Two OwnedThreads started on demand
 * work over that table: one resends function groups, the other frees idle slots. threadMutex_ and
 * ending_ keep either thread from starting once the destructor has begun.
 */
#include "hardware/usb/USBGenerator.h"

#include "hardware/usb/USBJedi.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

QString InvalidAccessoryAddressText(int aAddr)
{
    // %1 is the refused address; %2 and %3 are the allowed range taken from kMinAccessoryAddr and
    // kMaxAccessoryAddr.
    return QStringLiteral("DCC Adresse %1 ist ungültig (erlaubt %2 bis %3)")
        .arg(aAddr)
        .arg(kMinAccessoryAddr)
        .arg(kMaxAccessoryAddr);
}

TUSBGenerator::TUSBGenerator(std::string aSerial, TUSBJedi* aUSB) : usb_(aUSB), MySerial_(std::move(aSerial)) {}

TUSBGenerator::~TUSBGenerator()
{
    {
        // ending_ is set under the same mutex that the Start helpers check, so no thread can be
        // started after the Stops below.
        std::lock_guard lock(threadMutex_);
        ending_ = true;
    }
    FunktionsShifter_.Stop();
    SlotDeleter_.Stop();
    // The handler is removed so a late report cannot reach this destroyed object through the
    // captured this.
    if (auto device = MyDevice())
        device->SetOnData(nullptr);
}

THidDevicePtr TUSBGenerator::MyDevice() const
{
    std::lock_guard lock(deviceMutex_);
    return MyDevice_;
}

bool TUSBGenerator::IsOpen() const { return TUSBJedi::IsOpenDevice(MyDevice()); }

void TUSBGenerator::Open()
{
    THidDevicePtr device;
    // Any exception, including a missing gateway, ends here as "not found" with the status closed.
    try {
        if (usb_ == nullptr)
            throw std::runtime_error("no USB gateway");
        device = usb_->OpenDevice(kGenVendorID, kGenProductID, MySerial_);
    } catch (...) {
        emit Status(kStatusGenNotFound, QStringLiteral("Kein Vantor Generator gefunden"));
        SysStatus_ = ssClose;
        return;
    }
    if (!device)
        emit Status(kStatusGenNotStarted, QStringLiteral("Kann Vantor Generator mit Serienummer %1 nicht starten")
                                              .arg(QString::fromStdString(MySerial_)));
    // A device that was found but did not open leaves the driver closed.
    SysStatus_ = device ? ssConnected : ssClose;
    if (device) {
        {
            std::lock_guard lock(deviceMutex_);
            // MyDevice_ is stored before the handler is attached, so OnReport's device check
            // already matches the first report.
            MyDevice_ = device;
        }
        device->SetOnData([this](THidDevice& d, std::uint8_t, const std::uint8_t* data, std::size_t size) {
            OnReport(d, data, size);
        });
        device->ClearOnUnplug();
        device->ClearOnDataError();
        // The channel is drained with the normal answer time before the first command is sent.
        channel_.Drain(std::chrono::milliseconds(kGenAnswerMs));
    }
    // From now on, status answers may set GleisStatus_; see OnReport.
    flgFirstStart_ = false;
    if (device) {
        DoStart();
        StartFunctionRefresh();
    }
}

void TUSBGenerator::Close()
{
    {
        std::lock_guard lock(threadMutex_);
        // Only the function refresh is stopped; the slot deleter keeps running and its delete
        // commands go to the now-closed device.
        FunktionsShifter_.Stop();
    }
    TUSBJedi::CloseDevice(MyDevice());
    SysStatus_ = ssClose;
}

bool TUSBGenerator::ScanDevices()
{
    // Our own device is closed before the gateway rescans.
    TUSBJedi::CloseDevice(MyDevice());
    return usb_ != nullptr && usb_->ScanDevices();
}

void TUSBGenerator::DoStart() { SysStatus_ = IsOpen() ? ssConnected : ssOpen; }
void TUSBGenerator::DoStop() { SysStatus_ = ssOpen; }

bool TUSBGenerator::Command(const THIDBuffer& aBuffer, int aWaitMs)
{
    // The device pointer is taken once, so the write and the wait both belong to the same device
    // even if Open runs again meanwhile.
    const THidDevicePtr device = MyDevice();
    auto write = [&] { return TUSBJedi::WriteDevice(device, aBuffer, coBuffer); };
    // A wait of zero or less only writes, and its result is whatever WriteOnly reports. Otherwise
    // Transact waits up to aWaitMs for an answer that IsGenAcknowledgement accepts.
    if (aWaitMs <= 0)
        return channel_.WriteOnly(write);
    return channel_.Transact(write, &IsGenAcknowledgement, std::chrono::milliseconds(aWaitMs));
}

void TUSBGenerator::rsSetStop()
{
    const TSysStatus s = SysStatus_;
    if (s == ssOpen || s == ssConnected)
        Command(GenSetModeReport(gen::kModeStop), 0);
}

void TUSBGenerator::rsSetGo()
{
    const TSysStatus s = SysStatus_;
    // Unlike stop and loco halt, this range also accepts ssLokStop, so the status values 1 to 3
    // all qualify.
    if (s >= ssOpen && s <= ssConnected)
        Command(GenSetModeReport(gen::kModeGo), 0);
}

void TUSBGenerator::rsSetLokHalt()
{
    const TSysStatus s = SysStatus_;
    if (s == ssOpen || s == ssConnected)
        Command(GenSetModeReport(gen::kModeLokHalt), 0);
}

bool TUSBGenerator::WriteSlotToUSB(std::uint8_t aCmd, std::uint8_t aSlot, std::uint8_t aSTyp, std::uint8_t aCycles,
                                   std::uint8_t aLen, const std::uint8_t* aDCC, int aWaitMs)
{
    return Command(GenWriteSlotReport(aCmd, aSlot, aSTyp, aCycles, aLen, aDCC), aWaitMs);
}

bool TUSBGenerator::SetConfig(bool aAutoStart, bool aShortIgnore, int aShortDelay, int aAutoStartPause,
                              int aAutoStartDelay, bool aDCCLegacy)
{
    return Command(
        GenSetConfigReport(aAutoStart, aShortIgnore, aShortDelay, aAutoStartPause, aAutoStartDelay, aDCCLegacy),
        kGenAnswerMs);
}

void TUSBGenerator::SetSwitch(int aAddr, int aOut) { rsSetDecoder(aAddr, aOut); }
void TUSBGenerator::SetLight(int aAddr, int aOut) { rsSetDecoder(aAddr, aOut); }

void TUSBGenerator::rsSetDecoder(int aAddr, int aOut)
{
    if (SysStatus_ != ssConnected)
        return;
    if (!IsValidAccessoryAddress(aAddr)) {
        emit Status(kStatusInvalidAddress, InvalidAccessoryAddressText(aAddr));
        return;
    }
    // Integer division: 30 / 20 gives 1 cycle with GenDauerLang, and 15 / 20 gives 0 cycles
    // without it.
    const int pulse = pmHardware.GenDauerLang ? 30 : 15;
    const std::uint8_t cycles = static_cast<std::uint8_t>(pulse / 20);
    TDCCPacket packet{};
    MakeAccessory(packet, static_cast<std::uint16_t>(aAddr), StellbefehlToByte(aOut, 0, 1), true);
    MakeCRC(packet, 2);
    WriteSlotToUSB(gen::ccSetSlotOnce, 0, 2, cycles, 3, &packet[1], kGenAccessoryAnswerMs);
    // Clearing bit 0x08 of byte 2 turns the "output on" packet into the matching "output off" one.
    // The CRC is rebuilt and the packet is sent once more with 1 cycle.
    packet[2] &= static_cast<std::uint8_t>(~0x08);
    MakeCRC(packet, 2);
    WriteSlotToUSB(gen::ccSetSlotOnce, 0, 2, 1, 3, &packet[1], kGenAccessoryAnswerMs);
}

void TUSBGenerator::SetLightOutput(int aAddr, bool aOn)
{
    if (SysStatus_ != ssConnected)
        return;
    if (!IsValidAccessoryAddress(aAddr)) {
        emit Status(kStatusInvalidAddress, InvalidAccessoryAddressText(aAddr));
        return;
    }
    const std::uint8_t cycles = static_cast<std::uint8_t>((pmHardware.GenDauerLang ? 30 : 15) / 20);
    TDCCPacket packet{};
    // Command code 0 with aOn as the on flag, sent once and not followed by an off packet.
    MakeAccessory(packet, static_cast<std::uint16_t>(aAddr), 0, aOn);
    MakeCRC(packet, 2);
    WriteSlotToUSB(gen::ccSetSlotOnce, 0, 2, cycles, 3, &packet[1], kGenAccessoryAnswerMs);
}

void TUSBGenerator::SetLoco(int aAddr, std::uint8_t aSpeed, bool aLight)
{
    TLokMessage msg;
    msg.Speed = aSpeed;
    msg.Direct = 1;
    msg.Funktion = aLight ? 1 : 0;
    msg.F1F8 = 0;
    msg.Addr = static_cast<std::uint16_t>(std::clamp(aAddr, 0, 0xFFFF));
    msg.ManufTyp = sf128;
    // The clamp hides out-of-range values. For example, 70000 becomes 65535 and -5 becomes 0.
    // Either way the result differs from aAddr, so it is set to 0, which rsSetLok refuses.
    if (aAddr != msg.Addr)
        msg.Addr = 0; // out of range: refused below
    rsSetLok(msg);
}

void TUSBGenerator::rsSetLok(const TLokMessage& aMsg)
{
    if (SysStatus_ != ssConnected)
        return;
    const int addr = aMsg.Addr;
    if (!IsValidLocoAddress(addr)) {
        emit Status(
            kStatusInvalidAddress,
            QStringLiteral("DCC Lokadresse %1 ist ungültig (erlaubt 1 bis %2)").arg(addr).arg(kMaxLongLocoAddr));
        return;
    }
    std::uint8_t hi = 0, lo = 0;
    LocoAddressBytes(addr, hi, lo);
    std::uint8_t instr[2] = {0, 0};
    const int instrLen =
        MakeSpeedInstruction(instr, aMsg.ManufTyp & 0x0F, aMsg.Speed, (aMsg.Direct & 1) != 0, (aMsg.Funktion & 1) != 0);
    // MakeSpeedInstruction returns length 0 for a speed-step format it cannot build, and then
    // nothing is sent.
    if (instrLen == 0)
        return; // a speed-step format the generator is not told how to build
    TDCCPacket packet{};
    const int len = MakeLocoPacket(packet, hi, lo, instr, instrLen);
    // GetSlot also refreshes the slot's Timer and may start the slot deleter.
    const int slot = GetSlot(addr);
    if (slot == 0) {
        emit Status(kStatusSlotsFull, QStringLiteral("Interner Speicher ist voll"));
        return;
    }
    {
        std::lock_guard lock(slotMutex_);
        TSlotRec& s = Slots_[static_cast<std::size_t>(slot)];
        s.Addr = addr;
        s.AddrHi = hi;
        s.AddrLo = lo;
        // An emergency stop is stored as speed 0, so the deleter treats that loco as standing
        // still.
        s.LastStufe = aMsg.Speed == kEmergencyStop ? 0 : aMsg.Speed;
        s.flgGroup1 = true;
        // F0 goes to bit 4 and F1 to F4 to the low nibble. F5 to F8 come from the high nibble of
        // F1F8. Group 2 is only ever switched on here, never off.
        s.F0F4 = static_cast<std::uint8_t>(((aMsg.Funktion & 1) << 4) | (aMsg.F1F8 & 0x0F));
        s.F5F8 = static_cast<std::uint8_t>(aMsg.F1F8 >> 4);
        if (s.F5F8 != 0)
            s.flgGroup2 = true;
    }
    // Bit 1 of Reserve becomes the slot type byte, so it is 0 or 1.
    const std::uint8_t priority = static_cast<std::uint8_t>((aMsg.Reserve >> 1) & 1);
    WriteSlotToUSB(gen::ccSetSlot, static_cast<std::uint8_t>(slot), priority, 5, static_cast<std::uint8_t>(len),
                   &packet[1], kGenAnswerMs);
}

int TUSBGenerator::GetSlot(int aAddr)
{
    int slot = 0;
    {
        std::lock_guard lock(slotMutex_);
        // The first pass looks for a slot that already holds aAddr; only if none does is the first
        // free slot (Addr 0) taken.
        for (int i = 1; i <= coMaxLocoSlot && slot == 0; ++i)
            if (Slots_[static_cast<std::size_t>(i)].Addr == aAddr)
                slot = i;
        for (int i = 1; i <= coMaxLocoSlot && slot == 0; ++i)
            if (Slots_[static_cast<std::size_t>(i)].Addr == 0)
                slot = i;
        if (slot != 0)
            Slots_[static_cast<std::size_t>(slot)].Timer = GetTickCount();
    }
    // The deleter is started after slotMutex_ is released, so threadMutex_ is never taken while
    // slotMutex_ is held.
    if (slot > coStartDeleteSlots)
        StartSlotDeleter();
    return slot;
}

TSlotRec TUSBGenerator::Slot(int aIndex) const
{
    std::lock_guard lock(slotMutex_);
    // An index outside 1 to coMaxSlot returns a default record, which reads as a free slot (Addr
    // 0).
    if (aIndex < 1 || aIndex > coMaxSlot)
        return {};
    return Slots_[static_cast<std::size_t>(aIndex)];
}

void TUSBGenerator::TestMode(const TWait& aWait)
{
    const TSysStatus s = SysStatus_;
    if (s != ssOpen && s != ssConnected)
        return;
    rsSetStop();
    // A wait that returns false skips the remaining steps, so the track can be left stopped or in
    // loco halt.
    if (!aWait(std::chrono::milliseconds(2000)))
        return;
    rsSetLokHalt();
    if (!aWait(std::chrono::milliseconds(3000)))
        return;
    rsSetGo();
}

void TUSBGenerator::SendFunction(const TSlotRec& aSlot, std::initializer_list<std::uint8_t> aInstr)
{
    TDCCPacket packet{};
    const int len = MakeLocoPacket(packet, aSlot.AddrHi, aSlot.AddrLo, aInstr.begin(), static_cast<int>(aInstr.size()));
    if (len == 0)
        return;
    // Function packets all share coFuncSlot, with slot type 2 and one cycle, and each waits for
    // its acknowledgement.
    WriteSlotToUSB(gen::ccSetSlot, coFuncSlot, 2, 1, static_cast<std::uint8_t>(len), &packet[1], kGenAnswerMs);
}

void TUSBGenerator::RefreshFunctions(std::uint64_t aPass)
{
    for (int i = 1; i <= coMaxLocoSlot; ++i) {
        // Checked before every slot, so a close or a stop request ends the pass within one slot's
        // commands.
        if (SysStatus_ != ssConnected || FunktionsShifter_.StopRequested())
            return;
        const TSlotRec s = Slot(i); // the live table, so new and freed slots count at once
        if (s.Addr != 0) {
            if (s.flgGroup1)
                SendFunction(s, {static_cast<std::uint8_t>(kFuncGroup1 | (s.F0F4 & 0x1F))});
            if (s.flgGroup2)
                SendFunction(s, {static_cast<std::uint8_t>(kFuncGroup2 | (s.F5F8 & 0x0F))});
            if (s.flgGroup3)
                SendFunction(s, {static_cast<std::uint8_t>(kFuncGroup3 | (s.F9F12 & 0x0F))});
            // Groups 4 and 5 are resent only on every sixth pass. Passes are counted from 1, so
            // this happens on passes 6, 12 and so on.
            if (aPass % 6 == 0) {
                if (s.flgGroup4)
                    SendFunction(s, {kFuncF13F20, s.F13F20});
                if (s.flgGroup5)
                    SendFunction(s, {kFuncF21F28, s.F21F28});
            }
        }
        // The pause after slots 20 and 40 only happens while the thread runs, so a test that calls
        // this directly does not sleep.
        if ((i == 20 || i == 40) && FunktionsShifter_.Running())
            FunktionsShifter_.SleepFor(std::chrono::milliseconds(kFunctionRefreshMs));
    }
}

void TUSBGenerator::DeleteIdleSlots()
{
    const Tick now = GetTickCount();
    for (int i = 1; i <= coMaxLocoSlot; ++i) {
        bool idle = false;
        {
            std::lock_guard lock(slotMutex_);
            TSlotRec& s = Slots_[static_cast<std::size_t>(i)];
            // Only an occupied slot that stands still and has not been used for more than
            // kSlotIdleMs (15 minutes) is freed. The record is reset under the lock, and the
            // delete command is sent after the lock is released.
            if (s.Addr != 0 && s.LastStufe == 0 && now - s.Timer > kSlotIdleMs) {
                s = TSlotRec{};
                idle = true;
            }
        }
        if (idle)
            Command(GenDelSlotReport(static_cast<std::uint8_t>(i)), kGenAnswerMs);
    }
}

void TUSBGenerator::StartFunctionRefresh()
{
    std::lock_guard lock(threadMutex_);
    // A thread that is already running, an ending driver, or tests that turned off auto-start all
    // keep a second thread from starting.
    if (ending_ || !autoStartThreads_ || FunktionsShifter_.Running())
        return;
    FunktionsShifter_.Start(
        [this](OwnedThread& self) {
            std::uint64_t pass = 0;
            while (!self.StopRequested()) {
                RefreshFunctions(++pass);
                self.SleepFor(std::chrono::milliseconds(kFunctionRefreshMs));
            }
        },
        ThreadPriority::Lower, "kv-dcc-func");
}

void TUSBGenerator::StartSlotDeleter()
{
    std::lock_guard lock(threadMutex_);
    if (ending_ || !autoStartThreads_ || SlotDeleter_.Running())
        return;
    SlotDeleter_.Start(
        [this](OwnedThread& self) {
            // Every kSlotDeleterPeriodMs (5000 ms) one DeleteIdleSlots pass runs, until the sleep
            // reports a stop.
            while (self.SleepFor(std::chrono::milliseconds(kSlotDeleterPeriodMs)) != Sleeper::Result::Stopped)
                DeleteIdleSlots();
        },
        ThreadPriority::Idle, "kv-dcc-slotdel");
}

bool TUSBGenerator::SlotDeleterRunning() const { return SlotDeleter_.Running(); }
bool TUSBGenerator::FunctionRefreshRunning() const { return FunktionsShifter_.Running(); }

void TUSBGenerator::OnReport(THidDevice& aDevice, const std::uint8_t* aData, std::size_t aSize)
{
    // Reports from any device other than the one opened last are ignored.
    if (&aDevice != MyDevice().get())
        return;
    const TGenAnswer answer = DecodeGenAnswer(aData, aSize);
    switch (answer.Kind) {
    case TGenAnswer::Short:
        // A short answer is not passed to the channel, so a command that is waiting for it keeps
        // waiting.
        ++shortAnswers_; // too short for its data: ignored whole, the stored values stay
        return;
    case TGenAnswer::Status:
        // Track state is only taken from status answers after the first Open.
        if (!flgFirstStart_) {
            if (answer.Track == gen::kTrackStop)
                GleisStatus_ = sgStop;
            else if (answer.Track == gen::kTrackStart)
                GleisStatus_ = sgStart;
        }
        VersionLo_ = answer.Bytes[0];
        SerialHiEcht_ = answer.Bytes[1];
        SerialLoEcht_ = answer.Bytes[2];
        SerialHi_ = answer.Bytes[3];
        SerialLo_ = answer.Bytes[4];
        break;
    case TGenAnswer::VersionAnswer:
        VersionHi_ = 2;
        VersionLo_ = answer.Bytes[0];
        break;
    case TGenAnswer::Serial:
        SerialHi_ = answer.Bytes[0];
        SerialLo_ = answer.Bytes[1];
        break;
    case TGenAnswer::Acknowledgement:
    case TGenAnswer::Other: break;
    }
    // Every decoded answer apart from a short one goes to the channel; the channel decides whether
    // it acknowledges a waiting command.
    channel_.Answered(aData, aSize);
}

} // namespace kv
