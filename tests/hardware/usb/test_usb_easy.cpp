// The Devo driver against the simulated interface: every command's report, the open sequence
// with an answering, a mute, a late and a slow device, and commands from several threads.

#include "UsbTestSupport.h"

#include "hardware/usb/USBEasy.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kv;
using namespace kv::test;

namespace {

struct DevoRig : UsbRig {
    explicit DevoRig(sim::AnswerMode mode = sim::AnswerMode::Immediate, std::string serial = "42-0001")
    {
        devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
        devo->SetAnswerMode(mode);
        bus->Plug(devo);
        driver = std::make_unique<TUSBEasy>(serial, &Gateway());
    }
    ~DevoRig() { driver.reset(); }
    std::shared_ptr<sim::SimDevo> devo;
    std::unique_ptr<TUSBEasy> driver;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

TEST(UsbEasy, EveryCommandsReportBytes)
{
    DevoRig rig;
    rig.driver->Open();
    ASSERT_TRUE(rig.driver->IsOpen());
    rig.devo->ClearReceived();

    TLEDBuffer leds{};
    for (int i = 1; i <= 60; ++i)
        leds[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Report ledsShift = R({0xF4, 1, 11, 0, 0, 0});
    Report ledsNoShift = R({0xF4, 0, 3, 0, 0, 0});
    for (int i = 1; i <= 57; ++i) // 19 LEDs; LED 20 (bytes 58..60) never travels in a block report
        ledsShift[static_cast<std::size_t>(6 + i)] = ledsNoShift[static_cast<std::size_t>(6 + i)] =
            static_cast<std::uint8_t>(i);

    struct Case {
        const char* name;
        std::function<bool()> send;
        Report expected;
    };
    ScriptedRandom random({200});
    const std::vector<Case> cases = {
        {"GetVersion", [&] { return rig.driver->GetVersion(); }, R({0xFB})},
        {"GetSerial", [&] { return rig.driver->GetSerial(); }, R({0xE0, 0x0A})},
        {"GetTone", [&] { return rig.driver->GetTone(); }, R({0xF7})},
        {"ResetBuffer", [&] { return rig.driver->ResetBuffer(); }, R({0xFA, 200})},
        {"SetShift", [&] { return rig.driver->SetShift(); }, R({0xF0, 0x00})},
        {"SetMode(emManuell)", [&] { return rig.driver->SetMode(emManuell); }, R({0xF1, 0})},
        {"SetMode(emAutarkStart)", [&] { return rig.driver->SetMode(emAutarkStart); }, R({0xF1, 2})},
        {"SetMode(emAutarkStop)", [&] { return rig.driver->SetMode(emAutarkStop); }, R({0xF1, 3})},
        {"SetMode(emLauflicht)", [&] { return rig.driver->SetMode(emLauflicht); }, R({0xF1, 4})},
        {"SetSingleRGB", [&] { return rig.driver->SetSingleRGB(240, 1, 2, 3); }, R({0xF0, 0x01, 240, 1, 2, 3})},
        {"SetLeds(sShift)", [&] { return rig.driver->SetLeds(sShift, 11, leds); }, ledsShift},
        {"SetLeds(sNoShift)", [&] { return rig.driver->SetLeds(sNoShift, 3, leds); }, ledsNoShift},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(cases[i].send());
        ASSERT_EQ(rig.devo->ReceivedCount(), i + 1);
        EXPECT_EQ(rig.devo->Received()[i], cases[i].expected);
    }
    EXPECT_EQ(random.Requests(), std::vector<int>{255}); // the reset byte is drawn from 0..254
    EXPECT_EQ(rig.devo->Mode(), std::optional<std::uint8_t>(emLauflicht));
}

TEST(UsbEasy, OpenWithAnAnsweringDevice)
{
    DevoRig rig;
    rig.devo->SetVersion(2, 5);
    rig.devo->SetSerialBytes(0x12, 0x34);
    rig.devo->SetTones({TTone{1, 2, 3}, TTone{4, 5, 6}, TTone{7, 8, 9}});
    const TTone saved[4] = {Tones[0], Tones[1], Tones[2], Tones[3]};

    rig.driver->Open();
    ASSERT_TRUE(rig.driver->IsOpen());
    EXPECT_EQ(rig.devo->Received(), (std::vector<Report>{R({0xFB}), R({0xE0, 0x0A}), R({0xF7})}));
    EXPECT_EQ(rig.driver->VersionHi(), 2);
    EXPECT_EQ(rig.driver->VersionLo(), 5);
    EXPECT_EQ(rig.driver->SerialHiEcht(), 0x12);
    EXPECT_EQ(rig.driver->SerialLoEcht(), 0x34);
    EXPECT_EQ(rig.driver->SerialHi(), 0); // zeroed at creation, never answered
    EXPECT_EQ(Tones[1], (TTone{1, 2, 3}));
    EXPECT_EQ(Tones[3], (TTone{7, 8, 9}));
    // The driver answered for its own device: the unplug and data-error handlers are cleared.
    EXPECT_FALSE(rig.driver->MyDevice()->HasUnplugHandler());
    EXPECT_FALSE(rig.driver->MyDevice()->HasDataErrorHandler());
    for (int i = 0; i < 4; ++i)
        Tones[i] = saved[i];
}

TEST(UsbEasy, OpenWithAMuteDevice)
{
    DevoRig rig(sim::AnswerMode::Mute);
    const auto start = std::chrono::steady_clock::now();
    rig.driver->Open();
    const double took = Seconds(std::chrono::steady_clock::now() - start);
    // The device counts as open, but the version query failed after its 100 ms and neither the
    // serial nor the tone query was sent: the hardware start treats it as not running.
    EXPECT_TRUE(rig.driver->IsOpen());
    EXPECT_EQ(rig.devo->Received(), std::vector<Report>{R({0xFB})});
    EXPECT_EQ(rig.driver->VersionHi(), 0);
    EXPECT_EQ(rig.driver->VersionLo(), 0);
    EXPECT_GE(took, 0.19); // the stale-answer wait plus the version time-out
    EXPECT_LT(took, 1.0);
}

TEST(UsbEasy, OpenReportsAMissingDevice)
{
    DevoRig rig(sim::AnswerMode::Immediate, "42-0099");
    std::vector<std::pair<int, QString>> status;
    QObject::connect(rig.driver.get(), &TUSBEasy::Status,
                     [&](int code, const QString& text) { status.emplace_back(code, text); });
    rig.driver->Open();
    EXPECT_FALSE(rig.driver->IsOpen());
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].first, 98);
    EXPECT_EQ(status[0].second, "Kann KV Devo mit Serienummer 42-0099 nicht starten");
    EXPECT_EQ(rig.devo->ReceivedCount(), 0u);

