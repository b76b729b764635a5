// What other programs (over the session bus) and the program's own effect threads ask of the run
// control: switching lights and groups, flashes, fireworks, demonstration lights and room-light
// channels.
#include "runcontrol/BusService.h"
#include "runcontrol/RunControl.h"

#include "BusCall.h"
#include "RunControlFixture.h"

#include "engine/SessionBusNames.h"
#include "engine/Zeitgeber.h"
#include "lights/EffectsDimmed.h"
#include "lights/MainWindowPost.h"
#include "lights/RoadRailSkyLights.h"
#include "roomlight/RaumOut.h"
#include "support/EventWait.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace kv;

namespace {

// A lamp that notes the thread it was switched on from.
struct ThreadNotingLamp : TLicht {
    void SetOn() override
    {
        switchedOnBy = std::this_thread::get_id();
        TLicht::SetOn();
    }
    std::thread::id switchedOnBy;
};

// A room light without a driver that shows whether a flash was asked for.
struct FlashNotingRoomLight : TRaumOut {
    bool FlashAsked() const { return FlagBlitz; }
};

class BusReceiver : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<quint32, quint32>> Received;
public slots:
    void KorvellRaum(uint a, uint b) { Received.emplace_back(a, b); }
};

quint32 Command(int aBefehl) { return static_cast<quint32>(aBefehl) << 16; }
// The second parameter of commands 2 and 3: module, port and on (low word 1) or off.
quint32 Address(int aModul, int aPort, bool aOn)
{
    return (static_cast<quint32>(aModul) << 24) | (static_cast<quint32>(aPort) << 16) | (aOn ? 1u : 0u);
}
quint32 Group(int aGruppe, bool aOn) { return (static_cast<quint32>(aGruppe) << 16) | (aOn ? 1u : 0u); }
quint32 Demo(int aTyp, bool aShow = true) { return (aShow ? 0x10000u : 0u) | static_cast<quint32>(aTyp); }

// Modules 1..3 have 40 outputs. The layout: lamps on module 1 ports 1..3 (group 3) and port 4
// (group 5, a group without a row), one lamp at module 3 port 12 in each shift-bus list (group 4),
// a storm light at module 3 port 20, a Devo point and a DCC light of group 4. Groups 3 and 4 exist
// (the clock keeps groups above 2).
class WindowMessages : public test::RunControlTest {
protected:
    void SetUp() override
    {
        RunControlTest::SetUp();
        pmModule[2] = 40;
        pmModule[3] = 40;
        layout.groups.resize(2);
        layout.groups[0].Nummer = 3;
        layout.groups[1].Nummer = 4;
        layout.fill = [this] {
            lamp1 = test::AddLamp(RunListeLow, 1, 1, 3);
            lamp2 = test::AddLamp<ThreadNotingLamp>(RunListeLow, 1, 2, 3);
            lamp3 = test::AddLamp(RunListeLow, 1, 3, 3);
            lamp4 = test::AddLamp(RunListeLow, 1, 4, 5);
            high312 = test::AddLamp(RunListeHigh, 3, 12, 4);
            low312 = test::AddLamp(RunListeLow, 3, 12, 4);
            low312->Aktiv = false; // two active lights on one output would refuse the start
            auto s = std::make_unique<TLichtUnwetter>(lsVIZ);
            s->System = lsVIZ;
            s->SetConfig(46, 0, std::uint16_t{3}, std::uint16_t{20}, 20);
            s->Aktiv = true;
            storm = static_cast<TLichtUnwetter*>(RunListeLow.Add(std::move(s)));
            devo = test::AddDevoPoint(5, 4);
            dcc = test::AddDccLight(7, 0, 4);
        };
    }
    void TearDown() override
    {
        pmRaumTyp = 0;
        pmUnwetterBlitzExtraBlitz = 0;
        EngineFlag = false;
        RunControlTest::TearDown();
    }

    // The named lights that are on, in a fixed order.
    std::string OnLights() const
    {
        const std::pair<const char*, TLicht*> named[] = {{"lamp1", lamp1}, {"lamp2", lamp2},     {"lamp3", lamp3},
                                                         {"lamp4", lamp4}, {"high312", high312}, {"low312", low312},
                                                         {"storm", storm}, {"devo", devo},       {"dcc", dcc}};
        std::string on;
        for (const auto& [name, l] : named)
            if (l->GetOn())
                on += on.empty() ? name : std::string(" ") + name;
        return on;
    }

