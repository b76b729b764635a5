// The program's start: the real korvell binary, each time on a fresh data folder (so the embedded
// layout database is created with its base records), from the process start until the main
// window is interactive: shown on the screen, the start-up steps run and the event loop idle,
// which the program announces by writing $KORVELL_READY_FILE. The program is then closed with
// SIGTERM (its ordered close) and waited for; that part is not timed. Goal: under 1 s.
//
// The screen is the one DISPLAY names; without one the benchmark starts its own Xvfb, and where
// there is no Xvfb either the program runs on Qt's offscreen platform (the counter "xvfb" says
// which: 1 a real X server, 0 offscreen).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& aArgs, const std::vector<std::string>& aEnv, int aStdout = -1)
{
    std::vector<char*> argv, envp;
    for (const std::string& a : aArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : aEnv)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's chatter (no session bus, no sound device) stays out of the report.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (aStdout >= 0)
        posix_spawn_file_actions_adddup2(&actions, aStdout, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to aTimeout for the child to end; true when it did (aStatus: its wait status).
bool WaitFor(pid_t aPid, std::chrono::milliseconds aTimeout, int& aStatus)
{
    const auto end = Clock::now() + aTimeout;
    while (Clock::now() < end) {
        const pid_t r = waitpid(aPid, &aStatus, WNOHANG);
        if (r == aPid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool OnPath(const std::string& aName)
{
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t colon = std::min(rest.find(':', at), rest.size());
        if (access((rest.substr(at, colon - at) + "/" + aName).c_str(), X_OK) == 0)
            return true;
        at = colon + 1;
    }
    return false;
}

// An Xvfb of the benchmark's own, for as long as the benchmark runs.
class VirtualScreen {
public:
    VirtualScreen()
    {
        if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') {
            display_ = d;
            return;
        }
        if (!OnPath("Xvfb"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // Xvfb picks a free display number and writes it to the descriptor it is given.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                     env);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~VirtualScreen()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            if (!WaitFor(pid_, std::chrono::seconds(5), status)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    // Empty: no X server.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

bool FileHasContent(const std::string& aPath)
{
    struct stat st {};
    return stat(aPath.c_str(), &st) == 0 && st.st_size > 0;
}

void BM_StartUntilInteractive(benchmark::State& state)
{
    VirtualScreen screen;
    std::vector<std::string> base;
    // The environment without what each start sets for itself.
    static const char* const kOwn[] = {"KORVELL_DATA_DIR=", "XDG_CONFIG_HOME=",    "XDG_STATE_HOME=",
                                       "FIREBIRD_LOCK=",    "KORVELL_READY_FILE=", "DISPLAY=",
                                       "QT_QPA_PLATFORM=",  "KORVELL_HID_BRIDGE="};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (std::none_of(std::begin(kOwn), std::end(kOwn), [&](const char* own) { return entry.rfind(own, 0) == 0; }))
            base.push_back(entry);
    }
    if (screen.Display().empty()) {
        base.emplace_back("QT_QPA_PLATFORM=offscreen");
    } else {
        base.push_back("DISPLAY=" + screen.Display());
        base.emplace_back("QT_QPA_PLATFORM=xcb");
    }
    if (std::getenv("ALSOFT_DRIVERS") == nullptr)
        base.emplace_back("ALSOFT_DRIVERS=null");

    std::vector<double> times;
    for (auto _ : state) {
        char pattern[] = "/tmp/korvell-start-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            state.SkipWithError("no temporary folder");
            break;
        }
        const fs::path dir(pattern);
        std::vector<std::string> env = base;
        for (const char* sub : {"data", "config", "state", "lock"})
            fs::create_directories(dir / sub);
        env.push_back("KORVELL_DATA_DIR=" + (dir / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
        env.push_back("XDG_STATE_HOME=" + (dir / "state").string());
        env.push_back("FIREBIRD_LOCK=" + (dir / "lock").string());
        const std::string ready = (dir / "ready").string();
        env.push_back("KORVELL_READY_FILE=" + ready);

        const auto started = Clock::now();
        const pid_t pid = Spawn({KORVELL_BINARY}, env);
        if (pid < 0) {
            state.SkipWithError("korvell could not be started");
            fs::remove_all(dir);
            break;
        }
        int status = 0;
        bool up = false, ended = false;
        const auto giveUp = started + std::chrono::seconds(30);
        while (Clock::now() < giveUp) {
            if (FileHasContent(ready)) {
                up = true;
                break;
            }
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (!ended) {
            kill(pid, SIGTERM);
            if (!WaitFor(pid, std::chrono::seconds(15), status)) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                state.SkipWithError("korvell did not end within 15 s of SIGTERM");
                fs::remove_all(dir);
                break;
            }
        }
        fs::remove_all(dir);
        if (!up) {
            state.SkipWithError(ended ? "korvell ended before its window was up" : "the window was not up within 30 s");
            break;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("korvell did not end cleanly after SIGTERM");
            break;
        }
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = 1000.0 * times[times.size() / 2];
        state.counters["max_ms"] = 1000.0 * times.back();
    }
    state.counters["xvfb"] = screen.Display().empty() ? 0 : 1;
}

} // namespace

BENCHMARK(BM_StartUntilInteractive)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