    TUSBEasy orphan("", nullptr); // the device search itself failed
    status.clear();
    QObject::connect(&orphan, &TUSBEasy::Status,
                     [&](int code, const QString& text) { status.emplace_back(code, text); });
    orphan.Open();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].first, 99);
    EXPECT_EQ(status[0].second, "Kein KV Devo gefunden");
}

// A device whose every answer comes one command late: a query never takes another command's
// answer as its own, and no answer is counted twice.
TEST(UsbEasy, ALateAnswerIsNotCountedForTheNextQuery)
{
    DevoRig rig;
    rig.driver->Open();
    rig.devo->SetVersion(3, 9);
    rig.devo->SetAnswerMode(sim::AnswerMode::Late);

    EXPECT_FALSE(rig.driver->GetVersion()); // its answer is held back
    EXPECT_FALSE(rig.driver->GetSerial());  // gets the late version answer: not its own
    EXPECT_EQ(rig.driver->VersionHi(), 3);  // the late answer's data is still kept
    EXPECT_TRUE(rig.driver->SetShift());    // a plain command takes any answer (the serial one)
    rig.backend->Settle();
    EXPECT_GE(rig.driver->UnmatchedAnswers(), 1u);
}

TEST(UsbEasy, SlowAnswersWithinAndBeyondTheTimeout)
{
    DevoRig rig;
    rig.driver->Open();
    rig.devo->SetAnswerMode(sim::AnswerMode::Slow, std::chrono::milliseconds(20));
    EXPECT_TRUE(rig.driver->GetVersion());
    rig.devo->SetAnswerMode(sim::AnswerMode::Slow, std::chrono::milliseconds(160));
    // SetMode waits three periods, so its slow answer still counts; a query gives up at 100 ms.
    EXPECT_TRUE(rig.driver->SetMode(emManuell));
    EXPECT_FALSE(rig.driver->GetVersion());
}

TEST(UsbEasy, CommandsFromSeveralThreadsAreSerialised)
{
    DevoRig rig;
    rig.driver->Open();
    rig.devo->ClearReceived();
    TLEDBuffer leds{};
    constexpr int kEach = 40;
    std::atomic<int> answered{0};
    std::thread output([&] {
        for (int i = 0; i < kEach; ++i)
            answered += rig.driver->SetLeds(sNoShift, i % 12, leds) ? 1 : 0;
    });
    for (int i = 0; i < kEach; ++i)
        answered += rig.driver->SetMode(emManuell) ? 1 : 0;
    output.join();
    EXPECT_EQ(answered.load(), 2 * kEach);
    EXPECT_EQ(rig.devo->ReceivedCount(), static_cast<std::size_t>(2 * kEach));
    EXPECT_EQ(rig.driver->UnmatchedAnswers(), 0u);
}

TEST(UsbEasy, StopSequenceAndClose)
{
    for (bool standalone : {false, true}) {
        SCOPED_TRACE(standalone ? "autark" : "manual");
        DevoRig rig;
        rig.driver->Open();
        rig.devo->ClearReceived();
        ScriptedRandom random({7, 9});
        // What the hardware stop does with the driver.
        rig.driver->ResetBuffer();
        rig.driver->SetMode(standalone ? emAutarkStop : emManuell);
        rig.driver->Close();
        EXPECT_EQ(rig.devo->Received(),
                  (std::vector<Report>{R({0xFA, 7}), R({0xF1, std::uint8_t(standalone ? 3 : 0)}), R({0xFA, 9})}));
        // Closed: nothing more reaches the device, and the driver still counts as open (the
        // device object is kept until the driver is freed).
        EXPECT_FALSE(rig.driver->SetShift());
        EXPECT_EQ(rig.devo->ReceivedCount(), 3u);
    }
}

