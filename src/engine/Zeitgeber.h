#pragma once
// TZeitgeber: the model clock while the layout runs. It owns the clock engine and the thread
// that drives it; the thread only sleeps until the engine's next step is due (or a command wakes
// it) and calls the engine. Everything the engine does to main-thread objects (switching lights,
// the weather, the Devo program, the DCC time) goes to the main thread as queued calls; what it
// tells the main window goes out as queued signals.
//
// Created, started and stopped on the main thread. Stop wakes and joins the thread; calls still
// queued for the main thread at that moment are dropped, so no switching reaches a light after
// the run ended or the lights were reloaded.

#include "engine/ClockEngine.h"
#include "engine/MainThreadCall.h"
#include "platform/OwnedThread.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

// Where the clock finds the main-thread objects it drives. Each function is asked on the main
// thread at the moment of use and answers nullptr when that object does not exist (then the
// step is skipped). Empty functions count as "does not exist".
struct TClockEnvironment {
    std::function<IWeatherControl*()> Wetter;
    std::function<IDevoStandalone*()> Devo;
    std::function<IGeneratorTime*()> Generator;
    IPushButtonMap* PushButtons = nullptr; // the push-button map, filled while the groups are built
};

class TZeitgeber : public QObject {
    Q_OBJECT
public:
    // Builds the engine (switching groups from aGroups, the day's weather plan). The thread
    // starts with Start, after the receivers of the signals are connected.
    TZeitgeber(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups, TClockEnvironment aEnvironment,
               QObject* aParent = nullptr);
    ~TZeitgeber() override;

    void Start();
    // Wakes and joins the thread, drops main-thread calls still queued, and stops the clock's
    // weather sounds. Harmless when not running.
    void Stop();
    bool Running() const { return thread_.Running(); }

    // Any thread.
    void SetValue(double aStart, int aFaktor) { engine_->SetValue(aStart, aFaktor); }
    void SetRestart(bool aSofort) { engine_->SetRestart(aSofort); }
    double GetZeit() const { return engine_->GetZeit(); }
    int GetFaktor() const { return engine_->GetFaktor(); }
    TAktivAntwort GetSchaltgruppeAktiv(int aNummer) const { return engine_->GetSchaltgruppeAktiv(aNummer); }
    void SetSchaltgruppeAktiv(int aNummer, bool aAktiv) { engine_->SetSchaltgruppeAktiv(aNummer, aAktiv); }

    // For tests: the engine behind the thread.
    const TClockEngine& Engine() const { return *engine_; }

signals:
    // Emitted on the clock thread. Receivers connect with a context object that lives on the
    // main thread (the main window), so the signals reach them queued.
    void timeChanged(int aNowTime);      // every tick: the model time in ms of the day
    void phaseChanged(int aPhase);       // the day phase changed (TTagesphase 0..4)
    void speedChanged(int aFaktor);      // a phase change changed the speed index
    void faktorZeitChanged(int aFaktor); // after each phase change: the clock's speed index
    // To external clocks: hours x 65536 + minutes, and 65536 + speed index (see TClockBusSignal).
    void uhrSetTime(quint32 aHoursMinutes, quint32 aFaktor);
    // A group was switched by command (also when nothing changed): for the companion app.
    void groupSwitched(const QString& aName, bool aAktiv);

private:
    class Bridge;
    void Run(OwnedThread& aThread);

    TClockEnvironment environment_;
    TMainThreadCall main_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<TClockEngine> engine_;
    OwnedThread thread_;
};

// The one running clock (main thread only); nullptr when none runs.
TZeitgeber* Zeitgeber();
// Stops a running clock and starts a new one. aConnect connects the new clock's signals
// before its thread starts.
TZeitgeber* ZeitgeberStart(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups,
                           TClockEnvironment aEnvironment, const std::function<void(TZeitgeber&)>& aConnect = {});
void ZeitgeberStop();

} // namespace kv
