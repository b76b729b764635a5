// The serial line over QSerialPort on a pseudo-terminal, and the natural order of port names.

#include "hardware/serial/QtSerialLine.h"

#include "support/PseudoTerminal.h"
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

using test::PseudoTerminal;

class SerialLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        // Without a slave path there is no port to test, and the test stops here.
        ASSERT_FALSE(pty.Slave().empty());
    }
    PseudoTerminal pty;
    // Declared after pty, so the line is destroyed first, while the terminal still exists.
    QtSerialLine line;
};

TEST_F(SerialLine, APseudoTerminalRefusesDtrButCarriesBytesBothWays)
{
    // The line is closed at the end of each pass, so the second baud rate also checks reopening
    // the same object.
    for (const int baud : {19200, 38400}) { // the second open of the same port works too
        SCOPED_TRACE(baud);
        ASSERT_TRUE(line.Open(pty.Slave(), baud)) << line.ErrorText();
        EXPECT_TRUE(line.IsOpen());
        // The baud rate set by Open is seen on the terminal's own settings.
        EXPECT_EQ(pty.Speed(), baud == 19200 ? B19200 : B38400);
        // The failure leaves an error text but keeps the port open.
        EXPECT_FALSE(line.SetDtr(true)); // no modem lines
        EXPECT_FALSE(line.ErrorText().empty());
        EXPECT_TRUE(line.IsOpen());

        // 255 checks that a byte with the high bit set passes unchanged.
        const std::array<std::uint8_t, 3> out{'C', '?', 255};
        ASSERT_TRUE(line.Write(out.data(), out.size(), 1s));
        EXPECT_EQ(pty.Receive(3), std::string("C?\xFF"));

        std::array<std::uint8_t, 16> in{};
        // 0 means open with nothing waiting, unlike the -1 of a closed line below.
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
    // ttyS02 and ttyS2 have the same number; the form with a leading zero sorts first.
    std::vector<std::string> names{"ttyS10", "ttyUSB1", "ttyS2", "ttyACM0", "ttyS1", "ttyUSB0", "ttyS02"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS1", "ttyS02", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1"}));
    // Equal names are not less than each other, as std::sort needs.
    EXPECT_FALSE(NaturalLess("ttyS2", "ttyS2"));
    // A name that is a prefix of another sorts before it.
    EXPECT_TRUE(NaturalLess("tty", "ttyS0"));

    test::QtApp();
    // Port numbers start at 1; 0, negative numbers and numbers past the list give an empty name.
    EXPECT_EQ(SerialPortByNumber(0), "");
    EXPECT_EQ(SerialPortByNumber(-3), "");
    EXPECT_EQ(SerialPortByNumber(100000), "");
    const std::vector<std::string> paths = SerialPortPaths();
    // A machine may have no serial ports, so number 1 is checked only when the list has one.
    if (!paths.empty()) {
        EXPECT_EQ(SerialPortByNumber(1), paths.front());
    }
}

} // namespace
} // namespace kv
