/*
 * Plays one colour channel's run on its own worker thread, which the first Dimmer starts. Dimmer,
 * Anhalten and Abbrechen set flags under one mutex, and Execute waits on those flags. Execute
 * copies the run, waits the start delay, then walks each step's values. Each value is written to
 * the owner's channel with the lock released.
 */
#include "roomlight/FarbThread.h"

#include "platform/OwnedThread.h"
#include "platform/Tick.h"
#include "roomlight/RaumOut.h"

namespace kv {

TFarbThread::TFarbThread(TRaumOut& aOwner, int aKanal, RoomLightSleep aSleep)
    : Owner(aOwner), Kanal_(aKanal), sleep_(std::move(aSleep))
{}

TFarbThread::~TFarbThread() { Abbrechen(); }

void TFarbThread::Dimmer(int aWarten, const TLauf& aLauf)
{
    {
        std::lock_guard lock(mutex_);
        // After Abbrechen, a Dimmer is ignored, so no thread starts after the join.
        if (Abort)
            return;
        Warten = aWarten;
        Lauf = aLauf;
        Restart = true;
        halt_ = false;
        playing_ = true;
        // The thread is started only once; later runs are handed over through Restart.
        if (!thread_.joinable())
            thread_ = std::thread([this] {
                ApplyThreadPriority(ThreadPriority::Lower);
                Execute();
            });
    }
    cv_.notify_all();
}

void TFarbThread::Anhalten()
{
    // Nothing is notified: a playing thread sees the halt after its current value, and an idle
    // thread keeps waiting because Restart is now false.
    std::lock_guard lock(mutex_);
    halt_ = true;
    Restart = false;
}

void TFarbThread::Abbrechen()
{
    {
        std::lock_guard lock(mutex_);
        Abort = true;
    }
    cv_.notify_all();
    // When called from the colour thread itself, the join is skipped, since a thread cannot join
    // itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool TFarbThread::Playing() const
{
    std::lock_guard lock(mutex_);
    return playing_;
}

bool TFarbThread::Pause(std::unique_lock<std::mutex>& aLock, std::int64_t aMs)
{
    if (aMs > 0) {
        // With an injected sleep the whole duration passes even if Abbrechen comes meanwhile; only
        // the condition-variable wait ends early on Abort.
        if (sleep_) {
            aLock.unlock();
            sleep_(std::chrono::milliseconds(aMs));
            aLock.lock();
        } else {
            cv_.wait_for(aLock, std::chrono::milliseconds(aMs), [this] { return Abort; });
        }
    }
    return !Abort;
}

void TFarbThread::Execute()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Reports not playing while idle, unless a new run is already waiting.
        playing_ = Restart;
        cv_.wait(lock, [this] { return Restart || Abort; });
        if (Abort)
            return;
        Restart = false;
        playing_ = true;
        // Copied so that a Dimmer during playback cannot change the values of the run being
        // played.
        const TLauf lauf = Lauf;
        if (!Pause(lock, Warten))
            return;
        // A new run or a halt ends this one at the next value.
        const auto interrupted = [this] { return Restart || halt_; };
        // Entries 1 to MaxLauf are played; entry 0 of the run is never read here.
        for (int i = 1; i <= MaxLauf && !interrupted(); ++i) {
            const TStufen& stufe = lauf[static_cast<std::size_t>(i)];
            if (stufe.Typ == TRichtung::rGleich)
                continue;
            const int step = stufe.Typ == TRichtung::rRauf ? 1 : -1;
            // Both ends are included. From 10 to 12 rising gives 10, 11, 12; from 12 to 10 falling
            // gives 12, 11, 10; from 12 to 10 rising gives nothing.
            for (std::int64_t v = stufe.VonStufe; step > 0 ? v <= stufe.BisStufe : v >= stufe.BisStufe; v += step) {
                // The lock is released so that Dimmer and Anhalten do not wait for the channel
                // write.
                lock.unlock();
                const Tick before = GetTickCount();
                Owner.SetKanal(Kanal_, static_cast<int>(v));
                const auto took = static_cast<std::int64_t>(GetTickCount() - before);
                lock.lock();
                // The write's own time is taken off the hold. A 50 ms pause with a 20 ms write
                // sleeps 30 ms; a write of 50 ms or more skips the sleep.
                if (stufe.Pause > took && !Pause(lock, stufe.Pause - took))
                    return;
                if (Abort)
                    return;
                if (interrupted())
                    break;
            }
        }
        // After a halt, both flags are cleared so the loop waits again; after a new run, Restart
        // stays set and the loop starts that run at once.
        if (halt_) {
            halt_ = false;
            Restart = false;
        }
    }
}

} // namespace kv
