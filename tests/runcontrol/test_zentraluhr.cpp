// Port 11080 with real sockets on loopback: this program as follower of a leader played by the
// test, as leader of followers played by the test, the display clocks (commands, search, address
// replies, Wake-on-LAN), and the clock message between the programs of one PC on the session bus.
#include "runcontrol/Zentraluhr.h"

#include "BusCall.h"
#include "RunControlFixture.h"

#include "engine/ModelTime.h"
#include "engine/Zeitgeber.h"
#include "network/UdpPort.h"
#include "runcontrol/BusService.h"
#include "settings/ProgramSettings.h"
#include "support/EventWait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes B(std::initializer_list<int> b)
{
    Bytes v;
    for (int x : b)
        v.push_back(static_cast<std::uint8_t>(x));
    return v;
}
Bytes Cat(Bytes a, const std::string& s)
{
    a.insert(a.end(), s.begin(), s.end());
    return a;
}
int Hm(int h, int m) { return (h * 60 + m) * 60000; }

struct MemoryClocks : IUhrenTabelle {
    std::vector<TRow> Rows() override { return rows; }
    bool Insert(const std::string& aIP) override
    {
        TRow row;
        row.IP = aIP;
        rows.push_back(row);
        return true;
    }
    bool SetMac(const std::string& aIP, const std::string& aMAC) override
    {
        for (TRow& r : rows)
            if (r.IP == aIP)
                r.MAC = aMAC;
        return true;
    }
    std::vector<TRow> rows;
};

// A peer on its own loopback address that records what reaches it.
struct Peer {
    Peer(const std::string& aAddress, std::uint16_t aPort)
    {
        port = UdpPort::Acquire(aPort, aAddress);
        if (port)
            sub = port->Listen(nullptr, [this](const UdpDatagram& d) { got.push_back(d.Data); });
    }
    // What arrived, after waiting for at least aCount datagrams (or a short while for none).
    std::vector<Bytes> Got(std::size_t aCount)
    {
        test::ProcessEventsUntil([&] { return got.size() >= aCount; }, aCount == 0 ? 100 : 5000);
        return got;
    }
    std::shared_ptr<UdpPort> port;
    UdpPort::Subscription sub;
    std::vector<Bytes> got;
};

class ZentraluhrTest : public test::RunControlTest {
protected:
    void SetUp() override
    {
        RunControlTest::SetUp();
        MyIP.Set("127.0.0.1");
        pmNetzErlaubt.Set("");
        pmZeitLeiterIP.Set("");
        leader = UdpPort::Acquire(0, "127.0.0.1");
        foreign = UdpPort::Acquire(0, "127.0.0.2");
        // The followers and display clocks all listen on one port, each on its own address.
        follower = std::make_unique<Peer>("127.0.0.3", 0);
        ASSERT_TRUE(leader && foreign && follower->port);
        peerPort = follower->port->LocalPort();
        QObject::connect(control.get(), &TRunControl::phaseChanged, [this] { ++phases; });
    }
    void TearDown() override
    {
        uhr.reset();
        pmNetzErlaubt.Set("");
        pmZeitLeiterIP.Set("");
        pmFaktor = 0;
        RunControlTest::TearDown();
    }
    void Open(int aZeitTyp)
    {
        uhr.reset();
        TZentraluhrConfig config;
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.PeerPort = peerPort;
        config.RegistrationTarget = "127.0.0.3";
        config.SearchWaitMs = 600000; // the test asks for the addresses itself
        config.ZeitTyp = aZeitTyp;
        uhr = std::make_unique<TZentraluhr>(*control, &clocks, config);
        uhr->PhaseName = [](int aPhase) { return aPhase == tpNacht ? QStringLiteral("Nacht") : QStringLiteral("Tag"); };
        ASSERT_TRUE(uhr->Open());
    }
    // A started clock announces its phase (and takes the phase's speed) at its first tick; a
    // test that sets the speed waits for that first.
    bool FirstPhase()
    {
        return test::ProcessEventsUntil([&] { return phases > 0; }, 5000);
    }
    bool ClockNear(int aMinute)
    {
        return test::ProcessEventsUntil(
            [&] {
                const int m = control->ModelTime() / 60000;
                return m >= aMinute && m < aMinute + 30;
            },
            5000);
    }
    void Send(UdpPort& aFrom, const Bytes& aData)
    {
        const auto before = uhr->Received();
        ASSERT_TRUE(aFrom.SendTo("127.0.0.1", uhr->LocalPort(), aData.data(), aData.size()));
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return uhr->Received() > before; }, 5000));
    }

    std::shared_ptr<UdpPort> leader;
    std::shared_ptr<UdpPort> foreign;
    std::unique_ptr<Peer> follower;
    std::uint16_t peerPort = 0;
    MemoryClocks clocks;
    std::unique_ptr<TZentraluhr> uhr;
    int phases = 0;
};

} // namespace

