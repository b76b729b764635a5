// The IP configuration dialog and the controller selection dialog (offscreen), against a
// simulated controller on loopback.
#include "settings/ProgramSettings.h"
#include "ui/zelnet/OptionIPForm.h"
#include "ui/zelnet/SelectIPForm.h"

#include "hardware/zelnet/ZelnetTestSupport.h"
#include "network/AddressTextCases.h"
#include "support/ScriptedUserPrompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

class IPDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WidgetsApp();
        // Two distinct free ports: one for discovery, and one that the simulator uses both as its
        // data port and as its configuration port.
        port = test::FreeUdpPort();
        discovery = test::FreeUdpPort();
        net = test::LoopbackNetwork(discovery, port);
        sim::ZelnetSimConfig c;
        c.Address = "127.0.0.2";
        c.Port = c.ConfigPort = port;
        c.DiscoveryPort = discovery;
        c.Guard = 0xA55A;
        c.GuardEnd = 0x1234;
        controller = std::make_unique<sim::ZelnetControllerSim>(c);
        std::string error;
        // An ASSERT inside SetUp ends the test at once when the simulator cannot start, and prints
        // the error text it reported.
        ASSERT_TRUE(controller->Start(&error)) << error;
        // The lambdas read the fixture's arp vector and bump saves when they are called, so a test
        // may fill arp after SetUp and can count how often the form asked for the settings to be
        // saved.
        services.ArpTable = [this] { return arp; };
        services.SaveSettings = [this] { ++saves; };
        // One second is the reply wait for reads that should succeed. The settle and discard waits
        // are zero, so programming and resetting add no delay to the tests.
        services.ReadWaitMs = 1000;
        services.SettleMs = 0;
        services.DiscardWaitMs = 0;
        // -1 marks both guards as unset; with these values the form refuses to program or reset.
        pmZelnetGuard = -1;
        pmZelnetGuardEnd = -1;
    }
    void TearDown() override
    {
        // The guards, the stored address and the written-MAC counter are program-wide settings, so
        // they are put back here and cannot carry over into the next test.
        pmZelnetGuard = -1;
        pmZelnetGuardEnd = -1;
        pmIPAddr = std::string();
        pmMACAddrWritten = 0;
    }
    // Counts the packets the simulator recorded whose first byte is firstByte. The tests pass
    // 0xF4, the first byte of the programming packet they expect.
    static int Count(const sim::ZelnetSimState& s, std::uint8_t firstByte)
    {
        return static_cast<int>(std::count_if(s.Records.begin(), s.Records.end(),
                                              [&](const sim::ZelnetSimRecord& r) { return r.Data[0] == firstByte; }));
    }

    std::uint16_t port = 0, discovery = 0;
    TZelnetNetwork net;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    // Records each message the form shows, and hands back the answers queued with Answer in the
    // order they were queued.
    test::ScriptedUserPrompt prompt;
    std::vector<std::string> arp;
    int saves = 0;
    TOptionIPServices services;
};

} // namespace

// Read needs a complete address. Program and Standard also need both guards, so the second form is
// built after the guards are set.
TEST_F(IPDialogTest, ButtonsFollowTheEntryAndTheGuards)
{
    TOptionIPForm form(net, services);
    EXPECT_EQ(form.windowTitle(), "VIZ Light IP-Interface programmieren");
    EXPECT_FALSE(form.ReadButton()->isEnabled());
    EXPECT_FALSE(form.ProgramButton()->isEnabled());
    EXPECT_FALSE(form.StandardButton()->isEnabled()); // guards unset
    // Three octets are not an address, so Read stays disabled.
    form.IPEdit()->setText("127.0.0");
    EXPECT_FALSE(form.ReadButton()->isEnabled());
    form.IPEdit()->setText("127.0.0.2");
    EXPECT_TRUE(form.ReadButton()->isEnabled());
    // A valid address alone does not enable programming while the guards are unset.
    EXPECT_FALSE(form.ProgramButton()->isEnabled());

    pmZelnetGuard = 0xA55A;
    pmZelnetGuardEnd = 0x1234;
    TOptionIPForm guarded(net, services);
    guarded.IPEdit()->setText("127.0.0.2");
    EXPECT_TRUE(guarded.ProgramButton()->isEnabled());
    EXPECT_TRUE(guarded.StandardButton()->isEnabled());
}

