#include "engine/SwitchingGroups.h"

#include "engine/ModelTime.h"
#include "engine/PushButtonIndicators.h"
#include "engine/ShiftBuffers.h"
#include "lights/Light.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <optional>

namespace kv {
namespace {

constexpr int kMaxModule = 20;
constexpr int kMaxPortsProModul = 40;
constexpr int kMelderModule = 4;        // push-button modules 1..4
constexpr int kMelderEingaenge = 16;    // inputs 1..16 per module
constexpr int kControllerEingaenge = 8; // inputs of the networked light controller (module 0)

bool InZeitBereich(int aMs) { return aMs >= 0 && aMs <= kMaxModellzeit; }

// Gives a group's push-button input to the group unless a light already uses it.
void MelderZuordnen(IMelderGruppen* aMelder, int aModul, int aPort, int aNummer)
{
    if (aMelder == nullptr)
        return;
    int modul = -1;
    if (pmHardwareTyp.Load() == 2 && aModul == 0 && aPort >= 1 && aPort <= kControllerEingaenge)
        modul = 0;
    else if (aModul >= 1 && aModul <= kMelderModule && aPort >= 1 && aPort <= kMelderEingaenge)
        modul = aModul;
    if (modul < 0 || aMelder->HatObjekt(modul, aPort))
        return;
    aMelder->SetGruppe(modul, aPort, aNummer);
}

} // namespace

std::uint32_t IndicatorShiftPos(int aModul, int aPort)
{
    if (aModul < 1 || aModul > kMaxModule || aPort < 1 || aPort > kMaxPortsProModul)
        return 0;
    const int pos = TLicht::GetShiftPos(aModul, aPort);
    if (pos < 1 || pos > static_cast<int>(kMaxShiftPos))
        return 0;
    return static_cast<std::uint32_t>(pos);
}

TSchaltgruppen::~TSchaltgruppen() { ClearZeiten(); }

void TSchaltgruppen::LoadZeiten(const std::vector<TGruppenZeile>& aZeilen, IMelderGruppen* aMelder)
{
    ClearZeiten();
    gruppen_.reserve(aZeilen.size());
    for (const TGruppenZeile& z : aZeilen) {
        if (z.Nummer <= kGruppeImmer || z.Manuell)
            continue;
        if (GetSchaltgruppe(z.Nummer) != nullptr)
            continue; // the number is the table's key; a repeat would make lookups ambiguous

        TSchaltzeiten g;
        g.Nummer = z.Nummer;
        g.Name = z.Beschreibung;
        g.BeiWetter = z.Wetter;
        g.Aktiv = lsAus;
        g.Last = lsNichts;
        g.Changed = false;

        MelderZuordnen(aMelder, z.InModul, z.InPort, z.Nummer);
        if (z.InModul > 0 || z.InPort > 0) {
            g.LedRot = IndicatorShiftPos(z.LedModul, z.LedRot);
            g.LedGruen = IndicatorShiftPos(z.LedModul, z.LedGruen);
            g.EinZeit = std::max(0, z.Laufzeit);
            g.Pause = std::max(0, z.Pause);
        }
        g.Laufzeit = 0;
        g.LedState = kLedBereit;
        g.IstInPause = false;

        for (const TZeitZeile& t : z.Zeiten)
            if (InZeitBereich(t.Ein) && InZeitBereich(t.Aus))
                g.Zeiten.push_back({t.Ein, t.Aus});

        index_.emplace_back(g.Nummer, gruppen_.size());
        std::sort(index_.begin(), index_.end());
        gruppen_.push_back(std::move(g));
    }
    // The indicators are registered once the list stands, in list order.
    ledSchluessel_ = DruckknopfLeds.Beginnen();
    for (TSchaltzeiten& g : gruppen_)
        if (g.LedRot > 0 && g.LedGruen > 0)
            g.LedSlot = DruckknopfLeds.Anmelden(g.LedRot, g.LedGruen, g.LedState);
}

void TSchaltgruppen::ClearZeiten()
{
    if (ledSchluessel_ != 0)
        DruckknopfLeds.Beenden(ledSchluessel_);
    ledSchluessel_ = 0;
    gruppen_.clear();
    index_.clear();
}

void TSchaltgruppen::CalculateZeiten(int aZeit, const std::function<bool()>& aWetterAktiv)
{
    const double t = qbTimeToDateTime(aZeit);
    const bool tagsueber = pmMorgen.Load() < t && t < pmNacht.Load();
    std::optional<bool> wetter;
    auto wetterAktiv = [&] {
        if (!wetter)
            wetter = aWetterAktiv ? aWetterAktiv() : false;
        return *wetter;
    };

    for (TSchaltzeiten& g : gruppen_) {
        if (g.Zeiten.empty())
            continue; // a group with no times keeps its state
        // The group's on-state is worked out once, over all its times; the edge rules below then
        // compare it with the state the times last set. Applying the rules per time would see an
        // "edge" at every inactive time while another time is active, and switch the group (and
        // its lights) on again at every tick.
        bool on =
            std::any_of(g.Zeiten.begin(), g.Zeiten.end(), [aZeit](const TSchaltzeit& z) { return z.ActiveAt(aZeit); });
        if (!on && g.BeiWetter > 0 && tagsueber)
            on = wetterAktiv();

        const TLichtStatus aktiv = g.Aktiv;
        const bool befehlOderAus = aktiv == lsAus || aktiv == lsAusManuell || aktiv == lsEinManuell;
        const bool befehlOderEin = aktiv == lsEin || aktiv == lsAusManuell || aktiv == lsEinManuell;
        if (on && (g.Last == lsNichts || g.Last == lsAus)) {
            if (befehlOderAus) {
                g.Aktiv = lsEin;
                g.Last = lsEin;
                g.Changed = true;
            }
        } else if (!on && g.Last == lsEin) {
            if (befehlOderEin) {
                g.Aktiv = lsAus;
                g.Last = lsAus;
                g.Changed = true;
            }
        } else if (!on && g.Last == lsNichts && aktiv != lsDruckknopf) {
            // The first computation finds the times off: note it without touching the state, so
            // that a command given before it lasts until the next edge like any other command.
            g.Last = lsAus;
        }
    }
}

void TSchaltgruppen::ClearChangedFlags()
{
    for (TSchaltzeiten& g : gruppen_)
        g.Changed = false;
}

void TSchaltgruppen::SetLedState(TSchaltzeiten& aGruppe, int aState)
{
    aGruppe.LedState = aState;
    if (DruckknopfLeds.Aktuell(ledSchluessel_)) // a newer clock's groups own the table
        DruckknopfLeds.SetLedState(aGruppe.LedSlot, aState);
}

void TSchaltgruppen::DoDruckknopf(Tick aNow)
{
    for (TSchaltzeiten& g : gruppen_) {
        if (g.Aktiv.Load() != lsDruckknopf)
            continue;
        if (g.Laufzeit == 0) { // just pressed
            g.Laufzeit = aNow + static_cast<Tick>(g.EinZeit) * 1000;
            SetLedState(g, kLedLaeuft);
        } else if (g.Laufzeit < aNow) {
            if (g.IstInPause) {
                g.Aktiv = lsAusManuell;
                SetLedState(g, kLedBereit);
                g.Laufzeit = 0;
                g.IstInPause = false;
            } else {
                g.Laufzeit = aNow + static_cast<Tick>(g.Pause) * 1000;
                g.IstInPause = true;
            }
        }
    }
}

Tick TSchaltgruppen::NaechsteDruckknopfFrist() const
{
    Tick frist = 0;
    for (const TSchaltzeiten& g : gruppen_) {
        if (g.Aktiv.Load() != lsDruckknopf || g.Laufzeit == 0)
            continue;
        const Tick f = g.Laufzeit + 1; // "passed" means strictly below the tick
        if (frist == 0 || f < frist)
            frist = f;
    }
    return frist;
}

TLichtStatus TSchaltgruppen::StatusNachBefehl(const TSchaltzeiten& aGruppe, TLichtStatus aAktiv, bool aBefehl)
{
    if (aBefehl)
        return aGruppe.IstDruckknopfGruppe() ? lsDruckknopf : lsEinManuell;
    return aAktiv == lsDruckknopf ? lsDruckknopf : lsAusManuell; // a running cycle cannot be switched off
}

bool TSchaltgruppen::Schalten(int aNummer, bool aAktiv)
{
    TSchaltzeiten* g = GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return false;
    const TLichtStatus vorher = g->Aktiv;
    if (!aAktiv && vorher == lsDruckknopf)
        return true;
    g->Aktiv = StatusNachBefehl(*g, vorher, aAktiv);
    g->Changed = true;
    return true;
}

TSchaltzeiten* TSchaltgruppen::GetSchaltgruppe(int aNummer)
{
    return const_cast<TSchaltzeiten*>(static_cast<const TSchaltgruppen*>(this)->GetSchaltgruppe(aNummer));
}

const TSchaltzeiten* TSchaltgruppen::GetSchaltgruppe(int aNummer) const
{
    const auto it = std::lower_bound(index_.begin(), index_.end(), aNummer,
                                     [](const std::pair<int, std::size_t>& e, int n) { return e.first < n; });
    if (it == index_.end() || it->first != aNummer)
        return nullptr;
    return &gruppen_[it->second];
}

TAktivAntwort TSchaltgruppen::GetSchaltgruppeAktiv(int aNummer) const
{
    const TSchaltzeiten* g = GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return {};
    const TLichtStatus a = g->Aktiv;
    return {a, a == lsEin || a == lsEinManuell || a == lsDruckknopf, g->Changed};
}

} // namespace kv
