/*
 * Runs a pseudo-terminal for a simulated serial device. Start opens the master, keeps the slave
 * open, makes the line raw, creates an eventfd and starts Run on a thread. Run polls the master
 * and the eventfd and passes each chunk read to the handler, with the speed read from the master
 * at that moment. Stop signals the eventfd, joins the thread and closes every descriptor; Start
 * calls Stop first, so it can be called again.
 */
#include "sim/pty/PtyDevice.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace kv::sim {
namespace {

// Maps the termios speed constants listed here to numbers; any other speed gives 0.
int BaudOf(speed_t s)
{
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::generic_category().message(errno); }

} // namespace

PtyDevice::PtyDevice(Handler aHandler) : handler_(std::move(aHandler)) {}

PtyDevice::~PtyDevice() { Stop(); }

bool PtyDevice::Start(std::string* aError)
{
    Stop();
    // Records the failed step with errno's text and closes what was opened so far, leaving the
    // device stopped.
    const auto fail = [&](const char* what) {
        if (aError)
            *aError = ErrnoText(what);
        CloseAll();
        return false;
    };
    // Non-blocking: an answer the program does not read is dropped rather than stalling the reader.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    std::array<char, 128> name{};
    if (::ptsname_r(master_, name.data(), name.size()) != 0)
        return fail("ptsname");
    slavePath_ = name.data();
    slaveHold_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        return fail("open slave");
    // A raw line from the start: no echo, no translation of the bytes either way.
    termios t{};
    if (::tcgetattr(slaveHold_, &t) == 0) {
        ::cfmakeraw(&t);
        (void)::tcsetattr(slaveHold_, TCSANOW, &t);
    }
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0)
        return fail("eventfd");
    // The thread starts only after every descriptor is valid, since Run polls master_ and wakeFd_.
    thread_ = std::thread([this] { Run(); });
    return true;
}

void PtyDevice::Stop()
{
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    CloseAll();
}

void PtyDevice::CloseAll()
{
    // Each descriptor is reset to -1, so a second call closes nothing.
    for (int* fd : {&master_, &slaveHold_, &wakeFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool PtyDevice::Write(std::span<const std::uint8_t> aData) const
{
    if (master_ < 0)
        return false;
    // This is a single write call: on the non-blocking master a full buffer or a partial write
    // returns false and nothing is retried.
    return ::write(master_, aData.data(), aData.size()) == static_cast<ssize_t>(aData.size());
}

int PtyDevice::LineBaud() const
{
    // On Linux the master reports the slave's settings: the speed the program set.
    termios t{};
    if (master_ < 0 || ::tcgetattr(master_, &t) != 0)
        return 0;
    // Only the output speed is read; speeds missing from BaudOf's list come back as 0.
    return BaudOf(::cfgetospeed(&t));
}

void PtyDevice::Run()
{
    std::array<pollfd, 2> fds{pollfd{master_, POLLIN, 0}, pollfd{wakeFd_, POLLIN, 0}};
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake event takes precedence over pending input, so bytes still unread at Stop are
        // not delivered.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n <= 0) {
            // EAGAIN after POLLIN is retried; end of file or any other read error ends the thread.
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return;
        }
        // The speed is read when the chunk is read, not when the program wrote it.
        handler_(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)), LineBaud());
    }
}

} // namespace kv::sim
