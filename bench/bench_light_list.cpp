// The light list editor on a shift-bus list of 800 rows (20 modules of 40 outputs, some with
// multi-output effects): opening the list (reading the rows, building the table, the covered
// outputs) and applying a change (an effect and a comment changed, every row written back).
// Goal: under 150 ms each. Offscreen unless QT_QPA_PLATFORM names another platform.

#include "BenchDatabase.h"

#include "settings/ProgramSettings.h"
#include "storage/FBIniFile.h"
#include "ui/lists/EditListForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <cstdlib>

namespace {

using kv::bench::Installation;
using kv::bench::kModules;
using kv::bench::kPorts;
using kv::bench::TheInstallation;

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
