// The layout view's paint time per frame while 1,140 lights blink (20 modules x 40 shift-bus
// lamps, 240 Devo points, 100 DCC lights; offscreen unless QT_QPA_PLATFORM names another
// platform). Each frame switches every point (as a pass of the output threads would), brings the
// view's states up to date from the run lists and paints synchronously.
//   mode:0  the repaint requests name every point: only their squares are painted.
//   mode:1  more requests than fit: the whole picture is painted.
// The time per iteration is the time of a frame; goal: under 4 ms. The main thread's share with the run going is bench_main_thread.

#include "BlinkingLayout.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"
#include "support/QtApp.h"
#include "ui/layout/LayoutView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kv;

namespace {

void BM_LayoutViewFrame(benchmark::State& state)
{
    QTemporaryDir folders;
    for (const char* name : {"KORVELL_DATA_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        ::setenv(name, (folders.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData(), 1);
    test::WidgetsApp();
    for (auto& m : pmModule)
        m = 0;
    for (int m = 1; m <= bench::kModules; ++m)
        pmModule[static_cast<std::size_t>(m)] = bench::kOutputs;

    bench::BlinkingLayout layout;
    {
        TRunControl control(layout);
        layout.LoadLights(false);
        TLayoutView view(control);
        view.SetRunning(true);
        view.show();
        view.Reload();
        QApplication::processEvents();
        QList<TLightKey> keys;
        for (const TLightPoint& p : view.Scene().Points())
            keys << p.Key;
        const bool all = state.range(0) == 1;
        bool on = false;
        for (auto _ : state) {
            on = !on;
            for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
                list->ForEach([on](TLicht& l) { l.stLight = on; });
            view.Refresh(keys, all);
            view.repaint();
        }
        state.counters["points"] = static_cast<double>(keys.size());
    }
    ClearRunLists();
}

} // namespace

BENCHMARK(BM_LayoutViewFrame)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
