// The Devo and DCC testers on the simulated USB rig: the reports for one LED (the 20th of a block
// goes on its own), the colour shown after a colour change, the on and off phases, the clearing
// at the end, each decoder kind switched on and off, and no driver at all.

#include "TesterTestSupport.h"

#include "../usb/UsbTestSupport.h"

#include "hardware/tester/OutputTester.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

constexpr TRGB kRed{255, 0, 0};

// A block report, taken over at once (1), with LED k of the block (1..19) in colour c; k 0: all dark.
Report Block(int block, int k = 0, TRGB c = {})
{
    Report r = R({0xF4, 1, static_cast<std::uint8_t>(block), 0, 0, 0});
    if (k > 0) {
        r[static_cast<std::size_t>(4 + 3 * k)] = c.R;
        r[static_cast<std::size_t>(5 + 3 * k)] = c.G;
        r[static_cast<std::size_t>(6 + 3 * k)] = c.B;
    }
    return r;
}

Report Single(int led, TRGB c) { return R({0xF0, 0x01, static_cast<std::uint8_t>(led), c.R, c.G, c.B}); }
const Report kShift = R({0xF0, 0x00});

class TesterEasyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
        rig.bus->Plug(devo);
        driver = std::make_shared<TUSBEasy>("", &rig.Gateway());
        driver->Open();
        ASSERT_TRUE(driver->IsOpen());
        devo->ClearReceived();
    }
    // The reports received since the last call.
    std::vector<Report> Take()
    {
        auto r = devo->Received();
        devo->ClearReceived();
        return r;
    }
    // The closing commands: clear all LEDs (with its random byte), take over.
    void ExpectClosing()
    {
        const std::vector<Report> got = Take();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0][1], 0xFA);
        EXPECT_EQ(got[1], kShift);
    }

    UsbRig rig;
    std::shared_ptr<sim::SimDevo> devo;
    std::shared_ptr<TUSBEasy> driver;
};

} // namespace

TEST_F(TesterEasyTest, OneLedOfItsBlockAndThe20thOnItsOwn)
{
    struct Case {
        int led, hue, value, saturation;
        std::vector<Report> expected;
        TRGB shown;
    };
    const std::vector<Case> cases = {
        // The block command does not carry LED 20: it follows alone, then the take-over.
        {20, 120, 50, 100, {Block(0), Single(20, TRGB{0, 128, 0}), kShift}, TRGB{0, 128, 0}},
        {21, 0, 100, 100, {Block(1, 1, kRed)}, kRed},
        {39, 0, 100, 100, {Block(1, 19, kRed)}, kRed},
        {240, 240, 100, 100, {Block(11), Single(240, TRGB{0, 0, 255}), kShift}, TRGB{0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LED " << c.led);
        SteppedWaits waits;
        {
            TTesterEasy tester(driver, 0, waits.Hook());
            ASSERT_TRUE(ProcessEventsUntil([&] { return tester.Suspended(); }));
            EXPECT_EQ(devo->ReceivedCount(), 0u);
            tester.ChangeLed(c.led, c.hue, c.value, c.saturation);
            ASSERT_TRUE(waits.ParkedAt(1));
            EXPECT_EQ(Take(), c.expected);
            EXPECT_EQ(devo->Latched()[static_cast<std::size_t>(c.led - 1)], c.shown);
        }
        ExpectClosing();
        EXPECT_EQ(devo->Latched()[static_cast<std::size_t>(c.led - 1)], TRGB{});
        EXPECT_EQ(waits.Waits(), (std::vector<int>{2500})); // a new colour is shown long
    }
}

TEST_F(TesterEasyTest, AChangedColourStaysLitUntilTheLedChangesThenItBlinks)
{
    SteppedWaits waits;
    TTesterEasy tester(driver, 0, waits.Hook());
    ASSERT_TRUE(ProcessEventsUntil([&] { return tester.Suspended(); }));
    tester.ChangeLed(22, 0, 100, 100);
    ASSERT_TRUE(waits.ParkedAt(1));
    EXPECT_TRUE(tester.HSVChanged());
    waits.Allow(1);
    ASSERT_TRUE(waits.ParkedAt(2));
    EXPECT_EQ(Take(), (std::vector<Report>{Block(1, 2, kRed), Block(1, 2, kRed)}));

    // The same colour on another LED: no colour change any more, so it blinks.
    tester.ChangeLed(21, 0, 100, 100);
    ASSERT_TRUE(waits.ParkedAt(3));
    EXPECT_FALSE(tester.HSVChanged());
    waits.Allow(2);
    ASSERT_TRUE(waits.ParkedAt(5));
    EXPECT_EQ(Take(), (std::vector<Report>{Block(1, 1, kRed), Block(1), Block(1, 1, kRed)}));
    EXPECT_EQ(waits.Waits(), (std::vector<int>{2500, 2500, 700, 300, 700}));

    // Nothing changed: the tester is not disturbed.
    tester.ChangeLed(21, 0, 100, 100);
    EXPECT_TRUE(waits.ParkedAt(5));
    tester.Beenden();
    ExpectClosing();
}

namespace {

class TesterDccTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pmHardware.GenDauerLang = false;
        generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:gen");
        rig.bus->Plug(generator);
        driver = std::make_shared<TUSBGenerator>("", &rig.Gateway());
        driver->SetAutoStartThreads(false); // the function refresh runs when a case asks
        driver->Open();
        ASSERT_TRUE(driver->IsOpen());
        driver->rsSetGo();
        ASSERT_TRUE(ProcessEventsUntil([&] { return generator->TrackState() == 2; }));
    }
    void TearDown() override { driver.reset(); }

    UsbRig rig;
    std::shared_ptr<sim::SimDccGenerator> generator;
    std::shared_ptr<TUSBGenerator> driver;
};

} // namespace

