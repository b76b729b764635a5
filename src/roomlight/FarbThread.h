#pragma once
// The colour thread: plays one colour's run onto its DMX channel, value by value, each held
// for its step's pause. A new run replaces the one playing at the next value; halting stops at
// the next value and waits for the next run; aborting ends the thread. The thread belongs to
// the room-light output and is joined by it; no other thread ever suspends it.

#include "roomlight/RoomLightTypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kv {

class TRaumOut;

// Replaces the real sleeps of the room-light threads (tests move a TestClock instead).
using RoomLightSleep = std::function<void(std::chrono::milliseconds)>;

class TFarbThread {
public:
    TFarbThread(TRaumOut& aOwner, int aKanal, RoomLightSleep aSleep = {});
    virtual ~TFarbThread();
    TFarbThread(const TFarbThread&) = delete;
    TFarbThread& operator=(const TFarbThread&) = delete;

    // Plays aLauf after aWarten ms, replacing the run playing now at its next value.
    void Dimmer(int aWarten, const TLauf& aLauf);
    // Stops the run at its next value; the thread waits for the next Dimmer.
    void Anhalten();
    // Ends the thread and joins it.
    void Abbrechen();

    int Kanal() const { return Kanal_; }
    // True while a run is playing (or waiting to start).
    bool Playing() const;

private:
    void Execute();
    // Sleeps up to aMs unless aborted meanwhile; false when aborted.
    bool Pause(std::unique_lock<std::mutex>& aLock, std::int64_t aMs);

    TRaumOut& Owner;
    const int Kanal_;
    RoomLightSleep sleep_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool Restart = false; // a new run is waiting
    bool Abort = false;
    bool halt_ = false;
    bool playing_ = false;
    int Warten = 0;
    TLauf Lauf{};
    std::thread thread_;
};

// The kind created for an RGB lamp; it plays runs exactly as TFarbThread does.
class TFarbThreadRGB : public TFarbThread {
public:
    using TFarbThread::TFarbThread;
};

} // namespace kv