TEST_F(ZentraluhrTest, FollowerTakesTheLeadersTimeRunAndSpeed)
{
    Open(2);
    QSignalSpy timeField(uhr.get(), &TZentraluhr::timeFieldText);
    QSignalSpy speedField(uhr.get(), &TZentraluhr::speedFieldIndex);
    // Stopped, it shows the leader's time; started, it starts at that time.
    Send(*leader, Cat(B({'p', 16}), "12:30"));
    ASSERT_EQ(timeField.size(), 1);
    EXPECT_EQ(timeField.at(0).at(0).toString(), QStringLiteral("12:30"));
    Send(*leader, B({'p', 17, 'g'}));
    ASSERT_TRUE(control->Running());
    EXPECT_TRUE(ClockNear(12 * 60 + 30));
    ASSERT_TRUE(FirstPhase());
    // A follower registers again after every start and stop.
    EXPECT_EQ(follower->Got(1).back(), Cat(B({'p', 9}), "127.0.0.1;"));

    Send(*leader, B({'p', 18, '<'}));
    Send(*leader, B({'p', 18, '='}));
    ASSERT_EQ(speedField.size(), 1) << "'=' is no speed";
    EXPECT_EQ(speedField.at(0).at(0).toInt(), 12);
    EXPECT_EQ(pmFaktor, 12);
    EXPECT_FALSE(control->Clock()->Engine().CommandWaiting()) << "the running clock keeps its speed";
    // Six bytes pass the bound; the missing character makes the time unreadable: not set.
    Send(*leader, Cat(B({'p', 16}), "13:0"));
    EXPECT_FALSE(control->Clock()->Engine().CommandWaiting());
    // Back to the slowest speed, which the next time command brings to the running clock.
    Send(*leader, B({'p', 18, '0'}));
    Send(*leader, Cat(B({'p', 16}), "14:10"));
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return control->Speed() == 0; }, 5000))
        << "the time command brings the speed";
    EXPECT_TRUE(ClockNear(14 * 60 + 10));
    Send(*leader, B({'p', 21, 'N'}));
    EXPECT_TRUE(ClockNear(DateTimeToqbTime(pmNacht) / 60000));
    Send(*leader, B({'p', 17, 's'}));
    EXPECT_FALSE(control->Running());
    EXPECT_EQ(uhr->Rejected(), 0u);
}

TEST_F(ZentraluhrTest, ForeignSendersAreDroppedAndNotAnswered)
{
    // With a leader configured, a follower takes clock commands only from it.
    pmZeitLeiterIP.Set("127.0.0.1");
    Open(2);
    Send(*foreign, B({'p', 17, 'g'}));
    EXPECT_FALSE(control->Running());
    EXPECT_EQ(uhr->Rejected(), 1u);
    Send(*leader, B({'p', 17, 'g'}));
    EXPECT_TRUE(control->Running());
    Send(*leader, B({'p', 17, 's'}));

    // Off the allow-list nothing is taken, not even a display-clock reply.
    pmZeitLeiterIP.Set("");
    pmNetzErlaubt.Set("127.0.0.1");
    Open(2);
    follower->Got(2); // the registrations of the start and the stop above
    follower->got.clear();
    Send(*foreign, B({'p', 17, 'g'}));
    Send(*foreign, B({'!', 15, 19}));
    EXPECT_FALSE(control->Running());
    EXPECT_TRUE(clocks.rows.empty());
    EXPECT_EQ(uhr->Rejected(), 2u);
    EXPECT_TRUE(follower->Got(0).empty());
}

TEST_F(ZentraluhrTest, LeaderRegistersFollowersAndSendsThemTheClock)
{
    Open(1);
    QSignalSpy messages(uhr.get(), &TZentraluhr::zentraluhrMessage);
    // Without followers the message still goes to the programs of this PC.
    emit control->timeChanged(Hm(12, 30));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toUInt(), kZentraluhrZeit);
    EXPECT_EQ(messages.at(0).at(1).toUInt(), PackZentraluhrZeit("12:30"));

    const Bytes registration = Cat(B({'p', 9}), "127.0.0.3;");
    Send(*follower->port, registration);
    Send(*follower->port, registration);
    // Its own PC's registration (the sender is MyIP) is not taken.
    Send(*leader, Cat(B({'p', 9}), "127.0.0.1;"));
    EXPECT_EQ(uhr->RemoteLN(), std::vector<std::string>{"127.0.0.3"});

    follower->got.clear();
    emit control->timeChanged(Hm(7, 5));
    emit control->peerCommand('g', 0);
    emit control->phaseSpeedAnnounced(5);
    emit control->peerCommand('R', 1);
    EXPECT_EQ(follower->Got(4), (std::vector<Bytes>{Cat(B({'p', 16}), "07:05"), B({'p', 17, 'g'}), B({'p', 18, '5'}),
                                                    B({'p', 23, 'R', '+'})}));
}