    TLicht *lamp1 = nullptr, *lamp3 = nullptr, *lamp4 = nullptr, *high312 = nullptr, *low312 = nullptr;
    ThreadNotingLamp* lamp2 = nullptr;
    TLichtUnwetter* storm = nullptr;
    TLicht *devo = nullptr, *dcc = nullptr;
};

} // namespace

TEST_F(WindowMessages, BusCallsSwitchLightsAndGroupsAndIgnoreWhatDoesNotExist)
{
    if (const std::string why = test::WhyNoBus(); !why.empty())
        GTEST_SKIP() << why;
    TBusService service(*control, QDBusConnection::sessionBus(), test::TestServiceName());
    ASSERT_EQ(service.Register(), TBusService::TState::Registered);
    layout.LoadLights(false); // stopped: no clock switches anything meanwhile

    struct Step {
        const char* what;
        quint32 param1, param2;
        const char* on; // the lights on afterwards
    };
    const Step steps[] = {
        {"the fast list is searched first", Command(2), Address(3, 12, true), "high312"},
        {"module 11", Command(2), Address(11, 12, true), "high312"},
        {"module 0", Command(2), Address(0, 1, true), "high312"},
        {"port 41", Command(2), Address(1, 41, true), "high312"},
        {"port 0", Command(2), Address(1, 0, true), "high312"},
        {"no light there", Command(2), Address(2, 5, true), "high312"},
        {"off", Command(2), Address(3, 12, false), ""},
        {"on", Command(2), Address(1, 2, true), "lamp2"},
        {"low word 2 is off", Command(2), Address(1, 2, false) | 2, ""},
        {"on again", Command(2), Address(1, 2, true), "lamp2"},
        {"unknown command", Command(9), Address(1, 3, true), "lamp2"},
        {"command 1", Command(1), Address(1, 3, true), "lamp2"},
        {"group 4 on, in every list", Command(6), Group(4, true), "lamp2 high312 low312 devo dcc"},
        {"group without a row", Command(6), Group(5, true), "lamp2 high312 low312 devo dcc"},
        {"group 0", Command(6), Group(0, true), "lamp2 high312 low312 devo dcc"},
        {"group 4 off", Command(6), Group(4, false), "lamp2"},
        {"storm light by sound", Command(3), Address(3, 20, true), "lamp2 storm"},
        {"storm light off", Command(3), Address(3, 20, false), "lamp2"},
        {"storm lights, low word 0", Command(4), 0, "lamp2"},
        {"storm lights while stopped", Command(4), 1, "lamp2"},
    };
    bool bySound = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(test::CallKorvell(kBusKorvell, step.param1, step.param2));
        EXPECT_EQ(OnLights(), step.on);
        if (storm->GetOn())
            bySound = storm->Start.Load() == 0; // the flash has no end
    }
    EXPECT_TRUE(bySound);

    // Running: a group command reaches the clock too, a switched light the controller at once.
    ASSERT_TRUE(control->Start(0.5, 0));
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(6), Group(4, true)));
    EXPECT_TRUE(devo->GetOn() && dcc->GetOn());
    EXPECT_TRUE(control->Clock()->GetSchaltgruppeAktiv(4).An);
    EXPECT_FALSE(control->Clock()->GetSchaltgruppeAktiv(3).An);
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(2), Address(1, 2, true)));
    EXPECT_TRUE(Shows({2}));
    // Command 2 starts the storm light plainly (its flash ends by itself); command 4 every one.
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(2), Address(3, 20, true)));
    EXPECT_NE(storm->Start.Load(), 0u);
    storm->SetOff();
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(4), 1));
    EXPECT_TRUE(storm->GetOn());
    EXPECT_NE(storm->Start.Load(), 0u);

    // Calls with parameters of the wrong kind are answered with an error and change nothing.
    EXPECT_FALSE(test::CallKorvell(kBusKorvell, QString("2"), QString("x")));
    EXPECT_FALSE(
        test::CallKorvell(kBusKorvell, QVariant::fromValue(qint32{0x20000}), QVariant::fromValue(qint32{0x1010001})));
    EXPECT_FALSE(lamp1->GetOn());
    EXPECT_TRUE(lamp2->GetOn());
}

