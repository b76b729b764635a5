#pragma once
// A private OLA daemon for a test: olad on a free loopback RPC port, with its own temporary
// configuration folder (every plugin off except the ones asked for) and no web server. olad
// refuses to run as root, so under root it runs as the user nobody. Ended and removed when the
// object goes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kv::test {

// A loopback TCP port that nothing listens on right now.
std::uint16_t FreeLoopbackPort();

class OladProcess {
public:
    OladProcess() = default;
    ~OladProcess();
    OladProcess(const OladProcess&) = delete;
    OladProcess& operator=(const OladProcess&) = delete;

    // Starts olad with the named plugins enabled (their configuration file names without
    // "ola-" and ".conf", e.g. "dummy") and waits, bounded, until its RPC port accepts.
    // Answers "" when it runs, else why it does not.
    std::string Start(const std::vector<std::string>& aPlugins = {});
    // Ends olad (SIGTERM, then SIGKILL when it does not end) and waits for it.
    void Stop();

    bool Running() const { return pid_ > 0; }
    std::uint16_t Port() const { return port_; }
    // The last lines olad wrote, for failure messages.
    std::string LogTail() const;

private:
    std::string StartOn(std::uint16_t aPort);

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace kv::test
