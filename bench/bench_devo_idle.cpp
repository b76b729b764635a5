// How much processor time the Devo output thread takes while nothing changes: a full layout of
// 240 RGB lights with steady colours, the real output thread, the real driver and the simulated
// interface. The thread must stay under 1 % of one core. The soak lasts KORVELL_SOAK_SECONDS
// (default 10) seconds of real time.

#include "engine/ShiftBuffers.h"
#include "hardware/usb/ShifterEasy.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBJedi.h"
#include "lights/RunList.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"
#include "settings/ProgramSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the thread with this name, from /proc (0 when not found).
double ThreadCpuSeconds(const std::string& name)
{
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return 0;
    double result = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(base + "/comm");
        std::string c;
        std::getline(comm, c);
        if (c != name)
            continue;
        std::ifstream stat(base + "/stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the command in parentheses; utime and stime are fields 14 and 15.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        result = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    closedir(dir);
    return result;
}

void BM_DevoOutputThreadIdle(benchmark::State& state)
{
    using namespace kv;
    const char* env = std::getenv("KORVELL_SOAK_SECONDS");
    const int seconds = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 10;

    ClearRunLists();
    pmHardware.KVEasyAutark = false;
    auto bus = std::make_shared<sim::SimHidBus>();
    auto devo = std::make_shared<sim::SimDevo>();
    bus->Plug(devo);
    TUSBJedi usb(std::make_shared<sim::SimHidBackend>(bus));
    auto driver = std::make_shared<TUSBEasy>("", &usb);
    driver->Open();
    Devo.Set(driver);
    for (int a = 1; a <= 240; ++a) {
        auto l = std::make_unique<TLicht>();
        l->System = lsEasy;
        l->Aktiv = true;
        l->Addr = static_cast<std::uint32_t>(a);
        l->RGB = TRGB{static_cast<std::uint8_t>(a), 128, static_cast<std::uint8_t>(255 - a)};
        RunListeEasy.Add(std::move(l));
    }

    for (auto _ : state) {
        TShifterEasy shifter(smStandard, 240);
        shifter.Start();
        // Let the first pass send the whole layout, then measure the idle loop.
        while (devo->Latches() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint64_t reportsBefore = devo->ReceivedCount();
        const std::uint64_t passesBefore = shifter.Passes();
        const double threadBefore = ThreadCpuSeconds("kv-devo-out");
        const double processBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();

        std::this_thread::sleep_for(std::chrono::seconds(seconds));

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double threadCpu = ThreadCpuSeconds("kv-devo-out") - threadBefore;
        const double processCpu = ProcessCpuSeconds() - processBefore;
        state.SetIterationTime(wall);
        state.counters["devo_thread_cpu_percent"] = 100.0 * threadCpu / wall;
        state.counters["process_cpu_percent"] = 100.0 * processCpu / wall;
        state.counters["passes_per_s"] = static_cast<double>(shifter.Passes() - passesBefore) / wall;
        state.counters["reports_sent"] = static_cast<double>(devo->ReceivedCount() - reportsBefore);
        shifter.Stop();
    }
    Devo.Set(nullptr);
    ClearRunLists();
}

} // namespace

BENCHMARK(BM_DevoOutputThreadIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
