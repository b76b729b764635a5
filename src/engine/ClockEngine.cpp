/*
 * Runs the model clock. Commands from other callers only fill an inbox under inboxMutex_ and may
 * call a waker. Step swaps the inbox out, applies it, then runs either a full tick or a lighter
 * switching step, and returns the tick at which it wants to run next. A full tick shows the time,
 * enters a new day phase (which may change speed and drive the Devo and weather links), switches
 * the group lights, starts weather events and advances model time. Switched lights leave as
 * batches for the switcher, whose SyncLichtOnOffListe drops a batch when the run-list generation
 * has moved on.
 */
#include "engine/ClockEngine.h"

#include "engine/PushButtonIndicators.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <climits>

namespace kv {
namespace {

// The least gap after a weather event that reported a duration, in the same milliseconds as model
// time.
constexpr int kHourMs = 3'600'000;
constexpr Tick kSecond = 1000;

// Random(n) for a bound computed in 64 bits (settings may hold any int).
int RandomBelow(std::int64_t n) { return Random(static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX))); }

} // namespace

// Example without a duration: aMin 8,640,000 (02:24), aJetzt 0, aMax 84,672,000, aUebrig 4 gives
// from 8,640,000 plus a random share of 76,032,000 divided by 4, so the event falls in the first
// quarter of what is left. With a duration, the next event is at least an hour after aJetzt.
int CalculateNextWetter(int aJetzt, int aUebrig, int aMax, int aMin, Tick aJetztWetterDauer)
{
    // Keeps the divisions below away from zero when no event is counted as left.
    aUebrig = std::max(aUebrig, 1);
    if (aJetztWetterDauer == 0) {
        // Planned from the start of the weather window, an event could lie in the past and start
        // at the very next tick; several in a row would start on consecutive ticks.
        const int from = std::max(aMin, aJetzt);
        return from + RandomBelow(static_cast<std::int64_t>(aMax) - from) / aUebrig;
    }
    return aJetzt + kHourMs + RandomBelow((static_cast<std::int64_t>(aMax) - aJetzt) / aUebrig);
}

TClockEngine::TClockEngine(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups, const TClockLinks& aLinks)
    : links_(aLinks)
{
    // Starting from tpNichts makes the first SyncDisplay compare against no phase at all.
    ApplyValue(aStart, aFaktor);
    savePhase_ = tpNichts;
    schaltzeiten_.LoadZeiten(aGroups, links_.PushButtons);
    links_.PushButtons = nullptr; // the map belongs to the loader; the clock does not keep it
    // The weather switches are read from the settings here only; CalculateWetterzeiten and
    // DoWeather use this copy.
    weatherPlan_.Wolken = pmWolken;
    weatherPlan_.Regen = pmRegen;
    weatherPlan_.Unwetter = pmUnwetter;
    weatherPlan_.DauerWolken = 0;
    weatherPlan_.DauerRegen = 0;
    nextStartEasy_ = 0;
    nextStopEasy_ = 0;
    lastTimeGenerator_ = 0.0;
    // Plans the weather of the first day from the start time, so no event lands before it.
    CalculateWetterzeiten();
}

TClockEngine::~TClockEngine() = default;

// ---- Commands -----------------------------------------------------------------------------------

void TClockEngine::SetWaker(std::function<void()> aWaker)
{
    std::lock_guard lock(inboxMutex_);
    waker_ = std::move(aWaker);
}

// A later value replaces one still waiting; SetRestart(false) marks a step as wanted without
// waking the stepper.
void TClockEngine::SetValue(double aStart, int aFaktor)
{
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.Value = TNewValue{aStart, aFaktor};
    }
    SetRestart(false);
}

void TClockEngine::SetRestart(bool aSofort)
{
    // The waker is copied under the lock and called after the lock is released, so it never runs
    // while the inbox is held.
    std::function<void()> waker;
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.StepWanted = true;
        if (aSofort)
            waker = waker_;
    }
    if (waker)
        waker();
}

