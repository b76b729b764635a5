// The remote-control port and the status port with real sockets on loopback: a controlling
// program switches lights and groups, the status commands while stopped and running, the
// companion app's exchanges, and senders that are not allowed.
#include "runcontrol/UdpRemote.h"

#include "RunControlFixture.h"

#include "engine/ModelTime.h"
#include "engine/SwitchingGroups.h"
#include "engine/Zeitgeber.h"
#include "network/UdpPort.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "support/EventWait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

int Hm(int h, int m) { return (h * 60 + m) * 60000; }

class UdpRemoteTest : public test::RunControlTest {
protected:
    void SetUp() override
    {
        RunControlTest::SetUp();
        pmRemoteIP.Set("127.0.0.1");
        pmNetzErlaubt.Set("");
        // Three lamps on module 1, ports 1..3, of the switching group "Abends".
        for (const auto& [nummer, name] :
             {std::pair<int, const char*>{1, "<Manuell>"}, {2, "<Immer>"}, {3, "Abends"}, {4, "Nachts"}}) {
            TGroupRow g;
            g.Nummer = nummer;
            g.Beschreibung = name;
            layout.groups.push_back(g);
        }
        layout.fill = [] {
            for (int p = 1; p <= 3; ++p)
                test::AddLamp(RunListeLow, 1, p, 3);
        };
        layout.LoadLights(false);
        peer = UdpPort::Acquire(0, "127.0.0.1");
        foreign = UdpPort::Acquire(0, "127.0.0.2");
        ASSERT_TRUE(peer && foreign);
        appSub =
            peer->Listen(nullptr, [this](const UdpDatagram& d) { toApp.emplace_back(d.Data.begin(), d.Data.end()); });
        Open();
        QObject::connect(control.get(), &TRunControl::phaseChanged, [this] { ++phases; });
    }
    void TearDown() override
    {
        remote.reset();
        pmRemoteIP.Set("");
        pmNetzErlaubt.Set("");
        pmFaktor = 0;
        pmStartZeit = 0.0;
        RunControlTest::TearDown();
    }
    void Open()
    {
        remote.reset();
        TUdpRemoteConfig config;
        config.BindAddress = "127.0.0.1";
        config.RemotePort = 0;
        config.StatusPort = 0;
        config.AppPort = peer->LocalPort(); // the test's app listens where it sends from
        remote = std::make_unique<TUdpRemote>(*control, layout, config);
        remote->Android().LoopbackOk = [this] { return loopbackOk; };
        ASSERT_TRUE(remote->RemoteOpen() && remote->StatusOpen());
    }
    // Sends one datagram and waits until the service has handled it.
    void Send(UdpPort& aFrom, std::uint16_t aPort, const std::string& aData)
    {
        const auto before = remote->Received();
        ASSERT_TRUE(aFrom.SendTo("127.0.0.1", aPort, aData.data(), aData.size()));
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return remote->Received() > before; }, 5000)) << aData;
    }
    void ToRemote(const std::string& aData, UdpPort* aFrom = nullptr)
    {
        Send(aFrom ? *aFrom : *peer, remote->RemotePort(), aData);
    }
    void ToStatus(const std::string& aData, UdpPort* aFrom = nullptr)
    {
        Send(aFrom ? *aFrom : *peer, remote->StatusPort(), aData);
    }
    // The app's texts arrived so far (after a short settling for the ones that should not come).
    std::vector<std::string> AppTexts(std::size_t aAtLeast)
    {
        test::ProcessEventsUntil([&] { return toApp.size() >= aAtLeast; }, aAtLeast == 0 ? 100 : 5000);
        return toApp;
    }
    // The clock takes a new time or speed at its next one-second slice, and runs on from there.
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
    bool SpeedIs(int aFaktor)
    {
        return test::ProcessEventsUntil([&] { return control->Speed() == aFaktor; }, 5000);
    }
    static bool LampOn(int aPort)
    {
        bool on = false;
        RunListeLow.ForEach([&](TLicht& l) {
            if (l.GetModul() == 1 && l.GetPort() == aPort)
                on = l.GetOn();
        });
        return on;
    }
    static std::string Lit()
    {
        std::string s;
        for (int port = 1; port <= 3; ++port)
            s += LampOn(port) ? '1' : '0';
        return s;
    }

    std::shared_ptr<UdpPort> peer;
    std::shared_ptr<UdpPort> foreign;
    UdpPort::Subscription appSub;
    std::vector<std::string> toApp;
    std::unique_ptr<TUdpRemote> remote;
    bool loopbackOk = true;
    int phases = 0;
};

} // namespace

