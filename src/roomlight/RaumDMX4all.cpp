#include "roomlight/RaumDMX4all.h"

#include "hardware/serial/QtSerialLine.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <chrono>

namespace kv {

namespace {

constexpr int kBaudFirst = 38400;
constexpr int kBaudSecond = 19200;
constexpr std::uint8_t kAnswer = 'G';
constexpr std::size_t kPresenceRead = 16;
constexpr std::chrono::milliseconds kWriteTimeout{1000};

using SteadyClock = std::chrono::steady_clock;

std::chrono::milliseconds Left(SteadyClock::time_point aUntil)
{
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(aUntil - SteadyClock::now()));
}

bool IsChannel(int aKanal) { return aKanal >= 1 && aKanal <= kDmxKanaele; }

} // namespace

std::string RaumComPort()
{
    std::string name = pmRaumComName.Get();
    if (!name.empty())
        return name;
    return SerialPortByNumber(pmRaumCom);
}

TRaumDMX4all::TRaumDMX4all(std::string aPort, TDmx4allTimings aTimings, SerialLineFactory aLine)
    : port_(std::move(aPort)), timings_(aTimings), lineFactory_(std::move(aLine))
{
    // The line lives on the driver thread, so the presence test runs there; its result is
    // awaited here, so the caller knows at once whether the interface is there.
    Start();
    const auto bound =
        std::chrono::milliseconds(4 * std::max(0, timings_.SettleMs) + 2 * std::max(0, timings_.PresenceMs) + 5000);
    std::unique_lock lock(readyMutex_);
    if (!readyCv_.wait_for(lock, bound, [this] { return ready_; })) {
        gaveUp_ = true;
        SetStatus("Das DMX4ALL Interface an " + port_ + " antwortet nicht rechtzeitig");
    }
}

TRaumDMX4all::~TRaumDMX4all() { Stop(); }

void TRaumDMX4all::SetPorts(int aWeiss, int aRot, int aGruen, int aBlau, int aBlitz, int aBlitzMenge, bool aRGB)
{
    TRaumOut::SetPorts(aWeiss, aRot, aGruen, aBlau, aBlitz, aBlitzMenge, aRGB);
    int kMin = IsChannel(aWeiss) && IsChannel(aRot) ? std::min(aWeiss, aRot) : 1;
    if (IsChannel(aBlau))
        kMin = std::min(kMin, aBlau);
    int kMax = 1;
    for (const int kanal : {aWeiss, aRot, aBlau})
        if (IsChannel(kanal))
            kMax = std::max(kMax, kanal);
    // The flash program writes Blitz .. Blitz + BlitzMenge - 1, and Blitz alone for a single
    // lamp (BlitzMenge -1 or 1): every one of them must be in the frame, or no flash is seen.
    if (IsChannel(aBlitz)) {
        const int last = std::min(kDmxKanaele, aBlitz + std::max(aBlitzMenge, 1) - 1);
        kMin = std::min(kMin, aBlitz);
        kMax = std::max(kMax, last);
    }
    kMin = std::max(kMin, 1);
    kMax = std::max(kMax, kMin);
    KMin_.store(kMin, std::memory_order_relaxed);
    KMax_.store(kMax, std::memory_order_relaxed);
    portsSet_.store(true, std::memory_order_release);
    Wake();
}

void TRaumDMX4all::Widen(int aKanal)
{
    int low = KMin_.load(std::memory_order_relaxed);
    while (aKanal < low && !KMin_.compare_exchange_weak(low, aKanal, std::memory_order_relaxed))
        ;
    int high = KMax_.load(std::memory_order_relaxed);
    while (aKanal > high && !KMax_.compare_exchange_weak(high, aKanal, std::memory_order_relaxed))
        ;
}

void TRaumDMX4all::SetKanal(int aKanal, int aWert)
{
    if (!IsChannel(aKanal))
        return;
    Widen(aKanal); // before the write wakes the thread, so its frame carries the channel
    TRaumOut::SetKanal(aKanal, aWert);
}

std::size_t TRaumDMX4all::BuildFrame(TDmx4allFrame& aFrame) const
{
    const int kMin = std::clamp(KMin(), 1, kDmxKanaele);
    const int kMax = std::clamp(KMax(), kMin, kDmxKanaele);
    const int start = kMin - 1;
    const int count = kMax - kMin + 1;
    aFrame[0] = 255;
    aFrame[1] = static_cast<std::uint8_t>(start & 0xFF);
    aFrame[2] = static_cast<std::uint8_t>((start >> 8) & 0xFF);
    aFrame[3] = static_cast<std::uint8_t>(count & 0xFF); // a range above 255 channels keeps its low 8 bits
    std::size_t n = 4;
    for (int kanal = kMin; kanal <= kMax; ++kanal)
        aFrame[n++] = Buffer[static_cast<std::size_t>(kanal)].load(std::memory_order_relaxed);
    return n;
}

