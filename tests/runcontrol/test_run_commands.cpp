// The run commands of the main window on the run control: the check for doubly used outputs
// before a start, running at a time or with permanent light, the phase jumps (and the reload they
// make while running), the weather and room-light menus and what is announced to following PCs.

#include "RunControlFixture.h"

#include "engine/ModelTime.h"
#include "engine/Zeitgeber.h"
#include "lights/LightFactory.h"
#include "runcontrol/WeatherHost.h"
#include "support/EffectTestSupport.h"
#include "weather/WeatherTestSupport.h"
#include "weather/StormEffects.h"
#include "weather/WetterThread.h"

#include <QSignalSpy>
#include <QTest>

#include <string>
#include <utility>

namespace kv::test {
namespace {

using Place = std::pair<int, int>; // module, port

// Turns hours and minutes into a fraction of the day. Hm(6, 0) is 360 / 1440 = 0.25, and Hm(21,
// 30) is 1290 / 1440 ≈ 0.896. The 0.5 passed to Start elsewhere is therefore noon.
constexpr double Hm(int h, int m) { return (h * 60 + m) / 1440.0; }

// A light of a type code on the shift bus, made as the loader makes it.
TLicht* AddTyp(int aTyp, int aModul, int aPort, bool aAktiv = true, int aGruppe = 0)
{
    std::unique_ptr<TLicht> l = CreateLicht(lsVIZ, aTyp);
    l->System = lsVIZ;
    // The group goes in as the second argument, and the module and port are narrowed to 16 bits.
    l->SetConfig(aTyp, aGruppe, static_cast<std::uint16_t>(aModul), static_cast<std::uint16_t>(aPort), 20);
    l->SetAktiv(aAktiv);
    // The run list takes ownership of the light and hands back a raw pointer, which stays valid
    // until the lists are cleared.
    return RunListeLow.Add(std::move(l));
}

// The places of the lights marked red, sorted.
std::vector<Place> Marked()
{
    std::vector<Place> marked;
    for (RunList* list : {&RunListeHigh, &RunListeLow})
        list->ForEach([&](TLicht& l) {
            // Only lights that own themselves are counted, so parts owned by another light do not
            // add extra places. stAlarm is the red mark.
            if (l.Owner == &l && l.stAlarm)
                marked.emplace_back(l.GetModul(), l.GetPort());
        });
    // Sorted so that the expected lists do not depend on the order in the run lists.
    std::sort(marked.begin(), marked.end());
    return marked;
}

// The lights at these ports of module 1 that are on.
std::vector<int> OnPorts()
{
    std::vector<int> on;
    // Reads only the low run list and keeps only the port, so every light these tests put here
    // sits on module 1.
    RunListeLow.ForEach([&](TLicht& l) {
        if (l.Owner == &l && l.GetOn())
            on.push_back(l.GetPort());
    });
    std::sort(on.begin(), on.end());
    return on;
}

std::vector<std::pair<char, int>> Commands(const QSignalSpy& aSpy)
{
    std::vector<std::pair<char, int>> commands;
    for (const QList<QVariant>& args : aSpy)
        commands.emplace_back(args.at(0).value<char>(), args.at(1).toInt());
    return commands;
}

class RunCommandsTest : public RunControlTest {
protected:
    // Module sizes 1..n, the rest unconfigured.
    static void Modules(const std::vector<int>& aSizes)
    {
        // Index 0 is skipped. Modules({24, 40}) makes module 1 have 24 outputs and module 2 have
        // 40, and sets every other module to 0.
        for (std::size_t m = 1; m < pmModule.size(); ++m)
            pmModule[m] = m <= aSizes.size() ? aSizes[m - 1] : 0;
    }
};

struct DuplicateCase {
    const char* Name;
    std::vector<int> Module;
    std::function<void()> Fill;
    // Lists both places of each conflict in sorted order, since Marked() is compared with it.
    std::vector<Place> Marked; // empty: the start goes ahead
};

TEST_F(RunCommandsTest, OutputsUsedTwiceRefuseTheStartAndTheLightsStayMarkedAfterTheReloadForEditing)
{
    const std::vector<int> one{40};
    const DuplicateCase cases[] = {
        {"two lamps on module 3 port 5",
         {40, 40, 40},
         [] {
             AddTyp(0, 3, 5);
             AddTyp(2, 3, 5);
         },
         {{3, 5}, {3, 5}}},
        {"a running light on port 1 drives port 3",
         one,
         [] {
             // A type-4 light at port 1 reaches port 3, so the lamp there clashes with it. The
             // next case shows that the order in the list does not matter.
             AddTyp(4, 1, 1);
             AddTyp(0, 1, 3);
         },
         {{1, 1}, {1, 3}}},
        {"the same with the lamp first in the list",
         one,
         [] {
             AddTyp(0, 1, 3);
             AddTyp(4, 1, 1);
         },
         {{1, 1}, {1, 3}}},
        {"a traffic light drives the four ports after its own",
         one,
         [] {
             // Type 36 at port 10 takes ports 11 to 14, so port 14 clashes and port 15 does not.
             AddTyp(36, 1, 10);
             AddTyp(0, 1, 14);
             AddTyp(0, 1, 15); // just past it
         },
         {{1, 10}, {1, 14}}},
        {"a running light's outputs go on into the next module",
         {40, 40},
         [] {
             // At port 39 of a 40-output module, the running light's later outputs fall on module
             // 2 and reach its port 2.
             AddTyp(4, 1, 39);
             AddTyp(0, 2, 2);
         },
         {{1, 39}, {2, 2}}},
        {"module 12 of a chain of twelve",
         std::vector<int>(12, 40),
         [] {
             AddTyp(0, 12, 7);
             AddTyp(0, 12, 7);
         },
         {{12, 7}, {12, 7}}},
        {"a port beyond a power module's 24 outputs is the next module's",
         {24, 40},
         [] {
             // Module 1 has only 24 outputs, so port 30 lies 6 past its end, which is module 2
             // port 6, where the second lamp sits.
             AddTyp(0, 1, 30);
             AddTyp(0, 2, 6);
         },
         {{1, 30}, {2, 6}}},
        {"an inactive light on the same port does not count",
         {40, 40, 40},
         [] {
             AddTyp(0, 3, 5);
             // Neither inactive light counts: not the second lamp at 3/5, and not the running
             // light that would reach port 3.
             AddTyp(0, 3, 5, false);
             AddTyp(4, 1, 1, false);
             AddTyp(0, 1, 3);
         },
         {}},
    };
    QSignalSpy refused(control.get(), &TRunControl::duplicateOutputsFound);
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Modules(c.Module);
        layout.fill = c.Fill;
        // Cleared per case because each round compares refused.count() with the round number.
        refused.clear();
        // A second press refuses again, the same way.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            layout.loads.clear();
            const bool started = control->Start(0.5, 0);
            // The start succeeds exactly when the case expects no marked places.
            EXPECT_EQ(started, c.Marked.empty());
            EXPECT_EQ(control->Running(), started);
            EXPECT_EQ(shiftBus->Running(), started);
            if (started) {
                EXPECT_EQ(refused.count(), 0);
                EXPECT_EQ(Marked(), std::vector<Place>{});
                control->Stop();
                break;
            }
            EXPECT_EQ(refused.count(), round);
            // Each refused start records two loads, first with true and then with false, and the
            // red marks must still be on the lights after the second one.
            EXPECT_EQ(layout.loads, (std::vector<bool>{true, false})) << "loaded for editing again";
            EXPECT_EQ(Marked(), c.Marked);
        }
    }
}

