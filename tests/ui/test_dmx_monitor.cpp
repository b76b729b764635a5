/*
 * Tests the room-light monitor window. The first test sends channel writes from a second thread
 * into a room light owned by the run control; that light's own thread reports the channels through
 * the run control's roomLightChannels signal to the window. The second test checks that the button
 * and the Escape, Return and Enter keys close the window as the user's choice. App makes one
 * widgets application for the whole process.
 */
#include "roomlight/RaumOut.h"
#include "runcontrol/RunControl.h"
#include "ui/roomlight/DMXMonitorForm.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace kv;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "korvell-test";
    static char* argv[] = {name, nullptr};
    // Made on the first call and never deleted, so it lives until the test program ends.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class NoLayout : public ILayoutSource {
public:
    void LoadLights(bool) override {}
    std::vector<TGroupRow> SwitchingGroups() override { return {}; }
};

// A room light whose driver reports to the monitor after every wake-up, as the real ones do
// after every transmission.
class ReportingRoomLight : public TRaumOut {
public:
    // Stopping in the derived destructor ends Execute before this object is torn down beneath the
    // running thread.
    ~ReportingRoomLight() override { Stop(); }

protected:
    void Execute(OwnedThread& aThread) override
    {
        // Reports after each wake-up until the thread is stopped; writes that come in a burst
        // cause fewer wake-ups, and so fewer reports, than there were writes.
        while (aThread.SleepUntilWoken() != Sleeper::Result::Stopped)
            SyncMonitor();
    }
};

} // namespace

TEST(DmxMonitor, ShowsTheFirstTwelveChannelsAsTheyArriveQueuedFromTheRunControl)
{
    App();
    NoLayout layout;
    TRunControl control(layout);
    TDMXMonitorForm monitor;
    // qWaitFor below runs the event loop, which is what delivers the reports to the window.
    QObject::connect(&control, &TRunControl::roomLightChannels, &monitor, &TDMXMonitorForm::SetData);
    QSignalSpy reports(&control, &TRunControl::roomLightChannels);
    monitor.show();

    auto dmx = std::make_unique<ReportingRoomLight>();
    dmx->Start();
    TRaumOut* out = dmx.get();
    control.SetRoomLight(std::move(dmx));

    // A colour thread's burst of writes: the window gets the latest values, not one report each.
    std::thread writer([out] {
        for (int v = 0; v <= 200; ++v)
            out->SetKanal(1, v);
        out->SetKanal(12, 300);
        out->SetKanal(13, 99); // beyond the monitor
    });
    writer.join();
    // A written 300 shows as 44 on channel 12 because 300 − 256 = 44, the value that fits in one
    // byte; channel 13 never reaches the twelve-channel window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.Shown(1) == 200 && monitor.Shown(12) == 44; }, 5000));
    // 201 writes to channel 1 must give fewer than 200 reports, so writes that come close together
    // are merged.
    EXPECT_LT(reports.count(), 200);
    // Each report carries all 512 channels, even though the window shows only twelve of them.
    EXPECT_EQ(reports.constLast().at(0).toByteArray().size(), 512);

    // Stopping the room light stops its reports; later writes go nowhere.
    control.StopRoomLight();
    EXPECT_EQ(control.RoomLight(), nullptr);
    // With the room light gone, this write has no effect, so the window still shows 200.
    control.SetRoomLightChannel(1, 5);
    QTest::qWait(1);
    EXPECT_EQ(monitor.Shown(1), 200);
}

TEST(DmxMonitor, ItsButtonEscapeAndEnterCloseItAsTheUsersChoice)
{
    App();
    // Key 0 stands for clicking the window's button instead of pressing a key.
    for (const int key : {0, int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        TDMXMonitorForm monitor;
        monitor.show();
        EXPECT_FALSE(monitor.ClosedByUser());
        if (key == 0) {
            auto* button = monitor.findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), "Schliessen");
            button->click();
        } else {
            QTest::keyClick(&monitor, static_cast<Qt::Key>(key));
        }
        EXPECT_TRUE(monitor.ClosedByUser());
        EXPECT_FALSE(monitor.isVisible());
        // Showing the window again resets ClosedByUser, so each pass starts from false.
        monitor.show();
        EXPECT_FALSE(monitor.ClosedByUser());
    }
}