TEST_F(WindowMessages, ASecondOwnerOfTheNameOrNoBusIsToldOnceAndTheRoomSignalIsSent)
{
    if (const std::string why = test::WhyNoBus(); !why.empty())
        GTEST_SKIP() << why;
    QSignalSpy status(control.get(), &TRunControl::statusText);
    TBusService first(*control, QDBusConnection::sessionBus(), test::TestServiceName());
    ASSERT_EQ(first.Register(), TBusService::TState::Registered);
    EXPECT_EQ(first.Register(), TBusService::TState::Registered);

    // Another program holding the name (its own connection, as a second Korvell would).
    TBusService second(*control, QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kv-test-second"),
                       test::TestServiceName());
    EXPECT_EQ(second.Register(), TBusService::TState::NameTaken);
    EXPECT_EQ(second.Register(), TBusService::TState::NameTaken);
    TBusService nowhere(*control, QDBusConnection::connectToBus("unix:path=/nonexistent/kv-bus", "kv-test-nobus"),
                        test::TestServiceName());
    EXPECT_EQ(nowhere.Register(), TBusService::TState::NoBus);
    nowhere.SendKorvellRaum();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return status.size() >= 2; }));
    test::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(status.size(), 2) << "each is told once";
    for (const auto& args : status)
        EXPECT_EQ(args.at(0).toInt(), TBusService::kStatusPanel);

    // The first still answers, and its signal reaches a subscriber (sent from another thread,
    // as a lightning does).
    layout.LoadLights(false);
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(6), Group(4, true)));
    EXPECT_TRUE(low312->GetOn());
    BusReceiver receiver;
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kv-test-client");
    ASSERT_TRUE(client.connect(test::TestServiceName(), kBusPath, kBusInterface, kBusKorvellRaum, &receiver,
                               SLOT(KorvellRaum(uint, uint))));
    std::thread lightning([&] { first.SendKorvellRaum(0, 0); });
    lightning.join();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !receiver.Received.empty(); }, 5000));
    EXPECT_EQ(receiver.Received.front(), std::make_pair(quint32{0}, quint32{0}));
    client.disconnect(test::TestServiceName(), kBusPath, kBusInterface, kBusKorvellRaum, &receiver,
                      SLOT(KorvellRaum(uint, uint)));
}

TEST_F(WindowMessages, AnEffectsPostFromAnotherThreadIsHandledOnTheMainThread)
{
    layout.LoadLights(false);
    std::thread pass([] { PostKorvell(6, Group(3, true)); });
    pass.join();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return lamp2->GetOn(); }));
    EXPECT_EQ(lamp2->switchedOnBy, std::this_thread::get_id());
    EXPECT_EQ(OnLights(), "lamp1 lamp2 lamp3");

    // Gone with the run control: a later post is dropped.
    control.reset();
    std::thread late([] { PostKorvell(6, Group(3, false)); });
    late.join();
    test::ProcessEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(lamp2->GetOn());
}

