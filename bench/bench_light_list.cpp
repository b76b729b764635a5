// The light list editor on a shift-bus list of 800 rows (20 modules of 40 outputs, some with
// multi-output effects): opening the list (reading the rows, building the table, the covered
// outputs) and applying a change (an effect and a comment changed, every row written back).
// Goal: under 150 ms each. Offscreen unless QT_QPA_PLATFORM names another platform.

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/SettingsStore.h"
#include "storage/SqlTable.h"
#include "ui/lists/EditListForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kModules = 20, kPorts = 40; // 800 rows

struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<kv::TDM> dm;
    Installation()
    {
        ::setenv("KORVELL_DATA_DIR", (dir.path() + "/common").toLocal8Bit().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit().constData(), 1);
        ::setenv("XDG_STATE_HOME", (dir.path() + "/state").toLocal8Bit().constData(), 1);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            ::setenv("FIREBIRD_LOCK", (QDir::tempPath() + "/korvell-bench-fblock").toLocal8Bit().constData(), 1);
        kv::StartSettingsUnit({});
        dm = std::make_unique<kv::TDM>();
        if (!dm->DataModuleCreate())
            std::abort();
        kv::TSqlTransaction transaction(kv::TDM::kConnectionName);
        dm->LichtPunkte.Delete({});
        for (int m = 1; m <= kModules; ++m)
            for (int p = 1; p <= kPorts; ++p)
                dm->LichtPunkte.Insert({{"Name", kv::pmSQL.DataName},
                                        {"Aktiv", p % 3 != 0},
                                        {"PosX", 60 + 24 * p},
                                        {"PosY", 24 + 36 * m},
                                        {"Typ", p % 10 == 1 ? 38 : (m * kPorts + p) % 17},
                                        {"Gruppe", 1 + p % 7},
                                        {"Modul", m},
                                        {"Port", p},
                                        {"Kommentar", QString("Licht %1/%2").arg(m).arg(p)},
                                        {"Lichter", 20},
                                        {"Hsi", 0},
                                        {"Speed", p % 5},
                                        {"Sound", false}});
        if (!transaction.Commit())
            std::abort();
    }
};

Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

void BM_OpenShiftBusList800(benchmark::State& state)
{
    Installation& inst = TheInstallation();
    int shown = 0;
    for (auto _ : state) {
        kv::TEditListForm form(*inst.dm, kv::lsVIZ, nullptr);
        form.resize(900, 600);
        form.show();
        form.Activate();
        QApplication::processEvents();
        shown = form.Proxy().rowCount();
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = kModules * kPorts;
    state.counters["shown"] = shown;
}

void BM_ApplyChangeShiftBusList800(benchmark::State& state)
{
    Installation& inst = TheInstallation();
    kv::TEditListForm form(*inst.dm, kv::lsVIZ, nullptr);
    form.resize(900, 600);
    form.show();
    form.Activate();
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        ++round;
        kv::TLightListModel& model = form.Model();
        model.ChangeEffect(4, round % 2 == 0 ? 37 : 3);
        model.SetKommentar(7, QString("Runde %1").arg(round));
        QApplication::processEvents();
        if (!form.SaveData())
            state.SkipWithError("save failed");
    }
}

} // namespace

BENCHMARK(BM_OpenShiftBusList800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyChangeShiftBusList800)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheInstallation().dm.reset();
    kv::TFBIniFile::CloseShared();
    return 0;
}
