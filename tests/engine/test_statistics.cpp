/*
 * Checks the statistics chain. ComputeStatistics counts the lights in the run lists, those
 * switched on, and the current of the lit ones. StatisticsText lays the counts out in a
 * fixed-width line of at most 32 characters, and StatisticsDatagram encodes that line into 64
 * bytes. TStatisticsReporter sends the datagram over UDP and emits the power text, driven by
 * TStatistikThread::Step. The fixture empties the run lists before and after each test so counts
 * start at zero.
 */
#include "engine/Statistics.h"
#include "engine/StatisticsReporter.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "support/EventWait.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUdpSocket>

using namespace kv;

namespace {

void AddLamp(RunList& list, int verbrauch, bool on)
{
    auto l = std::make_unique<TLicht>();
    l->Verbrauch = verbrauch;
    if (on)
        l->SetOn();
    // The run list takes ownership of the light.
    list.Add(std::move(l));
}

class Statistik : public ::testing::Test {
protected:
    Statistik() { ClearRunLists(); }
    ~Statistik() override { ClearRunLists(); }
};

} // namespace

TEST_F(Statistik, CountsListsAndSumsTheCurrentOfLitLights)
{
    AddLamp(RunListeLow, 20, true);
    AddLamp(RunListeEasy, 0, true); // no consumption set: 50 mA
    AddLamp(RunListeDCC, 500, true);
    AddLamp(RunListeHigh, 300, false);
    const TStatisticsValues w = ComputeStatistics();
    EXPECT_EQ(w.Lichter, 4);
    EXPECT_EQ(w.Ein, 3);
    // Only lit lights count: 20 + 50 + 500 mA give 0.57 A, and the switched-off 300 mA lamp adds
    // nothing.
    EXPECT_NEAR(w.Ampere, 0.57, 1e-9);
    EXPECT_EQ(w.Power, 2);
    EXPECT_EQ(PowerText(w.Ampere), "0.57 Amp.");
}

TEST(StatisticsText, FixedWidthFieldsAndACutForLongValues)
{
    struct Case {
        std::string ip;
        int lichter, ein, power;
        std::string text;
    };
    // The line is 'N' followed by the address right-aligned in 20 characters and the counts in
    // widths of 4, 4 and 3. A longer address is cut to 20 characters, and wider numbers push the
    // rest along until the line is cut at 32, leaving only the "1" of 1234.
    const Case cases[] = {
        {"192.168.1.10", 120, 45, 3, "N        192.168.1.10 120  45  3"},
        {"", 0, 0, 0, "N                       0   0  0"},
        // An address longer than its field and numbers wider than theirs still give 32 characters.
        {"fe80::1234:5678:9abc:def0", 123456, 7, 1234, "Nfe80::1234:5678:9abc123456   71"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "address \"" << c.ip << "\", " << c.lichter << " lights");
        const std::string text = StatisticsText(c.ip, c.lichter, c.ein, c.power);
        EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 32u);
    }
}

TEST(StatisticsText, DatagramIsUtf16LittleEndianInSixtyFourBytes)
{
    const auto d = StatisticsDatagram("N12");
    EXPECT_EQ(d.size(), 64u);
    // Each character takes two bytes, low byte first, and the rest of the 64 bytes is zero.
    const std::uint8_t head[] = {'N', 0, '1', 0, '2', 0, 0, 0};
    for (std::size_t i = 0; i < sizeof head; ++i)
        EXPECT_EQ(d[i], head[i]) << i;
}

TEST_F(Statistik, ReporterSendsTheDatagramAndPostsTheStatusText)
{
    test::QtApp();
    QUdpSocket receiver;
    // Port 0 lets the system pick a free port, which the reporter is then told.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    QUdpSocket socket;
    TStatisticsReporter reporter(socket);
    reporter.SetReceiver(QHostAddress::LocalHost, receiver.localPort());
    QSignalSpy status(&reporter, &TStatisticsReporter::powerTextChanged);
    MyIP = "127.0.0.1";

    AddLamp(RunListeLow, 20, true);
    AddLamp(RunListeLow, 20, false);
    TStatistikThread thread(reporter);
    thread.Step(statScannerIP.Load() + 1); // both the computation and the report are due

    test::ProcessEventsUntil([&] { return receiver.hasPendingDatagrams() && !status.isEmpty(); }, 5000);
    ASSERT_TRUE(receiver.hasPendingDatagrams());
    ASSERT_EQ(status.size(), 1);
    // Only one of the two 20 mA lamps is lit, hence 0.02 A.
    EXPECT_EQ(status.at(0).at(0).toString(), "0.02 Amp.");
    EXPECT_EQ(statLichter.Load(), 2);
    EXPECT_EQ(statEin.Load(), 1);

    QByteArray bytes(static_cast<int>(receiver.pendingDatagramSize()), 0);
    receiver.readDatagram(bytes.data(), bytes.size());
    ASSERT_EQ(bytes.size(), 64);
    const auto expected = StatisticsDatagram("N           127.0.0.1   2   1  1");
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(expected.data()), 64));

    // Clearing sends a datagram with every count at zero while keeping the address.
    reporter.ClearStatistiken();
    test::ProcessEventsUntil([&] { return receiver.hasPendingDatagrams(); }, 5000);
    ASSERT_TRUE(receiver.hasPendingDatagrams());
    // Reuses the 64-byte buffer of the first datagram.
    receiver.readDatagram(bytes.data(), bytes.size());
    const auto cleared = StatisticsDatagram("N           127.0.0.1   0   0  0");
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(cleared.data()), 64));
}