TEST_F(WindowMessages, RoomLightFlashFireworksAndChannelsNeedWhatTheyDrive)
{
    if (const std::string why = test::WhyNoBus(); !why.empty())
        GTEST_SKIP() << why;
    TBusService service(*control, QDBusConnection::sessionBus(), test::TestServiceName());
    ASSERT_EQ(service.Register(), TBusService::TState::Registered);
    int fireworks = 0;
    control->SetStartFireworks([&] { ++fireworks; });
    for (bool withRoomLight : {false, true}) {
        auto room = std::make_unique<FlashNotingRoomLight>();
        FlashNotingRoomLight* dmx = room.get();
        control->SetRoomLight(withRoomLight ? std::move(room) : nullptr);
        struct Case {
            int raumTyp;
            bool written; // with a room light
        };
        for (const Case c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{6, false}}) {
            SCOPED_TRACE(testing::Message() << "room light " << withRoomLight << ", kind " << c.raumTyp);
            pmRaumTyp = c.raumTyp;
            EXPECT_TRUE(test::CallKorvell(kBusDMX, 7, 200 + static_cast<quint32>(c.raumTyp)));
            if (withRoomLight) {
                EXPECT_EQ(dmx->GetKanal(7), c.written ? 200 + c.raumTyp : 0);
                dmx->SetKanal(7, 0);
            }
        }
        EXPECT_TRUE(test::CallKorvell(kBusDMX, 0, 9)); // no channel 0
        EXPECT_TRUE(test::CallKorvell(kBusDMX, 0xFFFFFFFFu, 9));

        pmUnwetterBlitzExtraBlitz = 0;
        EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(5), 0));
        if (withRoomLight) {
            EXPECT_FALSE(dmx->FlashAsked());
        }
        pmUnwetterBlitzExtraBlitz = 1;
        EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(5), 0));
        if (withRoomLight) {
            EXPECT_TRUE(dmx->FlashAsked());
        }
        control->StopRoomLight();
    }

    EngineFlag = false;
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(7), 0));
    EXPECT_EQ(fireworks, 0) << "no sound engine";
    EngineFlag = true;
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(7), 0));
    EXPECT_TRUE(test::CallKorvell(kBusKorvell, Command(7), 0));
    EXPECT_EQ(fireworks, 2);
}

// ---- Demonstration lights ----------------------------------------------------------------------

class DemoLights : public test::RunControlTest {
protected:
    void SetUp() override
    {
        RunControlTest::SetUp();
        layout.fill = [] {};
        // The wait between switching off and removing is held here until the test goes on (at
        // once unless it holds it).
        control->SetDelay([this](int aMs, std::function<void()> aContinue) {
            waits.push_back(aMs);
            pending = std::move(aContinue);
            if (!hold)
                Continue();
        });
    }
    // Goes on after the wait: what it is for has happened, the output thread has computed (and
    // sent) the switched-off lights in a pass of its own.
    void Continue()
    {
        const std::uint64_t passes = shiftBus->Passes();
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return !shiftBus->Running() || shiftBus->Passes() >= passes + 2; }));
        auto next = std::move(pending);
        pending = nullptr;
        if (next)
            next();
    }
    // The demonstration lights as "port:type" of slots 1..4 ("-" for an empty slot).
    std::string DemoSlots() const
    {
        std::string text;
        for (TLicht* l : control->DemoLichter()) {
            if (!text.empty())
                text += ' ';
            text += l ? std::to_string(l->GetPort()) + ":" + std::to_string(l->GetTyp()) : "-";
        }
        return text;
    }
    // The light points (not the extra outputs of effects) in the two shift-bus lists.
    static std::size_t ShiftBusPoints()
    {
        std::size_t n = 0;
        for (RunList* list : {&RunListeHigh, &RunListeLow})
            list->ForEach([&](TLicht& l) { n += l.Owner == &l ? 1 : 0; });
        return n;
    }

    bool hold = false;
    std::function<void()> pending;
    std::vector<int> waits;
};

TEST_F(DemoLights, EachTypeTakesItsSlotsAndPortsAndReplacesTheOneBefore)
{
    ASSERT_FALSE(control->Running());
    control->SetDemoLicht(0, Demo(0));
    EXPECT_TRUE(control->Running()) << "the run starts";
    EXPECT_TRUE(layout.loads.empty()) << "on the lists as they are";
    EXPECT_EQ(DemoSlots(), "1:0 4:0 - -");
    EXPECT_TRUE(Shows({1, 4})) << "the demonstration lights reach the outputs";

    struct Case {
        int typ;
        const char* expected;
    };
    for (const Case c : {Case{1, "1:1 2:1 3:1 4:1"}, Case{8, "2:8 3:8 - -"}, Case{12, "1:12 6:12 8:12 -"},
                         Case{46, "1:46 - - -"}, Case{38, "6:38 - - -"}, Case{5, "1:5 - - -"}}) {
        SCOPED_TRACE(c.typ);
        control->SetDemoLicht(0, Demo(c.typ));
        EXPECT_EQ(DemoSlots(), c.expected);
        std::size_t shown = 0;
        for (TLicht* l : control->DemoLichter())
            if (l) {
                ++shown;
                EXPECT_EQ(l->GetModul(), 1);
                EXPECT_TRUE(RunListeLow.Contains(l));
            }
        EXPECT_EQ(ShiftBusPoints(), shown) << "the lights before are gone";
    }
    EXPECT_NE(dynamic_cast<TLichtDim*>(control->DemoLichter()[0]), nullptr);
    EXPECT_EQ(waits, std::vector<int>(7, TRunControl::kDemoOffMs));
}

