/*
 * Routes SIGTERM, SIGINT and SIGHUP into the event loop through a socket pair: the handler writes
 * into one end, and a socket notifier on the other end wakes the main thread, which drains the
 * bytes and runs the stored close.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    // Async-signal-safe: a failed write only means a close is already on its way.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}

} // namespace

bool CloseOnTerminationSignals(std::function<void()> aClose)
{
    // A later call installs nothing and keeps the first close.
    if (g_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close = std::move(aClose)] {
        char buffer[16];
        // Non-blocking reads end this loop once the socket is empty, so signals that arrive
        // together give a single close.
        while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
        }
        close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace kv