TEST_F(ZentraluhrTest, LeaderServesOnlyAllowedAddressesAndAFewFollowers)
{
    pmNetzErlaubt.Set("127.0.0.0/8");
    Open(1);
    // A registration that points the clock at an address outside the allow-list.
    Send(*follower->port, Cat(B({'p', 9}), "10.1.2.3;"));
    EXPECT_TRUE(uhr->RemoteLN().empty());
    EXPECT_EQ(uhr->Rejected(), 1u);
    for (std::size_t k = 0; k <= TZentraluhr::kMaxFollowers; ++k)
        Send(*follower->port, Cat(B({'p', 9}), "127.0.2." + std::to_string(k + 10) + ";"));
    EXPECT_EQ(uhr->RemoteLN().size(), TZentraluhr::kMaxFollowers);
    EXPECT_EQ(uhr->Rejected(), 2u);
}

TEST_F(ZentraluhrTest, DisplayClocksGetTheirCommands)
{
    Peer second("127.0.0.4", peerPort);
    ASSERT_TRUE(second.port);
    clocks.rows = {{"127.0.0.3", true, false, ""}, {"127.0.0.4", false, false, ""}};
    Open(1);
    TRaspberryUhr& r = *uhr->Raspberry();
    r.SendRaspiUhrShutdown();
    EXPECT_EQ(follower->Got(1), std::vector<Bytes>{B({'p', 6, 0})});
    EXPECT_TRUE(second.Got(0).empty()) << "only rows that ask for the shutdown";

    follower->got.clear();
    r.SendRaspiUhrStart();
    r.SendRaspiUhrStop();
    for (Peer* p : {follower.get(), &second})
        EXPECT_EQ(p->Got(2), (std::vector<Bytes>{B({'p', 6, 4}), B({'p', 6, 3})}));

    // At a clock tick of a leader: the time with the phase name, in the model colour.
    second.got.clear();
    pmZeitModell.Set({1, 2, 3});
    pmZeitHintergrund = 2;
    emit control->runningChanged(true);
    emit control->phaseChanged(tpNacht);
    emit control->timeChanged(Hm(22, 15) + 9000);
    const auto got = second.Got(1);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), Cat(B({'p', 7, 1, 22, 15, 9, 0, 1, 2, 3, 2, 5}), "Nacht"));
    // Stopped: the system time's colour and text, then the stop.
    second.got.clear();
    pmZeitSystem.Set({4, 5, 6});
    emit control->runningChanged(false);
    emit control->peerCommand('s', 0);
    EXPECT_EQ(second.Got(2), (std::vector<Bytes>{Cat(B({'p', 7, 0, 0, 0, 0, 0, 4, 5, 6, 2, 10}), "Systemzeit"),
                                                 B({'p', 6, 3})}));
    // The clock-display dialog's test: its own colour and background, not the stored ones.
    second.got.clear();
    r.SendRaspiUhrTest({7, 8, 9}, 1, Hm(10, 5));
    EXPECT_EQ(second.Got(1), (std::vector<Bytes>{Cat(B({'p', 7, 0, 10, 5, 0, 0, 7, 8, 9, 1, 12}), "Display Test")}));
    pmZeitModell.Set(pmZeitModell.Default());
    pmZeitSystem.Set(pmZeitSystem.Default());
    pmZeitHintergrund = 3;
}

TEST_F(ZentraluhrTest, SearchFindsClocksAndTheirAddresses)
{
    clocks.rows = {{"127.0.0.5", false, false, "B827EB000001"}};
    Open(0);
    uhr->ProgramStart();
    // The search byte to the broadcast address (here the follower's), then the address requests.
    EXPECT_EQ(follower->Got(1).front(), B({15}));
    Send(*follower->port, B({'!', 15, 19}));
    Send(*follower->port, B({'!', 15, 19}));
    ASSERT_EQ(clocks.rows.size(), 2u) << "a clock already in the table adds nothing";
    EXPECT_EQ(clocks.rows[1].IP, "127.0.0.3");
    EXPECT_FALSE(clocks.rows[1].Shutdown || clocks.rows[1].WakeOnLAN);
    uhr->Raspberry()->SendAdressAnfrage();
    EXPECT_EQ(follower->Got(2).back(), B({245}));

    const Bytes mac = B({'!', 245, 0, 0, 0, 0, 0, 0, 0xB8, 0x27, 0xEB, 0x0A, 0x0B, 0x0C});
    Send(*follower->port, B({'!', 245, 0, 0, 0, 0, 0, 0, 0xB8, 0x27})); // cut short: not taken
    EXPECT_EQ(clocks.rows[1].MAC, "");
    Send(*follower->port, mac);
    EXPECT_EQ(clocks.rows[1].MAC, "B827EB0A0B0C");
    Send(*follower->port, B({'!', 245, 0, 0, 0, 0, 0, 0, 0xB8, 0x27, 0xEB, 0x0D, 0x0E, 0x0F}));
    EXPECT_EQ(clocks.rows[1].MAC, "B827EB0A0B0C") << "a MAC once stored stays";

    // Anybody can answer a search: the table does not grow beyond its cap.
    clocks.rows.clear();
    for (std::size_t k = 0; k < TRaspberryUhr::kMaxUhren; ++k)
        clocks.Insert("10.0.0." + std::to_string(k + 1));
    Send(*follower->port, B({'!', 15, 19}));
    EXPECT_EQ(clocks.rows.size(), TRaspberryUhr::kMaxUhren);
}

