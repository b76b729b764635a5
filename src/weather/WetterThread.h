#pragma once
// TWetterThread: what the weather does to the room light. Its phase programs start the dawn and
// dusk colour runs and set the day and night levels; clouds dim the light while they pass; rain
// and thunderstorms start and stop the storm effects; fog and starry sky switch two extra
// channels for a while. The operations run on their caller's thread (the model clock's calls on
// the main thread, the remote control, the room-light editor); the thread's own loop only
// watches when clouds and rain end and performs the slow cloud dimming.
//
// The owner creates it after the room light and ends it before the room light goes away. Every
// thread it starts is owned and joined; nothing frees itself.

#include "engine/ClockInterfaces.h"
#include "engine/ModelTime.h"
#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"
#include "weather/WeatherPhases.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

class TRaumOut;
class IStormEffects;

// The status codes the weather posts to the main window's weather field (wmKVMenu).
enum TWetterStatus : int {
    wsKeins = 0, // empty; the weather menu is enabled again
    wsGrollen = 1,
    wsRegen = 2,
    wsGewitter = 3,
    wsNahesGewitter = 4,
    wsWolken = 5,
    wsNahblitz = 6,
};
// The status field's text of a code ("" for 0 and unknown codes). German source text.
const char* WetterStatusText(int aCode) noexcept;

// A sleep of the weather's threads. The default sleeps on the thread's own wakeable sleeper;
// tests install one that moves a TestClock instead.
using WeatherSleep = std::function<void(std::chrono::milliseconds)>;

struct TWeatherLinks {
    TRaumOut* DMX = nullptr;        // the room-light output; none: the light programs do nothing
    IStormEffects* Storm = nullptr; // rain, rumble and thunder; none: they are silent
    // Posts a status code to the main window; must return at once (any thread).
    std::function<void(int)> PostStatus;
    // The model clock's current day phase (any thread).
    std::function<TTagesphase()> AktuellePhase;
};

// Switches one extra channel (fog, starry sky) to its level after a pause and back to 0 after a
// while. Stopping it while the channel is on leaves the channel on.
class TZusatzThread {
public:
    TZusatzThread(unsigned aStartPause, unsigned aDauer, int aAddr, int aWert, TRaumOut* aDMX,
                  WeatherSleep aSleep = {});
    ~TZusatzThread(); // Beenden and join
    TZusatzThread(const TZusatzThread&) = delete;
    TZusatzThread& operator=(const TZusatzThread&) = delete;

    void Beenden();
    bool Running() const { return thread_.Running(); }

    const unsigned StartPause;
    const unsigned Dauer;
    const int Addr;
    const int Wert;

private:
    void Sleep(unsigned aMs);
    TRaumOut* DMX_;
    WeatherSleep sleep_;
    OwnedThread thread_;
};

class TWetterThread : public IWeatherControl {
public:
    explicit TWetterThread(TWeatherLinks aLinks);
    // Ends the loop and every extra-channel thread, then stops the weather's effects.
    ~TWetterThread() override;
    TWetterThread(const TWetterThread&) = delete;
    TWetterThread& operator=(const TWetterThread&) = delete;

    // Tests replace the sleeps (the loop's, the dimming steps', the extra channels'); set before Start.
    void SetSleep(WeatherSleep aSleep);
    // Starts the periodic loop (lowest priority); harmless when it runs.
    void Start();
    // Asks the loop to end, wakes and joins it, then stops clouds, rain, rumble and thunderstorm
    // (harmless when the loop never ran).
    void Stop();
    bool Running() const { return thread_.Running(); }

    // ---- phase programs
    void MorgenStart(TRaumStartOptionen aOptions) override;
    void TagStart(TRaumStartOptionen aOptions) override;
    void AbendStart(TRaumStartOptionen aOptions) override;
    void NachtStart(TRaumStartOptionen aOptions) override;
    // Starts the program that fits a time of day (a day fraction), as the run start does.
    void PhaseStart(double aZeit, TRaumStartOptionen aOptions);

