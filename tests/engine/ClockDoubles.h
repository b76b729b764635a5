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
inline int ModelMs(int h, int m, int s = 0, int ms = 0) { return h * kH + m * kMin + s * kS + ms; }
inline double DayFraction(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

struct RecordingDisplay : IClockDisplay {
    std::vector<int> Times;
    std::vector<std::string> Messages; // phase, speed and FaktorZeit messages in order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ClockCalls;
    std::vector<std::pair<std::string, bool>> Groups;

    void ShowTime(int aNowTime) override { Times.push_back(aNowTime); }
    void ShowPhase(TTagesphase aPhase, int) override { Messages.push_back("12:" + std::to_string(aPhase)); }
    void ShowSpeed(int aFaktor) override { Messages.push_back("10:" + std::to_string(aFaktor)); }
    void SetFaktorZeit(int aFaktor) override { Messages.push_back("F:" + std::to_string(aFaktor)); }
    void UhrSetTime(std::uint32_t a, std::uint32_t b) override { ClockCalls.emplace_back(a, b); }
    void GroupSwitched(const std::string& aName, bool aAktiv) override { Groups.emplace_back(aName, aAktiv); }
};

// Carries batches out at once, as the main thread would, and keeps a log of them; or keeps them
// back (HoldBack) to be carried out later.
struct RecordingSwitcher : ILightSwitcher {
    struct Entry {
        std::vector<TLicht*> On, Off;
    };
    std::vector<Entry> Log;
    bool HoldBack = false;
    std::vector<TSwitchBatch> HeldBack;

    void Switch(TSwitchBatch a) override
    {
        Log.push_back({a.On, a.Off});
        if (HoldBack)
            HeldBack.push_back(std::move(a));
        else
            SyncLichtOnOffListe(a);
    }
};

struct RecordingWeather : IWeatherControl {
    std::vector<std::string> Calls;
    Tick EndTick = 0; // what RegenStart / WolkenStart answer
    bool Active = false;
    int ActiveQueries = 0;

    Tick WolkenStart() override
    {
        Calls.push_back("Wolken");
        return EndTick;
    }
    Tick RegenStart() override
    {
        Calls.push_back("Regen");
        return EndTick;
    }
    void UnwetterStart() override { Calls.push_back("Unwetter"); }
    void MorgenStart(TRaumStartOptionen o) override { Calls.push_back("Morgen/" + std::to_string(o)); }
    void TagStart(TRaumStartOptionen o) override { Calls.push_back("Tag/" + std::to_string(o)); }
    void AbendStart(TRaumStartOptionen o) override { Calls.push_back("Abend/" + std::to_string(o)); }
    void NachtStart(TRaumStartOptionen o) override { Calls.push_back("Nacht/" + std::to_string(o)); }
    bool GetWetterAktiv() override
    {
        ++ActiveQueries;
        return Active;
    }
    void StopSounds() override { Calls.push_back("Stop"); }
};

struct RecordingDevo : IDevoStandalone {
    std::vector<std::pair<std::string, Tick>> Log;
    Tick Now = 0; // set by the test before each step, to log when a call came
    void StartStandalone() override { Log.emplace_back("Start", Now); }
    void StopStandalone() override { Log.emplace_back("Stop", Now); }
};

struct RecordingGenerator : IGeneratorTime {
    std::vector<double> Times;
    void SetTime(double aZeit) override { Times.push_back(aZeit); }
};

struct PushButtonMapDouble : IPushButtonMap {
    std::map<std::pair<int, int>, int> Gruppe;
    std::map<std::pair<int, int>, bool> Taken;
    bool HasObject(int m, int p) const override { return Taken.count({m, p}) > 0; }
    void SetGroup(int m, int p, int n) override { Gruppe[{m, p}] = n; }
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
        PushButtonIndicators.WithdrawAll();
    }
};

// A switching group "Gruppe <nummer>" with its on/off times (ms of the day) and weather kind.
inline TGroupRow Gruppe(int nummer, std::vector<std::pair<int, int>> zeiten, int weather = 0)
{
    TGroupRow z;
    z.Nummer = nummer;
    z.Beschreibung = "Gruppe " + std::to_string(nummer);
    z.Wetter = weather;
    for (auto [ein, aus] : zeiten)
        z.Zeiten.push_back({ein, aus});
    return z;
}

// The same phase speed everywhere, so that a test of one speed sees no phase speed change.
inline void AllPhases(int aFaktor)
{
    pmMorgenDauer = aFaktor;
    pmTagDauer = aFaktor;
    pmAbendDauer = aFaktor;
    pmNachtDauer = aFaktor;
}

} // namespace kv::test