TEST_F(UdpRemoteTest, RemotePortSwitchesLightsAndGroupsAlsoWhileStopped)
{
    struct Step {
        const char* Datagram;
        const char* Lit;
    };
    const Step steps[] = {
        {"p001002E", "010"}, {"p011002E", "010"},                              // module 11: nothing
        {"p001002A", "000"}, {"G00003E", "111"},          {"G00009A", "111"},  // no such group
        {"G00003A", "000"},  {"p001003Ep001001E", "101"}, {"p001003A", "100"}, // a second datagram
    };
    ASSERT_FALSE(control->Running());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Datagram);
        ToRemote(s.Datagram);
        EXPECT_EQ(Lit(), s.Lit);
    }
    EXPECT_FALSE(control->Running());
    EXPECT_EQ(remote->Rejected(), 0u);
}

TEST_F(UdpRemoteTest, RemotePortTakesOnlyTheConfiguredSender)
{
    ToRemote("p001002E", foreign.get());
    EXPECT_EQ(Lit(), "000");
    EXPECT_EQ(remote->Rejected(), 1u);
    ToRemote("p001002E");
    EXPECT_EQ(Lit(), "010");
    EXPECT_EQ(remote->Rejected(), 1u);
    EXPECT_TRUE(AppTexts(0).empty()) << "a rejected datagram is not answered";
}

TEST_F(UdpRemoteTest, RemotePortIsClosedWithoutAConfiguredSender)
{
    remote.reset();
    pmRemoteIP.Set("");
    TUdpRemoteConfig config;
    config.BindAddress = "127.0.0.1";
    config.RemotePort = 0;
    config.StatusPort = 0;
    TUdpRemote closed(*control, layout, config);
    EXPECT_FALSE(closed.RemoteOpen());
    EXPECT_TRUE(closed.StatusOpen());
}

TEST_F(UdpRemoteTest, RemoteIdentNotesTheSenderInTheTitle)
{
    QString title = QStringLiteral("Korvell - 1.0");
    QObject::connect(remote.get(), &TUdpRemote::titleNote,
                     [&](const QString& aNote) { title = TUdpRemote::TitleWithNote(title, aNote); });
    ToRemote("i");
    EXPECT_EQ(title, QStringLiteral("Korvell - 1.0  Zeitgeber: 127.0.0.1"));
    ToRemote("i");
    EXPECT_EQ(title, QStringLiteral("Korvell - 1.0  Zeitgeber: 127.0.0.1"));
    // Cut before the first " Zeit": the note's first blank stays.
    ToRemote("e");
    EXPECT_EQ(title, QStringLiteral("Korvell - 1.0 "));
}

TEST_F(UdpRemoteTest, StatusCommandsWhileStoppedAndRunning)
{
    // Stopped: the light command does nothing; "g" then "s" starts and does not stop again (the
    // last byte is never scanned).
    ToStatus("p001002E");
    EXPECT_EQ(Lit(), "000");
    pmStartZeit = qbTimeToDateTime(Hm(13, 0));
    ToStatus("gs");
    EXPECT_TRUE(control->Running());
    ASSERT_TRUE(FirstPhase());
    ToStatus("p001002E");
    EXPECT_TRUE(LampOn(2));
    ToStatus("G00003E");
    EXPECT_EQ(Lit(), "111");
    QSignalSpy speedField(remote.get(), &TUdpRemote::speedFieldIndex);
    ToStatus("f8");
    EXPECT_TRUE(SpeedIs(8));
    ToStatus("f9");
    EXPECT_FALSE(control->Clock()->Engine().CommandWaiting());
    ASSERT_EQ(speedField.size(), 1);
    EXPECT_EQ(speedField.at(0).at(0).toInt(), 8);
    ToStatus("t13:45");
    EXPECT_TRUE(ClockNear(13 * 60 + 45));
    ToStatus("TA");
    EXPECT_TRUE(ClockNear(DateTimeToqbTime(pmAbend) / 60000));
    ToStatus("s");
    EXPECT_FALSE(control->Running());
    ToStatus("s");
    EXPECT_FALSE(control->Running());
    // "T" starts a stopped run.
    ToStatus("TM");
    EXPECT_TRUE(control->Running());
    EXPECT_TRUE(ClockNear(DateTimeToqbTime(pmMorgen) / 60000));
}

TEST_F(UdpRemoteTest, StatusPortTakesOnlyTheAllowList)
{
    pmNetzErlaubt.Set("127.0.0.1");
    Open();
    ToStatus("g", foreign.get());
    EXPECT_FALSE(control->Running());
    EXPECT_EQ(remote->Rejected(), 1u);
    ToStatus("A1", foreign.get());
    EXPECT_TRUE(remote->Android().AndroidListe().empty());
    ToStatus("g");
    EXPECT_TRUE(control->Running());
    EXPECT_EQ(remote->Rejected(), 2u);
}

