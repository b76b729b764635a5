// The DMX4ALL frame and its channel range, without an interface: a driver whose port does not
// exist keeps its channels and builds its frames all the same.

#include "roomlight/RaumDMX4all.h"

#include "hardware/serial/SerialLine.h"
#include "support/QtApp.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Copies only the bytes that BuildFrame reports as used, so each expected vector has exactly the
// frame's length.
std::vector<int> FrameOf(const TRaumDMX4all& d)
{
    TDmx4allFrame f{};
    const std::size_t n = d.BuildFrame(f);
    return {f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n)};
}

class Dmx4allFrame : public ::testing::Test {
protected:
    // Members are built in declaration order, so the Qt application exists before the driver is
    // constructed.
    QCoreApplication& app = test::QtApp(); // before the driver's thread touches Qt
    // This path cannot be opened, so the driver stays disabled, but it still keeps its channel
    // values and builds frames.
    TRaumDMX4all d{"/nonexistent/korvell-dmx4all"};
};

TEST_F(Dmx4allFrame, WithoutItsPortTheDriverIsDisabledAndSaysWhy)
{
    EXPECT_FALSE(d.IsEnabled());
    EXPECT_NE(d.Status().find("/nonexistent/korvell-dmx4all"), std::string::npos) << d.Status();
    EXPECT_NE(d.Status().find("kann nicht geöffnet werden"), std::string::npos) << d.Status();

    // An empty port name gives its own status text, different from the one for a port that fails
    // to open.
    TRaumDMX4all none{""};
    EXPECT_FALSE(none.IsEnabled());
    EXPECT_EQ(none.Status(), "Keine serielle Schnittstelle für das DMX4ALL Interface gefunden");
}

TEST_F(Dmx4allFrame, TheStandardLayoutSendsItsThreeChannels)
{
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    // From the frame checks below, the bytes after 255 are the low and high byte of the first
    // channel minus one, then the channel count. Here that is start 0 and count 3.
    EXPECT_EQ(FrameOf(d), (std::vector<int>{255, 0, 0, 3, 0, 0, 0}));
    d.SetKanal(1, 200);
    d.SetKanal(2, 100);
    d.SetKanal(3, 50);
    EXPECT_EQ(FrameOf(d), (std::vector<int>{255, 0, 0, 3, 200, 100, 50}));
}

TEST_F(Dmx4allFrame, AWriteAboveTheRangeWidensItAndValuesKeepTheirLowByte)
{
    d.SetPorts(1, 2, 0, 3, 0, 1, false);
    d.SetKanal(1, 300); // sent as 44
    d.SetKanal(10, 7);
    EXPECT_EQ(d.KMin(), 1);
    EXPECT_EQ(d.KMax(), 10);
    EXPECT_EQ(FrameOf(d), (std::vector<int>{255, 0, 0, 10, 44, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
    d.SetKanal(513, 1); // outside the universe: ignored, the range stays
    d.SetKanal(0, 1);
    EXPECT_EQ(d.KMax(), 10);
}

TEST_F(Dmx4allFrame, AWriteBelowTheRangeMovesItsStart)
{
    d.SetPorts(300, 301, 0, 0, 0, 1, false);
    EXPECT_EQ(FrameOf(d), (std::vector<int>{255, 43, 1, 2, 0, 0})); // start 299 = 0x12B
    d.SetKanal(298, 9);
    // Writing channel 298 moves the start to 297 (0x129, giving 41 and 1). The range 298..301
    // gives a count of 4.
    EXPECT_EQ(FrameOf(d), (std::vector<int>{255, 41, 1, 4, 9, 0, 0, 0}));
}

TEST_F(Dmx4allFrame, TheRangeHoldsEveryChannelTheFlashProgramWrites)
{
    struct Case {
        const char* Name;
        int Weiss, Rot, Blau, Blitz, Menge;
        int KMin, KMax;
    };
    const Case cases[] = {
        {"no flash lamps", 1, 2, 3, 0, 1, 1, 3},
        {"one lamp, long flashes", 1, 2, 3, 10, -1, 1, 10},
        {"one lamp, flicker", 1, 2, 3, 10, 1, 1, 10},
        {"three lamps", 1, 2, 3, 10, 3, 1, 12},
        {"flash count 0 still flickers the first lamp", 1, 2, 3, 7, 0, 1, 7},
        {"lamps below the colours", 5, 6, 0, 2, 2, 2, 6},
        {"long flash below the colours", 20, 21, 22, 4, -1, 4, 22},
        {"white without red starts at 1", 5, 0, 0, 0, 1, 1, 5},
        {"nothing set", 0, 0, 0, 0, 1, 1, 1},
        {"lamps at the end of the universe", 1, 2, 3, 511, 5, 1, 512},
    };
    // The same driver is reused for every case. Each SetPorts works out the range afresh, so KMax
    // can fall from 12 back to 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        d.SetPorts(c.Weiss, c.Rot, 0, c.Blau, c.Blitz, c.Menge, false);
        EXPECT_EQ(d.KMin(), c.KMin);
        EXPECT_EQ(d.KMax(), c.KMax);
        const std::vector<int> f = FrameOf(d);
        // Four header bytes come before the values. For "three lamps" that is 4 + 12 = 16 bytes.
        ASSERT_EQ(f.size(), static_cast<std::size_t>(4 + c.KMax - c.KMin + 1));
        // For "long flash below the colours", KMin is 4, so the start bytes are 3 and 0.
        EXPECT_EQ(f[1] | (f[2] << 8), c.KMin - 1);
        EXPECT_EQ(f[3], (c.KMax - c.KMin + 1) & 0xFF); // 512 channels: the count byte is 0
    }
}

TEST(Dmx4allPort, TheSettingNamesAPathOrTheNthPortOfTheMachine)
{
    test::QtApp();
    // The port settings are shared by the whole program, so they are saved here and put back at
    // the end.
    const std::string savedName = pmRaumComName.Get();
    const int savedCom = pmRaumCom;
    pmRaumComName = "/dev/ttyUSB3";
    pmRaumCom = 2;
    EXPECT_EQ(RaumComPort(), "/dev/ttyUSB3"); // a path wins over the number
    pmRaumComName = "";
    // With an empty name, the number picks the port.
    EXPECT_EQ(RaumComPort(), SerialPortByNumber(2));
    pmRaumCom = 0; // "Com0": no port
    EXPECT_EQ(RaumComPort(), "");
    pmRaumCom = 100000;
    EXPECT_EQ(RaumComPort(), "");
    pmRaumComName = savedName;
    pmRaumCom = savedCom;
}

} // namespace
} // namespace kv