void TClockEngine::SetSchaltgruppeAktiv(int aNummer, bool aAktiv)
{
    // The group list's structure and names do not change while the clock exists.
    const TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return;
    {
        std::lock_guard lock(inboxMutex_);
        // Commands are kept in order; two commands for one group both reach Step and are applied
        // in that order.
        inbox_.Groups.emplace_back(aNummer, aAktiv);
    }
    SetRestart(true);
    // The display hears of the switch at once, before Step has applied it.
    if (links_.Display)
        links_.Display->GroupSwitched(g->Name, aAktiv);
}

// Answers with queued commands included: it starts from the group's state and applies each waiting
// command for this number in order, and any waiting command counts as a change. An unknown number
// gives the default answer.
TAktivAntwort TClockEngine::GetSchaltgruppeAktiv(int aNummer) const
{
    const TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return {};
    TLichtStatus aktiv = g->Aktiv;
    bool changed = g->Changed;
    {
        std::lock_guard lock(inboxMutex_);
        for (const auto& [nummer, command] : inbox_.Groups)
            if (nummer == aNummer) {
                aktiv = TSwitchingGroups::StateAfterCommand(*g, aktiv, command);
                changed = true;
            }
    }
    return {aktiv, aktiv == lsEin || aktiv == lsEinManuell || aktiv == lsDruckknopf, changed};
}

bool TClockEngine::CommandWaiting() const
{
    std::lock_guard lock(inboxMutex_);
    // True exactly when the next Step would find something in the inbox.
    return inbox_.Value.has_value() || inbox_.StepWanted || !inbox_.Groups.empty();
}

// ---- Stepping -----------------------------------------------------------------------------------

void TClockEngine::ApplyValue(double aStart, int aFaktor)
{
    // A full tick advances nowTime_ by zaehler_ times zaehlerCount_ and then waits zaehlerCount_
    // real seconds; pmFaktor carries the speed to the settings as well.
    nowTime_ = DateTimeToqbTime(aStart);
    faktor_ = aFaktor;
    pmFaktor = aFaktor;
    const TSpeed s = SpeedFor(aFaktor);
    zaehler_ = s.Zaehler;
    zaehlerCount_ = s.ZaehlerCount;
}

void TClockEngine::SetImmer(RunList& aListe, TSwitchBatch& aBatch)
{
    aListe.ForEach([&](TLicht& l) {
        // Every light of the always group goes into the batch, whatever its current state.
        if (l.Gruppe.Load() == kGroupAlways)
            aBatch.On.push_back(&l);
    });
}

// Runs once, on the first Step: switches on the always-lights of all four lists in one batch.
void TClockEngine::Begin(Tick aNow)
{
    TSwitchBatch batch;
    batch.Generation = RunListGeneration();
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        SetImmer(*list, batch);
    // The lists were walked one after the other; a reload in between makes the batch stale.
    if (RunListGeneration() != batch.Generation)
        batch.Generation = ~std::uint64_t{0};
    if (!batch.Empty() && links_.Switcher)
        links_.Switcher->Switch(std::move(batch));
    // The first Step therefore also runs a full tick.
    nextTick_ = aNow;
    begun_ = true;
}

Tick TClockEngine::Step(Tick aNow)
{
    if (!begun_)
        Begin(aNow);
    TInbox in;
    {
        std::lock_guard lock(inboxMutex_);
        // The swap takes every waiting command and leaves an empty inbox, so commands sent during
        // this step wait for the next one.
        std::swap(in, inbox_);
    }
    // A new value is applied before group commands and forces a full tick.
    if (in.Value)
        ApplyValue(in.Value->Start, in.Value->Faktor);
    for (const auto& [nummer, command] : in.Groups)
        schaltzeiten_.Switch(nummer, command);

    const Tick deadline = schaltzeiten_.NextPushButtonDeadline();
    // Example: nextTick_ 10,000, aNow 7,000 and a push-button deadline of 6,500 give a switching
    // step only, and model time stays where it is.
    if (in.Value || aNow >= nextTick_)
        FullTick(aNow);
    else if (in.StepWanted || !in.Groups.empty() || (deadline != 0 && aNow >= deadline))
        SwitchingStep(aNow);
    return NextDue();
}

