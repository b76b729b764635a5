// The start of the storage layer on an existing installation: open the settings and layout
// databases (with the schema checks of every start), read every setting, and load a layout of
// 800 shift-bus lights for editing. Goal: well under a second for all of it. Also the plain
// settings file that stands in when the settings database cannot be reached.

#include "BenchDatabase.h"

#include "lights/RunList.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/LoadSave.h"
#include "settings/ProgramSettings.h"
#include "storage/SettingsStore.h"
#include "storage/SqlTable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

using kv::bench::kModules;
using kv::bench::kPorts;

// A finished installation in a temporary folder: every setting stored, 800 lights on 20 modules.
struct Installation {
    QTemporaryDir dir;
    Installation()
    {
        kv::bench::UseTemporaryFolders(dir);
        kv::StartSettingsUnit({});
        kv::WriteToIni();
        {
            kv::TDM dm;
            if (!dm.DataModuleCreate())
                std::abort();
            kv::bench::InsertShiftBusRows(dm, [](int m, int p) { return (m * kv::bench::kPorts + p) % 17; }, true);
        }
        kv::TFBIniFile::CloseShared();
    }
};

Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

// The whole start: settings unit, data module, all settings, the layout for editing.
void BM_OpenReadSettingsLoad800(benchmark::State& state)
{
    TheInstallation();
    std::size_t entries = 0;
    for (auto _ : state) {
        kv::TFBIniFile::CloseShared();
        kv::StartSettingsUnit({});
        auto dm = std::make_unique<kv::TDM>();
        if (!dm->DataModuleCreate())
            state.SkipWithError("no database");
        kv::pmHardware.ZelnetAktiv = true;
        kv::TLoadSave io(*dm);
        io.LoadLichter(false);
        io.LoadSounds(false);
        entries = kv::RunListeLow.Count() + kv::RunListeHigh.Count(); // lights and their effects' slaves
        state.PauseTiming();
        kv::TLoadSave::ClearLichterSounds();
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kModules * kPorts;
    state.counters["list_entries"] = static_cast<double>(entries);
}

// The parts on their own, with the databases already open.
void BM_ReadAllSettings(benchmark::State& state)
{
    TheInstallation();
    kv::StartSettingsUnit({});
    for (auto _ : state)
        kv::ReadFromIni();
}

void BM_LoadLayout800(benchmark::State& state)
{
    TheInstallation();
    kv::StartSettingsUnit({});
    kv::TDM dm;
    if (!dm.DataModuleCreate())
        state.SkipWithError("no database");
    kv::pmHardware.ZelnetAktiv = true;
    kv::TLoadSave io(dm);
    for (auto _ : state) {
        io.LoadLichter(false);
        state.PauseTiming();
        kv::TLoadSave::ClearLichterSounds();
        state.ResumeTiming();
    }
}

void BM_SaveLayout800(benchmark::State& state)
{
    TheInstallation();
    kv::StartSettingsUnit({});
    kv::TDM dm;
    if (!dm.DataModuleCreate())
        state.SkipWithError("no database");
    kv::pmHardware.ZelnetAktiv = true;
    kv::TLoadSave io(dm);
    io.LoadLichter(false);
    int round = 0;
    for (auto _ : state) {
        // Every save writes: the comments change each time.
        state.PauseTiming();
        ++round;
        kv::RunListeLow.ForEach([&](kv::TLicht& l) { l.SetKommentar("Runde " + std::to_string(round)); });
        state.ResumeTiming();
        if (!io.SaveLichter())
            state.SkipWithError("save failed");
    }
    kv::TLoadSave::ClearLichterSounds();
}

// Reading a plain settings file of n keys in one section (the fallback when the settings
// database cannot be reached). Goal: linear in n.
void BM_ParseIniFile(benchmark::State& state)
{
    QString text = QStringLiteral("[Timing]\n");
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("Key%1=%2\n").arg(i).arg(i * 7);
    kv::TIniFile ini{QString()};
    for (auto _ : state) {
        ini.Parse(text);
        benchmark::DoNotOptimize(ini.ReadString("Timing", "Key1", QString()));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_OpenReadSettingsLoad800)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadAllSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayout800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLayout800)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseIniFile)
    ->RangeMultiplier(4)
    ->Range(2500, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database drivers are loaded through it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kv::TFBIniFile::CloseShared();
    return 0;
}
