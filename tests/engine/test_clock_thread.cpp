// The clock thread with the real tick and a real Qt event loop: start, early wake, stop and join,
// the main-thread calls and the signal to external clocks on the session bus. Nothing here
// sleeps to make time pass; the tests wait (with a time-out) for what the clock does.

#include "engine/ClockBusSignal.h"
#include "engine/SessionBusNames.h"
#include "engine/Zeitgeber.h"

#include "ClockDoubles.h"
#include "support/QtApp.h"
#include "support/TestLights.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kv;
using namespace kv::test;

namespace {

class ClockThread : public ::testing::Test {
protected:
    ClockSettingsGuard guard;
    ClockThread() { QtApp(); }
};

// A weather stand-in that notes on which thread it was asked.
struct MainThreadWeather : RecordingWeather {
    std::atomic<bool> OnMainThread{true};
    bool GetWetterAktiv() override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            OnMainThread = false;
        return RecordingWeather::GetWetterAktiv();
    }
    void StopSounds() override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            OnMainThread = false;
        RecordingWeather::StopSounds();
    }
};

} // namespace

TEST_F(ClockThread, StartEarlyWakeStopJoin)
{
    AllPhases(0); // "1x": the next regular tick is 20 s away
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    TLicht* always = AddLamp(RunListeLow, 1, 2, kGroupAlways);
    TZeitgeber z(DayFraction(12, 0), 0, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})}, {});
    std::vector<int> zeiten;
    std::vector<std::pair<QString, bool>> groups;
    // Received on this (the main) thread, as the main window receives them.
    QObject::connect(&z, &TZeitgeber::timeChanged, &z, [&](int t) { zeiten.push_back(t); });
    QObject::connect(&z, &TZeitgeber::groupSwitched, &z, [&](const QString& n, bool a) { groups.emplace_back(n, a); });

    z.Start();
    EXPECT_TRUE(z.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !zeiten.empty() && always->GetOn(); }, 5000));
    EXPECT_EQ(zeiten.front(), ModelMs(12, 0));
    EXPECT_EQ(z.Engine().GetNowTime(), ModelMs(12, 0, 20));
    EXPECT_FALSE(l->GetOn());

    z.SetSchaltgruppeAktiv(4, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return l->GetOn(); }, 5000)) << "the command did not wake the clock";
    EXPECT_EQ(z.Engine().GetNowTime(), ModelMs(12, 0, 20)); // the wake did not advance the model time
    EXPECT_EQ(zeiten.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !groups.empty(); }, 1000));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, QString("Gruppe 4"));

    QElapsedTimer timer;
    timer.start();
    z.Stop();
    EXPECT_FALSE(z.Running());
    EXPECT_LT(timer.elapsed(), 5000); // woken, not left to finish its 20 s wait
    z.Stop();                         // harmless twice
}

TEST_F(ClockThread, StopWhileTheClockWaitsForTheMainThreadDropsTheBatch)
{
    AllPhases(0);
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    TZeitgeber z(DayFraction(20, 0), 0, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})}, {});
    std::atomic<bool> tick{false};
    QObject::connect(
        &z, &TZeitgeber::timeChanged, &z, [&](int) { tick = true; }, Qt::DirectConnection);
    z.Start();
    // The first tick shows the time, then hands the main thread a batch and waits for it; this
    // thread does not run its event loop, so the batch stays queued.
    QElapsedTimer waited;
    waited.start();
    while (!tick.load() && waited.elapsed() < 5000)
        QThread::yieldCurrentThread();
    ASSERT_TRUE(tick.load());
    z.Stop();
    EXPECT_FALSE(z.Running());
    QCoreApplication::processEvents(); // the queued batch now runs, and is dropped
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(l->GetOn());
}

TEST_F(ClockThread, WeatherIsAskedOnTheMainThread)
{
    AllPhases(0);
    pmMorgen = 6.0 / 24;
    pmNacht = 20.0 / 24;
    MainThreadWeather weather;
    weather.Active = true;
    TLicht* l = AddLamp(RunListeLow, 1, 1, 7);
    TClockEnvironment environment;
    environment.Wetter = [&weather]() -> IWeatherControl* { return &weather; };
    {
        TZeitgeber z(DayFraction(12, 0), 0, {Gruppe(7, {{ModelMs(20, 0), ModelMs(1, 0)}}, 2)}, environment);
        z.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return l->GetOn(); }, 5000));
        z.Stop();
    }
    EXPECT_GE(weather.ActiveQueries, 1);
    EXPECT_EQ(weather.Calls.back(), "Stop"); // the clock's weather sounds end with it
    EXPECT_TRUE(weather.OnMainThread);
}

TEST_F(ClockThread, OneRunningClock)
{
    AllPhases(0);
    int connected = 0;
    TZeitgeber* a = ZeitgeberStart(DayFraction(8, 0), 0, {}, {}, [&](TZeitgeber&) { ++connected; });
    ASSERT_EQ(Zeitgeber(), a);
    EXPECT_TRUE(a->Running());
    TZeitgeber* b = ZeitgeberStart(DayFraction(9, 0), 0, {}, {}, [&](TZeitgeber&) { ++connected; });
    EXPECT_EQ(Zeitgeber(), b);
    EXPECT_EQ(connected, 2);
    ZeitgeberStop();
    EXPECT_EQ(Zeitgeber(), nullptr);
}

namespace {

class ClockReceiver : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<quint32, quint32>> Received;
public slots:
    void SetTime(uint a, uint b) { Received.emplace_back(a, b); }
};

} // namespace

TEST_F(ClockThread, ExternalClockGetsTheTimeOnTheSessionBus)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP()
            << "No D-Bus session bus: run the tests under dbus-run-session to check the external-clock signal.";

    ClockReceiver receiver;
    ASSERT_TRUE(bus.connect(QString(), kBusPath, kBusInterface, kBusUhrSetTime, &receiver, SLOT(SetTime(uint, uint))));
    TClockBusSignal signal;
    EXPECT_TRUE(signal.BusAvailable());

    AllPhases(3);
    TZeitgeber z(DayFraction(19, 5, 30), 3, {}, {});
    QObject::connect(&z, &TZeitgeber::uhrSetTime, &signal, &TClockBusSignal::Send);
    z.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver.Received.empty(); }, 5000));
    z.Stop();
    EXPECT_EQ(receiver.Received[0], std::make_pair(quint32{19 * 65536 + 5}, quint32{65536 + 3}));
    bus.disconnect(QString(), kBusPath, kBusInterface, kBusUhrSetTime, &receiver, SLOT(SetTime(uint, uint)));
}

#include "test_clock_thread.moc"
