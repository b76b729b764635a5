/*
 * Tests the room-light DMX driver that sends channel values to the networked controller, plus the
 * frame builder `LdtDmxFrame` on its own. Each frame is 0x21, the low byte of the channel count,
 * then channels 1 to the highest channel. The fixture starts the controller simulator on a socket.
 * Drivers get an injected ping answer, and every check waits, bounded, on the simulator's state or
 * records. Tests set `pmIPAddr` and the flash durations, then restore them.
 */
#include "hardware/zelnet/ControllerSocket.h"
#include "platform/Random.h"
#include "platform/SinglePass.h"
#include "platform/Tick.h"
#include "roomlight/RaumDMXLDT.h"
#include "settings/ProgramSettings.h"

#include "hardware/zelnet/ZelnetTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace kv;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ControllerDmxFrame, CarriesChannelsOneToTheHighestWrittenWithTheCountsLowByte)
{
    TBlock block{};
    block[1] = 10;
    block[2] = 20;
    block[3] = 30;
    block[20] = 44;
    block[300] = 7;
    struct Case {
        int maxKanal;
        std::size_t length;
        std::uint8_t countByte;
    } const cases[] = {{3, 5, 3}, {20, 22, 20}, {255, 257, 255}, {300, 302, 44}, {512, 514, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up to channel " << c.maxKanal);
        const Bytes frame = LdtDmxFrame(block, c.maxKanal);
        ASSERT_EQ(frame.size(), c.length);
        EXPECT_EQ(frame[0], 0x21);
        EXPECT_EQ(frame[1], c.countByte);
        EXPECT_EQ(Bytes(frame.begin() + 2, frame.begin() + 5), (Bytes{10, 20, 30}));
        // The last byte is channel maxKanal itself: for 300, block[300] is 7.
        EXPECT_EQ(frame.back(), block[static_cast<std::size_t>(c.maxKanal)]);
    }
}

class ControllerDmx : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        controller = test::StartSimForSocket(socket, port);
        pmIPAddr.Set("127.0.0.2");
    }
    void TearDown() override { pmIPAddr.Set(""); }

    std::unique_ptr<TRaumDMXLDT> Driver(bool aPingAnswers)
    {
        auto d = std::make_unique<TRaumDMXLDT>(
            socket, gate, [aPingAnswers](const std::string&, int) { return aPingAnswers; },
            std::chrono::milliseconds(0));
        // White on 1, red on 2, no green, blue on 3, so the datagram's range starts at channel 3.
        d->SetPorts(1, 2, 0, 3, 0, 0, false);
        d->Start();
        return d;
    }
    // The controller shows these channel values (checked as datagrams arrive, bounded).
    bool Shows(std::initializer_list<std::pair<int, int>> aChannels)
    {
        return controller->WaitUntil(
            [&](const sim::ZelnetSimState& s) {
                for (const auto& [kanal, wert] : aChannels)
                    if (s.Dmx[static_cast<std::size_t>(kanal)] != wert)
                        return false;
                return true;
            },
            std::chrono::seconds(5));
    }
    Bytes LastDmxDatagram()
    {
        Bytes last;
        controller->Inspect([&](const sim::ZelnetSimState& s) {
            // Later DMX records overwrite earlier ones, so the newest 0x21 datagram wins.
            for (const auto& r : s.Records)
                if (!r.Data.empty() && r.Data[0] == 0x21)
                    last = r.Data;
        });
        return last;
    }

    std::uint16_t port = 0;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
};

} // namespace

TEST_F(ControllerDmx, WritesReachTheControllerAndTheRangeGrowsWithTheHighestChannel)
{
    auto dmx = Driver(true);
    ASSERT_TRUE(dmx->IsEnabled());
    dmx->SetKanal(1, 100);
    // Channel 3 keeps only the low byte of 300. The range stays at 3 channels, so the datagram is
    // 3 + 2 = 5 bytes.
    dmx->SetKanal(3, 300); // the low byte: 44
    ASSERT_TRUE(Shows({{1, 100}, {3, 44}}));
    EXPECT_EQ(LastDmxDatagram().size(), 5u);

    dmx->SetKanal(20, 9);
    ASSERT_TRUE(Shows({{1, 100}, {3, 44}, {20, 9}}));
    const Bytes last = LastDmxDatagram();
    // Writing channel 20 grows the datagram to 20 + 2 = 22 bytes with count byte 20.
    ASSERT_EQ(last.size(), 22u);
    EXPECT_EQ(last[1], 20);
    dmx.reset();

    // A second driver on the same socket starts over at channel 3.
    auto again = Driver(true);
    // Channel 2 lies inside the driver's own range of 3 channels, so the datagram is again 5
    // bytes.
    again->SetKanal(2, 55);
    ASSERT_TRUE(Shows({{2, 55}}));
    EXPECT_EQ(LastDmxDatagram().size(), 5u);
}

TEST_F(ControllerDmx, AControllerThatDoesNotAnswerThePingGetsNothingButTheMonitorStillSeesTheValues)
{
    std::atomic<int> monitorValue{-1};
    auto dmx = Driver(false);
    dmx->SetMonitorSink([&](const TBlock& b) { monitorValue = b[2]; });
    // The ping answers false, so the driver stays disabled and its status names the configured
    // address.
    EXPECT_FALSE(dmx->IsEnabled());
    EXPECT_NE(dmx->Status().find("127.0.0.2"), std::string::npos);
    dmx->SetKanal(2, 99);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (monitorValue != 99 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_EQ(monitorValue, 99);
    dmx.reset();
    // Nothing reached the controller, even though the monitor sink saw value 99.
    EXPECT_EQ(controller->State().Received, 0u);
}

TEST_F(ControllerDmx, AFlashLightsItsLampInOneDatagramAndDarkensItInTheNext)
{
    // Equal minimum and maximum give a fixed flash duration.
    pmUnwetterBlitzMinDauer = 100;
    pmUnwetterBlitzMaxDauer = 100;
    ScriptedRandom random{};
    TestClock clock;
    auto dmx = Driver(true);
    dmx->SetPorts(1, 2, 0, 3, 8, -1, false);
    // Pauses advance the test clock instead of sleeping.
    dmx->SetSleep([&](std::chrono::milliseconds ms) { clock.Advance(static_cast<Tick>(ms.count())); });
    // Writing channel 8 widens the range so every datagram carries the lamp.
    dmx->SetKanal(8, 0); // the range reaches the lamp
    ASSERT_TRUE(
        controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.Received >= 1; }, std::chrono::seconds(5)));
    // Clearing the records here means only the flash's datagrams are counted.
    controller->ClearRecords();
    dmx->DoBlitz();
    // Lit, dark, and the closing send.
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.Records.size() >= 3; },
                                      std::chrono::seconds(5)));
    std::vector<int> lamp;
    controller->Inspect([&](const sim::ZelnetSimState& s) {
        for (const auto& r : s.Records)
            lamp.push_back(r.Data.size() > 9 ? r.Data[9] : -1);
    });
    EXPECT_EQ(lamp, (std::vector<int>{255, 0, 0}));
    dmx.reset();
    // The duration settings are shared, so they are restored for later tests.
    pmUnwetterBlitzMinDauer = pmUnwetterBlitzMinDauer.Default();
    pmUnwetterBlitzMaxDauer = pmUnwetterBlitzMaxDauer.Default();
}
