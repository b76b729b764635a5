#pragma once
// The model clock's engine: one step of the accelerated model day for a given real tick.
//
// The engine owns the clock's state (model time, speed, day phase, weather plan, switching
// groups). Only the clock thread steps it. Other threads never write that state: they put
// commands (a new time or speed, a group switched by command, a restart) into a locked inbox,
// which the next step applies before anything else. What other threads read (the model time,
// the speed, a group's state) is published in atomics.
//
// A full tick (Step once the tick is due, or at once after a new time or speed) shows the time
// and phase, recomputes the groups, advances push-button cycles, switches lights, plans and
// starts weather and then advances the model time by one tick's worth. A step woken early by a
// command (or by a push-button deadline) only applies the commands and switches: the model time
// keeps its pace however many commands arrive.
//
// The engine is plain C++: it never sleeps and never reads the clock itself. The thread that
// drives it (or a test) passes the real tick and sleeps until the tick Step answers.

#include "engine/ClockInterfaces.h"
#include "engine/ModelTime.h"
#include "engine/SwitchingGroups.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class RunList;

inline constexpr int kGasLampType = 13;

// Everything the clock talks to. Display and Switcher may be null only in tests that do not
// look at them; a null Wetter, Devo or Generator means that part does not exist.
struct TClockLinks {
    IClockDisplay* Display = nullptr;
    ILightSwitcher* Switcher = nullptr;
    IWeatherControl* Wetter = nullptr;
    IDevoStandalone* Devo = nullptr;
    IGeneratorTime* Generator = nullptr;
    IPushButtonMap* PushButtons = nullptr; // the push-button map, only used while the groups are built
};

// The next weather event: from a zero duration (no event running) somewhere in the window from
// the later of aMin and aJetzt to aMax, spread over the aUebrig events still to come; after an
// event with a duration, at least one model hour later. Never before aJetzt.
int CalculateNextWetter(int aJetzt, int aUebrig, int aMax, int aMin, Tick aJetztWetterDauer);

class TClockEngine {
public:
    // aStart: the start time as a date-time (its time of day counts); aFaktor: speed index.
    // Builds the switching groups from aGroups (main thread: it fills the push-button map)
    // and plans the day's weather.
    TClockEngine(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups, const TClockLinks& aLinks);
    ~TClockEngine();
    TClockEngine(const TClockEngine&) = delete;
    TClockEngine& operator=(const TClockEngine&) = delete;

    // ---- Commands (any thread) ----
    // A new time and speed; the clock runs a full tick with it at the next one-second slice.
    void SetValue(double aStart, int aFaktor);
    // Asks for a step: at once (aSofort, the clock thread is woken) or at the next one-second
    // slice. Without a new value the step only switches; the model time is not advanced.
    void SetRestart(bool aSofort);
    // Switches a group by command and has the clock carry it out at once. Reports the group's
    // name and aAktiv to the display (companion app) even when nothing changes. A number with
    // no group is ignored.
    void SetSchaltgruppeAktiv(int aNummer, bool aAktiv);
    // Called (on the commanding thread) when a command wants the clock to step at once.
    void SetWaker(std::function<void()> aWaker);

    // ---- Queries (any thread) ----
    double GetZeit() const { return qbTimeToDateTime(nowTime_.Load()); }
    int GetNowTime() const { return nowTime_.Load(); }
    int GetFaktor() const { return faktor_.Load(); }
    // The group's state, as it stands once the commands already given are applied.
    TAktivAntwort GetSchaltgruppeAktiv(int aNummer) const;
    // A command waits in the inbox: the clock should step now.
    bool CommandWaiting() const;

    // ---- Clock thread ----
    // Switches on every light of group 2 ("always on") in the four run lists; the first tick is
    // then due at once.
    void Begin(Tick aNow);
    // Applies the inbox and runs a full tick when one is due (or a new value was set), else a
    // switching step when commands or a push-button deadline ask for one. Answers the real tick
    // at which the next step is due.
    Tick Step(Tick aNow);
    Tick NextDue() const;

    // ---- State, read by the clock thread and by tests ----
    int Faktor() const { return faktor_.Load(); }
    int NowTime() const { return nowTime_.Load(); }
    std::uint32_t Zaehler() const { return zaehler_; }
    std::uint32_t ZaehlerCount() const { return zaehlerCount_; }
    TTagesphase SavePhase() const { return savePhase_; }
    Tick NextTick() const { return nextTick_; }
    const TSwitchingGroups& Schaltzeiten() const { return schaltzeiten_; }

    struct TWeatherPlan {
        bool Wolken = false, Regen = false, Unwetter = false;
        int RegenMin = 0, RegenMax = 0, UnwetterMin = 0, UnwetterMax = 0;
        int DoRegen = 0, DoUnwetter = 0, DoneRegen = 0, DoneUnwetter = 0;
        Tick DauerWolken = 0, DauerRegen = 0;
        int NextRegen = 0, NextUnwetter = 0;
        int WetterStart = 0, WetterStop = 0;
    };
    const TWeatherPlan& WeatherPlan() const { return weatherPlan_; }
    Tick NextStartEasy() const { return nextStartEasy_; }
    Tick NextStopEasy() const { return nextStopEasy_; }
    double LastTimeGenerator() const { return lastTimeGenerator_; }

private:
    struct TNewValue {
        double Start;
        int Faktor;
    };
    struct TInbox {
        std::optional<TNewValue> Value;
        std::vector<std::pair<int, bool>> Groups;
        bool StepWanted = false;
    };

    void ApplyValue(double aStart, int aFaktor);
    void FullTick(Tick aNow);
    void SwitchingStep(Tick aNow);
    void SyncDisplay(Tick aNow);
    void EnterPhase(TTagesphase aPhase, double t, Tick aNow);
    void SwitchAll(Tick aNow);
    void DoSwitching(RunList& aListe);
    void SetImmer(RunList& aListe, TSwitchBatch& aBatch);
    void DoWeather();
    void CalculateWetterzeiten();
    int WaitSeconds();

    TClockLinks links_;
    TSwitchingGroups schaltzeiten_;

    Relaxed<int> faktor_{0};
    Relaxed<int> nowTime_{0};
    std::uint32_t zaehler_ = 1000;
    std::uint32_t zaehlerCount_ = 20;
    TTagesphase savePhase_ = tpNichts;
    bool switchedHigh_ = false;
    bool gasSwitchedOn_ = false;
    TWeatherPlan weatherPlan_;
    Tick nextStartEasy_ = 0;
    Tick nextStopEasy_ = 0;
    double lastTimeGenerator_ = 0.0;
    Tick nextTick_ = 0;
    bool begun_ = false;

    mutable std::mutex inboxMutex_;
    TInbox inbox_;
    std::function<void()> waker_;
};

} // namespace kv