TEST_F(TesterDccTest, EachDecoderKindIsSwitchedOnAndOff)
{
    struct Case {
        const char* name;
        int typ, addr;
        std::function<bool()> isOn;
    };
    std::uint64_t refresh = 0;
    const std::vector<Case> cases = {
        {"accessory decoder", 0, 20, [&] { return generator->LastActivated(20) == std::optional<int>(0); }},
        {"loco decoder", 1, 7,
         [&] {
             driver->RefreshFunctions(++refresh);
             return generator->Loco(7) && generator->Loco(7)->F0F4 == 0x10;
         }},
        {"NMRA light", 2, 30, [&] { return generator->OutputActive(30, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedWaits waits;
        TTesterDCC tester(driver, c.typ, 0, waits.Hook());
        ASSERT_TRUE(ProcessEventsUntil([&] { return tester.Suspended(); }));
        tester.ChangeLed(c.typ, c.addr);
        ASSERT_TRUE(waits.ParkedAt(1));
        EXPECT_TRUE(c.isOn());
        waits.Allow(1);
        ASSERT_TRUE(waits.ParkedAt(2));
        EXPECT_FALSE(c.isOn());
        EXPECT_EQ(waits.Waits(), (std::vector<int>{700, 300}));
        tester.Beenden();
        EXPECT_FALSE(tester.Running());
    }
}

TEST(TesterWithoutDriver, EndsAtOnce)
{
    SteppedWaits waits;
    std::vector<std::unique_ptr<TTesterBase>> testers;
    testers.push_back(std::make_unique<TTesterEasy>(nullptr, 5, waits.Hook()));
    testers.push_back(std::make_unique<TTesterDCC>(nullptr, 0, 5, waits.Hook()));
    for (const auto& t : testers) {
        SCOPED_TRACE(t->System());
        EXPECT_TRUE(ProcessEventsUntil([&] { return !t->Running(); }));
    }
    EXPECT_TRUE(waits.Waits().empty());
}