// A click on Read fills the mask and MAC from the simulator's reply and leaves the entered address
// as it was.
TEST_F(IPDialogTest, ReadShowsTheControllersConfiguration)
{
    TOptionIPForm form(net, services);
    form.IPEdit()->setText("127.0.0.2");
    QTest::mouseClick(form.ReadButton(), Qt::LeftButton);
    EXPECT_EQ(form.StatusText(), TOptionIPForm::kReadOk);
    EXPECT_EQ(form.MaskText(), "255.0.0.0");
    EXPECT_EQ(form.MacText(), "02:81:7E:00:00:02");
    EXPECT_EQ(form.IPEdit()->text(), "127.0.0.2");

    services.ReadWaitMs = 200;
    TOptionIPForm nobody(net, services);
    nobody.IPEdit()->setText("127.0.0.9");
    nobody.Read();
    EXPECT_EQ(nobody.StatusText(), TOptionIPForm::kNoAnswer);
}

// Program and Standard are called directly although their buttons are disabled. Each still shows
// kGuardBytesMissing as a plain OK notice, asks no question and saves nothing.
TEST_F(IPDialogTest, ProgrammingIsRefusedWithoutGuards)
{
    TOptionIPForm form(net, services);
    form.IPEdit()->setText("127.0.0.5");
    form.Program();
    form.Standard();
    EXPECT_EQ(prompt.Texts(), (QList<QString>{TOptionIPForm::kGuardBytesMissing, TOptionIPForm::kGuardBytesMissing}));
    for (const auto& asked : prompt.Messages())
        EXPECT_EQ(asked.Buttons, mbOK); // notices, no question
    EXPECT_EQ(saves, 0);
}

TEST_F(IPDialogTest, ProgrammingSendsTheAddressToTheNewSubnet)
{
    pmZelnetGuard = 0xA55A;
    pmZelnetGuardEnd = 0x1234;
    arp = {"02817E000000", "AABBCCDDEEFF"}; // the generated MAC (third octet 0) is taken
    // The Ping stub records whether the new address was pinged with a 2000 ms timeout, and reports
    // the address as reachable.
    bool pinged = false;
    net.Ping = [&](const std::string& ip, int timeout) {
        pinged = ip == "127.0.0.5" && timeout == 2000;
        return true;
    };
    TOptionIPForm form(net, services);
    form.IPEdit()->setText("127.0.0.5");

    // Answering No to the question sends nothing and saves nothing. The Programming check below
    // therefore finds only the packet of the later Yes.
    prompt.Answer(mbNo);
    form.Program();
    EXPECT_EQ(prompt.Texts(), QList<QString>{TOptionIPForm::kProgramQuestion});
    EXPECT_EQ(saves, 0);

    prompt.Answer(mbYes);
    QTest::mouseClick(form.ProgramButton(), Qt::LeftButton);
    // Class A address: mask 255.0.0.0, sent to 127.255.255.255 where the controller listens.
    const Bytes expected{0xF4, 0xA5, 0x5A, 127, 0, 0, 5, 255, 0, 0, 0, 0x02, 0x81, 0x7E, 0, 0, 1, 0x12, 0x34};
    // The expected packet, as listed, is 0xF4, the two guard bytes, four address bytes, four mask
    // bytes, six MAC bytes ending in 01 and the two end-guard bytes, 19 in all. WaitUntil polls
    // the simulator for up to 5 s until it has recorded a programming packet.
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return !s.Programming.empty(); }, 5s));
    const auto state = controller->State();
    EXPECT_EQ(state.Programming, (std::vector<Bytes>{expected})); // only the confirmed one
    EXPECT_EQ(Count(state, 0xF4), 1);
    EXPECT_EQ(form.MaskText(), "255.0.0.0");
    EXPECT_EQ(form.MacText(), "02:81:7E:00:00:01");
    // After programming, the address is stored, the MAC counter stands at 1 and the settings were
    // saved once.
    EXPECT_EQ(pmIPAddr.Get(), "127.0.0.5");
    EXPECT_EQ(pmMACAddrWritten, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(pinged);
    EXPECT_EQ(form.StatusText(), TOptionIPForm::kNewAddressReachable);
    EXPECT_EQ(form.StatusColor(), "green");

    // A second programming whose ping fails ends with kNetworkError shown in red.
    net.Ping = [](const std::string&, int) { return false; };
    prompt.Answer(mbYes);
    form.Program();
    EXPECT_EQ(form.StatusText(), TOptionIPForm::kNetworkError);
    EXPECT_EQ(form.StatusColor(), "red");
}