TEST_F(ZentraluhrTest, WakeOnLanOnlyForRowsThatAskWithAValidMac)
{
    clocks.rows = {{"10.0.0.1", false, false, "B827EB000001"}, // does not ask
                   {"10.0.0.2", false, true, "B827EB000002"},  // asks, MAC stored
                   {"10.0.0.3", false, true, "12345"},         // stored text is no MAC
                   {"10.0.0.4", false, true, "GGGGGGGGGGGG"},  // not hexadecimal
                   {"10.0.0.5", false, true, ""},              // found on the network
                   {"10.0.0.6", false, true, "000000000000"}}; // all zero
    Open(0);
    std::vector<std::string> woken;
    std::vector<std::string> asked;
    TRaspberryUhr& r = *uhr->Raspberry();
    r.Wake = [&](const std::string& aMac) { woken.push_back(aMac); };
    r.MacLookup = [&](const std::string& aIP) {
        asked.push_back(aIP);
        return aIP == "10.0.0.5" ? std::string("B827EB000005") : std::string("GGGGGGGGGGGG");
    };
    r.SendRaspiUhrWakeOnLAN();
    EXPECT_EQ(woken, (std::vector<std::string>{"B827EB000002", "B827EB000005"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(clocks.rows[4].MAC, "B827EB000005");
    EXPECT_EQ(clocks.rows[2].MAC, "12345") << "what the user stored stays";
}

TEST_F(ZentraluhrTest, ClockMessagesOfOtherProgramsAreTakenOver)
{
    Open(0);
    QSignalSpy speedField(uhr.get(), &TZentraluhr::speedFieldIndex);
    QSignalSpy timeField(uhr.get(), &TZentraluhr::timeFieldText);
    uhr->SetVonZentraluhr(kZentraluhrFaktor, 13);
    EXPECT_EQ(speedField.size(), 0);
    uhr->SetVonZentraluhr(kZentraluhrFaktor, 4);
    EXPECT_EQ(pmFaktor, 4);
    uhr->SetVonZentraluhr(kZentraluhrZeit, PackZentraluhrZeit("09:15"));
    ASSERT_EQ(timeField.size(), 1);
    EXPECT_EQ(timeField.at(0).at(0).toString(), QStringLiteral("09:15"));
    uhr->SetVonZentraluhr(kZentraluhrBefehl, 'g');
    ASSERT_TRUE(control->Running());
    EXPECT_TRUE(ClockNear(9 * 60 + 15));
    uhr->SetVonZentraluhr(kZentraluhrBefehl, 's');
    EXPECT_FALSE(control->Running());
}

TEST_F(ZentraluhrTest, OwnClockMessagesOnTheBusAreDropped)
{
    if (const std::string why = test::WhyNoBus(); !why.empty())
        GTEST_SKIP() << why;
    const QString name = test::TestServiceName() + QStringLiteral(".Uhr");
    TBusService first(*control, QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kv-test-uhr-a"), name);
    TBusService second(*control, QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kv-test-uhr-b"), name);
    first.Register();
    second.Register(); // the name is taken: the clock messages come all the same
    QSignalSpy atFirst(&first, &TBusService::zentraluhr);
    QSignalSpy atSecond(&second, &TBusService::zentraluhr);
    const quint32 value = PackZentraluhrZeit("11:11") ^ static_cast<quint32>(QCoreApplication::applicationPid());
    first.SendZentraluhr(kZentraluhrZeit, value);
    const auto mine = [value](const QSignalSpy& spy) {
        int n = 0;
        for (const auto& args : spy)
            n += args.at(0).toUInt() == kZentraluhrZeit && args.at(1).toUInt() == value;
        return n;
    };
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return mine(atSecond) == 1; }, 5000));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return first.OwnZentraluhrDropped() >= 1; }, 5000));
    EXPECT_EQ(mine(atFirst), 0);
    EXPECT_EQ(second.OwnZentraluhrDropped(), 0);
}