TEST_F(RunCommandsTest, TheCheckSeesTheLightsOfTheStartEvenWhenSavingTheEditsEmptiedTheLists)
{
    // What the editor held is saved; the save leaves the lists empty (the editor's objects are
    // gone). The start loads the saved layout and checks that.
    layout.fill = [] {
        AddTyp(0, 1, 5);
        AddTyp(0, 1, 5);
    };
    // Saving empties the run lists, so the check can only pass if Start looks at the lights it
    // loads itself, not at what the lists held before.
    layout.save = [] { ClearRunLists(); };
    // Fills the lists once with false before the first save, so the two clashing lamps exist to be
    // saved.
    layout.LoadLights(false);
    QSignalSpy refused(control.get(), &TRunControl::duplicateOutputsFound);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(layout.SaveLights());
        EXPECT_FALSE(control->Start(0.5, 0));
        EXPECT_FALSE(control->Running());
        EXPECT_EQ(refused.count(), round);
        EXPECT_EQ(Marked(), (std::vector<Place>{{1, 5}, {1, 5}}));
    }
}

TEST_F(RunCommandsTest, StartAndStopAreAnnouncedOnceEach)
{
    QSignalSpy peers(control.get(), &TRunControl::peerCommand);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        peers.clear();
        layout.loads.clear();
        EXPECT_TRUE(control->Start(0.5, 0));
        // A second Start while running still returns true, but it neither loads again nor
        // announces anything.
        EXPECT_TRUE(control->Start(0.5, 0)) << "running already: nothing more";
        EXPECT_EQ(layout.loads.size(), 1u);
        control->Stop();
        // 'g' is sent once on start and 's' once on stop, in each round alike.
        EXPECT_EQ(Commands(peers), (std::vector<std::pair<char, int>>{{'g', 0}, {'s', 0}}));
    }
}