TEST_F(IPDialogTest, LeadingZerosAreTheSameAddressInEveryStep)
{
    pmZelnetGuard = 0xA55A;
    pmZelnetGuardEnd = 0x1234;
    TOptionIPForm form(net, services);

    // Reading: the controller at 127.0.0.2 answers.
    form.IPEdit()->setText("127.000.000.002");
    EXPECT_TRUE(form.ReadButton()->isEnabled());
    form.Read();
    EXPECT_EQ(form.StatusText(), TOptionIPForm::kReadOk);
    EXPECT_EQ(form.IPEdit()->text(), "127.0.0.2");

    // Programming: the bytes sent, the address stored and the address pinged are one address.
    std::vector<std::string> pinged;
    net.Ping = [&](const std::string& ip, int) {
        pinged.push_back(ip);
        return true;
    };
    // A new form is used for the programming part, and the Ping stub keeps every address it was
    // given.
    TOptionIPForm programming(net, services);
    for (int round = 1; round <= 2; ++round) { // a second programming stores the same
        SCOPED_TRACE(round);
        // Cleared each round, so the check below sees what this round stored and not the first
        // round's value.
        pmIPAddr = std::string();
        programming.IPEdit()->setText("127.000.000.010");
        prompt.Answer(mbYes);
        programming.Program();
        // Waits for the round-th packet, so the second round is checked only after its own packet
        // arrived.
        ASSERT_TRUE(controller->WaitUntil(
            [&](const sim::ZelnetSimState& s) { return s.Programming.size() == static_cast<std::size_t>(round); }, 5s));
        const Bytes sent = controller->State().Programming.back();
        // Bytes 3 to 6 of the packet are the address: 127, 0, 0, 10, so "010" is read as decimal
        // ten.
        EXPECT_EQ(Bytes(sent.begin() + 3, sent.begin() + 7), (Bytes{127, 0, 0, 10}));
        EXPECT_EQ(pmIPAddr.Get(), "127.0.0.10");
        ASSERT_EQ(pinged.size(), static_cast<std::size_t>(round));
        // The pinged string is parsed back, so the check does not depend on how the address was
        // written out.
        EXPECT_EQ(ParseIPv4(pinged.back()), test::Ip(127, 0, 0, 10));
    }
}

// The first reset question is answered No and the second, reached through a click, Yes. Both show
// kDefaultQuestion, the simulator sees one factory reset, it recorded a single 0xF4 packet and it
// refused no programming.
TEST_F(IPDialogTest, FactoryResetOnlyAfterConfirmation)
{
    pmZelnetGuard = 0xA55A;
    pmZelnetGuardEnd = 0x1234;
    TOptionIPForm form(net, services);
    prompt.Answer(mbNo);
    form.Standard();
    prompt.Answer(mbYes);
    QTest::mouseClick(form.StandardButton(), Qt::LeftButton);
    EXPECT_EQ(prompt.Texts(), (QList<QString>{TOptionIPForm::kDefaultQuestion, TOptionIPForm::kDefaultQuestion}));
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.FactoryResets == 1; }, 5s));
    const auto state = controller->State();
    EXPECT_EQ(Count(state, 0xF4), 1); // the refused one was never sent
    EXPECT_EQ(state.RefusedProgramming, 0);
}

// The last value of each controller (1, 252) selects the type name shown. The first row starts
// selected, Chosen follows the table's selection and is empty when nothing is selected, and the
// bool picks English or German headers.
TEST(SelectIPForm, ListsAddressesAndTypeNames)
{
    test::WidgetsApp();
    const std::vector<TController> list{{"192.0.2.7", "255.255.255.0", {}, 11081, 1},
                                        {"192.0.2.8", "255.255.255.0", {}, 11081, 252}};
    TSelectIPForm english(list, true);
    EXPECT_EQ(english.List()->horizontalHeaderItem(0)->text(), "Select");
    EXPECT_EQ(english.List()->rowCount(), 2);
    EXPECT_EQ(english.List()->item(1, 0)->text(), "192.0.2.8");
    EXPECT_EQ(english.List()->item(0, 1)->text(), "VIZ Light IP-Interface");
    EXPECT_EQ(english.List()->item(1, 1)->text(), "PC-Station");
    EXPECT_EQ(english.Chosen(), std::optional<std::size_t>(0));
    english.List()->selectRow(1);
    EXPECT_EQ(english.Chosen(), std::optional<std::size_t>(1));
    english.List()->clearSelection();
    EXPECT_FALSE(english.Chosen().has_value());

    TSelectIPForm german(list, false);
    EXPECT_EQ(german.List()->horizontalHeaderItem(0)->text(), "Auswahl");
}