Tick TClockEngine::NextDue() const
{
    const Tick deadline = schaltzeiten_.NextPushButtonDeadline();
    // A deadline of 0 means no push button is waiting.
    return deadline != 0 ? std::min(deadline, nextTick_) : nextTick_;
}

int TClockEngine::WaitSeconds()
{
    // Normally zaehlerCount_ seconds; after a gas lamp was switched on at a count below 5,
    // pmGasGlimm in whole seconds is used instead, at least 1 (3,500 ms gives 3 s). The flag is
    // cleared for the next switching.
    int seconds = static_cast<int>(zaehlerCount_);
    if (gasSwitchedOn_ && zaehlerCount_ < 5)
        seconds = std::max(1, pmGasGlimm.Load() / 1000); // hold back while gas lamps glow up
    gasSwitchedOn_ = false;
    return seconds;
}

void TClockEngine::FullTick(Tick aNow)
{
    // The phase is entered before the time is sent and the lights are switched, so a phase
    // change's new speed already counts for this tick.
    SyncDisplay(aNow);
    if (links_.Display)
        links_.Display->UhrSetTime(ClockHoursMinutes(nowTime_), 65536u + static_cast<std::uint32_t>(faktor_.Load()));
    SwitchAll(aNow);
    DoWeather();

    // A step that would pass kMsPerDay by 10 seconds lands on 0, not on 10 seconds, and the
    // weather is then planned anew for the new day.
    int now = nowTime_ + static_cast<int>(zaehler_ * zaehlerCount_);
    const bool midnight = now >= kMsPerDay;
    if (midnight)
        now = 0; // the overshoot is dropped: the new day starts at exactly 00:00:00
    nowTime_ = now;
    if (midnight)
        CalculateWetterzeiten();

    nextTick_ = aNow + static_cast<Tick>(WaitSeconds()) * kSecond;
}

// Switches without moving model time; after a gas lamp came on, the next full tick is put off to
// at least the glow wait.
void TClockEngine::SwitchingStep(Tick aNow)
{
    SwitchAll(aNow);
    // Read before WaitSeconds, which clears the flag.
    const bool gas = gasSwitchedOn_;
    const Tick holdUntil = aNow + static_cast<Tick>(WaitSeconds()) * kSecond;
    if (gas)
        nextTick_ = std::max(nextTick_, holdUntil);
}

void TClockEngine::SwitchAll(Tick aNow)
{
    // The weather check is passed as a callable, so Wetter is only asked when CalculateZeiten
    // calls it.
    schaltzeiten_.CalculateZeiten(nowTime_,
                                  [this] { return links_.Wetter != nullptr && links_.Wetter->GetWetterAktiv(); });
    schaltzeiten_.DoDruckknopf(aNow);
    DoSwitching(RunListeHigh);
    if (!switchedHigh_) {
        // While the fast list has lights to switch, the slow list and the clearing of the change
        // flags wait for a later step.
        DoSwitching(RunListeLow);
        schaltzeiten_.ClearChangedFlags();
    }
}

// Collects only lights whose group is marked changed and whose state differs, into one batch per
// list; both flags describe only this list's walk.
void TClockEngine::DoSwitching(RunList& aListe)
{
    switchedHigh_ = false;
    gasSwitchedOn_ = false;
    TSwitchBatch batch;
    bool first = true;
    aListe.ForEach([&](TLicht& l) {
        if (first) {
            batch.Generation = RunListGeneration(); // under the list's lock
            first = false;
        }
        const int gruppe = l.Gruppe.Load();
        // The always group and the numbers below it are left to Begin.
        if (gruppe <= kGroupAlways)
            return;
        TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(gruppe);
        if (g == nullptr)
            return;
        switch (g->Aktiv.Load()) {
        case lsEin:
        case lsEinManuell:
            if (!l.GetOn() && g->Changed.Load()) {
                batch.On.push_back(&l);
                switchedHigh_ = true;
                gasSwitchedOn_ = l.Typ.Load() == kGasLampType;
            }
            break;
        case lsAus:
        case lsAusManuell:
            if (l.GetOn() && g->Changed.Load()) {
                batch.Off.push_back(&l);
                switchedHigh_ = true;
            }
            break;
        case lsDruckknopf:
            // Push-button lights follow the pause of a running group; stDruckknopf keeps the same
            // light from being sent twice.
            if (g->LedState != kLedRunning)
                break;
            if (!l.stDruckknopf && !g->IstInPause) {
                l.stDruckknopf = true;
                batch.On.push_back(&l);
            } else if (l.stDruckknopf && g->IstInPause) {
                l.stDruckknopf = false;
                batch.Off.push_back(&l);
            }
            break;
        default: break;
        }
    });
    // An empty list leaves the generation unset, but its batch is empty and is not sent.
    if (!batch.Empty() && links_.Switcher)
        links_.Switcher->Switch(std::move(batch));
}

