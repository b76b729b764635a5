#pragma once
// Recording stand-ins for what the model clock talks to, switching groups, and a settings guard
// for clock tests.

#include "engine/ClockEngine.h"
#include "engine/PushButtonIndicators.h"
#include "engine/ShiftBuffers.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

inline constexpr int kH = 3'600'000;
inline constexpr int kMin = 60'000;
inline constexpr int kS = 1000;
inline int Uhr(int h, int m, int s = 0, int ms = 0) { return h * kH + m * kMin + s * kS + ms; }
inline double Tag(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

struct RecordingAnzeige : IZeitgeberAnzeige {
    std::vector<int> Zeiten;
    std::vector<std::string> Meldungen; // phase, speed and FaktorZeit messages in order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Uhr;
    std::vector<std::pair<std::string, bool>> Gruppen;

    void ZeitAnzeigen(int aNowTime) override { Zeiten.push_back(aNowTime); }
    void PhaseAnzeigen(TTagesphase aPhase, int) override { Meldungen.push_back("12:" + std::to_string(aPhase)); }
    void SpeedAnzeigen(int aFaktor) override { Meldungen.push_back("10:" + std::to_string(aFaktor)); }
    void FaktorZeitSetzen(int aFaktor) override { Meldungen.push_back("F:" + std::to_string(aFaktor)); }
    void UhrSetTime(std::uint32_t a, std::uint32_t b) override { Uhr.emplace_back(a, b); }
    void GruppeGeschaltet(const std::string& aName, bool aAktiv) override { Gruppen.emplace_back(aName, aAktiv); }
};

// Carries batches out at once, as the main thread would, and keeps a log of them; or keeps them
// back (Halten) to be carried out later.
struct RecordingSchalter : ILichtSchalter {
    struct Eintrag {
        std::vector<TLicht*> On, Off;
    };
    std::vector<Eintrag> Log;
    bool Halten = false;
    std::vector<TSchaltAuftrag> Gehalten;

    void Schalten(TSchaltAuftrag a) override
    {
        Log.push_back({a.On, a.Off});
        if (Halten)
            Gehalten.push_back(std::move(a));
        else
            SyncLichtOnOffListe(a);
    }
};

struct RecordingWetter : IWetterSteuerung {
    std::vector<std::string> Aufrufe;
    Tick Ende = 0; // what RegenStart / WolkenStart answer
    bool Aktiv = false;
    int AktivFragen = 0;

    Tick WolkenStart() override
    {
        Aufrufe.push_back("Wolken");
        return Ende;
    }
    Tick RegenStart() override
    {
        Aufrufe.push_back("Regen");
        return Ende;
    }
    void UnwetterStart() override { Aufrufe.push_back("Unwetter"); }
    void MorgenStart(TRaumStartOptionen o) override { Aufrufe.push_back("Morgen/" + std::to_string(o)); }
    void TagStart(TRaumStartOptionen o) override { Aufrufe.push_back("Tag/" + std::to_string(o)); }
    void AbendStart(TRaumStartOptionen o) override { Aufrufe.push_back("Abend/" + std::to_string(o)); }
    void NachtStart(TRaumStartOptionen o) override { Aufrufe.push_back("Nacht/" + std::to_string(o)); }
    bool GetWetterAktiv() override
    {
        ++AktivFragen;
        return Aktiv;
    }
    void StopSounds() override { Aufrufe.push_back("Stop"); }
};

struct RecordingDevo : IDevoAutark {
    std::vector<std::pair<std::string, Tick>> Log;
    Tick Jetzt = 0; // set by the test before each step, to log when a call came
    void AutarkStart() override { Log.emplace_back("Start", Jetzt); }
    void AutarkStop() override { Log.emplace_back("Stop", Jetzt); }
};

struct RecordingGenerator : IGeneratorZeit {
    std::vector<double> Zeiten;
    void SetTime(double aZeit) override { Zeiten.push_back(aZeit); }
};

struct MelderMap : IMelderGruppen {
    std::map<std::pair<int, int>, int> Gruppe;
    std::map<std::pair<int, int>, bool> Belegt;
    bool HatObjekt(int m, int p) const override { return Belegt.count({m, p}) > 0; }
    void SetGruppe(int m, int p, int n) override { Gruppe[{m, p}] = n; }
};

// Restores every setting the clock tests touch, and empties the run lists and buffers.
class ClockSettingsGuard {
public:
    ClockSettingsGuard() { Reset(); }
    ~ClockSettingsGuard()
    {
        ClearRunLists();
        Reset();
    }

private:
    static void Reset()
    {
        pmMorgen = 6.0 / 24;
        pmTag = 8.0 / 24;
        pmAbend = 18.0 / 24;
        pmNacht = 20.0 / 24;
        pmMorgenDauer = 5;
        pmTagDauer = 5;
        pmAbendDauer = 5;
        pmNachtDauer = 5;
        pmWolken = false;
        pmRegen = false;
        pmUnwetter = false;
        pmWolkenMin = defWolkenMin;
        pmWolkenMax = defWolkenMax;
        pmUnwetterMin = defUnwetterMin;
        pmUnwetterMax = defUnwetterMax;
        pmGasGlimm = defGasGlimm;
        pmRaumTyp = 0;
        pmHardwareTyp = 2;
        pmHardware.KVEasyAktiv = false;
        pmHardware.KVEasyAutark = false;
        pmHardware.GenAktiv = false;
        pmFaktor = 0;
        for (auto& m : pmModule)
            m = 0;
        ClearShiftBuffers();
        DruckknopfLeds.AlleAbmelden();
    }
};

// A switching group "Gruppe <nummer>" with its on/off times (ms of the day) and weather kind.
inline TGruppenZeile Gruppe(int nummer, std::vector<std::pair<int, int>> zeiten, int wetter = 0)
{
    TGruppenZeile z;
    z.Nummer = nummer;
    z.Beschreibung = "Gruppe " + std::to_string(nummer);
    z.Wetter = wetter;
    for (auto [ein, aus] : zeiten)
        z.Zeiten.push_back({ein, aus});
    return z;
}

// The same phase speed everywhere, so that a test of one speed sees no phase speed change.
inline void AllePhasen(int aFaktor)
{
    pmMorgenDauer = aFaktor;
    pmTagDauer = aFaktor;
    pmAbendDauer = aFaktor;
    pmNachtDauer = aFaktor;
}

} // namespace kv::test