TEST_F(UdpRemoteTest, AppRegistersOnceAndIsAnsweredOnlyWhileRegistered)
{
    const std::string hello = "A1" + MyIP.Get() + "|" + GetHeadName(pmSQL.PCName).toLatin1().toStdString();
    // Not registered: no group list, no features.
    ToStatus("A2");
    ToStatus("AS");
    EXPECT_TRUE(AppTexts(0).empty());

    ToStatus("A1");
    ToStatus("A1");
    EXPECT_EQ(remote->Android().AndroidListe(), std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(AppTexts(2), (std::vector<std::string>{hello, hello}));

    toApp.clear();
    pmRaumTyp = 1;
    pmWolken = false;
    pmRegen = false;
    pmUnwetter = true;
    ToStatus("AS");
    ToStatus("A2");
    pmRaumTyp = 0;
    pmUnwetter = false;
    EXPECT_EQ(AppTexts(2), (std::vector<std::string>{"AS1001", "A2|Abends|0|Nachts|0|"}));

    // Broadcasts: the time; "Ax" when the run stops, unless the loopback check fails.
    toApp.clear();
    emit control->timeChanged(12 * 3600000 + 5 * 60000);
    EXPECT_EQ(AppTexts(1), std::vector<std::string>{"At|12:05"});
    toApp.clear();
    loopbackOk = false;
    emit control->runningChanged(false);
    emit control->timeChanged(0);
    EXPECT_EQ(AppTexts(1), std::vector<std::string>{"At|00:00"});
    toApp.clear();
    loopbackOk = true;
    emit control->runningChanged(false);
    EXPECT_EQ(AppTexts(1), std::vector<std::string>{"Ax"});

    // Unregistered, nothing more reaches it.
    toApp.clear();
    ToStatus("AX");
    EXPECT_TRUE(remote->Android().AndroidListe().empty());
    ToStatus("A2");
    emit control->timeChanged(0);
    EXPECT_TRUE(AppTexts(0).empty());
}

TEST_F(UdpRemoteTest, AppListIsCapped)
{
    std::vector<std::shared_ptr<UdpPort>> apps;
    for (std::size_t k = 0; k <= TAndroid::kMaxApps; ++k) {
        const std::string address = "127.0.1." + std::to_string(k + 1);
        apps.push_back(UdpPort::Acquire(0, address));
        ASSERT_TRUE(apps.back()) << address;
        ToStatus("A1", apps.back().get());
    }
    EXPECT_EQ(remote->Android().AndroidListe().size(), TAndroid::kMaxApps);
    EXPECT_EQ(remote->Rejected(), 1u);
    // One goes, another may come.
    ToStatus("AX", apps.front().get());
    ToStatus("A1", apps.back().get());
    EXPECT_EQ(remote->Android().AndroidListe().size(), TAndroid::kMaxApps);
    EXPECT_EQ(remote->Android().AndroidListe().back(), "127.0.1." + std::to_string(TAndroid::kMaxApps + 1));
}

TEST_F(UdpRemoteTest, AppStartsStopsTogglesAndJumps)
{
    // A3 with n = 0 starts a stopped run and toggles nothing.
    ToStatus(std::string("A3\0", 3));
    EXPECT_TRUE(control->Running());
    ToStatus("AA");
    EXPECT_FALSE(control->Running());
    // "A4X" while stopped does nothing; "A4M" starts and jumps to morning.
    ToStatus("A4X");
    EXPECT_FALSE(control->Running());
    ToStatus("A4M");
    EXPECT_TRUE(control->Running());
    EXPECT_TRUE(ClockNear(DateTimeToqbTime(pmMorgen) / 60000));
    // Toggle the group "Abends" by its description, twice.
    const std::string toggle = std::string("A3\x06") + "Abends";
    const bool before = LampOn(1);
    ToStatus(toggle);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return LampOn(1) != before; }));
    ToStatus(toggle);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return LampOn(1) == before; }));
    ToStatus("A4X");
    EXPECT_FALSE(control->Running());
    ToStatus("AE");
    EXPECT_TRUE(control->Running());
}

TEST_F(UdpRemoteTest, AppHearsGroupsSwitchedByCommandAlsoWhenNothingChanged)
{
    ToStatus("A1");
    ToStatus("g");
    ASSERT_TRUE(control->Running());
    const auto groupTexts = [&](std::size_t aCount) {
        std::vector<std::string> texts;
        test::ProcessEventsUntil(
            [&] {
                texts.clear();
                for (const std::string& t : toApp)
                    if (t.rfind("As|", 0) == 0)
                        texts.push_back(t);
                return texts.size() >= aCount;
            },
            5000);
        return texts;
    };
    ToStatus("G00003E");
    ToStatus("G00003E");
    ToStatus("G00004A");
    EXPECT_EQ(groupTexts(3), (std::vector<std::string>{"As|Abends|1", "As|Abends|1", "As|Nachts|0"}));
}
