// The main thread's share of one core while a full layout blinks: 800 shift-bus lamps through the
// simulated controller on loopback, 240 Devo points and 100 DCC lights on the in-process USB
// simulator, every light a blinker ("Blinklicht", type 3) of the always-on group, the run control
// running, the main window shown (offscreen unless QT_QPA_PLATFORM names another platform). The
// output threads send every blink to the devices and ask the window to repaint those points;
// the main thread takes the requests, redraws the picture and runs the clock. Goal: under 5 %.
// The measurement lasts KORVELL_SOAK_SECONDS (default 5) seconds of real time.
//   mode:0  the program as it is: a blinker's toggle goes to the devices only; the picture is
//           repainted for what the effects themselves announce (counter repaints_per_s).
//   mode:1  in addition a watcher thread asks for a repaint of every point whose output toggled
//           (checked every 20 ms, through the lights' own repaint queue), as if every blink were
//           shown on the picture: the window's load with a repaint for each blink.

#include "BlinkingLayout.h"
#include "engine/ShiftBuffers.h"
#include "engine/SwitchingGroups.h"
#include "hardware/zelnet/ZelnetTestSupport.h"
#include "lights/LightCanvas.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/LayoutSource.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"
#include "storage/FBIniFile.h"
#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <sys/resource.h>

using namespace kv;

namespace {

double MainThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void RunEventsFor(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Asks for a repaint of every light whose output changed since the last look (mode:1).
class BlinkWatcher {
public:
    BlinkWatcher()
        : thread_([this] {
              std::vector<bool> last;
              while (!stop_.load()) {
                  std::size_t i = 0;
                  for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
                      list->ForEach([&](TLicht& l) {
                          const bool lit = l.Shifter();
                          if (i >= last.size())
                              last.push_back(!lit);
                          if (last[i] != lit) {
                              last[i] = lit;
                              RequestRepaint(&l);
                          }
                          ++i;
                      });
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~BlinkWatcher()
    {
        stop_ = true;
        thread_.join();
    }
    BlinkWatcher(const BlinkWatcher&) = delete;
    BlinkWatcher& operator=(const BlinkWatcher&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_MainThreadShare(benchmark::State& state)
{
    const char* env = std::getenv("KORVELL_SOAK_SECONDS");
    const int seconds = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 5;
    // The window reads and writes its settings and placement: in folders of its own, never the
    // user's. No sound device is needed.
    QTemporaryDir folders;
    for (const char* name : {"KORVELL_DATA_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "FIREBIRD_LOCK"})
        ::setenv(name, (folders.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData(), 1);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    test::WidgetsApp();

    ClearRunLists();
    ClearShiftBuffers();
    for (auto& m : pmModule)
        m = 0;
    for (int m = 1; m <= bench::kModules; ++m)
        pmModule[static_cast<std::size_t>(m)] = bench::kOutputs;
    pmHardware.ZelnetAktiv = true;
    pmHardware.KVEasyAktiv = true;
    pmHardware.KVEasyAutark = false;
    pmHardware.GenAktiv = true;
    pmRunStatus = false;

    auto bus = std::make_shared<sim::SimHidBus>();
    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    auto generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    bus->Plug(devo);
    bus->Plug(generator);

    bench::BlinkingLayout layout;
    {
        TRunControl control(layout);
        std::uint16_t port = 0;
        auto controller = test::StartSimForSocket(control.Hardware().ControllerSocket(), port);
        control.Hardware().SetDelay([](int, std::function<void()> aContinue) { aContinue(); });
        control.Hardware().USBStart(std::make_shared<sim::SimHidBackend>(bus));

        std::size_t repaintSignals = 0, repaintKeys = 0;
        QObject::connect(&control, &TRunControl::lightsToRepaint,
                         [&](const QList<TLightKey>& aKeys, bool aAll) {
                             ++repaintSignals;
                             repaintKeys += aAll ? 1140 : static_cast<std::size_t>(aKeys.size());
                         });

        TTamselForm window(control, layout);
        window.show();
        window.StartUp();
        test::ProcessEventsUntil([&] { return control.Hardware().HardwareCompleted(); }, 10'000);
        if (!control.Hardware().ZelnetLastState() || !control.Hardware().EasyLastState() ||
            !control.Hardware().DCCGenLastState()) {
            state.SkipWithError("a simulated device did not start");
            return;
        }
        if (!control.Start(0.5, 0)) {
            state.SkipWithError("the run did not start");
            return;
        }
        std::unique_ptr<BlinkWatcher> watcher;
        if (state.range(0) == 1)
            watcher = std::make_unique<BlinkWatcher>();
        // Past the first passes, which send the whole layout once.
        RunEventsFor(1000);

        for (auto _ : state) {
            const std::size_t signalsBefore = repaintSignals, keysBefore = repaintKeys;
            const int latchesBefore = devo->Latches();
            const std::size_t accessoryBefore = generator->AccessoryEvents().size();
            const double mainBefore = MainThreadCpuSeconds(), processBefore = ProcessCpuSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();

            RunEventsFor(seconds * 1000);

            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
            state.SetIterationTime(wall);
            state.counters["main_thread_cpu_percent"] = 100.0 * (MainThreadCpuSeconds() - mainBefore) / wall;
            state.counters["process_cpu_percent"] = 100.0 * (ProcessCpuSeconds() - processBefore) / wall;
            state.counters["repaints_per_s"] = static_cast<double>(repaintSignals - signalsBefore) / wall;
            state.counters["repainted_points_per_s"] = static_cast<double>(repaintKeys - keysBefore) / wall;
            state.counters["devo_latches_per_s"] = (devo->Latches() - latchesBefore) / wall;
            state.counters["dcc_switches_per_s"] =
                static_cast<double>(generator->AccessoryEvents().size() - accessoryBefore) / wall;
        }
        watcher.reset();
        if (state.range(0) == 1 && repaintSignals == 0)
            state.SkipWithError("no repaint requests reached the window: the lights did not blink");
        window.ShutDown();
        control.Stop();
    }
    ClearRunLists();
    pmHardware.ZelnetAktiv = false;
    pmHardware.KVEasyAktiv = false;
    pmHardware.GenAktiv = false;
    TFBIniFile::CloseShared();
}

} // namespace

BENCHMARK(BM_MainThreadShare)->ArgName("mode")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
