#pragma once
// Switching groups: every light carries a group number; a group switches its lights by its
// switching times (intervals of the model day), by the weather, by command (network, companion
// app, push-button input) or as a push-button group with a run time, a pause and a red/green
// indicator.
//
// Numbers with a fixed meaning: 0 no group, 1 "<Manuell>" (never switched by the clock),
// 2 "<Immer>" (always on). Groups 3 and above are switching groups. The model clock owns the
// group list: it builds it when it is created, recomputes it every tick and frees it when it
// ends. Other threads read a group's state through the clock (Aktiv and Changed are atomic) and
// hand it commands through the clock's inbox.

#include "platform/Relaxed.h"
#include "platform/Tick.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

enum TLichtStatus : std::uint8_t {
    lsNichts = 0,     // no state (no such group; the initial Last)
    lsAus = 1,        // off by its switching times
    lsEin = 2,        // on by its switching times
    lsAusManuell = 3, // switched off by a command (also the state after a push-button cycle)
    lsEinManuell = 4, // switched on by a command
    lsGrau = 5,       // not produced by the run engine
    lsEinF = 6,       // not produced by the run engine
    lsManual = 7,     // not produced by the run engine
    lsDruckknopf = 8, // push-button cycle running
};

inline constexpr int kGroupNone = 0;
inline constexpr int kGroupManual = 1;
inline constexpr int kGroupAlways = 2;

struct TAktivAntwort {
    TLichtStatus Aktiv = lsNichts;
    bool An = false; // the state counts as on (lsEin, lsEinManuell, lsDruckknopf)
    bool Changed = false;
    friend bool operator==(const TAktivAntwort&, const TAktivAntwort&) = default;
};

// ---- The rows the groups are built from ---------------------------------------------------------

// One row of "LichtZeiten": switch-on and switch-off time in ms of the day; -1 when unreadable.
struct TTimeRow {
    int Ein = -1;
    int Aus = -1;
};

// One row of "LichtGruppen" with its rows of "LichtZeiten", as the loader read them. Nothing
// here is trusted: LoadZeiten checks every value.
struct TGroupRow {
    int Nummer = 0;
    std::string Beschreibung;
    int InModul = 0; // push-button input of the group
    int InPort = 0;
    int Wetter = 0;       // above 0: also on during the day while weather is active
    int LedModul = 0;     // module of the two indicator outputs
    int LedRot = 0;       // port of the red indicator
    int LedGruen = 0;     // port of the green indicator
    int Laufzeit = 0;     // run time of a push-button cycle, seconds
    int Pause = 0;        // pause after a cycle, seconds
    bool Manuell = false; // steered only from outside; not loaded into the clock
    std::vector<TTimeRow> Zeiten;
};

// The push-button map of the loader (which input triggers which light or group). LoadZeiten
// gives a group's input to the group unless a light already uses it.
class IPushButtonMap {
public:
    virtual ~IPushButtonMap() = default;
    virtual bool HasObject(int aModul, int aInput) const = 0;
    virtual void SetGroup(int aModul, int aInput, int aNummer) = 0;
};

// ---- The groups in memory -----------------------------------------------------------------------

// One interval of the model day in ms; an Aus at or before Ein runs past midnight.
struct TSchaltzeit {
    int Ein = 0;
    int Aus = 0;
    bool ActiveAt(int aZeit) const { return Ein < Aus ? (Ein <= aZeit && aZeit < Aus) : (aZeit >= Ein || aZeit < Aus); }
};

struct TSchaltzeiten {
    int Nummer = 0;
    std::string Name;
    int BeiWetter = 0;
    Relaxed<TLichtStatus> Aktiv{lsAus}; // current state (read by other threads)
    TLichtStatus Last = lsNichts;       // state last set by the switching times
    Relaxed<bool> Changed{false};       // changed, and the lights have not all been switched yet
    std::vector<TSchaltzeit> Zeiten;
    std::uint32_t LedRot = 0;   // shift position of the red indicator, 0 = none
    std::uint32_t LedGruen = 0; // shift position of the green indicator, 0 = none
    int EinZeit = 0;            // run time of a push-button cycle, seconds
    int Pause = 0;              // pause after it, seconds
    Tick Laufzeit = 0;          // real tick at which the current run or pause ends; 0 = no cycle
    int LedState = 0x8000;      // 255 running, $8000 ready
    bool IstInPause = false;
    int LedSlot = -1; // the group's entry in the indicator table, -1 = none

    bool IsPushButtonGroup() const { return LedRot > 0 && LedGruen > 0 && EinZeit > 0; }
};

class TSwitchingGroups {
public:
    TSwitchingGroups() = default;
    ~TSwitchingGroups();
    TSwitchingGroups(const TSwitchingGroups&) = delete;
    TSwitchingGroups& operator=(const TSwitchingGroups&) = delete;

    // Builds the list from the rows, in row order. Rows with a number of 2 or less, rows marked
    // "Manuell", repeated numbers, times outside the day and indicator outputs outside the shift
    // buffer are left out. Registers the indicators of push-button groups. `aPushButtons` may be null.
    void LoadZeiten(const std::vector<TGroupRow>& aRows, IPushButtonMap* aPushButtons);
    // Frees every group and withdraws the indicators.
    void ClearZeiten();

    // Recomputes every group for model time aZeit (ms). A group changes state only at an edge of
    // its switching times (or of the weather); a command's state lasts until the next edge and a
    // push-button cycle is never interrupted. aWeatherActive is asked at most once per call, and
    // only when a weather group needs it; it may be empty (no weather).
    void CalculateZeiten(int aZeit, const std::function<bool()>& aWeatherActive);
    void ClearChangedFlags();

    // Advances every running push-button cycle to real tick aNow.
    void DoDruckknopf(Tick aNow);
    // The earliest real tick at which a running cycle needs attention; 0 when none runs.
    Tick NextPushButtonDeadline() const;

    // Applies a command; false when there is no such group.
    bool Switch(int aNummer, bool aAktiv);
    // The state a group would take from a command, given its current state.
    static TLichtStatus StateAfterCommand(const TSchaltzeiten& aGruppe, TLichtStatus aAktiv, bool aCommand);

    TSchaltzeiten* GetSchaltgruppe(int aNummer);
    const TSchaltzeiten* GetSchaltgruppe(int aNummer) const;
    TAktivAntwort GetSchaltgruppeAktiv(int aNummer) const;

    std::size_t Count() const { return groups_.size(); }
    const std::vector<TSchaltzeiten>& Groups() const { return groups_; }

private:
    void SetLedState(TSchaltzeiten& aGruppe, int aState);
    std::vector<TSchaltzeiten> groups_;
    std::vector<std::pair<int, std::size_t>> index_; // sorted by number
    std::uint32_t indicatorKey_ = 0;                 // this list's registration of indicators
};

// The shift position of an indicator output, or 0 when the module or port lies outside the
// shift bus (modules 1..20, ports 1..40, positions 1..800).
std::uint32_t IndicatorShiftPos(int aModul, int aPort);

} // namespace kv
