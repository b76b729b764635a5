// Korvell's program entry.
//
// The main window does not exist yet. Until it does, korvell runs the light engine on a
// demonstration layout with no hardware attached: every output of 20 shift-bus modules, the 240
// Devo points and 100 DCC points get a light; one output thread per system computes its passes,
// half of the lights switch on and off every second, and the program prints what the buffers
// hold and what the layout draws. Pass a number of seconds to run (default 5).

#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "engine/Statistics.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "platform/OwnedThread.h"
#include "settings/ProgramSettings.h"
#include "weather/DirectSound3D.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace kv;
using namespace std::chrono_literals;

namespace {

void BuildDemoLayout(std::vector<TLicht*>& switchable)
{
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    auto add = [&](std::unique_ptr<TLicht> l, TLichtSystem system) {
        l->System = system;
        l->SetAktiv(true);
        RunList& list = RunListFor(*l);
        TLicht* raw = list.Add(std::move(l));
        switchable.push_back(raw);
    };
    for (std::uint16_t m = 1; m <= 20; ++m)
        for (std::uint16_t p = 1; p <= 40; ++p) {
            auto l = CreateLicht(lsVIZ, 0);
            l->SetConfig(0, 3, m, p, 20);
            add(std::move(l), lsVIZ);
        }
    for (std::uint16_t a = 1; a <= kMaxEasyAddr; ++a) {
        auto l = CreateLicht(lsEasy, 0);
        l->SetConfigEasy(0, 3, a, 20, 80, (a * 3) % 360, 100);
        add(std::move(l), lsEasy);
    }
    for (int a = 1; a <= 100; ++a) {
        auto l = CreateLicht(lsDCC, 0);
        l->SetConfigDCC(0, 3, a, 0, 20);
        add(std::move(l), lsDCC);
    }
}

int CountOn(const bool* begin, const bool* end)
{
    int n = 0;
    for (const bool* p = begin; p != end; ++p)
        n += *p ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("Korvell %s\n", Version);
    std::printf("The main window is not built yet. This run computes a demonstration layout with no hardware:\n"
                "800 shift-bus lamps, 240 RGB points and 100 DCC points, half of them switching every second,\n"
                "for %d seconds, and prints the output buffers and the consumption.\n\n",
                seconds);

    // Sound: without a device the program runs on silently and says so once.
    if (!StartSoundEngine())
        std::fprintf(stderr, "%s\n", strKeinSound);

    std::vector<TLicht*> lights;
    BuildDemoLayout(lights);

    // One output thread per system, as when the layout runs (without anything to send to).
    // The buffers belong to their output thread; the threads publish what the report shows.
    OwnedThread viz, easy, dcc;
    std::atomic<int> vizOn{0}, easyLit{0};
    viz.Start(
        [&vizOn](OwnedThread& self) {
            while (self.SleepFor(1ms) != Sleeper::Result::Stopped) {
                ZeitgeberCalculateShiftBuffer(lsVIZ);
                vizOn = CountOn(&RunBuffer[1], &RunBuffer[kMaxShiftPos] + 1);
            }
        },
        ThreadPriority::Normal, "kv-viz");
    easy.Start(
        [&easyLit](OwnedThread& self) {
            while (self.SleepFor(1ms) != Sleeper::Result::Stopped) {
                ZeitgeberCalculateShiftBuffer(lsEasy);
                int lit = 0;
                for (std::size_t a = 0; a < kMaxEasyAddr; ++a)
                    lit += (RunBufferEasy[a].R | RunBufferEasy[a].G | RunBufferEasy[a].B) != 0 ? 1 : 0;
                easyLit = lit;
            }
        },
        ThreadPriority::Normal, "kv-easy");
    std::atomic<int> dccChanges{0};
    dcc.Start(
        [&dccChanges](OwnedThread& self) {
            while (self.SleepFor(200ms) != Sleeper::Result::Stopped) {
                ZeitgeberCalculateShiftBuffer(lsDCC);
                for (TDCCChange c; RunBufferQueue.Pop(c);)
                    ++dccChanges;
            }
        },
        ThreadPriority::Normal, "kv-dcc");

    for (int s = 0; s < seconds; ++s) {
        // Switching happens on this (the main) thread, as it will in the program.
        for (std::size_t i = 0; i < lights.size(); ++i)
            if (i % 2 == static_cast<std::size_t>(s % 2))
                lights[i]->SetOn();
            else
                lights[i]->SetOff();
        std::this_thread::sleep_for(1s);
        const TStatisticsValues w = ComputeStatistics();
        std::printf("t=%ds  shift bus: %3d of 800 outputs on   RGB: %3d of 240 lit   DCC changes sent: %4d   "
                    "lights on: %4d of %d   %s\n",
                    s + 1, vizOn.load(), easyLit.load(), dccChanges.load(), w.Ein, w.Lichter,
                    PowerText(w.Ampere).c_str());
    }

    viz.Stop();
    easy.Stop();
    dcc.Stop();
    ClearRunLists();
    StopSoundEngine();
    return 0;
}