TEST_F(RunCommandsTest, AReloadWhileRunningSwitchesTheLightsOfTheGroupsThatAreOn)
{
    TGroupRow immer;
    immer.Nummer = 3;
    // Group 3 runs from 0 to kMaxModelTime, so it is on all day. Group 4 has no times and stays
    // off.
    immer.Zeiten = {{0, kMaxModelTime}};
    TGroupRow nie;
    nie.Nummer = 4;
    layout.groups = {immer, nie};
    layout.fill = [] {
        AddLamp(RunListeLow, 1, 1, 3);            // its group is on all day
        AddLamp(RunListeLow, 1, 2, kGroupAlways); // "always on"
        AddLamp(RunListeLow, 1, 3, 4);            // its group is off
        AddLamp(RunListeLow, 1, 4, kGroupManual);
    };
    ASSERT_TRUE(control->Start(Hm(12, 0), 0));
    // Waits for the run to switch on ports 1 and 2. Port 3 (group off) and port 4 (manual) must
    // stay dark.
    ASSERT_TRUE(QTest::qWaitFor([] { return OnPorts() == std::vector<int>{1, 2}; }, 5000));
    EXPECT_TRUE(Shows({1, 2}));
    // Reloaded by a phase jump; checked before the clock could switch anything.
    for (int phase : {tpTag, tpAbend}) {
        SCOPED_TRACE(phase);
        layout.loads.clear();
        // A phase jump while running records one load with true, and right afterwards the lamps of
        // the groups that are on are lit again.
        control->JumpToPhase(phase);
        EXPECT_EQ(layout.loads, std::vector<bool>{true});
        EXPECT_EQ(OnPorts(), (std::vector<int>{1, 2}));
        EXPECT_TRUE(Shows({1, 2}));
    }
    control->Stop();
}

