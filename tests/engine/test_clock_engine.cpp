#include "engine/ClockEngine.h"
#include "engine/ShiftComputation.h"
#include "platform/Random.h"

#include "ClockDoubles.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kv;
using namespace kv::test;

namespace {

class Clock : public ::testing::Test {
protected:
    static constexpr Tick kT0 = 50'000'000;

    ClockSettingsGuard guard;
    TestClock tick{kT0};
    RecordingDisplay display;
    RecordingSwitcher switcher;
    RecordingWeather weather;
    RecordingDevo devo;
    RecordingGenerator generator;
    std::unique_ptr<TClockEngine> engine;
    int wakeCalls = 0;

    Clock()
    {
        for (int m = 1; m <= 20; ++m)
            pmModule[static_cast<std::size_t>(m)] = 40;
    }

    void Create(int startTime, int faktor, std::vector<TGroupRow> groups = {}, bool withWeather = false)
    {
        TClockLinks links;
        links.Display = &display;
        links.Switcher = &switcher;
        links.Wetter = withWeather ? &weather : nullptr;
        links.Devo = &devo;
        links.Generator = &generator;
        engine = std::make_unique<TClockEngine>(qbTimeToDateTime(startTime), faktor, groups, links);
        engine->SetWaker([this] { ++wakeCalls; });
    }

    // A step at the current test tick.
    Tick Step()
    {
        devo.Now = tick.Now();
        return engine->Step(tick.Now());
    }
    // Steps at every due tick until `ms` have passed from now.
    void RunFor(Tick ms)
    {
        const Tick end = tick.Now() + ms;
        for (Tick due = engine->NextDue(); due <= end; due = engine->NextDue()) {
            tick.Set(std::max(due, tick.Now()));
            Step();
        }
        tick.Set(end);
    }
};

} // namespace

