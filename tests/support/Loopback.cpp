/*
 * Wraps POSIX UDP sockets for tests. FreeUdpPort binds port 0 on any address, so the system picks
 * a port, and reports it. LoopbackReceiver binds a non-blocking socket on a 127.x.x.x address.
 * Receive and Take first poll for readability, then read without blocking.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace kv::test {

namespace {

std::string DottedText(std::uint32_t aAddress)
{
    return std::to_string(aAddress >> 24) + "." + std::to_string((aAddress >> 16) & 0xFF) + "." +
           std::to_string((aAddress >> 8) & 0xFF) + "." + std::to_string(aAddress & 0xFF);
}

} // namespace

std::uint16_t FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

LoopbackReceiver::LoopbackReceiver(std::uint32_t aAddress, std::uint16_t aPort)
{
    // Only the top byte is checked, so any 127.x.x.x address passes.
    if ((aAddress >> 24) != 127)
        throw std::invalid_argument("not a loopback address: " + DottedText(aAddress));
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(aPort);
    a.sin_addr.s_addr = htonl(aAddress);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot bind " + DottedText(aAddress) + ":" + std::to_string(aPort));
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    // The bound port is read back, so Port() reports the system's choice when aPort was 0.
    port_ = ntohs(a.sin_port);
}

LoopbackReceiver::~LoopbackReceiver() { ::close(fd_); }

bool LoopbackReceiver::WaitReadable(int aWaitMs) const
{
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, aWaitMs) > 0;
}

std::vector<std::uint8_t> LoopbackReceiver::Receive(int aWaitMs)
{
    if (!WaitReadable(aWaitMs))
        return {};
    std::vector<std::uint8_t> data(2048);
    const ssize_t n = ::recv(fd_, data.data(), data.size(), 0);
    // A failed recv gives an empty vector, the same as a timeout.
    data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return data;
}

int LoopbackReceiver::Take(int aWaitMs)
{
    if (!WaitReadable(aWaitMs))
        return 0;
    int n = 0;
    std::uint8_t buffer[256];
    // The socket is non-blocking, so recv fails once the queue is empty, which ends the count.
    while (::recv(fd_, buffer, sizeof buffer, 0) >= 0)
        ++n;
    return n;
}

} // namespace kv::test