TEST_F(RunCommandsTest, DauerStartsTheRunWithPermanentLightAndAPlainStartEndsIt)
{
    QSignalSpy peers(control.get(), &TRunControl::peerCommand);
    // "Dauer" starts the run with permanent light: all eight outputs show, and only 'g' is
    // announced.
    control->RunAtTime(QStringLiteral("Dauer"));
    ASSERT_TRUE(control->Running());
    EXPECT_TRUE(shiftBus->Dauerlicht());
    EXPECT_TRUE(Shows({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Commands(peers), (std::vector<std::pair<char, int>>{{'g', 0}}));
    control->Stop();
    // A plain start after the stop turns permanent light off again, so nothing shows.
    ASSERT_TRUE(control->Start(0.5, 0));
    EXPECT_FALSE(shiftBus->Dauerlicht());
    EXPECT_TRUE(Shows({}));
    control->RunAtTime(QStringLiteral("Dauer")); // running: permanent light at once
    EXPECT_TRUE(Shows({1, 2, 3, 4, 5, 6, 7, 8}));
    control->Stop();
}

TEST_F(RunCommandsTest, ATimeTextThatIsNotHhMmChangesNothing)
{
    // Bad because of, in order: a missing leading zero, a one-digit minute, the wrong separator,
    // an hour out of range, letters, an empty text, added seconds, and a lowercase word.
    const char* const bad[] = {"7:30", "07:3", "07.30", "25:00", "ab:cd", "", "07:30:00", "dauer"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        control->RunAtTime(QString::fromLatin1(text));
        EXPECT_FALSE(control->Running());
    }
    // None of the bad texts loaded a layout.
    EXPECT_TRUE(layout.loads.empty());

    control->RunAtTime(QStringLiteral("07:30"));
    ASSERT_TRUE(control->Running());
    // Model time is in milliseconds, so 07:30 is 7 × 3 600 000 + 30 × 60 000 = 27 000 000.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->ModelTime() >= 7 * 3'600'000 + 30 * 60'000; }, 5000));
    // Staying below 8:00 shows the clock started at the given time rather than passing it while
    // running on.
    EXPECT_LT(control->ModelTime(), 8 * 3'600'000);
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        control->RunAtTime(QString::fromLatin1(text));
        // While running, a bad text leaves no command waiting for the clock engine.
        EXPECT_FALSE(control->Clock()->Engine().CommandWaiting()) << "no new time for the clock";
    }
    // A valid time while running moves the clock to 21:05.
    control->RunAtTime(QStringLiteral("21:05"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->ModelTime() >= 21 * 3'600'000 + 5 * 60'000; }, 5000));
    control->Stop();
}

TEST_F(RunCommandsTest, APhaseJumpStartsAtThePhaseWithItsSpeedAndAnnouncesBoth)
{
    // ScopedSetting restores each value when the test ends. Morning is 6:00 with speed 3, and
    // night is 21:30 with speed 4.
    ScopedSetting<double> morgen(pmMorgen, Hm(6, 0));
    ScopedSetting<int> morgenDauer(pmMorgenDauer, 3);
    ScopedSetting<double> nacht(pmNacht, Hm(21, 30));
    ScopedSetting<int> nachtDauer(pmNachtDauer, 4);
    ScopedSetting<int> faktor(pmFaktor, 0);
    QSignalSpy peers(control.get(), &TRunControl::peerCommand);
    QSignalSpy speeds(control.get(), &TRunControl::phaseSpeedAnnounced);
    QSignalSpy shown(control.get(), &TRunControl::speedChanged);

    // Neither of these jumps starts a run.
    control->JumpToPhase(tpNichts);
    control->JumpToPhase(tpSystem);
    EXPECT_FALSE(control->Running());

    control->JumpToPhase(tpMorgen);
    ASSERT_TRUE(control->Running());
    // Jumping while stopped records two loads, both with true.
    EXPECT_EQ(layout.loads, (std::vector<bool>{true, true}));
    // The morning speed 3 is reached, and the model time lies in [6:00, 7:00).
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Speed() == 3; }, 5000));
    EXPECT_GE(control->ModelTime(), 6 * 3'600'000);
    EXPECT_LT(control->ModelTime(), 7 * 3'600'000);
    // The first speedChanged and the first phaseSpeedAnnounced both carry 3.
    EXPECT_EQ(shown.value(0).value(0).toInt(), 3);
    EXPECT_EQ(Commands(peers), (std::vector<std::pair<char, int>>{{'g', 0}})) << "the start announced the run";
    EXPECT_EQ(speeds.value(0).value(0).toInt(), 3);

    // While running: the night, announced with "g" before its speed.
    peers.clear();
    control->JumpToPhase(tpNacht);
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Speed() == 4; }, 5000));
    EXPECT_GE(control->ModelTime(), 21 * 3'600'000 + 30 * 60'000);
    // A jump while running announces only 'g' again, plus a second phaseSpeedAnnounced carrying
    // the night speed 4.
    EXPECT_EQ(Commands(peers), (std::vector<std::pair<char, int>>{{'g', 0}}));
    ASSERT_EQ(speeds.size(), 2);
    EXPECT_EQ(speeds.at(1).at(0).toInt(), 4);
    control->Stop();
}

