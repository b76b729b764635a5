// The serial line over QSerialPort on a pseudo-terminal, and the natural order of port names.

#include "hardware/serial/QtSerialLine.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;

// The master side of a pseudo-terminal; the line under test opens the slave.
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

class SerialLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        ASSERT_FALSE(pty.Slave().empty());
    }
    PseudoTerminal pty;
    QtSerialLine line;
};

TEST_F(SerialLine, APseudoTerminalRefusesDtrButCarriesBytesBothWays)
{
    for (const int baud : {19200, 38400}) { // the second open of the same port works too
        SCOPED_TRACE(baud);
        ASSERT_TRUE(line.Open(pty.Slave(), baud)) << line.ErrorText();
        EXPECT_TRUE(line.IsOpen());
        EXPECT_EQ(pty.Speed(), baud == 19200 ? B19200 : B38400);
        EXPECT_FALSE(line.SetDtr(true)); // no modem lines
        EXPECT_FALSE(line.ErrorText().empty());
        EXPECT_TRUE(line.IsOpen());

        const std::array<std::uint8_t, 3> out{'C', '?', 255};
        ASSERT_TRUE(line.Write(out.data(), out.size(), 1s));
        EXPECT_EQ(pty.Receive(3), std::string("C?\xFF"));

        std::array<std::uint8_t, 16> in{};
        EXPECT_EQ(line.Read(in.data(), in.size(), 0ms), 0); // nothing waiting
        pty.Send("GG");
        // The bytes end the wait: a long time-out costs nothing when the answer is there.
        ASSERT_EQ(line.Read(in.data(), in.size(), 10s), 2);
        EXPECT_EQ(in[0], 'G');
        EXPECT_TRUE(line.Purge());
        line.Close();
        EXPECT_FALSE(line.IsOpen());
    }
    std::array<std::uint8_t, 4> b{};
    EXPECT_EQ(line.Read(b.data(), b.size(), 0ms), -1); // closed
    EXPECT_FALSE(line.Write(b.data(), b.size(), 1s));
}

TEST_F(SerialLine, APortThatCannotBeOpenedSaysWhy)
{
    EXPECT_FALSE(line.Open("/nonexistent/korvell-tty", 38400));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.ErrorText().empty());
    EXPECT_FALSE(line.Open("", 38400));
    EXPECT_FALSE(line.ErrorText().empty());
}

TEST(SerialPorts, NamesSortNaturallyAndNumbersOutsideTheListFindNothing)
{
    std::vector<std::string> names{"ttyS10", "ttyUSB1", "ttyS2", "ttyACM0", "ttyS1", "ttyUSB0", "ttyS02"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS1", "ttyS02", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1"}));
    EXPECT_FALSE(NaturalLess("ttyS2", "ttyS2"));
    EXPECT_TRUE(NaturalLess("tty", "ttyS0"));

    test::QtApp();
    EXPECT_EQ(SerialPortByNumber(0), "");
    EXPECT_EQ(SerialPortByNumber(-3), "");
    EXPECT_EQ(SerialPortByNumber(100000), "");
    const std::vector<std::string> paths = SerialPortPaths();
    if (!paths.empty()) {
        EXPECT_EQ(SerialPortByNumber(1), paths.front());
    }
}

} // namespace
} // namespace kv
