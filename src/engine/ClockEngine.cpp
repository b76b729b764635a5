#include "engine/ClockEngine.h"

#include "engine/PushButtonIndicators.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <climits>

namespace kv {
namespace {

constexpr int kStundeMs = 3'600'000;
constexpr Tick kSekunde = 1000;

// Random(n) for a bound computed in 64 bits (settings may hold any int).
int RandomBis(std::int64_t n) { return Random(static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX))); }

} // namespace

int CalculateNextWetter(int aJetzt, int aUebrig, int aMax, int aMin, Tick aJetztWetterDauer)
{
    aUebrig = std::max(aUebrig, 1);
    if (aJetztWetterDauer == 0) {
        // Planned from the start of the weather window, an event could lie in the past and start
        // at the very next tick; several in a row would start on consecutive ticks.
        const int von = std::max(aMin, aJetzt);
        return von + RandomBis(static_cast<std::int64_t>(aMax) - von) / aUebrig;
    }
    return aJetzt + kStundeMs + RandomBis((static_cast<std::int64_t>(aMax) - aJetzt) / aUebrig);
}

TZeitgeberKern::TZeitgeberKern(double aStart, int aFaktor, const std::vector<TGruppenZeile>& aGruppen,
                               const TZeitgeberAnschluesse& aAnschluesse)
    : an_(aAnschluesse)
{
    SetValueIntern(aStart, aFaktor);
    savePhase_ = tpNichts;
    schaltzeiten_.LoadZeiten(aGruppen, an_.Melder);
    an_.Melder = nullptr; // the map belongs to the loader; the clock does not keep it
    wetter_.Wolken = pmWolken;
    wetter_.Regen = pmRegen;
    wetter_.Unwetter = pmUnwetter;
    wetter_.DauerWolken = 0;
    wetter_.DauerRegen = 0;
    nextStartEasy_ = 0;
    nextStopEasy_ = 0;
    lastTimeGenerator_ = 0.0;
    CalculateWetterzeiten();
}

TZeitgeberKern::~TZeitgeberKern() = default;

// ---- Commands -----------------------------------------------------------------------------------

void TZeitgeberKern::SetWecker(std::function<void()> aWecker)
{
    std::lock_guard lock(inboxMutex_);
    wecker_ = std::move(aWecker);
}

void TZeitgeberKern::SetValue(double aStart, int aFaktor)
{
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.Wert = TNeuerWert{aStart, aFaktor};
    }
    SetRestart(false);
}

void TZeitgeberKern::SetRestart(bool aSofort)
{
    std::function<void()> wecker;
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.Schritt = true;
        if (aSofort)
            wecker = wecker_;
    }
    if (wecker)
        wecker();
}

void TZeitgeberKern::SetSchaltgruppeAktiv(int aNummer, bool aAktiv)
{
    // The group list's structure and names do not change while the clock exists.
    const TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return;
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.Gruppen.emplace_back(aNummer, aAktiv);
    }
    SetRestart(true);
    if (an_.Anzeige)
        an_.Anzeige->GruppeGeschaltet(g->Name, aAktiv);
}

TAktivAntwort TZeitgeberKern::GetSchaltgruppeAktiv(int aNummer) const
{
    const TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return {};
    TLichtStatus aktiv = g->Aktiv;
    bool changed = g->Changed;
    {
        std::lock_guard lock(inboxMutex_);
        for (const auto& [nummer, befehl] : inbox_.Gruppen)
            if (nummer == aNummer) {
                aktiv = TSchaltgruppen::StatusNachBefehl(*g, aktiv, befehl);
                changed = true;
            }
    }
    return {aktiv, aktiv == lsEin || aktiv == lsEinManuell || aktiv == lsDruckknopf, changed};
}

bool TZeitgeberKern::BefehlWartet() const
{
    std::lock_guard lock(inboxMutex_);
    return inbox_.Wert.has_value() || inbox_.Schritt || !inbox_.Gruppen.empty();
}

// ---- Stepping -----------------------------------------------------------------------------------