TEST_F(RunCommandsTest, APhaseJumpRefusedForDoublyUsedOutputsStaysStopped)
{
    layout.fill = [] {
        AddTyp(0, 1, 5);
        AddTyp(0, 1, 5);
    };
    QSignalSpy speeds(control.get(), &TRunControl::phaseSpeedAnnounced);
    // Refused for the clashing lamps at 1/5, so no speed is announced and both places stay marked.
    control->JumpToPhase(tpTag);
    EXPECT_FALSE(control->Running());
    EXPECT_TRUE(speeds.isEmpty());
    EXPECT_EQ(Marked().size(), 2u);
}

TEST_F(RunCommandsTest, TheRoomLightMenuHandlesOnlyTheColoursThatHaveAChannel)
{
    // White has no channel (0). Red, green and blue use channels 2, 3 and 4 with maxima 201, 202
    // and 203. The room light has blue and white but no red. The interface type starts at 0.
    ScopedSetting<int> raumTyp(pmRaumTyp, 0);
    ScopedSetting<int> weiss(pmRaumWeiss, 0);
    ScopedSetting<int> rot(pmRaumRot, 2);
    ScopedSetting<int> gruen(pmRaumGruen, 3);
    ScopedSetting<int> blau(pmRaumBlau, 4);
    ScopedSetting<int> rotMax(pmRotMax, 201);
    ScopedSetting<int> gruenMax(pmGruenMax, 202);
    ScopedSetting<int> blauMax(pmBlauMax, 203);
    ScopedSetting<bool> hatRot(pmRaumHatRt, false);
    ScopedSetting<bool> hatBlau(pmRaumHatBl, true);
    ScopedSetting<bool> hatWeiss(pmRaumHatWs, true);

    // Called before any room light is set.
    control->RoomLightAllOn(); // no room light at all: nothing, no crash
    auto dmx = std::make_unique<RecordingRoomLight>();
    RecordingRoomLight* room = dmx.get();
    control->SetRoomLight(std::move(dmx));
    // With the interface type 0, neither call writes anything.
    control->RoomLightAllOn(); // no room-light interface configured
    control->RoomLightAllOff();
    EXPECT_TRUE(room->Writes().empty());

    pmRaumTyp = 1;
    control->RoomLightAllOn();
    // All-on writes each colour that has a channel at its maximum, red included even though the
    // room light has no red. White is skipped because its channel is 0.
    EXPECT_EQ(room->Writes(), (std::vector<std::pair<int, int>>{{2, 201}, {3, 202}, {4, 203}})) << "white untouched";

    struct Case {
        int Colour;
        bool On;
        std::vector<std::pair<int, int>> Writes;
    };
    // Switching on needs both a channel and the colour on the room light. Switching off needs only
    // the channel, so red off writes (2, 0). Colours 7 and -1 write nothing.
    const Case cases[] = {
        {TRunControl::kWeiss, true, {}}, // the room light has white, but white has no channel
        {TRunControl::kRot, true, {}},   // red has a channel, but the room light has no red
        {TRunControl::kRot, false, {{2, 0}}},
        {TRunControl::kBlau, false, {{4, 0}}},
        {TRunControl::kBlau, true, {{4, 203}}},
        {7, true, {}},
        {-1, false, {}},
    };
    for (const Case& f : cases) {
        SCOPED_TRACE(std::to_string(f.Colour) + (f.On ? " ein" : " aus"));
        room->Clear();
        control->RoomLightColour(f.Colour, f.On);
        EXPECT_EQ(room->Writes(), f.Writes);
    }

    room->Clear();
    control->RoomLightAllOff();
    // All-off zeroes channels 2, 3 and 4, and the whole sequence is written twice.
    EXPECT_EQ(room->Writes(), (std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {4, 0}, {2, 0}, {3, 0}, {4, 0}}));
    control->StopRoomLight();
}

