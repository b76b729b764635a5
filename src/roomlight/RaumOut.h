#pragma once
// The room-light output: the 512 DMX channel values of the ceiling light over the layout and
// its effect lamps, the colour threads that play dawn and dusk runs onto them, the lightning
// flash program, and the output thread that hands the values to a DMX driver.
//
// Channels are written from many threads (weather, colour threads, user interface, remote
// control): each channel is one atomic byte and each write wakes the output thread, which
// transmits what it finds. Drivers derive from this class and override Execute (the output
// thread's body) and, where they track a range, SetKanal. The owner starts the output after
// construction and stops it before destruction: Stop ends the colour threads first, so no
// thread writes to an output that has stopped.

#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"
#include "roomlight/FarbThread.h"
#include "roomlight/RoomLightTypes.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kv {

class TRaumOut {
public:
    TRaumOut();
    virtual ~TRaumOut();
    TRaumOut(const TRaumOut&) = delete;
    TRaumOut& operator=(const TRaumOut&) = delete;

    // Starts the output thread (Execute) at the highest priority.
    void Start();
    // Ends and joins the colour threads, then the output thread; later writes are ignored.
    // Drivers call it first in their destructor, before their device goes away.
    void Stop();
    bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

    // Stores the channel layout: the four colour channels (<= 0: the colour is absent), the
    // first flash channel and the flash count (-1: one lamp with long flashes), one RGB lamp.
    virtual void SetPorts(int aWeiss, int aRot, int aGruen, int aBlau, int aBlitz, int aBlitzMenge, bool aRGB);
    // Channels outside 1..512 are ignored; the value's low byte is stored.
    virtual void SetKanal(int aKanal, int aWert);
    int GetKanal(int aKanal) const;
    // The same value on every colour channel that is set.
    void SetFarben(int aWert);

    // Plays a run on the colour that aTyp selects (clRed, clGreen, clBlue, clWhite; any other
    // value, or a colour without a channel, does nothing).
    void DoFarbSequenz(TColor aTyp, int aWarten, const TLauf& aLauf);
    void DoFarbSequenzRGB(TColor aTyp, int aWarten, const TLauf& aLauf);
    // Halts every colour thread at its next value.
    void Anhalten();
    // Asks for a lightning flash; drivers that support flashes run the program at their next pass.
    void DoBlitz();
    // Asks for a refresh of the DMX monitor.
    void StatusToMonitor();

    bool IsEnabled() const { return Enabled; }
    // What the driver found, for the status bar ("" when there is nothing to say).
    std::string Status() const;
    TBlock Snapshot() const;
    // Receives a copy of the channels whenever the driver updates the monitor (on the output
    // thread: the receiver posts it to the window's thread).
    void SetMonitorSink(std::function<void(const TBlock&)> aSink);
    // Tests replace the sleeps of the flash program and the colour threads.
    void SetSleep(RoomLightSleep aSleep);

    int Weiss() const { return Weiss_; }
    int Rot() const { return Rot_; }
    int Gruen() const { return Gruen_; }
    int Blau() const { return Blau_; }
    int Blitz() const { return Blitz_; }
    int BlitzMenge() const { return BlitzMenge_; }
    bool RGB() const { return RGB_; }
    // True while a colour thread plays a run.
    bool ColourRunPlaying() const;

protected:
    // The output thread's body. The base only waits until it is stopped.
    virtual void Execute(OwnedThread& aThread);
    // The lightning flash program; aSend transmits the channels. Clears FlagBlitz at its end.
    void Blitzen(OwnedThread& aThread, const std::function<void()>& aSend);
    // Hands a copy of the channels to the monitor.
    void SyncMonitor();
    // Sleeps aMs (or lets the test sleep); a stop request ends it early.
    void SleepMs(OwnedThread& aThread, int aMs);
    void SetStatus(std::string aText);
    void Wake() { thread_.Wake(); }
    // Stores a value without waking the output thread (the flash program's buffer-only writes).
    void Put(int aKanal, int aWert);

    std::array<std::atomic<std::uint8_t>, kDmxKanaele + 1> Buffer{};
    Relaxed<bool> Changed{false};
    Relaxed<bool> FlagBlitz{false};
    Relaxed<bool> FlagStatusMonitor{false};
    Relaxed<bool> Enabled{false};

private:
    std::unique_ptr<TFarbThread>& ThreadFor(TColor aTyp, int& aKanal);
    void Sequenz(TColor aTyp, int aWarten, const TLauf& aLauf, bool aRGB);

    Relaxed<int> Weiss_{0}, Rot_{0}, Gruen_{0}, Blau_{0}, Blitz_{0}, BlitzMenge_{0};
    Relaxed<bool> RGB_{false};

    mutable std::mutex farbMutex_; // the colour threads and the sleep replacement
    std::unique_ptr<TFarbThread> ThreadW, ThreadR, ThreadG, ThreadB;
    RoomLightSleep sleep_;

    mutable std::mutex statusMutex_; // the status text and the monitor sink
    std::string status_;
    std::function<void(const TBlock&)> monitorSink_;

    std::atomic<bool> stopped_{false};
    OwnedThread thread_;
};

} // namespace kv
