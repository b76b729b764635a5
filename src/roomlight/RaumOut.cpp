/*
 * Holds the channel buffer, the flags and the colour threads that every room-light driver shares.
 * Writers store one atomic byte per channel, set Changed or FlagBlitz, and wake the output thread,
 * whose Execute the driver overrides. Blitzen writes with Put, which does not wake the thread, and
 * sends through the callback the driver passes in. farbMutex_ guards the colour threads and the
 * sleep replacement, and statusMutex_ guards the status text and the monitor sink. Stop must run
 * before a driver's device goes away.
 */
#include "roomlight/RaumOut.h"

#include "platform/Random.h"

#include "platform/Tick.h"
#include "settings/ProgramSettings.h"
#include <algorithm>

namespace kv {

TRaumOut::TRaumOut() = default;

TRaumOut::~TRaumOut() { Stop(); }

void TRaumOut::Start()
{
    // A stopped output never starts its thread again.
    if (Stopped())
        return;
    thread_.Start([this](OwnedThread& t) { Execute(t); }, ThreadPriority::Highest, "kv-roomlight");
}

void TRaumOut::Stop()
{
    // The exchange makes Stop run once; the base destructor's call after a driver's own Stop
    // returns here.
    if (stopped_.exchange(true, std::memory_order_acq_rel))
        return;
    // The colour threads write into this output: they end before it does.
    std::array<std::unique_ptr<TFarbThread>, 4> threads;
    {
        std::lock_guard lock(farbMutex_);
        // The threads are taken under the lock and aborted after it is released. Sequenz checks
        // Stopped under the same lock, so no new colour thread can appear after this move.
        threads = {std::move(ThreadW), std::move(ThreadR), std::move(ThreadG), std::move(ThreadB)};
    }
    for (auto& t : threads)
        if (t)
            t->Abbrechen();
    Enabled = false;
    thread_.Stop();
}

void TRaumOut::SetPorts(int aWeiss, int aRot, int aGruen, int aBlau, int aBlitz, int aBlitzMenge, bool aRGB)
{
    Weiss_ = aWeiss;
    Rot_ = aRot;
    Gruen_ = aGruen;
    Blau_ = aBlau;
    Blitz_ = aBlitz;
    BlitzMenge_ = aBlitzMenge;
    RGB_ = aRGB;
}

void TRaumOut::Put(int aKanal, int aWert)
{
    if (aKanal < 1 || aKanal > kDmxKanaele)
        return;
    // Only the low byte is kept: 300 is stored as 44.
    Buffer[static_cast<std::size_t>(aKanal)].store(static_cast<std::uint8_t>(aWert & 0xFF), std::memory_order_relaxed);
}

void TRaumOut::SetKanal(int aKanal, int aWert)
{
    // Writes after Stop are dropped. Changed is set before Wake, so the woken thread sees it.
    if (aKanal < 1 || aKanal > kDmxKanaele || Stopped())
        return;
    Put(aKanal, aWert);
    Changed = true;
    Wake();
}

int TRaumOut::GetKanal(int aKanal) const
{
    if (aKanal < 1 || aKanal > kDmxKanaele)
        return 0;
    return Buffer[static_cast<std::size_t>(aKanal)].load(std::memory_order_relaxed);
}

void TRaumOut::SetFarben(int aWert)
{
    for (const int kanal : {Weiss(), Rot(), Gruen(), Blau()})
        if (kanal > 0)
            SetKanal(kanal, aWert);
}

std::unique_ptr<TFarbThread>& TRaumOut::ThreadFor(TColor aTyp, int& aKanal)
{
    // The shared empty pointer returned for an unknown colour is never used: kanal 0 makes Sequenz
    // return first.
    static std::unique_ptr<TFarbThread> none;
    switch (aTyp) {
    case clRed: aKanal = Rot(); return ThreadR;
    case clGreen: aKanal = Gruen(); return ThreadG;
    case clBlue: aKanal = Blau(); return ThreadB;
    case clWhite: aKanal = Weiss(); return ThreadW;
    default: aKanal = 0; return none;
    }
}

void TRaumOut::Sequenz(TColor aTyp, int aWarten, const TLauf& aLauf, bool aRGB)
{
    std::lock_guard lock(farbMutex_);
    if (Stopped())
        return;
    int kanal = 0;
    std::unique_ptr<TFarbThread>& thread = ThreadFor(aTyp, kanal);
    if (kanal < 1)
        return;
    // One thread per colour: created on its first run, reused for every later one.
    if (!thread) {
        if (aRGB)
            thread = std::make_unique<TFarbThreadRGB>(*this, kanal, sleep_);
        else
            thread = std::make_unique<TFarbThread>(*this, kanal, sleep_);
    }
    thread->Dimmer(aWarten, aLauf);
}

void TRaumOut::DoFarbSequenz(TColor aTyp, int aWarten, const TLauf& aLauf) { Sequenz(aTyp, aWarten, aLauf, false); }

void TRaumOut::DoFarbSequenzRGB(TColor aTyp, int aWarten, const TLauf& aLauf) { Sequenz(aTyp, aWarten, aLauf, true); }

void TRaumOut::Anhalten()
{
    std::lock_guard lock(farbMutex_);
    for (auto* t : {&ThreadW, &ThreadR, &ThreadG, &ThreadB})
        if (*t)
            (*t)->Anhalten();
}

bool TRaumOut::ColourRunPlaying() const
{
    std::lock_guard lock(farbMutex_);
    for (const auto* t : {&ThreadW, &ThreadR, &ThreadG, &ThreadB})
        if (*t && (*t)->Playing())
            return true;
    return false;
}

void TRaumOut::DoBlitz()
{
    FlagBlitz = true;
    Wake();
}

void TRaumOut::StatusToMonitor()
{
    FlagStatusMonitor = true;
    Wake();
}

std::string TRaumOut::Status() const
{
    std::lock_guard lock(statusMutex_);
    return status_;
}

void TRaumOut::SetStatus(std::string aText)
{
    std::lock_guard lock(statusMutex_);
    status_ = std::move(aText);
}

TBlock TRaumOut::Snapshot() const
{
    TBlock block{};
    // Index 0 stays 0 in every snapshot.
    for (std::size_t i = 1; i < block.size(); ++i)
        block[i] = Buffer[i].load(std::memory_order_relaxed);
    return block;
}

void TRaumOut::SetMonitorSink(std::function<void(const TBlock&)> aSink)
{
    std::lock_guard lock(statusMutex_);
    monitorSink_ = std::move(aSink);
}

void TRaumOut::SyncMonitor()
{
    std::function<void(const TBlock&)> sink;
    {
        std::lock_guard lock(statusMutex_);
        // The sink is copied under the lock and called outside it, so a sink that calls
        // SetMonitorSink or Status does not deadlock on the non-recursive mutex.
        sink = monitorSink_;
    }
    if (sink)
        sink(Snapshot());
}

void TRaumOut::SetSleep(RoomLightSleep aSleep)
{
    std::lock_guard lock(farbMutex_);
    sleep_ = std::move(aSleep);
}

void TRaumOut::SleepMs(OwnedThread& aThread, int aMs)
{
    // A zero or negative wait returns at once, without calling the test sleep either.
    if (aMs <= 0)
        return;
    RoomLightSleep sleep;
    {
        std::lock_guard lock(farbMutex_);
        sleep = sleep_;
    }
    if (sleep) {
        sleep(std::chrono::milliseconds(aMs));
        return;
    }
    // A wake (another write) must not shorten the flash: sleep on until the time is up.
    const Tick until = GetTickCount() + static_cast<Tick>(aMs);
    for (Tick now = GetTickCount(); now < until && !aThread.StopRequested(); now = GetTickCount())
        aThread.SleepFor(std::chrono::milliseconds(until - now));
}

void TRaumOut::Execute(OwnedThread& aThread)
{
    // A driver that does not override Execute only polls for the stop request once a second.
    while (!aThread.StopRequested())
        aThread.SleepFor(std::chrono::milliseconds(1000));
}

void TRaumOut::Blitzen(OwnedThread& aThread, const std::function<void()>& aSend)
{
    const int minDauer = pmUnwetterBlitzMinDauer;
    const int maxDauer = pmUnwetterBlitzMaxDauer;
    const int blitz = Blitz();
    const int menge = BlitzMenge();
    // With a count of -1, the single lamp at Blitz stays at 255 for minDauer plus Random of the
    // span, then drops to 0.
    if (menge == -1) {
        // One lamp, one long flash.
        const int dauer = minDauer + Random(maxDauer - minDauer);
        Put(blitz, 255);
        aSend();
        SleepMs(aThread, dauer);
        Put(blitz, 0);
        aSend();
    } else {
        // Flicker: short flashes on the lamps in turn, never the same lamp twice in a row.
        const int flacker = pmUnwetterBlitzFlacker;
        const Tick ende = GetTickCount() + static_cast<Tick>(std::max(0, minDauer + Random(maxDauer - minDauer)));
        int vorher = 99;
        do {
            int kanal = blitz;
            if (menge >= 2) {
                // For a count of 2 or more, the lamp is Blitz plus Random(menge). The draw repeats
                // while it equals the previous lamp, and a stop request ends the retry.
                do
                    kanal = blitz + Random(menge);
                while (kanal == vorher && !aThread.StopRequested());
            }
            // Half the flicker value plus Random of the other half: a flicker of 100 gives 50 plus
            // Random(50).
            const int pause = Random(flacker / 2) + flacker / 2;
            Put(kanal, 255);
            aSend();
            Put(kanal, 0); // the next send carries the 0
            SleepMs(aThread, pause);
            vorher = kanal;
        } while (GetTickCount() <= ende && !aThread.StopRequested());
        // The loop runs at least once, so vorher is the last lamp lit. Its 0 is already in the
        // buffer, and this send carries it out.
        Put(vorher, 0);
        aSend();
    }
    // Cleared only after the final send, so a DoBlitz during the program is dropped rather than
    // queued.
    FlagBlitz = false;
}

} // namespace kv