    // ---- weather
    Tick WolkenStart() override;
    void WolkenStop();
    void WolkenStartRemote();
    void WolkenStopRemote() { WolkenStop(); }
    Tick RegenStart() override;
    void RegenStop(bool aSofort);
    void RegenStartRemote();
    void RegenStopRemote() { RegenStop(true); }
    void UnwetterStart() override;
    void UnwetterStop();
    void UnwetterStartGrollenRemote();
    void UnwetterStopGrollenRemote();
    void UnwetterStartRemote();
    void UnwetterStopRemote();
    void UnwetterStartNahblitzRemote();
    void NebelStart() { NebelSchalten(true); }
    void NebelStop() { NebelSchalten(false); }
    void SternenhimmelStart() { SternenhimmelSchalten(true); }
    void SternenhimmelStop() { SternenhimmelSchalten(false); }
    bool GetWetterAktiv() override;
    // Stops clouds, thunder, rain (at once) and rumble, then halts the colour runs. The rain and
    // thunderstorm flags stay set and a running storm program goes on.
    void AllesStop();
    // The clock ended: clouds, rain (at once) and the thunderstorm stop.
    void StopSounds() override;

    // One pass of the periodic loop after its sleep: the rain's end, the clouds' dimming and
    // end. The loop calls it every 5 s; tests call it directly.
    void Durchlauf();

    // ---- state
    TRaumPhasen LastPhase() const { return LastPhase_; }
    bool TestMode() const { return TestMode_; }
    bool WolkenFlag() const { return WolkenFlag_; }
    bool RegenFlag() const { return RegenFlag_; }
    bool GewitterFlag() const { return GewitterFlag_; }
    Tick WolkenZeit() const { return WolkenZeit_; }
    Tick RegenZeit() const { return RegenZeit_; }
    // The last fog and starry-sky threads (nullptr before the first); for tests.
    const TZusatzThread* NebelThread() const;
    const TZusatzThread* SternenhimmelThread() const;

    // The loop's pause between passes.
    static constexpr int kLoopPauseMs = 5000;
    // A step of the cloud dimming.
    static constexpr int kDimStepMs = 100;

private:
    bool RoomLight() const;
    void DaemmerungStart(bool aMorgen, double& aMsek);
    void SetLevels(bool aMorgen);
    Tick WolkenDauerTicks() const;
    void Post(int aCode) const;
    void NebelSchalten(bool aOn);
    void SternenhimmelSchalten(bool aOn);
    void StartZusatz(std::unique_ptr<TZusatzThread>& aSlot, unsigned aPause, unsigned aDauer, int aAddr, int aWert);
    // Cloud dimming; false when a stop request cut it short.
    void Abdunkeln();
    void Aufhellen();
    bool DimSleep();
    void Loop(OwnedThread& aThread);
    void EndEffects();

    TWeatherLinks links_;
    WeatherSleep sleep_;
    OwnedThread thread_;

    Relaxed<Tick> WolkenZeit_{0};
    Relaxed<Tick> RegenZeit_{0};
    Relaxed<TRaumPhasen> LastPhase_{rpNichts};
    Relaxed<bool> TestMode_{false};
    Relaxed<bool> WolkenFlag_{false};
    Relaxed<bool> RegenFlag_{false};
    Relaxed<bool> GewitterFlag_{false};
    Relaxed<int> BlitzAlt_{-1}; // the near-lightning variant chosen last (-1: none yet)
    bool wolkenVorher_ = false; // the loop's thread only: clouds were active in the previous pass

    mutable std::mutex extrasMutex_; // the two extra-channel threads are started from any caller
    std::unique_ptr<TZusatzThread> nebel_;
    std::unique_ptr<TZusatzThread> sternenhimmel_;
};

} // namespace kv
