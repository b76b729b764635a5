/*
 * The constructor opens the master, grants and unlocks the slave and stores its path; if any step
 * fails, Slave() stays empty and the master may be -1. Every other method works on the master
 * descriptor only. Speed reads back the output speed that the code under test set through the
 * slave, and gives B0 when it cannot be read. The master is closed on destruction, and the class
 * cannot be copied.
 */
#pragma once
// The master side of a pseudo-terminal for tests of serial code: the code under test opens the
// slave by its path, the test talks to it through the master.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace kv::test {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            std::array<char, 128> name{};
            if (::ptsname_r(master_, name.data(), name.size()) == 0)
                slave_ = name.data();
        }
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Slave() const { return slave_; }
    speed_t Speed() const
    {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 ? ::cfgetospeed(&t) : B0;
    }
    void Send(const std::string& s) const
    {
        ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    std::string Receive(std::size_t aCount) const
    {
        std::string got;
        while (got.size() < aCount) {
            std::array<char, 64> b{};
            const ssize_t n = ::read(master_, b.data(), std::min(b.size(), aCount - got.size()));
            // A read that returns nothing or fails ends the loop unless errno reports an
            // interrupted call, so the result can hold fewer than aCount bytes.
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                got.append(b.data(), static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slave_;
};

} // namespace kv::test