TEST(UsbEasy, AnswersOfAnotherDeviceAreIgnored)
{
    DevoRig rig;
    rig.driver->Open();
    auto other = std::make_shared<sim::SimDevo>("42-0002", "sim:other");
    rig.bus->Plug(other);
    rig.Gateway().ScanDevices();
    auto otherDevice = rig.Gateway().OpenDevice(UnsereVID, UnserePIDs[2], "42-0002");
    ASSERT_NE(otherDevice, nullptr);
    // Routing is per device: the other device's answer reaches only its own handler.
    bool otherAnswered = false;
    otherDevice->SetOnData([&](THidDevice&, std::uint8_t, const std::uint8_t*, std::size_t) { otherAnswered = true; });
    THIDBuffer version{};
    version[1] = 0xFB;
    other->SetVersion(9, 9);
    TUSBJedi::WriteDevice(otherDevice, version, 65);
    rig.backend->Settle();
    EXPECT_TRUE(otherAnswered);
    EXPECT_NE(rig.driver->VersionHi(), 9);
    otherDevice->SetOnData(nullptr);
}

// A faulty device whose answers are cut short: an answer too short for what its query needs is
// ignored whole. The query fails, and the version, serial number and colour tones stored from
// the earlier full answer stay; a full answer afterwards is taken again.
TEST(UsbEasy, AShortAnswerLeavesTheStoredValues)
{
    const TTone saved[4] = {Tones[0], Tones[1], Tones[2], Tones[3]};
    DevoRig rig;
    rig.devo->SetVersion(2, 5);
    rig.devo->SetSerialBytes(0x12, 0x34);
    rig.devo->SetTones({TTone{1, 2, 3}, TTone{4, 5, 6}, TTone{7, 8, 9}});
    rig.driver->Open(); // the first, full answers
    ASSERT_EQ(rig.driver->VersionLo(), 5);
    ASSERT_EQ(Tones[3], (TTone{7, 8, 9}));
    // What the device would answer from now on, if its answers were whole.
    rig.devo->SetVersion(6, 7);
    rig.devo->SetSerialBytes(0x56, 0x78);
    rig.devo->SetTones({TTone{11, 12, 13}, TTone{14, 15, 16}, TTone{17, 18, 19}});

    auto stored = [&] {
        std::vector<int> v{rig.driver->VersionHi(), rig.driver->VersionLo(), rig.driver->SerialHiEcht(),
                           rig.driver->SerialLoEcht()};
        for (int i = 1; i <= 3; ++i)
            for (const TTone& t : {rig.driver->DeviceTones()[static_cast<std::size_t>(i)], Tones[i]})
                v.insert(v.end(), {t.Rot, t.Gruen, t.Blau});
        return v;
    };
    const std::vector<int> before = stored();
    struct Case {
        const char* name;
        std::function<bool()> query;
        std::size_t needs; // bytes after the report ID
    };
    const std::vector<Case> cases = {
        {"GetVersion", [&] { return rig.driver->GetVersion(); }, 3},
        {"GetSerial", [&] { return rig.driver->GetSerial(); }, 4},
        {"GetTone", [&] { return rig.driver->GetTone(); }, 10},
    };
    std::uint64_t shortAnswers = 0;
    for (const Case& c : cases) {
        for (std::size_t size = 1; size < c.needs; ++size) {
            SCOPED_TRACE(testing::Message() << c.name << " answered with " << size << " bytes");
            rig.devo->SetAnswerSize(size);
            EXPECT_FALSE(c.query());
            rig.backend->Settle();
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(rig.driver->ShortAnswers(), ++shortAnswers);
        }
    }
    // Answers of exactly the needed size are whole: each query is answered and stores again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.devo->SetAnswerSize(c.needs);
        EXPECT_TRUE(c.query());
    }
    EXPECT_EQ(rig.driver->VersionHi(), 6);
    EXPECT_EQ(rig.driver->VersionLo(), 7);
    EXPECT_EQ(rig.driver->SerialLoEcht(), 0x78);
    EXPECT_EQ(Tones[3], (TTone{17, 18, 19}));
    EXPECT_EQ(rig.driver->ShortAnswers(), shortAnswers);
    // A plain acknowledgement needs only its first byte.
    rig.devo->SetAnswerSize(1);
    EXPECT_TRUE(rig.driver->SetShift());

    // The decoder itself works on raw bytes, also on none at all.
    EXPECT_EQ(DecodeEasyAnswer(nullptr, 0).Kind, TEasyAnswer::Short);
    const std::uint8_t tone[10] = {0xF7, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(DecodeEasyAnswer(tone, 9).Kind, TEasyAnswer::Short);
    EXPECT_EQ(DecodeEasyAnswer(tone, 10).Tones[2], (TTone{7, 8, 9}));
    for (int i = 0; i < 4; ++i)
        Tones[i] = saved[i];
}