// ---- Display, phase, Devo and DCC time ----------------------------------------------------------

void TClockEngine::SyncDisplay(Tick aNow)
{
    // Example: nowTime_ converted to a date-time fraction, which TagesphaseAt and the generator
    // use.
    const double t = qbTimeToDateTime(nowTime_);
    if (links_.Display)
        links_.Display->ShowTime(nowTime_);

    const TTagesphase phase = TagesphaseAt(t);
    if (phase != savePhase_)
        EnterPhase(phase, t, aNow);

    // The Devo standalone mode starts or stops only once its planned tick has strictly passed; a
    // planned value of 1 fires on the next step.
    if (pmHardware.KVEasyAutark.Load() && pmHardware.KVEasyAktiv.Load() && links_.Devo != nullptr) {
        if (nextStartEasy_ != 0 && nextStartEasy_ < aNow) {
            links_.Devo->StartStandalone();
            nextStartEasy_ = 0;
        }
        if (nextStopEasy_ != 0 && nextStopEasy_ < aNow) {
            links_.Devo->StopStandalone();
            nextStopEasy_ = 0;
        }
    }

    // The generator hears only times that differ from the last one sent.
    if (pmHardware.GenAktiv.Load() && links_.Generator != nullptr && t != lastTimeGenerator_) {
        links_.Generator->SetTime(t);
        lastTimeGenerator_ = t;
    }
}

void TClockEngine::EnterPhase(TTagesphase aPhase, double t, Tick aNow)
{
    savePhase_ = aPhase;
    if (links_.Display)
        links_.Display->ShowPhase(aPhase, faktor_);

    // Changes speed only when the phase's speed differs, and restarts the count from t with it.
    auto speed = [&](int aDauer) {
        if (faktor_.Load() == aDauer)
            return;
        ApplyValue(t, aDauer);
        if (links_.Display)
            links_.Display->ShowSpeed(aDauer);
    };
    // A negative gap gives aNow, so a start or stop that is already due fires on the next step.
    auto nowPlus = [aNow](std::int64_t ms) { return aNow + static_cast<Tick>(std::max<std::int64_t>(ms, 0)); };

    switch (aPhase) {
    case tpMorgen:
        speed(pmMorgenDauer);
        nextStartEasy_ = 0;
        // In the morning, the stop of the standalone mode is put the computed number of
        // milliseconds ahead.
        nextStopEasy_ = nowPlus(GetMSekBetween(pmMorgenDauer, pmTag, pmMorgen));
        break;
    case tpTag:
        speed(pmTagDauer);
        nextStopEasy_ = 1; // stop at once
        break;
    case tpAbend:
        speed(pmAbendDauer);
        nextStartEasy_ = nowPlus(GetMSekBetween(pmAbendDauer, pmNacht, pmAbend));
        nextStopEasy_ = 0;
        break;
    case tpNacht:
        speed(pmNachtDauer);
        nextStartEasy_ = 1; // start at once
        break;
    default: break;
    }

    if (links_.Display)
        links_.Display->SetFaktorZeit(faktor_);
    // The weather module hears of the phase only when pmRaumTyp is not 0.
    if (links_.Wetter != nullptr && pmRaumTyp.Load() != 0) {
        switch (aPhase) {
        case tpMorgen: links_.Wetter->MorgenStart(rsoExtras); break;
        case tpTag: links_.Wetter->TagStart(rsoExtras); break;
        case tpAbend: links_.Wetter->AbendStart(rsoExtras); break;
        case tpNacht: links_.Wetter->NachtStart(rsoExtras); break;
        default: break;
        }
    }
}

