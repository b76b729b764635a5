/*
 * Checks TSwitchingGroups. LoadZeiten turns group rows into groups with their switching intervals,
 * checking each value and registering push-button inputs and indicator LEDs. CalculateZeiten
 * computes each group's state for a model time, asking a callback for the weather. Switch gives
 * manual commands that last until the schedule's next edge. DoDruckknopf advances push-button
 * cycles whose LED state lives in the shared PushButtonIndicators table. Tests read the state and
 * its Changed flag through GetSchaltgruppeAktiv and reset the flags with ClearChangedFlags between
 * steps.
 */
#include "engine/PushButtonIndicators.h"
#include "engine/SwitchingGroups.h"

#include "ClockDoubles.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// A push-button group: input 1 on module 1, red LED 10 and green LED 11 on module 1, and the given
// running time and pause.
TGroupRow PushButtonRow(int nummer, int runTime, int pause)
{
    TGroupRow z = Gruppe(nummer, {});
    z.InModul = 1;
    z.InPort = 1;
    z.LedModul = 1;
    z.LedRot = 10;
    z.LedGruen = 11;
    z.Laufzeit = runTime;
    z.Pause = pause;
    return z;
}

class Groups : public ::testing::Test {
protected:
    ClockSettingsGuard guard;
    TSwitchingGroups groups;

    void Load(std::vector<TGroupRow> rows, IPushButtonMap* pushButtons = nullptr)
    {
        groups.LoadZeiten(rows, pushButtons);
    }
    void At(int zeit, bool weather = false)
    {
        // The weather callback always gives the same answer for this computation.
        groups.CalculateZeiten(zeit, [weather] { return weather; });
    }
    TLichtStatus State(int n) const { return groups.GetSchaltgruppeAktiv(n).Aktiv; }
    bool Changed(int n) const { return groups.GetSchaltgruppeAktiv(n).Changed; }
};

} // namespace