TEST_F(RunCommandsTest, WeatherCommandsStartOnlyWithTheSoundEngineAndAreAlwaysAnnounced)
{
    ScopedSetting<bool> engine(EngineFlag, false);
    QSignalSpy peers(control.get(), &TRunControl::peerCommand);
    QSignalSpy status(control.get(), &TRunControl::weatherStatus);
    const auto all = [&] {
        control->DoWolken();
        control->DoRegen();
        control->DoGewitter();
        control->DoWetterAus();
    };
    // Each menu command is announced with its letter and the number 1.
    const std::vector<std::pair<char, int>> announced{{'W', 1}, {'R', 1}, {'U', 1}, {'0', 1}};

    // Announced even though no weather thread exists yet.
    all(); // no weather thread either
    EXPECT_EQ(Commands(peers), announced);
    control->WetterStart();
    TWetterThread* w = control->Weather().Wetter();
    ASSERT_NE(w, nullptr);
    peers.clear();
    status.clear();
    control->DoWolken();
    control->DoRegen();
    control->DoGewitter();
    // Without the sound engine none of the weather flags is set, but the commands are still
    // announced.
    EXPECT_FALSE(w->WolkenFlag());
    EXPECT_FALSE(w->RegenFlag());
    EXPECT_FALSE(w->GewitterFlag());
    control->DoWetterAus();
    EXPECT_EQ(Commands(peers), announced);
    ASSERT_GE(status.size(), 1);
    // The last weatherStatus carries wsKeins.
    EXPECT_EQ(status.last().at(0).toInt(), wsKeins) << "the weather field is cleared";

    // With the engine, clouds and a thunderstorm start, and weather-off ends them, the
    // thunderstorm program the menu started included (not only thunder started remotely).
    EngineFlag = true;
    // A second round shows that weather-off leaves the thread able to start clouds and a storm
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        control->DoWolken();
        control->DoGewitter();
        EXPECT_TRUE(w->WolkenFlag());
        EXPECT_TRUE(control->Weather().Storm().UnwetterProgrammLaeuft());
        control->DoWetterAus();
        EXPECT_FALSE(w->WolkenFlag());
        EXPECT_FALSE(w->GewitterFlag());
        EXPECT_FALSE(control->Weather().Storm().UnwetterProgrammLaeuft()) << "the storm program ended";
    }
    control->WetterStop();
}

TEST_F(RunCommandsTest, AWeatherPhaseItemCreatesTheWeatherThreadAndLeavesTheClockAlone)
{
    ScopedSetting<int> raumTyp(pmRaumTyp, 1);
    ScopedSetting<bool> weiss(pmRaumHatWs, true);
    ScopedSetting<int> kanal(pmRaumWeiss, 1);
    // Saved here and restored by hand at the end, because this setting has no ScopedSetting.
    const TColourStepValues saved = pmWeissStufenMorgen.Get();
    pmWeissStufenMorgen.Set({0, 50, 100, 150, 190});
    auto dmx = std::make_unique<RecordingRoomLight>();
    RecordingRoomLight* room = dmx.get();
    control->SetRoomLight(std::move(dmx));
    ASSERT_EQ(control->Weather().Wetter(), nullptr);

    // tpNichts creates no weather thread.
    control->StartWeatherPhase(tpNichts);
    EXPECT_EQ(control->Weather().Wetter(), nullptr);
    control->StartWeatherPhase(tpTag);
    ASSERT_NE(control->Weather().Wetter(), nullptr);
    EXPECT_EQ(control->Weather().Wetter()->LastPhase(), rpTag);
    // The day item writes 190, the last of the morning steps set here, to the white channel 1.
    EXPECT_EQ(room->Values(1), std::vector<int>{190});
    // Once more: the day program ran last and these items do not ignore that, so the light is
    // not set again. No clock was started.
    control->StartWeatherPhase(tpTag);
    EXPECT_EQ(room->Values(1), std::vector<int>{190});
    EXPECT_FALSE(control->Running());
    // Clock() stays null: the weather items never create a clock.
    EXPECT_EQ(control->Clock(), nullptr);
    control->StopRoomLight();
    pmWeissStufenMorgen.Set(saved);
}

} // namespace
} // namespace kv::test
