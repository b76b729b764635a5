/*
 * Runs a private olad for a test. Start checks that olad can be used (and, under root, setpriv,
 * the user nobody and the group nogroup), writes one configuration file per listed plugin into a
 * fresh temporary folder, then hands up to three free loopback ports to StartOn. StartOn spawns
 * olad with its output in olad.log in that folder and polls until the RPC port accepts or the
 * process ends. Stop and the destructor end the process, the destructor also removes the folder,
 * and LogTail turns the log into failure text.
 */
#include "OladProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

// The current environment, passed unchanged to the spawned olad.
extern char** environ;

namespace kv::test {

namespace {

// The plugins of olad 0.10; each gets a configuration file that switches it off unless asked for,
// so that a test's olad opens no network ports and probes no serial devices.
const char* const kPlugins[] = {
    "artnet",    "dummy",    "e131",    "espnet",           "ftdidmx", "gpio",     "karate",
    "kinet",     "milinst",  "opendmx", "openpixelcontrol", "osc",     "pathport", "renard",
    "sandnet",   "shownet",  "spi",     "stageprofi",       "uartdmx", "usbdmx",   "usbserial",
    "dmx4linux", "nanoleaf",
};

// How long StartOn waits for olad to accept, and how long Stop waits after SIGTERM before it uses
// SIGKILL. Both poll every 20 ms.
constexpr auto kListenWait = std::chrono::seconds(15);
constexpr auto kEndWait = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Walks PATH as a shell does, with an empty entry standing for the current folder, and uses a
// common default list when PATH is unset. Answers the first executable candidate found.
std::optional<std::string> FindProgram(const std::string& aName)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + aName;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

sockaddr_in Loopback(std::uint16_t aPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(aPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A connection succeeds only once something listens on the port, which is how StartOn tells that
// olad is ready. The socket is closed at once.
bool Accepts(std::uint16_t aPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = Loopback(aPort);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Binds port 0 so the system picks a free port, reads the number back, then closes the socket. Any
// failure gives 0. The port is free only at that moment, which is why Start retries.
std::uint16_t FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

OladProcess::~OladProcess()
{
    // Stops the process first, so olad no longer writes into the folder that is being removed.
    Stop();
    if (!dir_.empty()) {
        // Removal errors are ignored, because the destructor has no way to report them.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string OladProcess::Start(const std::vector<std::string>& aPlugins)
{
    if (!FindProgram("olad"))
        return "olad is not installed";
    const bool root = ::geteuid() == 0;
    if (root && !FindProgram("setpriv"))
        return "olad refuses to run as root and setpriv is missing";
    // The user and group are looked up only under root. Otherwise olad runs as the caller.
    const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
    const group* nogroup = root ? ::getgrnam("nogroup") : nullptr;
    if (root && (nobody == nullptr || nogroup == nullptr))
        return "olad refuses to run as root and there is no user nobody or group nogroup";

    // mkdtemp replaces the XXXXXX in place, so the buffer must be writable, and the result becomes
    // dir_.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvell-olad-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return "no temporary folder for olad's configuration";
    dir_ = pattern;
    // olad writes its configuration back into the folder: it belongs to the user olad runs as.
    ::chmod(dir_.c_str(), 0755);
    // Every listed plugin gets a file, so a plugin that was not asked for is switched off
    // explicitly. For {"dummy"}, ola-dummy.conf says enabled = true and every other file says
    // false.
    for (const char* plugin : kPlugins) {
        const bool on = std::find(aPlugins.begin(), aPlugins.end(), plugin) != aPlugins.end();
        const std::filesystem::path file = dir_ / ("ola-" + std::string(plugin) + ".conf");
        std::ofstream(file) << "enabled = " << (on ? "true" : "false") << "\n";
        // Under root each file must belong to nobody, because olad runs as that user and writes
        // its configuration back.
        if (root && ::chown(file.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
            return "cannot hand olad's configuration to the user nobody";
    }
    if (root && ::chown(dir_.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
        return "cannot hand olad's configuration folder to the user nobody";

    // A port found free may be taken before olad binds it: try a few.
    std::string reason;
    // Makes three attempts. A 0 from FreeLoopbackPort ends the search at once. Otherwise the
    // reason for the last failure is returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::uint16_t port = FreeLoopbackPort();
        if (port == 0)
            return "no free loopback port";
        reason = StartOn(port);
        if (reason.empty())
            return {};
    }
    return reason;
}

std::string OladProcess::StartOn(std::uint16_t aPort)
{
    std::vector<std::string> args;
    // Under root, olad is launched through setpriv, which switches to nobody and nogroup and
    // clears the supplementary groups first.
    if (::geteuid() == 0)
        args = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    // --no-http keeps the web server closed, and --rpc-port puts the RPC listener on the port
    // being tried.
    const std::vector<std::string> olad = {"olad",       "--config-dir",        dir_.string(), "--no-http",
                                           "--rpc-port", std::to_string(aPort), "--log-level", "3"};
    args.insert(args.end(), olad.begin(), olad.end());
    // argv points into the strings of args, which must stay alive and unchanged until posix_spawnp
    // has run.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string log = (dir_ / "olad.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin reads from /dev/null. Stdout goes to olad.log, truncated on each attempt, and stderr
    // is duplicated from it so both streams land in one log.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return "cannot start olad: " + std::string(std::strerror(spawned));
    // The pid and port are recorded before polling, so that Stop can end a process that never
    // listens.
    pid_ = pid;
    port_ = aPort;

    const auto deadline = std::chrono::steady_clock::now() + kListenWait;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG checks without blocking. An olad that has already exited is reaped here, and its
        // log tail explains why it ended.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return "olad ended at once (status " + std::to_string(status) + "): " + LogTail();
        }
        if (Accepts(aPort))
            return {};
        std::this_thread::sleep_for(kPollStep);
    }
    // On a timeout the process is ended, so that the next attempt starts without it.
    Stop();
    return "olad did not listen on port " + std::to_string(aPort) + ": " + LogTail();
}

void OladProcess::Stop()
{
    // With no process running, Stop does nothing, so a repeated call or the destructor after an
    // explicit Stop has no effect.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // olad gets five seconds to end after SIGTERM. After that it is killed and waited for without
    // a bound, so pid_ is cleared only once it has been reaped.
    const auto deadline = std::chrono::steady_clock::now() + kEndWait;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string OladProcess::LogTail() const
{
    // Keeps at most the last 12 lines of olad.log, skipping lines that mention Avahi, and puts
    // each on its own indented line. A missing log gives empty text.
    std::ifstream in(dir_ / "olad.log");
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Avahi") != std::string::npos)
            continue;
        lines.push_back(line);
        if (lines.size() > 12)
            lines.pop_front();
    }
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

} // namespace kv::test
