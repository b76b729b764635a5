#include "engine/SwitchingGroups.h"

#include "engine/ModelTime.h"
#include "engine/PushButtonIndicators.h"
#include "engine/ShiftBuffers.h"
#include "lights/Licht.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <optional>

namespace kv {
namespace {

constexpr int kMaxModule = 20;
constexpr int kMaxPortsPerModule = 40;
constexpr int kPushButtonModules = 4; // push-button modules 1..4
constexpr int kPushButtonInputs = 16; // inputs 1..16 per module
constexpr int kControllerInputs = 8;  // inputs of the networked light controller (module 0)

bool InDayRange(int aMs) { return aMs >= 0 && aMs <= kMaxModelTime; }

// Gives a group's push-button input to the group unless a light already uses it.
void AssignPushButton(IPushButtonMap* aPushButtons, int aModul, int aPort, int aNummer)
{
    if (aPushButtons == nullptr)
        return;
    int modul = -1;
    if (pmHardwareTyp.Load() == 2 && aModul == 0 && aPort >= 1 && aPort <= kControllerInputs)
        modul = 0;
    else if (aModul >= 1 && aModul <= kPushButtonModules && aPort >= 1 && aPort <= kPushButtonInputs)
        modul = aModul;
    if (modul < 0 || aPushButtons->HasObject(modul, aPort))
        return;
    aPushButtons->SetGroup(modul, aPort, aNummer);
}

} // namespace

std::uint32_t IndicatorShiftPos(int aModul, int aPort)
{
    if (aModul < 1 || aModul > kMaxModule || aPort < 1 || aPort > kMaxPortsPerModule)
        return 0;
    const int pos = TLicht::GetShiftPos(aModul, aPort);
    if (pos < 1 || pos > static_cast<int>(kMaxShiftPos))
        return 0;
    return static_cast<std::uint32_t>(pos);
}

TSwitchingGroups::~TSwitchingGroups() { ClearZeiten(); }

void TSwitchingGroups::LoadZeiten(const std::vector<TGroupRow>& aRows, IPushButtonMap* aPushButtons)
{
    ClearZeiten();
    groups_.reserve(aRows.size());
    for (const TGroupRow& z : aRows) {
        if (z.Nummer <= kGroupAlways || z.Manuell)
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

        AssignPushButton(aPushButtons, z.InModul, z.InPort, z.Nummer);
        if (z.InModul > 0 || z.InPort > 0) {
            g.LedRot = IndicatorShiftPos(z.LedModul, z.LedRot);
            g.LedGruen = IndicatorShiftPos(z.LedModul, z.LedGruen);
            g.EinZeit = std::max(0, z.Laufzeit);
            g.Pause = std::max(0, z.Pause);
        }
        g.Laufzeit = 0;
        g.LedState = kLedReady;
        g.IstInPause = false;

        for (const TTimeRow& t : z.Zeiten)
            if (InDayRange(t.Ein) && InDayRange(t.Aus))
                g.Zeiten.push_back({t.Ein, t.Aus});

        index_.emplace_back(g.Nummer, groups_.size());
        std::sort(index_.begin(), index_.end());
        groups_.push_back(std::move(g));
    }
    // The indicators are registered once the list stands, in list order.
    indicatorKey_ = PushButtonIndicators.Begin();
    for (TSchaltzeiten& g : groups_)
        if (g.LedRot > 0 && g.LedGruen > 0)
            g.LedSlot = PushButtonIndicators.Register(g.LedRot, g.LedGruen, g.LedState);
}

void TSwitchingGroups::ClearZeiten()
{
    if (indicatorKey_ != 0)
        PushButtonIndicators.End(indicatorKey_);
    indicatorKey_ = 0;
    groups_.clear();
    index_.clear();
}

void TSwitchingGroups::CalculateZeiten(int aZeit, const std::function<bool()>& aWeatherActive)
{
    const double t = qbTimeToDateTime(aZeit);
    const bool daytime = pmMorgen.Load() < t && t < pmNacht.Load();
    std::optional<bool> weather;
    auto weatherActive = [&] {
        if (!weather)
            weather = aWeatherActive ? aWeatherActive() : false;
        return *weather;
    };

    for (TSchaltzeiten& g : groups_) {
        if (g.Zeiten.empty())
            continue; // a group with no times keeps its state
        // The group's on-state is worked out once, over all its times; the edge rules below then
        // compare it with the state the times last set. Applying the rules per time would see an
        // "edge" at every inactive time while another time is active, and switch the group (and
        // its lights) on again at every tick.
        bool on =
            std::any_of(g.Zeiten.begin(), g.Zeiten.end(), [aZeit](const TSchaltzeit& z) { return z.ActiveAt(aZeit); });
        if (!on && g.BeiWetter > 0 && daytime)
            on = weatherActive();

        const TLichtStatus aktiv = g.Aktiv;
        const bool commandOrOff = aktiv == lsAus || aktiv == lsAusManuell || aktiv == lsEinManuell;
        const bool commandOrOn = aktiv == lsEin || aktiv == lsAusManuell || aktiv == lsEinManuell;
        if (on && (g.Last == lsNichts || g.Last == lsAus)) {
            if (commandOrOff) {
                g.Aktiv = lsEin;
                g.Last = lsEin;
                g.Changed = true;
            }
        } else if (!on && g.Last == lsEin) {
            if (commandOrOn) {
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

void TSwitchingGroups::ClearChangedFlags()
{
    for (TSchaltzeiten& g : groups_)
        g.Changed = false;
}

void TSwitchingGroups::SetLedState(TSchaltzeiten& aGruppe, int aState)
{
    aGruppe.LedState = aState;
    if (PushButtonIndicators.IsCurrent(indicatorKey_)) // a newer clock's groups own the table
        PushButtonIndicators.SetLedState(aGruppe.LedSlot, aState);
}

void TSwitchingGroups::DoDruckknopf(Tick aNow)
{
    for (TSchaltzeiten& g : groups_) {
        if (g.Aktiv.Load() != lsDruckknopf)
            continue;
        if (g.Laufzeit == 0) { // just pressed
            g.Laufzeit = aNow + static_cast<Tick>(g.EinZeit) * 1000;
            SetLedState(g, kLedRunning);
        } else if (g.Laufzeit < aNow) {
            if (g.IstInPause) {
                g.Aktiv = lsAusManuell;
                SetLedState(g, kLedReady);
                g.Laufzeit = 0;
                g.IstInPause = false;
            } else {
                g.Laufzeit = aNow + static_cast<Tick>(g.Pause) * 1000;
                g.IstInPause = true;
            }
        }
    }
}

Tick TSwitchingGroups::NextPushButtonDeadline() const
{
    Tick deadline = 0;
    for (const TSchaltzeiten& g : groups_) {
        if (g.Aktiv.Load() != lsDruckknopf || g.Laufzeit == 0)
            continue;
        const Tick f = g.Laufzeit + 1; // "passed" means strictly below the tick
        if (deadline == 0 || f < deadline)
            deadline = f;
    }
    return deadline;
}

TLichtStatus TSwitchingGroups::StateAfterCommand(const TSchaltzeiten& aGruppe, TLichtStatus aAktiv, bool aCommand)
{
    if (aCommand)
        return aGruppe.IsPushButtonGroup() ? lsDruckknopf : lsEinManuell;
    return aAktiv == lsDruckknopf ? lsDruckknopf : lsAusManuell; // a running cycle cannot be switched off
}

bool TSwitchingGroups::Switch(int aNummer, bool aAktiv)
{
    TSchaltzeiten* g = GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return false;
    const TLichtStatus before = g->Aktiv;
    if (!aAktiv && before == lsDruckknopf)
        return true;
    g->Aktiv = StateAfterCommand(*g, before, aAktiv);
    g->Changed = true;
    return true;
}

TSchaltzeiten* TSwitchingGroups::GetSchaltgruppe(int aNummer)
{
    return const_cast<TSchaltzeiten*>(static_cast<const TSwitchingGroups*>(this)->GetSchaltgruppe(aNummer));
}

const TSchaltzeiten* TSwitchingGroups::GetSchaltgruppe(int aNummer) const
{
    const auto it = std::lower_bound(index_.begin(), index_.end(), aNummer,
                                     [](const std::pair<int, std::size_t>& e, int n) { return e.first < n; });
    if (it == index_.end() || it->first != aNummer)
        return nullptr;
    return &groups_[it->second];
}

TAktivAntwort TSwitchingGroups::GetSchaltgruppeAktiv(int aNummer) const
{
    const TSchaltzeiten* g = GetSchaltgruppe(aNummer);
    if (g == nullptr)
        return {};
    const TLichtStatus a = g->Aktiv;
    return {a, a == lsEin || a == lsEinManuell || a == lsDruckknopf, g->Changed};
}

} // namespace kv