TEST_F(Clock, EachSpeedAdvancesItsTickWorthPerTick)
{
    struct Case {
        int Faktor;
        int ProTick;   // model ms per tick
        Tick Interval; // real ms between ticks
    };
    const Case cases[] = {{0, 20'000, 20'000}, {1, 18'000, 6'000},  {2, 12'000, 2'000},
                          {3, 20'000, 1'000},  {7, 200'000, 1'000}, {12, 3'600'000, 1'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Faktor);
        AllPhases(c.Faktor);
        tick.Set(kT0);
        display.Times.clear();
        Create(ModelMs(12, 0), c.Faktor);
        engine->Begin(tick.Now());
        EXPECT_EQ(Step(), kT0 + c.Interval);
        EXPECT_EQ(engine->GetNowTime(), ModelMs(12, 0) + c.ProTick);

        tick.Set(kT0 + c.Interval - 1); // not due yet: nothing happens
        Step();
        EXPECT_EQ(engine->GetNowTime(), ModelMs(12, 0) + c.ProTick);

        tick.Set(kT0 + c.Interval);
        Step();
        EXPECT_EQ(engine->GetNowTime(), ModelMs(12, 0) + 2 * c.ProTick);
        EXPECT_EQ(display.Times, (std::vector<int>{ModelMs(12, 0), ModelMs(12, 0) + c.ProTick}));
        EXPECT_EQ(pmFaktor.Load(), c.Faktor);
    }
}

TEST_F(Clock, MidnightIsExactlyZeroAndPlansANewWeatherDay)
{
    AllPhases(3);
    pmRegen = true;
    pmWolkenMin = 1;
    pmWolkenMax = 3;
    ScriptedRandom random{2, 1, 0, 5, 2, 0, 1000};
    Create(ModelMs(23, 59, 50), 3);
    // Past the weather window the first event is planned for now, with nothing left to draw.
    EXPECT_EQ(random.Requests(), (std::vector<int>{4, 4, 1, 0}));
    const auto& plan = engine->WeatherPlan();
    EXPECT_EQ(plan.RegenMax, 3); // min(1 + 2, 3)
    EXPECT_EQ(plan.DoRegen, 1);  // max(1, 1)
    engine->Begin(tick.Now());
    Step();
    EXPECT_EQ(engine->GetNowTime(), 0); // not 00:00:10
    // The new day: fresh limits and plan, from the start of the weather window.
    EXPECT_EQ(random.Requests().size(), 8u);
    EXPECT_EQ(plan.DoneRegen, 0);
    EXPECT_EQ(plan.RegenMax, 2); // min(1 + 5 % 4, 3)
    EXPECT_EQ(plan.DoRegen, 2);  // max(2 % 3, 1)
    EXPECT_EQ(plan.NextRegen, ModelMs(2, 24) + 1000 / 2);
    EXPECT_EQ(engine->SavePhase(), tpNacht);
}

TEST_F(Clock, EnteringAPhaseSetsItsSpeed)
{
    pmNachtDauer = 3;
    pmMorgenDauer = 5;
    pmHardware.KVEasyAktiv = true;
    pmHardware.KVEasyAutark = true;
    Create(ModelMs(5, 59, 40), 3);
    engine->Begin(tick.Now());
    Step(); // night: the speed already matches, the Devo program starts at once
    EXPECT_EQ(display.Messages, (std::vector<std::string>{"12:4", "F:3"}));
    ASSERT_EQ(devo.Log.size(), 1u);
    EXPECT_EQ(devo.Log[0].first, "Start");
    EXPECT_EQ(engine->GetNowTime(), ModelMs(6, 0));

    tick.Advance(1000);
    Step(); // morning: "60x"
    EXPECT_EQ(display.Messages, (std::vector<std::string>{"12:4", "F:3", "12:1", "10:5", "F:5"}));
    EXPECT_EQ(engine->GetFaktor(), 5);
    EXPECT_EQ(pmFaktor.Load(), 5);
    EXPECT_EQ(engine->GetNowTime(), ModelMs(6, 1)); // the new speed applies to this tick already
    EXPECT_EQ(engine->NextStopEasy(), tick.Now() + 40'000);

    RunFor(40'000);
    ASSERT_EQ(devo.Log.size(), 1u);
    RunFor(1'000);
    ASSERT_EQ(devo.Log.size(), 2u);
    EXPECT_EQ(devo.Log[1].first, "Stop");
    EXPECT_GT(devo.Log[1].second, kT0 + 1000 + 40'000);
}

TEST_F(Clock, PhaseStartsTheRoomLightProgramAndGeneratorGetsTheTime)
{
    AllPhases(3);
    pmRaumTyp = 1;
    pmHardware.GenAktiv = true;
    Create(ModelMs(17, 59, 40), 3, {}, true);
    engine->Begin(tick.Now());
    Step();
    tick.Advance(1000);
    Step();
    EXPECT_EQ(weather.Calls, (std::vector<std::string>{"Tag/8", "Abend/8"}));
    EXPECT_EQ(generator.Times, (std::vector<double>{DayFraction(17, 59, 40), DayFraction(18, 0)}));

    pmRaumTyp = 0; // without a room-light interface the weather is not told the phase
    Create(ModelMs(17, 59, 40), 3, {}, true);
    weather.Calls.clear();
    Step();
    EXPECT_TRUE(weather.Calls.empty());
}

TEST_F(Clock, ExternalClockParameters)
{
    AllPhases(3);
    Create(ModelMs(19, 5, 30), 3);
    Step();
    ASSERT_EQ(display.ClockCalls.size(), 1u);
    EXPECT_EQ(display.ClockCalls[0], std::make_pair(19u * 65536 + 5, 65536u + 3));
}

TEST_F(Clock, GroupTwoIsSwitchedOnAtStartInEveryList)
{
    TLicht* a = AddLamp(RunListeLow, 1, 1, kGroupAlways);
    TLicht* b = AddLamp(RunListeDCC, 1, 1, kGroupAlways);
    TLicht* c = AddLamp(RunListeLow, 1, 1, 5);
    Create(ModelMs(12, 0), 3);
    engine->Begin(tick.Now());
    EXPECT_TRUE(a->GetOn());
    EXPECT_TRUE(b->GetOn());
    EXPECT_FALSE(c->GetOn());
}

TEST_F(Clock, IntervalPastMidnightSwitchesOnAndOff)
{
    AllPhases(3);
    TLicht* l = AddLamp(RunListeLow, 1, 1, 7);
    Create(ModelMs(0, 59, 40), 3, {Gruppe(7, {{ModelMs(20, 0), ModelMs(1, 0)}})});
    engine->Begin(tick.Now());
    Step();
    EXPECT_TRUE(l->GetOn());
    tick.Advance(1000);
    Step(); // 01:00:00
    EXPECT_FALSE(l->GetOn());
    ASSERT_EQ(switcher.Log.size(), 2u);
}

TEST_F(Clock, EarlyWakeSwitchesAtOnceAndKeepsTheTimesPace)
{
    AllPhases(12); // "Test": one model hour per tick
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    Create(ModelMs(12, 0), 12, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    Step();
    EXPECT_EQ(engine->GetNowTime(), ModelMs(13, 0));
    const Tick due = engine->NextDue();

    tick.Advance(300);
    engine->SetSchaltgruppeAktiv(4, true);
    EXPECT_EQ(wakeCalls, 1);
    EXPECT_TRUE(engine->CommandWaiting());
    EXPECT_EQ(engine->GetSchaltgruppeAktiv(4).Aktiv, lsEinManuell); // visible before the clock applied it
    EXPECT_EQ(display.Groups, (std::vector<std::pair<std::string, bool>>{{"Gruppe 4", true}}));
    EXPECT_EQ(Step(), due);
    EXPECT_TRUE(l->GetOn());
    EXPECT_EQ(engine->GetNowTime(), ModelMs(13, 0));

    engine->SetSchaltgruppeAktiv(99, true); // no such group: ignored, not reported
    EXPECT_EQ(wakeCalls, 1);

    // A new time is a full tick with that time, at once.
    engine->SetValue(DayFraction(18, 0), 12);
    EXPECT_EQ(wakeCalls, 1); // but it does not wake: it is taken at the next one-second slice
    tick.Advance(100);
    Step();
    EXPECT_EQ(display.Times.back(), ModelMs(18, 0));
    EXPECT_EQ(engine->GetNowTime(), ModelMs(19, 0));
    EXPECT_TRUE(l->GetOn());
}

TEST_F(Clock, CommandAgainstTheNextEdge)
{
    AllPhases(5); // one model minute per tick
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    Create(ModelMs(18, 58), 5, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    Step(); // 18:58
    engine->SetSchaltgruppeAktiv(4, false);
    tick.Advance(10);
    Step();
    EXPECT_FALSE(l->GetOn());
    tick.Set(engine->NextDue());
    Step(); // 18:59
    tick.Set(engine->NextDue());
    Step(); // 19:00: the edge wins over the command
    EXPECT_TRUE(l->GetOn());
    EXPECT_EQ(engine->GetSchaltgruppeAktiv(4).Aktiv, lsEin);
}

TEST_F(Clock, ALightSwitchedOffByHandStaysOff)
{
    AllPhases(5);
    TLicht* l = AddLamp(RunListeLow, 1, 1, 3);
    Create(
        ModelMs(7, 30), 5,
        {Gruppe(3,
                {{ModelMs(0, 1), ModelMs(0, 11)}, {ModelMs(7, 0), ModelMs(8, 45)}, {ModelMs(8, 0), ModelMs(9, 20)}})});
    engine->Begin(tick.Now());
    Step();
    ASSERT_TRUE(l->GetOn());
    l->SetOff(); // by hand
    RunFor(10'000);
    EXPECT_FALSE(l->GetOn());
    EXPECT_EQ(switcher.Log.size(), 1u);
}

TEST_F(Clock, FastListBeforeSlowList)
{
    AllPhases(3);
    TLicht* fast = AddLamp(RunListeHigh, 1, 1, 4);
    TLicht* slow = AddLamp(RunListeLow, 1, 2, 4);
    Create(ModelMs(18, 59, 50), 3, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    Step();
    tick.Advance(1000);
    Step(); // 19:00:10: the fast list switches; the slow list and the change flag wait
    EXPECT_TRUE(fast->GetOn());
    EXPECT_FALSE(slow->GetOn());
    EXPECT_TRUE(engine->GetSchaltgruppeAktiv(4).Changed);
    tick.Advance(1000);
    Step();
    EXPECT_TRUE(slow->GetOn());
    EXPECT_FALSE(engine->GetSchaltgruppeAktiv(4).Changed);
}

TEST_F(Clock, GasLampHoldsTheNextTick)
{
    AllPhases(3);
    pmGasGlimm = 8000;
    TLicht* gas = AddLamp(RunListeLow, 1, 1, 4, kGasLampType);
    Create(ModelMs(18, 59, 50), 3, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    EXPECT_EQ(Step(), kT0 + 1000);
    tick.Advance(1000);
    EXPECT_EQ(Step(), kT0 + 1000 + 8000); // 8 s instead of 1 s
    EXPECT_TRUE(gas->GetOn());
    EXPECT_EQ(engine->GetNowTime(), ModelMs(19, 0, 30)); // but only one tick's worth of model time

    pmGasGlimm = 400; // below a second: the clock still waits one slice
    gas->SetOff();
    engine->SetSchaltgruppeAktiv(4, true);
    tick.Advance(8000);
    EXPECT_EQ(Step(), tick.Now() + 1000);
}

TEST_F(Clock, PushButtonCycleWithIndicators)
{
    AllPhases(3);
    TGroupRow button = Gruppe(9, {});
    button.InModul = 1;
    button.InPort = 1;
    button.LedModul = 2;
    button.LedRot = 1;   // position 41
    button.LedGruen = 2; // position 42
    button.Laufzeit = 30;
    button.Pause = 60;
    TLicht* l = AddLamp(RunListeLow, 1, 5, 9);
    Create(ModelMs(12, 0), 3, {button});
    engine->Begin(tick.Now());
    Step();

    // Ready: green. The change goes out although no light changed.
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(ShiftEnabled);
    EXPECT_FALSE(RunBuffer[41]);
    EXPECT_TRUE(RunBuffer[42]);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_FALSE(ShiftEnabled);

    tick.Advance(500);
    const Tick pressedAt = tick.Now();
    engine->SetSchaltgruppeAktiv(9, true);
    Step();
    EXPECT_TRUE(l->GetOn());
    EXPECT_TRUE(l->stDruckknopf);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(ShiftEnabled);
    EXPECT_TRUE(RunBuffer[41]);
    EXPECT_FALSE(RunBuffer[42]);
    EXPECT_TRUE(RunBuffer[5]);

    // The run ends 30 s later to the millisecond (a deadline step, not the next tick).
    RunFor(30'000);
    EXPECT_TRUE(l->GetOn());
    RunFor(1);
    EXPECT_FALSE(l->GetOn());
    EXPECT_EQ(tick.Now() - pressedAt, 30'001u);

    engine->SetSchaltgruppeAktiv(9, true); // ignored during the pause
    tick.Advance(1);
    Step();
    EXPECT_FALSE(l->GetOn());
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_TRUE(RunBuffer[41]); // red through the pause

    RunFor(60'000);
    EXPECT_EQ(engine->GetSchaltgruppeAktiv(9).Aktiv, lsAusManuell);
    ZeitgeberCalculateShiftBuffer(lsVIZ);
    EXPECT_FALSE(RunBuffer[41]);
    EXPECT_TRUE(RunBuffer[42]);
    EXPECT_FALSE(l->GetOn());
    EXPECT_GT(engine->GetNowTime(), ModelMs(12, 30)); // the model time kept running at 20x throughout
}

TEST(ClockWeather, NextEventIsNeverBeforeNow)
{
    struct Case {
        int Jetzt, Uebrig, Dauer, Draw, Expected;
    };
    const int start = ModelMs(2, 24), stop = ModelMs(23, 31, 12);
    const Case cases[] = {
        {0, 2, 0, 1000, start + 500},                        // midnight: from the window's start
        {ModelMs(12, 0), 2, 0, 1000, ModelMs(12, 0) + 500},  // later: from now, not from 02:24
        {ModelMs(12, 0), 0, 0, 1000, ModelMs(12, 0) + 1000}, // at least one event counts
        {ModelMs(12, 0), 2, 1, 1000, ModelMs(13, 0) + 1000}, // after an event: an hour later at least
        {ModelMs(23, 40), 1, 0, 1000, ModelMs(23, 40)},      // past the window: now, and no draw range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.Jetzt << ", " << c.Uebrig << " left, last lasted " << c.Dauer);
        ScriptedRandom random{c.Draw};
        EXPECT_EQ(CalculateNextWetter(c.Jetzt, c.Uebrig, stop, start, static_cast<Tick>(c.Dauer)), c.Expected);
    }
}

TEST_F(Clock, CloudsAreNotStartedOnConsecutiveTicks)
{
    AllPhases(3);
    pmWolken = true;
    pmWolkenMin = 3;
    pmWolkenMax = 3;
    // Limits: min(3 + 0, 3) = 3; DoRegen = max(0, 3) = 3; the first event 3000 / 3 ms after
    // the start; the next draw 600000.
    ScriptedRandom random{0, 0, 0, 3000, 600'000};
    Create(ModelMs(12, 0), 3, {}, true);
    EXPECT_EQ(engine->WeatherPlan().NextRegen, ModelMs(12, 0, 1));
    engine->Begin(tick.Now());
    Step(); // 12:00:00 is not past 12:00:01
    EXPECT_TRUE(weather.Calls.empty());
    tick.Advance(1000);
    Step(); // 12:00:20: the first cloud event
    EXPECT_EQ(weather.Calls, (std::vector<std::string>{"Wolken"}));
    // A cloud event leaves no rain duration, so the next event is planned as from a zero
    // duration: from now (not from 02:24, which would make it due at the very next tick).
    EXPECT_EQ(engine->WeatherPlan().NextRegen, ModelMs(12, 0, 20) + 600'000 / 3);
    RunFor(3000);
    EXPECT_EQ(weather.Calls.size(), 1u);
    EXPECT_EQ(engine->WeatherPlan().DoneRegen, 1);
}

TEST_F(Clock, SecondStormAnHourAfterTheFirstWhenRainHasRun)
{
    AllPhases(5);
    pmRegen = true;
    pmUnwetter = true;
    pmWolkenMin = 2;
    pmWolkenMax = 2;
    pmUnwetterMin = 2;
    pmUnwetterMax = 2;
    ScriptedRandom random{0, 0, 0, 0, 0, 0};
    Create(ModelMs(12, 0), 5, {}, true);
    weather.EndTick = kT0 + 30'000;
    EXPECT_EQ(engine->WeatherPlan().DoUnwetter, 2);
    engine->Begin(tick.Now());
    Step();
    tick.Advance(1000);
    Step(); // 12:01: rain and the first storm
    EXPECT_EQ(weather.Calls, (std::vector<std::string>{"Regen", "Unwetter"}));
    EXPECT_GE(engine->WeatherPlan().NextUnwetter, ModelMs(13, 1));
    RunFor(60'000); // up to 13:01: nothing
    EXPECT_EQ(weather.Calls.size(), 2u);
    RunFor(1'000); // 13:02
    EXPECT_EQ(weather.Calls, (std::vector<std::string>{"Regen", "Unwetter", "Regen", "Unwetter"}));
}

TEST_F(Clock, StaleBatchIsDropped)
{
    AllPhases(3);
    AddLamp(RunListeLow, 1, 1, 4);
    switcher.HoldBack = true;
    Create(ModelMs(19, 0), 3, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    Step();
    ASSERT_EQ(switcher.HeldBack.size(), 1u);
    ClearRunLists(); // a reload destroys the light before the main thread gets to the batch
    EXPECT_FALSE(SyncLichtOnOffListe(switcher.HeldBack[0]));

    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    switcher.HeldBack.clear();
    engine->SetSchaltgruppeAktiv(4, true);
    tick.Advance(1);
    Step();
    ASSERT_EQ(switcher.HeldBack.size(), 1u);
    EXPECT_TRUE(SyncLichtOnOffListe(switcher.HeldBack[0]));
    EXPECT_TRUE(l->GetOn());
}

TEST_F(Clock, ExceptionOfOneLightDoesNotStopTheBatch)
{
    struct Faulty : TLicht {
        void SetOn() override { throw std::runtime_error("defekt"); }
    };
    auto f = std::make_unique<Faulty>();
    f->Gruppe = 4;
    RunListeLow.Add(std::move(f));
    TLicht* l = AddLamp(RunListeLow, 1, 1, 4);
    AllPhases(3);
    Create(ModelMs(19, 0), 3, {Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    engine->Begin(tick.Now());
    Step();
    EXPECT_TRUE(l->GetOn());
}