void TZeitgeberKern::SetValueIntern(double aStart, int aFaktor)
{
    nowTime_ = DateTimeToqbTime(aStart);
    faktor_ = aFaktor;
    pmFaktor = aFaktor;
    const TSpeed s = SpeedFor(aFaktor);
    zaehler_ = s.Zaehler;
    zaehlerCount_ = s.ZaehlerCount;
}

void TZeitgeberKern::SetImmer(RunList& aListe, TSchaltAuftrag& aAuftrag)
{
    aListe.ForEach([&](TLicht& l) {
        if (l.Gruppe.Load() == kGruppeImmer)
            aAuftrag.On.push_back(&l);
    });
}

void TZeitgeberKern::Begin(Tick aNow)
{
    TSchaltAuftrag auftrag;
    auftrag.Generation = RunListGeneration();
    for (RunList* liste : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        SetImmer(*liste, auftrag);
    // The lists were walked one after the other; a reload in between makes the batch stale.
    if (RunListGeneration() != auftrag.Generation)
        auftrag.Generation = ~std::uint64_t{0};
    if (!auftrag.Empty() && an_.Schalter)
        an_.Schalter->Schalten(std::move(auftrag));
    naechsterTick_ = aNow;
    begonnen_ = true;
}

Tick TZeitgeberKern::Step(Tick aNow)
{
    if (!begonnen_)
        Begin(aNow);
    TInbox in;
    {
        std::lock_guard lock(inboxMutex_);
        std::swap(in, inbox_);
    }
    if (in.Wert)
        SetValueIntern(in.Wert->Start, in.Wert->Faktor);
    for (const auto& [nummer, befehl] : in.Gruppen)
        schaltzeiten_.Schalten(nummer, befehl);

    const Tick frist = schaltzeiten_.NaechsteDruckknopfFrist();
    if (in.Wert || aNow >= naechsterTick_)
        VollerTick(aNow);
    else if (in.Schritt || !in.Gruppen.empty() || (frist != 0 && aNow >= frist))
        Schaltschritt(aNow);
    return NextDue();
}

Tick TZeitgeberKern::NextDue() const
{
    const Tick frist = schaltzeiten_.NaechsteDruckknopfFrist();
    return frist != 0 ? std::min(frist, naechsterTick_) : naechsterTick_;
}

int TZeitgeberKern::WarteSekunden()
{
    int sekunden = static_cast<int>(zaehlerCount_);
    if (gasSwitchedOn_ && zaehlerCount_ < 5)
        sekunden = std::max(1, pmGasGlimm.Load() / 1000); // hold back while gas lamps glow up
    gasSwitchedOn_ = false;
    return sekunden;
}

void TZeitgeberKern::VollerTick(Tick aNow)
{
    SyncDisplay(aNow);
    if (an_.Anzeige)
        an_.Anzeige->UhrSetTime(UhrStundenMinuten(nowTime_), 65536u + static_cast<std::uint32_t>(faktor_.Load()));
    SchaltenAlle(aNow);
    DoWetter();

    int now = nowTime_ + static_cast<int>(zaehler_ * zaehlerCount_);
    const bool mitternacht = now >= kMSekProTag;
    if (mitternacht)
        now = 0; // the overshoot is dropped: the new day starts at exactly 00:00:00
    nowTime_ = now;
    if (mitternacht)
        CalculateWetterzeiten();

    naechsterTick_ = aNow + static_cast<Tick>(WarteSekunden()) * kSekunde;
}

void TZeitgeberKern::Schaltschritt(Tick aNow)
{
    SchaltenAlle(aNow);
    const bool gas = gasSwitchedOn_;
    const Tick halten = aNow + static_cast<Tick>(WarteSekunden()) * kSekunde;
    if (gas)
        naechsterTick_ = std::max(naechsterTick_, halten);
}

void TZeitgeberKern::SchaltenAlle(Tick aNow)
{
    schaltzeiten_.CalculateZeiten(nowTime_, [this] { return an_.Wetter != nullptr && an_.Wetter->GetWetterAktiv(); });
    schaltzeiten_.DoDruckknopf(aNow);
    DoSwitching(RunListeHigh);
    if (!switchedHigh_) {
        // While the fast list has lights to switch, the slow list and the clearing of the change
        // flags wait for a later step.
        DoSwitching(RunListeLow);
        schaltzeiten_.ClearChangedFlags();
    }
}

void TZeitgeberKern::DoSwitching(RunList& aListe)
{
    switchedHigh_ = false;
    gasSwitchedOn_ = false;
    TSchaltAuftrag auftrag;
    bool erste = true;
    aListe.ForEach([&](TLicht& l) {
        if (erste) {
            auftrag.Generation = RunListGeneration(); // under the list's lock
            erste = false;
        }
        const int gruppe = l.Gruppe.Load();
        if (gruppe <= kGruppeImmer)
            return;
        TSchaltzeiten* g = schaltzeiten_.GetSchaltgruppe(gruppe);
        if (g == nullptr)
            return;
        switch (g->Aktiv.Load()) {
        case lsEin:
        case lsEinManuell:
            if (!l.GetOn() && g->Changed.Load()) {
                auftrag.On.push_back(&l);
                switchedHigh_ = true;
                gasSwitchedOn_ = l.Typ.Load() == kTypGaslaterne;
            }
            break;
        case lsAus:
        case lsAusManuell:
            if (l.GetOn() && g->Changed.Load()) {
                auftrag.Off.push_back(&l);
                switchedHigh_ = true;
            }
            break;
        case lsDruckknopf:
            if (g->LedState != kLedLaeuft)
                break;
            if (!l.stDruckknopf && !g->IstInPause) {
                l.stDruckknopf = true;
                auftrag.On.push_back(&l);
            } else if (l.stDruckknopf && g->IstInPause) {
                l.stDruckknopf = false;
                auftrag.Off.push_back(&l);
            }
            break;
        default: break;
        }
    });
    if (!auftrag.Empty() && an_.Schalter)
        an_.Schalter->Schalten(std::move(auftrag));
}

// ---- Display, phase, Devo and DCC time ----------------------------------------------------------

void TZeitgeberKern::SyncDisplay(Tick aNow)
{
    const double t = qbTimeToDateTime(nowTime_);
    if (an_.Anzeige)
        an_.Anzeige->ZeitAnzeigen(nowTime_);

    const TTagesphase phase = TagesphaseAt(t);
    if (phase != savePhase_)
        PhaseBetreten(phase, t, aNow);

    if (pmHardware.KVEasyAutark.Load() && pmHardware.KVEasyAktiv.Load() && an_.Devo != nullptr) {
        if (nextStartEasy_ != 0 && nextStartEasy_ < aNow) {
            an_.Devo->AutarkStart();
            nextStartEasy_ = 0;
        }
        if (nextStopEasy_ != 0 && nextStopEasy_ < aNow) {
            an_.Devo->AutarkStop();
            nextStopEasy_ = 0;
        }
    }

    if (pmHardware.GenAktiv.Load() && an_.Generator != nullptr && t != lastTimeGenerator_) {
        an_.Generator->SetTime(t);
        lastTimeGenerator_ = t;
    }
}

void TZeitgeberKern::PhaseBetreten(TTagesphase aPhase, double t, Tick aNow)
{
    savePhase_ = aPhase;
    if (an_.Anzeige)
        an_.Anzeige->PhaseAnzeigen(aPhase, faktor_);

    auto speed = [&](int aDauer) {
        if (faktor_.Load() == aDauer)
            return;
        SetValueIntern(t, aDauer);
        if (an_.Anzeige)
            an_.Anzeige->SpeedAnzeigen(aDauer);
    };
    auto jetztPlus = [aNow](std::int64_t ms) { return aNow + static_cast<Tick>(std::max<std::int64_t>(ms, 0)); };

    switch (aPhase) {
    case tpMorgen:
        speed(pmMorgenDauer);
        nextStartEasy_ = 0;
        nextStopEasy_ = jetztPlus(GetMSekBetween(pmMorgenDauer, pmTag, pmMorgen));
        break;
    case tpTag:
        speed(pmTagDauer);
        nextStopEasy_ = 1; // stop at once
        break;
    case tpAbend:
        speed(pmAbendDauer);
        nextStartEasy_ = jetztPlus(GetMSekBetween(pmAbendDauer, pmNacht, pmAbend));
        nextStopEasy_ = 0;
        break;
    case tpNacht:
        speed(pmNachtDauer);
        nextStartEasy_ = 1; // start at once
        break;
    default: break;
    }

    if (an_.Anzeige)
        an_.Anzeige->FaktorZeitSetzen(faktor_);
    if (an_.Wetter != nullptr && pmRaumTyp.Load() != 0) {
        switch (aPhase) {
        case tpMorgen: an_.Wetter->MorgenStart(rsoExtras); break;
        case tpTag: an_.Wetter->TagStart(rsoExtras); break;
        case tpAbend: an_.Wetter->AbendStart(rsoExtras); break;
        case tpNacht: an_.Wetter->NachtStart(rsoExtras); break;
        default: break;
        }
    }
}

// ---- Weather ------------------------------------------------------------------------------------

void TZeitgeberKern::CalculateWetterzeiten()
{
    TWetterPlan& w = wetter_;
    if (w.Wolken || w.Regen) {
        const int min = pmWolkenMin, max = pmWolkenMax;
        w.RegenMin = min;
        w.RegenMax =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{min} + RandomBis(std::int64_t{max} + 1), max));
    }
    if (w.Unwetter) {
        const int min = pmUnwetterMin, max = pmUnwetterMax;
        w.UnwetterMin = min;
        w.UnwetterMax =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{min} + RandomBis(std::int64_t{max} + 1), max));
    }
    w.DoneRegen = 0;
    w.DoneUnwetter = 0;
    w.WetterStart = DateTimeToqbTime(0.1); // 02:24:00
    w.WetterStop = DateTimeToqbTime(0.98); // 23:31:12
    w.DoRegen = std::max(RandomBis(std::int64_t{w.RegenMax} + 1), w.RegenMin);
    w.DoUnwetter = std::max(RandomBis(std::int64_t{w.UnwetterMax} + 1), w.UnwetterMin);
    if (w.DoRegen > 0)
        w.NextRegen = CalculateNextWetter(nowTime_, w.RegenMax, w.WetterStop, w.WetterStart, 0);
    if (w.DoUnwetter > 0)
        w.NextUnwetter = CalculateNextWetter(nowTime_, w.UnwetterMax, w.WetterStop, w.WetterStart, 0);
}

