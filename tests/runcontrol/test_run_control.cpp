// The run-control object driven alone, offscreen: a layout in memory, the real shift-bus output
// thread and the simulated networked controller on loopback.
#include "runcontrol/RunControl.h"

#include "RunControlFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace kv;
using namespace std::chrono_literals;
using test::RunControlTest;

TEST_F(RunControlTest, ALightSwitchedThroughItReachesTheControllerAndStopJoinsEveryThread)
{
    QSignalSpy running(control.get(), &TRunControl::runningChanged);
    QSignalSpy outputs(control.get(), &TRunControl::outputStateChanged);
    QSignalSpy times(control.get(), &TRunControl::timeChanged);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        control->Start(0.5, 0);
        ASSERT_TRUE(control->Running());
        EXPECT_TRUE(shiftBus->Running());
        EXPECT_EQ(control->OutputStates().size(), 1);
        EXPECT_TRUE(control->OutputStates().value(0).Running);
        EXPECT_EQ(layout.loads.back(), true); // only the active lights, for running

        EXPECT_TRUE(control->SwitchLight(lsVIZ, 2, true));
        EXPECT_TRUE(Shows({2}));
        EXPECT_TRUE(control->SwitchLight(lsVIZ, 3, true));
        EXPECT_TRUE(control->SwitchLight(lsVIZ, 2, false));
        EXPECT_TRUE(Shows({3}));
        EXPECT_FALSE(control->SwitchLight(lsVIZ, 9, true)); // no light at that output
        EXPECT_FALSE(control->SwitchLight(lsEasy, 3, true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !times.isEmpty(); }, 5000)); // the clock runs and reports
        EXPECT_GE(control->ModelTime(), 12 * 3'600'000);

        control->Stop();
        EXPECT_FALSE(control->Running());
        EXPECT_FALSE(shiftBus->Running());
        EXPECT_FALSE(control->OutputStates().value(0).Running);
        EXPECT_EQ(control->ModelTime(), -1);   // the clock is gone
        EXPECT_TRUE(Shows({}));                // the end frame: every output off
        EXPECT_EQ(layout.loads.back(), false); // loaded again for editing
        times.clear();
    }
    EXPECT_EQ(running.size(), 4);
    EXPECT_EQ(outputs.size(), 4);
    control->Stop(); // a second stop changes nothing
    EXPECT_EQ(running.size(), 4);
}

TEST_F(RunControlTest, RepaintRequestsOfTheOutputThreadsArriveAsKeysAtMostEveryFrame)
{
    QSignalSpy repaints(control.get(), &TRunControl::lightsToRepaint);
    TLicht* lamp = nullptr;
    layout.LoadLights(false);
    RunListeLow.ForEach([&](TLicht& l) {
        if (!lamp)
            lamp = &l;
    });
    ASSERT_NE(lamp, nullptr);
    // Asked from another thread, as a pass does.
    std::thread pass([lamp] {
        RequestRepaint(lamp);
        RequestRepaint(lamp);
    });
    pass.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repaints.isEmpty(); }, 2000));
    const auto keys = repaints.at(0).at(0).value<QList<TLightKey>>();
    EXPECT_EQ(keys, QList<TLightKey>{KeyOf(*lamp)});
    EXPECT_FALSE(repaints.at(0).at(1).toBool());
    // What was taken is gone: the next signal carries only the next request.
    TLicht* other = nullptr;
    RunListeLow.ForEach([&](TLicht& l) {
        if (&l != lamp && !other)
            other = &l;
    });
    RequestRepaint(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return repaints.size() == 2; }, 2000));
    EXPECT_EQ(repaints.at(1).at(0).value<QList<TLightKey>>(), QList<TLightKey>{KeyOf(*other)});
}

TEST_F(RunControlTest, DestroyedWhileRunningItStopsAndJoinsEverything)
{
    control->Start(0.25, 3);
    EXPECT_TRUE(control->SwitchLight(lsVIZ, 1, true));
    EXPECT_TRUE(Shows({1}));
    control.reset();
    EXPECT_TRUE(Shows({}));
}
