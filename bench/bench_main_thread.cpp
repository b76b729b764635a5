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

#include "BlinkingProgram.h"
#include "lights/LightCanvas.h"
#include "lights/RunList.h"
#include "runcontrol/RunControl.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <sys/resource.h>

using namespace kv;

namespace {

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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
    const int seconds = bench::SoakSeconds();
    bench::BlinkingProgram program;
    std::size_t repaintSignals = 0, repaintKeys = 0;
    QObject::connect(&program.Control(), &TRunControl::lightsToRepaint,
                     [&](const QList<TLightKey>& aKeys, bool aAll) {
                         ++repaintSignals;
                         repaintKeys += aAll ? 1140 : static_cast<std::size_t>(aKeys.size());
                     });
    if (const std::string failed = program.Start(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::unique_ptr<BlinkWatcher> watcher;
    if (state.range(0) == 1)
        watcher = std::make_unique<BlinkWatcher>();
    // Past the first passes, which send the whole layout once.
    bench::RunEventsFor(1000);

    sim::SimDevo& devo = program.Devo();
    sim::SimDccGenerator& generator = program.Generator();
    for (auto _ : state) {
        const std::size_t signalsBefore = repaintSignals, keysBefore = repaintKeys;
        const int latchesBefore = devo.Latches();
        const std::size_t accessoryBefore = generator.AccessoryEvents().size();
        const double mainBefore = bench::ThreadCpuSeconds(), processBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();

        bench::RunEventsFor(seconds * 1000);

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.SetIterationTime(wall);
        state.counters["main_thread_cpu_percent"] = 100.0 * (bench::ThreadCpuSeconds() - mainBefore) / wall;
        state.counters["process_cpu_percent"] = 100.0 * (ProcessCpuSeconds() - processBefore) / wall;
        state.counters["repaints_per_s"] = static_cast<double>(repaintSignals - signalsBefore) / wall;
        state.counters["repainted_points_per_s"] = static_cast<double>(repaintKeys - keysBefore) / wall;
        state.counters["devo_latches_per_s"] = (devo.Latches() - latchesBefore) / wall;
        state.counters["dcc_switches_per_s"] =
            static_cast<double>(generator.AccessoryEvents().size() - accessoryBefore) / wall;
    }
    watcher.reset();
    if (state.range(0) == 1 && repaintSignals == 0)
        state.SkipWithError("no repaint requests reached the window: the lights did not blink");
}

} // namespace

BENCHMARK(BM_MainThreadShare)->ArgName("mode")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