void TZeitgeberKern::DoWetter()
{
    TWetterPlan& w = wetter_;
    const int now = nowTime_;
    if (!(w.WetterStart < now && now < w.WetterStop))
        return;
    if ((w.Wolken || w.Regen) && w.DoRegen > 0 && w.NextRegen < now) {
        if (w.DoneRegen < w.DoRegen) {
            if (an_.Wetter != nullptr) {
                if (w.Regen)
                    w.DauerRegen = an_.Wetter->RegenStart();
                else
                    w.DauerWolken = an_.Wetter->WolkenStart();
            }
            w.NextRegen = CalculateNextWetter(now, w.DoRegen - w.DoneRegen, w.WetterStop, w.WetterStart, w.DauerRegen);
            ++w.DoneRegen;
        } else {
            w.NextUnwetter = w.WetterStop; // every rain event has run: no further storm today
        }
    }
    if (w.Unwetter && w.DoUnwetter > 0 && w.NextUnwetter < now && w.DoneUnwetter < w.DoUnwetter) {
        if (an_.Wetter != nullptr)
            an_.Wetter->UnwetterStart();
        w.NextUnwetter =
            CalculateNextWetter(now, w.DoUnwetter - w.DoneUnwetter, w.WetterStop, w.WetterStart, w.DauerRegen);
        ++w.DoneUnwetter;
    }
}

// ---- The queue worker ---------------------------------------------------------------------------

bool SyncLichtOnOffListe(const TSchaltAuftrag& aAuftrag)
{
    if (aAuftrag.Generation != RunListGeneration())
        return false; // the run lists were reloaded since: these lights may no longer exist
    for (TLicht* l : aAuftrag.On) {
        try {
            l->SetOn();
        } catch (...) {
        }
    }
    for (TLicht* l : aAuftrag.Off) {
        try {
            l->SetOff();
        } catch (...) {
        }
    }
    return true;
}

} // namespace kv
