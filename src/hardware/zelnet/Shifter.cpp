/*
 * Runs TShifter's worker thread. Start resets the state and launches Execute at time-critical
 * priority. Execute records the thread's processor clock, runs standard or test mode, and sends
 * the clear frame when a socket and remote exist. Each send goes through SendUnderGate, which
 * brackets the socket send with the gate's Enter and Leave. Other threads read the processor time
 * from the live clock while cpuClockValid_ is set, and from finalCpuNs_ after that.
 */
#include "hardware/zelnet/Shifter.h"

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "hardware/zelnet/ZelnetTypes.h"

#include <pthread.h>

namespace kv {
namespace {

// Returns -1 when the clock cannot be read; otherwise whole seconds × 10^9 plus nanoseconds.
std::int64_t CpuNanoseconds(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

TShifter::TShifter(TControllerSocket& aSocket, TqbSinglePass& aGate, QObject* aParent)
    : QObject(aParent), socket_(aSocket), gate_(aGate)
{}

TShifter::~TShifter() { Stop(); }

void TShifter::Create() { Start(smStandard); }
void TShifter::CreateTest() { Start(smTest); }
void TShifter::CreateLeer() { Start(smLeer); }

void TShifter::Start(TShiftMode aMode)
{
    // The old thread must end, sending its end frame, before its fields are reset for the new run.
    Stop();
    ShiftMode_ = aMode;
    ShiftLichter_ = ShiftBusOutputs();
    Dauerlicht_ = false;
    DauerlichtNr_ = 0;
    forceSend_ = false;
    passes_ = 0;
    thread_.Start([this](OwnedThread& self) { Execute(self); }, ThreadPriority::TimeCritical, "kv-shifter");
}

void TShifter::Stop() { thread_.Stop(); }

void TShifter::SetDauerlicht()
{
    // RunStandard passes Dauerlicht_ to PackShiftFrame as aAllOn, so a forced pass sends every
    // data byte as 0xFF.
    DauerlichtNr_ = 1;
    Dauerlicht_ = true;
    // The thread's own change flag belongs to its pass; this request travels separately.
    forceSend_ = true;
}

void TShifter::ClearDauerlicht()
{
    // Clearing requests no send of its own; the real pattern goes out on the next pass that sends.
    Dauerlicht_ = false;
    DauerlichtNr_ = 0;
}

std::chrono::nanoseconds TShifter::ThreadCpuTime() const
{
    // While the thread runs, its clock is read live. After cpuClockValid_ is cleared, or if a read
    // fails, the stored total is returned.
    if (cpuClockValid_.load(std::memory_order_acquire)) {
        const std::int64_t ns = CpuNanoseconds(cpuClock_);
        if (ns >= 0)
            return std::chrono::nanoseconds(ns);
    }
    return std::chrono::nanoseconds(finalCpuNs_.Load());
}

void TShifter::SendUnderGate(const std::uint8_t* aData, std::size_t aLen)
{
    gate_.Enter(); // waits at most 3 ms for the previous send's acknowledgement
    // Only successful sends are counted, and Leave runs either way, so the gate is always
    // released.
    if (socket_.Send(aData, aLen))
        ++framesSent_;
    gate_.Leave();
}

void TShifter::Execute(OwnedThread& self)
{
    clockid_t clock{};
    // The clock id is stored before the release store publishes it to ThreadCpuTime.
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
        cpuClock_ = clock;
        cpuClockValid_.store(true, std::memory_order_release);
    }

    // Clearing the buffer keeps a previous run's pattern from being sent.
    RunBuffer.fill(false);
    // smLeer runs nothing and goes straight to the end frame.
    switch (ShiftMode_.Load()) {
    case smStandard: RunStandard(self); break;
    case smTest: RunTest(self); break;
    case smLeer: break;
    }
    // All outputs off on the way out (not when there is no controller socket to send on).
    if (socket_.Exists() && socket_.HasRemoteHost()) {
        const std::uint8_t clear = cmdLANClear;
        SendUnderGate(&clear, 1);
    }

    // The flag is cleared first, so ThreadCpuTime stops reading the live clock before the total is
    // stored.
    cpuClockValid_.store(false, std::memory_order_release);
    finalCpuNs_ = CpuNanoseconds(clock);
}

void TShifter::RunStandard(OwnedThread& self)
{
    // The output count is fixed for the whole run.
    ShiftLichter_ = ShiftBusOutputs();
    const int outputs = ShiftLichter_;
    for (;;) {
        // Compute, then send at once what the pass changed, then rest a millisecond: a change
        // reaches the wire within about one pass after the light switched.
        ZeitgeberCalculateShiftBuffer(lsVIZ);
        ++passes_;
        // A stop is checked after computing and before sending.
        if (self.StopRequested())
            return;
        // exchange clears the request, so a SetDauerlicht forces exactly one send.
        const bool forced = forceSend_.exchange(false);
        if (ShiftEnabled || forced) {
            // Without a socket the loop ends, and Execute then skips the end frame for the same
            // reason.
            if (!socket_.Exists())
                return;
            // Without a remote host the pass is still computed, but nothing is sent.
            if (socket_.HasRemoteHost()) {
                const std::size_t len = PackShiftFrame(RunBuffer, outputs, Dauerlicht_, UDPSendBuffer);
                SendUnderGate(UDPSendBuffer.data(), len);
            }
        }
        if (self.SleepFor(std::chrono::milliseconds(1)) == Sleeper::Result::Stopped)
            return;
    }
}

void TShifter::RunTest(OwnedThread& self)
{
    ShiftLichter_ = ShiftBusOutputs();
    // The steps are built once, from TestTiming as it is when the test starts.
    for (const TWiringTestStep& step : BuildWiringTest(ShiftLichter_, TestTiming)) {
        if (self.StopRequested())
            break;
        if (step.Progress)
            emit TestProgress();
        // Progress is emitted even without a remote host; only the frames are skipped.
        if (!step.Frame.empty() && socket_.HasRemoteHost())
            SendUnderGate(step.Frame.data(), step.Frame.size());
        if (step.PauseMs > 0 && self.SleepFor(std::chrono::milliseconds(step.PauseMs)) == Sleeper::Result::Stopped)
            break;
    }
    // Emitted whether the test ran to the end or was stopped.
    emit TestFinished();
}

} // namespace kv