void TRaumDMX4all::Settle(OwnedThread& aThread) const
{
    // A wake (a channel write) must not cut the interface's settle time short.
    const auto until = SteadyClock::now() + std::chrono::milliseconds(std::max(0, timings_.SettleMs));
    for (auto left = Left(until); left.count() > 0 && !aThread.StopRequested(); left = Left(until))
        aThread.SleepFor(left);
}

bool TRaumDMX4all::Presence(ISerialLine& aLine)
{
    static constexpr std::array<std::uint8_t, 2> kFrage{'C', '?'};
    if (!aLine.Write(kFrage.data(), kFrage.size(), kWriteTimeout))
        return false;
    const int n = aLine.Read(rx_.data(), kPresenceRead, std::chrono::milliseconds(std::max(0, timings_.PresenceMs)));
    return n > 0 && rx_[0] == kAnswer;
}

bool TRaumDMX4all::OpenInterface(OwnedThread& aThread, ISerialLine& aLine)
{
    if (port_.empty()) {
        SetStatus("Keine serielle Schnittstelle für das DMX4ALL Interface gefunden");
        return false;
    }
    if (!aLine.Open(port_, kBaudFirst)) {
        SetStatus("Die serielle Schnittstelle " + port_ +
                  " für das DMX4ALL Interface kann nicht geöffnet werden: " + aLine.ErrorText());
        return false;
    }
    // A line without modem lines (a pseudo-terminal, some adapters) refuses DTR and works on.
    (void)aLine.SetDtr(true);
    Settle(aThread);
    (void)aLine.Purge();
    if (aThread.StopRequested())
        return false;
    if (Presence(aLine)) {
        Baud_.store(kBaudFirst, std::memory_order_relaxed);
        return true;
    }

    // No answer at 38400 baud: older interfaces run at 19200.
    (void)aLine.SetDtr(true);
    Settle(aThread);
    aLine.Close();
    bool present = false;
    if (!aThread.StopRequested() && aLine.Open(port_, kBaudSecond)) {
        (void)aLine.SetDtr(true);
        Settle(aThread);
        (void)aLine.Purge();
        present = !aThread.StopRequested() && Presence(aLine);
    }
    if (present) {
        Baud_.store(kBaudSecond, std::memory_order_relaxed);
        return true;
    }
    SetStatus("Kein DMX4ALL Interface an " + port_ + " gefunden");
    return false;
}

void TRaumDMX4all::ReportReady(bool aPresent)
{
    std::lock_guard lock(readyMutex_);
    // After the constructor gave up, a late answer changes nothing: the caller has decided.
    Enabled = aPresent && !gaveUp_;
    ready_ = true;
    readyCv_.notify_all();
}

void TRaumDMX4all::WaitForAck(ISerialLine& aLine, int aWaitMs)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(std::max(0, aWaitMs));
    while (!RxAck) {
        const auto left = Left(until);
        if (left.count() <= 0)
            break;
        const int n = aLine.Read(rx_.data(), rx_.size(), left);
        if (n < 0)
            break;
        if (n > 0 && rx_[0] == kAnswer)
            RxAck = true;
    }
}

void TRaumDMX4all::SendFrame(ISerialLine& aLine)
{
    Changed = false;
    // Only this frame's answer counts: drop the flag and any answer that came late for an
    // earlier frame, or the wait below would end at once.
    RxAck = false;
    for (int i = 0; i < 8 && aLine.Read(rx_.data(), rx_.size(), std::chrono::milliseconds(0)) > 0; ++i)
        ;
    const std::size_t n = BuildFrame(frame_);
    const bool written = aLine.Write(frame_.data(), n, kWriteTimeout); // a failed write is not retried
    framesSent_.fetch_add(1, std::memory_order_relaxed);
    if (written)
        WaitForAck(aLine, timings_.AckMs);
    if (RxAck)
        framesAcked_.fetch_add(1, std::memory_order_relaxed);
    SyncMonitor();
}

void TRaumDMX4all::Close(ISerialLine& aLine)
{
    if (!aLine.IsOpen())
        return;
    (void)aLine.SetDtr(false);
    (void)aLine.Purge();
    aLine.Close();
}

void TRaumDMX4all::Execute(OwnedThread& aThread)
{
    std::unique_ptr<ISerialLine> line = lineFactory_ ? lineFactory_() : QtSerialLine::Create();
    const bool present = line && OpenInterface(aThread, *line);
    ReportReady(present);
    if (!Enabled) {
        if (line)
            Close(*line);
        return;
    }
    // One pass per wake-up (a write, a flash, a monitor request); frames begin with SetPorts.
    while (!aThread.StopRequested()) {
        // This pass carries every write made so far: a wake that is already pending is used up.
        (void)aThread.SleepFor(std::chrono::milliseconds(0));
        if (portsSet_.load(std::memory_order_acquire)) {
            if (FlagBlitz) {
                Blitzen(aThread, [&] { SendFrame(*line); });
                SendFrame(*line);
            } else
                SendFrame(*line);
        }
        if (FlagStatusMonitor) {
            FlagStatusMonitor = false;
            SyncMonitor();
        }
        aThread.SleepUntilWoken();
    }
    Close(*line);
}

} // namespace kv
