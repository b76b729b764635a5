// The clock thread with the real tick and a real Qt event loop: start, early wake, stop and join,
// the main-thread calls and the signal to external clocks on the session bus. Nothing here
// sleeps to make time pass; the tests wait (with a time-out) for what the clock does.

#include "engine/ClockBusSignal.h"
#include "engine/ClockThread.h"
#include "engine/SessionBusNames.h"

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
struct MainThreadWetter : RecordingWetter {
    std::atomic<bool> AufHauptthread{true};
    bool GetWetterAktiv() override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            AufHauptthread = false;
        return RecordingWetter::GetWetterAktiv();
    }
    void StopSounds() override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            AufHauptthread = false;
        RecordingWetter::StopSounds();
    }
};

} // namespace

TEST_F(ClockThread, StartEarlyWakeStopJoin)
{
    AllePhasen(0); // "1x": the next regular tick is 20 s away
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    TLicht* immer = AddLamp(RunListeLow, 1, 2, kGruppeImmer);
    TZeitgeber z(Tag(12, 0), 0, {Gruppe(4, {{Uhr(19, 0), Uhr(22, 0)}})}, {});
    std::vector<int> zeiten;
    std::vector<std::pair<QString, bool>> gruppen;
    // Received on this (the main) thread, as the main window receives them.
    QObject::connect(&z, &TZeitgeber::timeChanged, &z, [&](int t) { zeiten.push_back(t); });
    QObject::connect(&z, &TZeitgeber::groupSwitched, &z, [&](const QString& n, bool a) { gruppen.emplace_back(n, a); });

    z.Start();
    EXPECT_TRUE(z.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !zeiten.empty() && immer->GetOn(); }, 5000));
    EXPECT_EQ(zeiten.front(), Uhr(12, 0));
    EXPECT_EQ(z.Kern().GetNowTime(), Uhr(12, 0, 20));
    EXPECT_FALSE(l->GetOn());

    z.SetSchaltgruppeAktiv(4, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return l->GetOn(); }, 5000)) << "the command did not wake the clock";
    EXPECT_EQ(z.Kern().GetNowTime(), Uhr(12, 0, 20)); // the wake did not advance the model time
    EXPECT_EQ(zeiten.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gruppen.empty(); }, 1000));
    ASSERT_EQ(gruppen.size(), 1u);
    EXPECT_EQ(gruppen[0].first, QString("Gruppe 4"));

    QElapsedTimer timer;
    timer.start();
    z.Stop();
    EXPECT_FALSE(z.Running());
    EXPECT_LT(timer.elapsed(), 5000); // woken, not left to finish its 20 s wait
    z.Stop();                         // harmless twice
}

TEST_F(ClockThread, StopWhileTheClockWaitsForTheMainThreadDropsTheBatch)
{
    AllePhasen(0);
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    TZeitgeber z(Tag(20, 0), 0, {Gruppe(4, {{Uhr(19, 0), Uhr(22, 0)}})}, {});
    std::atomic<bool> tick{false};
    QObject::connect(
        &z, &TZeitgeber::timeChanged, &z, [&](int) { tick = true; }, Qt::DirectConnection);
    z.Start();
    // The first tick shows the time, then hands the main thread a batch and waits for it; this
    // thread does not run its event loop, so the batch stays queued.
    QElapsedTimer warten;
    warten.start();
    while (!tick.load() && warten.elapsed() < 5000)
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
    AllePhasen(0);
    pmMorgen = 6.0 / 24;
    pmNacht = 20.0 / 24;
    MainThreadWetter wetter;
    wetter.Aktiv = true;
    TLicht* l = AddLamp(RunListeLow, 1, 1, 7);
    TZeitgeberUmgebung umgebung;
    umgebung.Wetter = [&wetter]() -> IWetterSteuerung* { return &wetter; };
    {
        TZeitgeber z(Tag(12, 0), 0, {Gruppe(7, {{Uhr(20, 0), Uhr(1, 0)}}, 2)}, umgebung);
        z.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return l->GetOn(); }, 5000));
        z.Stop();
    }
    EXPECT_GE(wetter.AktivFragen, 1);
    EXPECT_EQ(wetter.Aufrufe.back(), "Stop"); // the clock's weather sounds end with it
    EXPECT_TRUE(wetter.AufHauptthread);
}

TEST_F(ClockThread, OneRunningClock)
{
    AllePhasen(0);
    int verbunden = 0;
    TZeitgeber* a = ZeitgeberStart(Tag(8, 0), 0, {}, {}, [&](TZeitgeber&) { ++verbunden; });
    ASSERT_EQ(Zeitgeber(), a);
    EXPECT_TRUE(a->Running());
    TZeitgeber* b = ZeitgeberStart(Tag(9, 0), 0, {}, {}, [&](TZeitgeber&) { ++verbunden; });
    EXPECT_EQ(Zeitgeber(), b);
    EXPECT_EQ(verbunden, 2);
    ZeitgeberStop();
    EXPECT_EQ(Zeitgeber(), nullptr);
}

namespace {

class UhrEmpfaenger : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<quint32, quint32>> Empfangen;
public slots:
    void SetTime(uint a, uint b) { Empfangen.emplace_back(a, b); }
};

} // namespace

TEST_F(ClockThread, ExternalClockGetsTheTimeOnTheSessionBus)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP()
            << "No D-Bus session bus: run the tests under dbus-run-session to check the external-clock signal.";

    UhrEmpfaenger empfaenger;
    ASSERT_TRUE(
        bus.connect(QString(), kBusPfad, kBusInterface, kBusUhrSetTime, &empfaenger, SLOT(SetTime(uint, uint))));
    TUhrSignal signal;
    EXPECT_TRUE(signal.BusVorhanden());

    AllePhasen(3);
    TZeitgeber z(Tag(19, 5, 30), 3, {}, {});
    QObject::connect(&z, &TZeitgeber::uhrSetTime, &signal, &TUhrSignal::Senden);
    z.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !empfaenger.Empfangen.empty(); }, 5000));
    z.Stop();
    EXPECT_EQ(empfaenger.Empfangen[0], std::make_pair(quint32{19 * 65536 + 5}, quint32{65536 + 3}));
    bus.disconnect(QString(), kBusPfad, kBusInterface, kBusUhrSetTime, &empfaenger, SLOT(SetTime(uint, uint)));
}

#include "test_clock_thread.moc"