TEST_F(DemoLights, HighWordNotOneOrATypeWithoutDemonstrationOnlyRemoves)
{
    for (quint32 request : {Demo(3, false), Demo(20), Demo(17), Demo(99, false)}) {
        SCOPED_TRACE(request);
        control->SetDemoLicht(0, Demo(3));
        ASSERT_EQ(DemoSlots(), "1:3 2:3 3:3 4:3");
        std::array<TLicht*, TRunControl::kDemoSlots> before = control->DemoLichter();

        hold = true;
        control->SetDemoLicht(0, request);
        if ((request & 0xFFFF) == 99) {
            // Type 99 leaves the demonstration as it is.
            Continue();
            EXPECT_EQ(control->DemoLichter(), before);
            control->SetDemoLicht(0, Demo(3, false));
            Continue();
        } else {
            // Switched off at once, removed when the wait is over.
            for (TLicht* l : before)
                EXPECT_FALSE(l->GetOn());
            EXPECT_EQ(ShiftBusPoints(), 4u);
            Continue();
        }
        hold = false;
        EXPECT_EQ(DemoSlots(), "- - - -");
        EXPECT_EQ(ShiftBusPoints(), 0u);
    }
}

TEST_F(DemoLights, TypeNinetyNineReplacesTheLightOfSlotOne)
{
    control->SetDemoLicht(0, Demo(0));
    ASSERT_EQ(DemoSlots(), "1:0 4:0 - -");
    control->SetDemoLicht(7u << 16, Demo(99));
    EXPECT_EQ(DemoSlots(), "7:99 4:0 - -");
    control->SetDemoLicht(9u << 16, Demo(99));
    EXPECT_EQ(DemoSlots(), "9:99 4:0 - -");
    EXPECT_EQ(ShiftBusPoints(), 2u) << "the lights it replaced left the lists";
    for (TLicht* l : control->DemoLichter()) {
        if (l) {
            EXPECT_TRUE(l->GetOn());
        }
    }
    EXPECT_TRUE(Shows({4})) << "port 9 lies beyond the outputs watched here; 1 and 7 are dark";

    control->SetDemoLicht(41u << 16, Demo(99)); // no such port: nothing changes
    EXPECT_EQ(DemoSlots(), "9:99 4:0 - -");
    control->SetDemoLicht(0, Demo(0, false));
    EXPECT_EQ(DemoSlots(), "- - - -");
    EXPECT_EQ(ShiftBusPoints(), 0u);
}

TEST_F(DemoLights, RequestsArrivingDuringTheWaitTakeTheirTurnAndAStopForgetsTheLights)
{
    hold = true;
    control->SetDemoLicht(0, Demo(2));
    control->SetDemoLicht(0, Demo(9));
    EXPECT_EQ(waits.size(), 1u) << "the second waits for the first";
    Continue();
    EXPECT_EQ(DemoSlots(), "1:2 2:2 3:2 4:2");
    ASSERT_EQ(waits.size(), 2u);
    Continue();
    EXPECT_EQ(DemoSlots(), "1:9 2:9 3:9 4:9");
    EXPECT_EQ(ShiftBusPoints(), 4u);

    // A stop reloads the lists, which destroys the demonstration: it is forgotten, and the next
    // request starts the run again without touching what was destroyed.
    control->Stop();
    EXPECT_EQ(ShiftBusPoints(), 0u);
    EXPECT_EQ(DemoSlots(), "- - - -");
    control->SetDemoLicht(0, Demo(4));
    Continue();
    EXPECT_EQ(DemoSlots(), "1:4 - - -");
    EXPECT_TRUE(control->Running());
}

#include "test_window_messages.moc"