// ---- Weather ------------------------------------------------------------------------------------

void TClockEngine::CalculateWetterzeiten()
{
    TWeatherPlan& w = weatherPlan_;
    // Example: pmWolkenMin 1, pmWolkenMax 4 and a random value of 2 give RegenMax min(3, 4) = 3;
    // DoRegen is then a random value up to RegenMax but at least RegenMin.
    if (w.Wolken || w.Regen) {
        const int min = pmWolkenMin, max = pmWolkenMax;
        w.RegenMin = min;
        w.RegenMax =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{min} + RandomBelow(std::int64_t{max} + 1), max));
    }
    if (w.Unwetter) {
        const int min = pmUnwetterMin, max = pmUnwetterMax;
        w.UnwetterMin = min;
        w.UnwetterMax =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{min} + RandomBelow(std::int64_t{max} + 1), max));
    }
    w.DoneRegen = 0;
    w.DoneUnwetter = 0;
    w.WetterStart = DateTimeToqbTime(0.1); // 02:24:00
    w.WetterStop = DateTimeToqbTime(0.98); // 23:31:12
    w.DoRegen = std::max(RandomBelow(std::int64_t{w.RegenMax} + 1), w.RegenMin);
    w.DoUnwetter = std::max(RandomBelow(std::int64_t{w.UnwetterMax} + 1), w.UnwetterMin);
    // Events are planned from the current model time, or from WetterStart when that is later, and
    // spread over what is left of the window.
    if (w.DoRegen > 0)
        w.NextRegen = CalculateNextWetter(nowTime_, w.RegenMax, w.WetterStop, w.WetterStart, 0);
    if (w.DoUnwetter > 0)
        w.NextUnwetter = CalculateNextWetter(nowTime_, w.UnwetterMax, w.WetterStop, w.WetterStart, 0);
}

void TClockEngine::DoWeather()
{
    TWeatherPlan& w = weatherPlan_;
    const int now = nowTime_;
    // Events start only strictly inside the weather window.
    if (!(w.WetterStart < now && now < w.WetterStop))
        return;
    // With rain switched on a rain event starts; otherwise a cloud event starts.
    if ((w.Wolken || w.Regen) && w.DoRegen > 0 && w.NextRegen < now) {
        if (w.DoneRegen < w.DoRegen) {
            if (links_.Wetter != nullptr) {
                if (w.Regen)
                    w.DauerRegen = links_.Wetter->RegenStart();
                else
                    w.DauerWolken = links_.Wetter->WolkenStart();
            }
            // The remaining count spreads the events over the rest of the window; a reported rain
            // duration keeps the next event at least an hour away.
            w.NextRegen = CalculateNextWetter(now, w.DoRegen - w.DoneRegen, w.WetterStop, w.WetterStart, w.DauerRegen);
            ++w.DoneRegen;
        } else {
            w.NextUnwetter = w.WetterStop; // every rain event has run: no further storm today
        }
    }
    if (w.Unwetter && w.DoUnwetter > 0 && w.NextUnwetter < now && w.DoneUnwetter < w.DoUnwetter) {
        if (links_.Wetter != nullptr)
            links_.Wetter->UnwetterStart();
        // Storms are spaced by the last rain duration too.
        w.NextUnwetter =
            CalculateNextWetter(now, w.DoUnwetter - w.DoneUnwetter, w.WetterStop, w.WetterStart, w.DauerRegen);
        ++w.DoneUnwetter;
    }
}

// ---- The queue worker ---------------------------------------------------------------------------

bool SyncLichtOnOffListe(const TSwitchBatch& aBatch)
{
    if (aBatch.Generation != RunListGeneration())
        return false; // the run lists were reloaded since: these lights may no longer exist
    // A light that throws is skipped so the rest of the batch still switches; lights are switched
    // on before others are switched off.
    for (TLicht* l : aBatch.On) {
        try {
            l->SetOn();
        } catch (...) {
        }
    }
    for (TLicht* l : aBatch.Off) {
        try {
            l->SetOff();
        } catch (...) {
        }
    }
    return true;
}

} // namespace kv