TEST_F(Groups, IntervalsIncludingPastMidnight)
{
    struct Case {
        int Ein, Aus, Zeit;
        bool On;
    };
    // Intervals include their start and exclude their end. An end before the start wraps past
    // midnight, and an equal start and end means all day.
    const Case cases[] = {
        {ModelMs(20, 0), ModelMs(1, 0), ModelMs(23, 59, 59, 500), true},
        {ModelMs(20, 0), ModelMs(1, 0), ModelMs(0, 30), true},
        {ModelMs(20, 0), ModelMs(1, 0), ModelMs(1, 0), false},
        {ModelMs(20, 0), ModelMs(1, 0), ModelMs(19, 59, 59, 999), false},
        {ModelMs(19, 0), ModelMs(22, 0), ModelMs(19, 0), true},
        {ModelMs(19, 0), ModelMs(22, 0), ModelMs(22, 0), false},
        {ModelMs(10, 0), ModelMs(10, 0), ModelMs(3, 0), true}, // Ein equal to Aus: all day
        {ModelMs(10, 0), ModelMs(10, 0), ModelMs(10, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ein << "-" << c.Aus << " at " << c.Zeit);
        EXPECT_EQ((TSchaltzeit{c.Ein, c.Aus}.ActiveAt(c.Zeit)), c.On);
        TSwitchingGroups g;
        g.LoadZeiten({Gruppe(7, {{c.Ein, c.Aus}})}, nullptr);
        g.CalculateZeiten(c.Zeit, {});
        EXPECT_EQ(g.GetSchaltgruppeAktiv(7).Aktiv, c.On ? lsEin : lsAus);
        EXPECT_EQ(g.GetSchaltgruppeAktiv(7).Changed, c.On); // the first computation switches on, never off
    }
}

TEST_F(Groups, CommandLastsUntilTheNextEdge)
{
    Load({Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    At(ModelMs(12, 0));
    EXPECT_EQ(State(4), lsAus);

    // Switch returns true for a known group, and the manual state is reported as changed at once.
    ASSERT_TRUE(groups.Switch(4, true));
    EXPECT_EQ(groups.GetSchaltgruppeAktiv(4), (TAktivAntwort{lsEinManuell, true, true}));
    groups.ClearChangedFlags();
    At(ModelMs(13, 0));
    At(ModelMs(18, 59, 59));
    EXPECT_EQ(State(4), lsEinManuell);
    EXPECT_FALSE(Changed(4));

    // The interval's start is the next edge: the schedule takes over from the command and reports
    // a change.
    At(ModelMs(19, 0));
    EXPECT_EQ(State(4), lsEin);
    EXPECT_TRUE(Changed(4));
    groups.ClearChangedFlags();

    At(ModelMs(20, 0));
    // A manual off inside the interval holds until the interval ends at 22:00.
    ASSERT_TRUE(groups.Switch(4, false));
    groups.ClearChangedFlags();
    At(ModelMs(21, 0));
    EXPECT_EQ(State(4), lsAusManuell);
    At(ModelMs(22, 0));
    EXPECT_EQ(State(4), lsAus);
    EXPECT_TRUE(Changed(4));

    // An unknown group refuses the command and answers with a default-constructed TAktivAntwort.
    EXPECT_FALSE(groups.Switch(99, true)); // no such group
    EXPECT_EQ(groups.GetSchaltgruppeAktiv(99), TAktivAntwort{});
}

TEST_F(Groups, CommandGivenBeforeTheFirstComputationStands)
{
    Load({Gruppe(4, {{ModelMs(19, 0), ModelMs(22, 0)}})});
    groups.Switch(4, true);
    // The first computation keeps the command instead of replacing it with the schedule.
    At(ModelMs(12, 0));
    EXPECT_EQ(State(4), lsEinManuell);
    At(ModelMs(12, 1));
    EXPECT_EQ(State(4), lsEinManuell);
}

TEST_F(Groups, SeveralTimesAreOneOnStateNotAnEdgeEveryTick)
{
    // The default group "Morgens": while one interval is on, the others are off.
    Load({Gruppe(3, {{ModelMs(0, 1), ModelMs(0, 11)},
                     {ModelMs(7, 0), ModelMs(8, 45)},
                     {ModelMs(8, 0), ModelMs(9, 20)},
                     {ModelMs(11, 0), ModelMs(12, 0)},
                     {ModelMs(13, 0), ModelMs(13, 30)},
                     {ModelMs(17, 0), ModelMs(18, 0)}})});
    At(ModelMs(7, 30));
    EXPECT_EQ(State(3), lsEin);
    EXPECT_TRUE(Changed(3));
    groups.ClearChangedFlags();

    At(ModelMs(7, 31));
    // The intervals 07:00–08:45 and 08:00–09:20 overlap into one on-state, so neither 08:00 nor
    // 08:45 is an edge.
    At(ModelMs(8, 30)); // two intervals overlap
    EXPECT_FALSE(Changed(3));

    groups.Switch(3, false);
    groups.ClearChangedFlags();
    // The end of 07:00–08:45 is no edge while 08:00–09:20 is still on, so the manual off holds.
    At(ModelMs(8, 50));
    At(ModelMs(9, 0));
    EXPECT_EQ(State(3), lsAusManuell);

    At(ModelMs(9, 20)); // the last overlapping interval ends
    EXPECT_EQ(State(3), lsAus);
    EXPECT_TRUE(Changed(3));
    groups.ClearChangedFlags();
    // The start of the next interval is the next edge after 09:20.
    At(ModelMs(11, 0));
    EXPECT_EQ(State(3), lsEin);
}

TEST_F(Groups, WeatherSwitchesDuringTheDayOnly)
{
    pmMorgen = 6.0 / 24;
    pmNacht = 20.0 / 24;
    // The same schedule twice, with the third argument 2 for group 7 and 0 for group 8; only group
    // 7 reacts to the weather.
    Load({Gruppe(7, {{ModelMs(20, 0), ModelMs(1, 0)}}, 2), Gruppe(8, {{ModelMs(20, 0), ModelMs(1, 0)}}, 0)});
    int queries = 0;
    auto at = [&](int zeit, bool weather) {
        groups.CalculateZeiten(zeit, [&] {
            ++queries;
            return weather;
        });
    };
    // At noon, within day time from 06:00 to 20:00, good weather turns group 7 on although its
    // schedule is off.
    at(ModelMs(12, 0), true);
    EXPECT_EQ(State(7), lsEin);
    EXPECT_EQ(State(8), lsAus);
    EXPECT_EQ(queries, 1); // asked once per computation, for the one weather group
    at(ModelMs(13, 0), false);
    EXPECT_EQ(State(7), lsAus);
    at(ModelMs(3, 0), true); // at night the weather does not matter
    EXPECT_EQ(State(7), lsAus);
    // The callback is not asked at 03:00, outside day time.
    EXPECT_EQ(queries, 2);
}

TEST_F(Groups, PushButtonCycle)
{
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    Load({PushButtonRow(9, 30, 60), Gruppe(10, {})});
    const TSchaltzeiten* g = groups.GetSchaltgruppe(9);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->LedRot, 10u);
    EXPECT_EQ(g->LedGruen, 11u);
    // Only group 9 has LEDs, so it alone takes an indicator slot.
    EXPECT_EQ(PushButtonIndicators.Count(), 1u);

    const Tick t0 = 5'000'000;
    groups.Switch(9, true);
    EXPECT_EQ(State(9), lsDruckknopf);
    EXPECT_TRUE(groups.GetSchaltgruppeAktiv(9).An);
    groups.DoDruckknopf(t0);
    EXPECT_EQ(g->LedState, kLedRunning);
    EXPECT_EQ(PushButtonIndicators.GetLedState(g->LedSlot), kLedRunning);
    // A running time of 30 becomes 30,000 ms, and the cycle ends only once more than that has
    // passed, hence +30,001.
    EXPECT_EQ(groups.NextPushButtonDeadline(), t0 + 30'001);

    groups.Switch(9, false); // a running cycle cannot be switched off
    EXPECT_EQ(State(9), lsDruckknopf);

    // At exactly 30,000 ms the running time has not yet passed.
    groups.DoDruckknopf(t0 + 30'000);
    EXPECT_FALSE(g->IstInPause);
    groups.DoDruckknopf(t0 + 30'001);
    EXPECT_TRUE(g->IstInPause);
    EXPECT_EQ(g->LedState, kLedRunning); // red stays on through the pause

    groups.Switch(9, true); // a press during the pause changes nothing but Changed
    groups.DoDruckknopf(t0 + 60'000);
    EXPECT_TRUE(g->IstInPause);

    // The pause of 60,000 ms ends just as strictly: 30,001 + 60,001 = 90,002. The group then goes
    // off manually, the LED shows ready, and no deadline remains.
    groups.DoDruckknopf(t0 + 90'002);
    EXPECT_EQ(State(9), lsAusManuell);
    EXPECT_EQ(g->LedState, kLedReady);
    EXPECT_EQ(g->Laufzeit, 0u);
    EXPECT_EQ(groups.NextPushButtonDeadline(), 0u);

    // Group 10 has no indicator, so Switch treats the press as a plain manual command.
    groups.Switch(10, true); // no indicators: an ordinary command
    EXPECT_EQ(State(10), lsEinManuell);
}

TEST_F(Groups, LoadingChecksEveryValue)
{
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    pmHardwareTyp = 2;
    PushButtonMapDouble pushButtons;
    // The input on module 2, port 5 is marked as used by a light.
    pushButtons.Taken[{2, 5}] = true;

    std::vector<TGroupRow> rows;
    rows.push_back(Gruppe(1, {{ModelMs(1, 0), ModelMs(2, 0)}})); // "<Manuell>": not a switching group
    rows.push_back(Gruppe(2, {}));                               // "<Immer>"
    TGroupRow app = Gruppe(3, {{ModelMs(1, 0), ModelMs(2, 0)}}); // steered from outside
    app.Manuell = true;
    rows.push_back(app);
    TGroupRow a = Gruppe(4, {{-1, ModelMs(2, 0)}, {ModelMs(1, 0), 86'400'000}, {ModelMs(5, 0), ModelMs(6, 0)}});
    a.InModul = 0;
    a.InPort = 3; // an input of the networked controller
    a.LedModul = 2;
    a.LedRot = 5;
    a.LedGruen = 41; // beyond a module's 40 outputs
    a.Laufzeit = -5;
    rows.push_back(a);
    rows.push_back(Gruppe(4, {})); // repeated number
    TGroupRow b = Gruppe(5, {});
    b.InModul = 2;
    b.InPort = 5; // already used by a light
    b.LedModul = 21;
    b.LedRot = 1;
    b.LedGruen = 2;
    rows.push_back(b);
    TGroupRow c = Gruppe(6, {});
    c.InModul = 4;
    c.InPort = 16;
    c.LedModul = 20;
    c.LedRot = 40;
    c.LedGruen = 39;
    c.Laufzeit = 10;
    rows.push_back(c);
    TGroupRow d = Gruppe(7, {});
    d.InModul = 0;
    d.InPort = 9; // the controller has eight inputs
    rows.push_back(d);
    TGroupRow e = Gruppe(8, {});
    e.InModul = 5; // push-button modules are 1..4
    e.InPort = 1;
    rows.push_back(e);

    groups.LoadZeiten(rows, &pushButtons);
    // Of the nine rows five become groups; groups 1 and 3 are among those left out.
    ASSERT_EQ(groups.Count(), 5u);
    EXPECT_EQ(groups.GetSchaltgruppe(1), nullptr);
    EXPECT_EQ(groups.GetSchaltgruppe(3), nullptr);

    const TSchaltzeiten* ga = groups.GetSchaltgruppe(4);
    // Intervals starting before midnight or ending at 86,400,000 are dropped, and only 05:00–06:00
    // remains.
    ASSERT_EQ(ga->Zeiten.size(), 1u);
    EXPECT_EQ(ga->Zeiten[0].Ein, ModelMs(5, 0));
    // LEDs count across modules of 40: module 2, LED 5 is 40 + 5 = 45. LED 41 lies beyond the
    // module and becomes 0.
    EXPECT_EQ(ga->LedRot, 45u);
    EXPECT_EQ(ga->LedGruen, 0u);
    EXPECT_EQ(ga->EinZeit, 0);
    EXPECT_EQ(ga->LedSlot, -1);

    // LED module 21 lies beyond the twenty modules, so the red LED becomes 0.
    EXPECT_EQ(groups.GetSchaltgruppe(5)->LedRot, 0u);
    const TSchaltzeiten* gc = groups.GetSchaltgruppe(6);
    // Module 20, LED 40 gives 19 × 40 + 40 = 800, and LED 39 gives 799.
    EXPECT_EQ(gc->LedRot, 800u);
    EXPECT_EQ(gc->LedGruen, 799u);
    EXPECT_TRUE(gc->IsPushButtonGroup());
    EXPECT_EQ(gc->LedSlot, 0);
    EXPECT_EQ(PushButtonIndicators.Count(), 1u);

    // Only groups 4 and 6 register inputs. Group 5's input is taken, port 9 exceeds the
    // controller's eight inputs, and module 5 lies outside 1..4.
    const std::map<std::pair<int, int>, int> expected{{{0, 3}, 4}, {{4, 16}, 6}};
    EXPECT_EQ(pushButtons.Gruppe, expected);

    pmHardwareTyp = 1; // without the networked controller, module 0 has no inputs
    PushButtonMapDouble none;
    TSwitchingGroups g2;
    g2.LoadZeiten({a}, &none);
    // With hardware type 1 the controller input of group 4's row is refused.
    EXPECT_TRUE(none.Gruppe.empty());
}

TEST_F(Groups, IndicatorsBelongToTheLatestGroupList)
{
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    auto alt = std::make_unique<TSwitchingGroups>();
    alt->LoadZeiten({PushButtonRow(9, 30, 60)}, nullptr);
    Load({PushButtonRow(9, 30, 60)}); // a new clock builds its groups before the old one is gone
    alt->Switch(9, true);
    alt->DoDruckknopf(1'000'000); // the old list no longer writes the table
    // Slot 0 of the shared table belongs to the latest list, so the old list's cycle leaves it
    // ready.
    EXPECT_EQ(PushButtonIndicators.GetLedState(0), kLedReady);
    alt.reset();
    EXPECT_EQ(PushButtonIndicators.Count(), 1u); // nor withdraws the new list's indicators
}

TEST_F(Groups, IndicatorTableHoldsAtMost256GroupsAndRefusesTheRest)
{
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    std::vector<TGroupRow> rows;
    // Builds kCapacity + 2 push-button groups numbered from 3, each asking for a slot.
    for (int n = 3; n < 3 + static_cast<int>(TPushButtonIndicators::kCapacity) + 2; ++n)
        rows.push_back(PushButtonRow(n, 30, 60));
    Load(rows);
    EXPECT_EQ(PushButtonIndicators.Count(), TPushButtonIndicators::kCapacity);
    const int last = 3 + static_cast<int>(TPushButtonIndicators::kCapacity) - 1;
    // Slots are handed out in load order, so the last group within capacity gets slot kCapacity -
    // 1.
    EXPECT_EQ(groups.GetSchaltgruppe(last)->LedSlot, static_cast<int>(TPushButtonIndicators::kCapacity) - 1);
    for (int n : {last + 1, last + 2}) {
        SCOPED_TRACE(n);
        const TSchaltzeiten* g = groups.GetSchaltgruppe(n);
        ASSERT_NE(g, nullptr) << "the group itself still switches";
        EXPECT_EQ(g->LedSlot, -1) << "but it has no indicator slot";
    }
}
