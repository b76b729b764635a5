/*
 * Tests the chaser lights: a ride light with eight outputs and a sign light with four. A
 * PassHarness moves a simulated millisecond clock and steps each light one pass at a time. Outputs
 * wraps a light and its slave parts in an OutputPattern that records pattern edges.
 * ExpectTwoCycles builds the edges that a table of steps and times should produce, and
 * CycleSequence records which program each finished cycle ran. The tests cover program patterns
 * and timing, speed factors, fixed and random groups, switching on and off, recovery from torn
 * values, the RGB variant, slave addressing, and a stress run with two threads.
 */
#include "engine/ShiftComputation.h"
#include "lights/ChaserLights.h"
#include "lights/LightFactory.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"
#include "support/OutputPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <thread>

using namespace kv;
using namespace kv::test;

namespace {

// The light itself supplies the first output, and Teil numbering starts at 2. A ride light
// therefore contributes seven slaves (Teil 2 to 8) and a sign light three.
OutputPattern Outputs(PassHarness& h, TLichtChaser& l)
{
    std::vector<TLicht*> slaves;
    for (int k = 2; k <= l.OutputCount(); ++k)
        slaves.push_back(l.Teil(k));
    return OutputPattern(h, l, slaves, std::string(static_cast<std::size_t>(l.OutputCount()), 'X'));
}

// One program under test: its number, one pattern per step with one character per output ('X' lit,
// '.' dark), and the step times in ms.
struct ProgramCase {
    int nr;
    std::vector<const char*> steps;
    std::vector<Tick> times; // one per step, or one for all
};

// A single time applies to every step; otherwise times is indexed by step. Program 5, for example,
// holds its first dark step for 600 ms and every other step for 150 ms.
Tick TimeOf(const ProgramCase& c, std::size_t i) { return c.times.size() == 1 ? c.times[0] : c.times[i]; }

// Runs exactly two cycles of the light's program and compares every output edge.
void ExpectTwoCycles(PassHarness& h, TLichtChaser& l, const ProgramCase& c, double factor = 1.0)
{
    // The pattern is created before SetOn, so the first edge at t0 is recorded.
    auto out = Outputs(h, l);
    const Tick t0 = h.Elapsed();
    l.SetOn();
    std::vector<PatternEdge> expected;
    Tick t = t0, total = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Only changes are edges, so equal neighbouring steps merge into one entry.
            if (expected.empty() || expected.back().Lit != c.steps[i])
                expected.push_back({t, c.steps[i]});
            // std::nearbyint rounds under the current rounding mode, which defaults to
            // ties-to-even. At factor 0.4 a 300 ms step becomes 120.
            const Tick d = static_cast<Tick>(std::nearbyint(static_cast<double>(TimeOf(c, i)) * factor));
            // Each step shows one tick longer than its time. Program 7 at 300 ms has edges at t0,
            // t0+301, t0+602 and t0+903, and total ends at 1204, just before a third cycle would
            // start.
            t += d + 1;
            total += d + 1;
        }
    }
    EXPECT_EQ(out.Run(total), expected);
}

// Steps the light for up to aLimit ms and returns the program of every completed cycle, in order,
// as digits; stops once aCycles cycles have completed.
std::string CycleSequence(PassHarness& h, TLichtChaser& l, std::size_t aCycles, Tick aLimit = 3'600'000)
{
    // The loop advances one millisecond per iteration. The default limit is one hour of simulated
    // time.
    std::string seq;
    for (Tick t = 0; t < aLimit && seq.size() < aCycles; ++t, h.Advance(1)) {
        // The program number and phase are read before the step. When a group changes program at
        // the end of a cycle, this keeps the digit on the program that just finished.
        const int nr = l.ProgramNumber;
        const int phase = l.Phase;
        h.Step(l);
        // A cycle has finished when the step moved the phase from the program's last step back to
        // 1.
        if (l.Phase == 1 && phase == l.Steps(nr))
            seq.push_back(static_cast<char>('0' + nr));
    }
    return seq;
}

} // namespace

// ---- Programs -----------------------------------------------------------------------------------

TEST(ChaserLight, FairgroundProgramsShowTheirPatternsAndTimes)
{
    // Times are in ms. Each pattern has one character per output, from the first output to the
    // eighth.
    const std::vector<ProgramCase> cases = {
        {1, {"XX......", "..XX....", "....XX..", "......XX"}, {200}},
        {2,
         {"XXXXXXXX", "XXXXXXX.", "XXXXXX..", "XXXXX...", "XXXX....", "XXX.....", "XX......", "X.......", "........"},
         {200}},
        {3, {".X.X.X.X", "X.X.X.X."}, {400}},
        {4, {"X......X", ".X....X.", "..X..X..", "...XX..."}, {150}},
        {5,
         {"........", "XXX....X", "XXX...X.", "XXX..X..", "XXX.X...", "XXXX....", "XXX.....", "XX......", "X......."},
         {600, 150, 150, 150, 150, 150, 150, 150, 150}},
        {6,
         {"X.......", ".X......", "..X.....", "...X....", "....X...", ".....X..", "......X.", ".......X", "......X.",
          ".....X..", "....X...", "...X....", "..X.....", ".X......"},
         {150}},
        {7, {"XXXXXXXX", "........"}, {300}},
        {8, {"X......X", "XX....XX", "XXX..XXX", "XXXXXXXX", ".XXXXXX.", "..XXXX..", "...XX...", "........"}, {150}},
        {9, {"X......X", ".X....X.", "..X..X..", "...XX...", "..X..X..", ".X....X.", "X......X", "........"}, {150}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.nr);
        PassHarness h;
        TLichtKirmes l;
        // Group 0 keeps the light on the one program given, so both recorded cycles run that
        // program.
        l.SetKirmes(c.nr, 0);
        // Steps must report the table's length; CycleSequence relies on it to detect the end of a
        // cycle.
        EXPECT_EQ(l.Steps(c.nr), static_cast<int>(c.steps.size()));
        ExpectTwoCycles(h, l, c);
    }
}

TEST(ChaserLight, SignProgramsShowTheirPatternsEvery300ms)
{
    const std::vector<ProgramCase> cases = {
        {1, {"X...", ".X..", "..X.", "...X"}, {300}},
        {2, {"X...", ".X..", "..X.", "...X", "..X.", ".X.."}, {300}},
        {3, {".X.X", "X.X."}, {300}},
        {4, {"X..X", ".XX."}, {300}},
        {5, {"XX..", "..XX"}, {300}},
        {6, {"XXXX", "...."}, {300}},
        {7, {"X...", "XX..", "XXX.", "XXXX", ".XXX", "..XX", "...X", "...."}, {300}},
        {8, {"X...", "XX..", "XXX.", "XXXX", "XXX.", "XX..", "X...", "...."}, {300}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.nr);
        PassHarness h;
        TLichtReklame l;
        l.SetReklame(c.nr, 0);
        ExpectTwoCycles(h, l, c);
    }
}

TEST(ChaserLight, SpeedScalesTheStepTimesWithEachKindsFactors)
{
    // Each kind has its own factor per speed: the ride light goes from 0.4 to 1.8 and the sign
    // light from 0.6 to 1.4.
    struct Case {
        bool kirmes;
        TEffektSpeed speed;
        double factor;
    };
    const Case cases[] = {{true, spSehrSchnell, 0.4}, {true, spSchnell, 0.7},      {true, spLangsam, 1.4},
                          {true, spSehrLangsam, 1.8}, {false, spSehrSchnell, 0.6}, {false, spSchnell, 0.8},
                          {false, spLangsam, 1.2},    {false, spSehrLangsam, 1.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kirmes ? "ride" : "sign") << " speed " << int(c.speed));
        PassHarness h;
        std::unique_ptr<TLichtChaser> l;
        if (c.kirmes) {
            l = std::make_unique<TLichtKirmes>();
            l->SetKirmes(7, 0); // all eight outputs blink together
        } else {
            l = std::make_unique<TLichtReklame>();
            l->SetReklame(6, 0);
        }
        l->SetOption(c.speed, 0, 0, false);
        // Programs 7 and 6 alternate all on and all off, so every scaled step time shows up as an
        // edge.
        const ProgramCase pc =
            c.kirmes ? ProgramCase{7, {"XXXXXXXX", "........"}, {300}} : ProgramCase{6, {"XXXX", "...."}, {300}};
        ExpectTwoCycles(h, *l, pc, c.factor);
    }
    // UpdateOption applies the speed factor to a single time. At the ride light's 0.7, 150 becomes
    // 105. At the sign light's factors, 25 becomes 30 (1.2) and 20 (0.8).
    TLichtKirmes l;
    l.SetOption(spSchnell, 0, 0, false);
    EXPECT_EQ(l.UpdateOption(150), 105);
    EXPECT_EQ(l.UpdateOption(5), 4) << "3.5 rounds to the even 4";
    TLichtReklame r;
    r.SetOption(spLangsam, 0, 0, false);
    EXPECT_EQ(r.UpdateOption(25), 30);
    r.SetOption(spSchnell, 0, 0, false);
    EXPECT_EQ(r.UpdateOption(25), 20);
}

// ---- Groups -------------------------------------------------------------------------------------

TEST(ChaserLight, FixedGroupsRunEachProgramItsCountInOrderAndBeginAgain)
{
    struct Case {
        bool kirmes;
        int gruppe;
        std::string once; // the programs of one pass through the group, one digit per cycle
    };
    // Each program's count is the length of its digit run. Ride group 1, for example, runs program
    // 1 four times, program 2 once, program 3 four times and program 4 six times.
    const Case cases[] = {
        {true, 1,
         "1111"
         "2"
         "3333"
         "444444"},
        {true, 2,
         "4444"
         "66"
         "77"},
        {true, 3,
         "2"
         "333333"
         "444444"
         "55"
         "66"
         "77"},
        {true, 4,
         "1"
         "333333"
         "444444"
         "66"
         "88"
         "9999"},
        {false, 1,
         "11"
         "3333"
         "4444"
         "5555"
         "66"},
        {false, 2,
         "2"
         "333"
         "444"
         "66"},
        {false, 3,
         "55"
         "66"
         "7"},
        {false, 4,
         "333333"
         "444444"},
        {false, 5,
         "11"
         "77"},
        {false, 6,
         "66"
         "8"},
        {false, 7,
         "333"
         "444"
         "555"
         "66"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kirmes ? "ride group " : "sign group ") << c.gruppe);
        PassHarness h;
        std::unique_ptr<TLichtChaser> l;
        if (c.kirmes) {
            l = std::make_unique<TLichtKirmes>();
            l->SetKirmes(1, c.gruppe);
        } else {
            l = std::make_unique<TLichtReklame>();
            l->SetReklame(1, c.gruppe);
        }
        l->SetOn();
        // Recording two passes checks that the group wraps from its last program back to its
        // first.
        const std::string twice = c.once + c.once;
        EXPECT_EQ(CycleSequence(h, *l, twice.size()), twice);

        // Switched off in the middle and on again, the group begins at its first program.
        (void)CycleSequence(h, *l, 3);
        l->SetOff();
        h.Advance(5000);
        l->SetOn();
        EXPECT_EQ(l->Phase, 1);
        EXPECT_EQ(CycleSequence(h, *l, c.once.size()), c.once);
    }
}

TEST(ChaserLight, RandomGroupsNeverRepeatAProgramAndRunTwoToFourCycles)
{
    // Each light kind is run with three seeds.
    for (bool kirmes : {true, false}) {
        for (std::uint64_t seed : {1u, 7u, 12345u}) {
            SCOPED_TRACE(::testing::Message() << (kirmes ? "ride" : "sign") << " seed " << seed);
            RandomSeed(seed);
            PassHarness h;
            std::unique_ptr<TLichtChaser> l;
            if (kirmes) {
                l = std::make_unique<TLichtKirmes>();
                l->SetKirmes(1, kChaserRandom);
            } else {
                l = std::make_unique<TLichtReklame>();
                l->SetReklame(1, kChaserRandom);
            }
            l->SetOn();
            // 400 cycles give well over 50 runs, enough for every program and every run length to
            // appear.
            const std::string seq = CycleSequence(h, *l, 400);
            ASSERT_EQ(seq.size(), 400u);
            // Runs of the same program; the last one may be cut off by the end of the record.
            std::vector<std::pair<char, int>> runs;
            for (char p : seq) {
                if (runs.empty() || runs.back().first != p)
                    runs.push_back({p, 0});
                ++runs.back().second;
            }
            // The last run is dropped because the record may have cut it short.
            runs.pop_back();
            ASSERT_GT(runs.size(), 50u);
            EXPECT_EQ(runs[0], std::make_pair('1', 2)) << "starts with program 1 for two cycles";
            std::map<char, int> used;
            std::map<int, int> lengths;
            // Equal neighbours merge into one run. A program drawn twice in a row therefore shows
            // as a single run, which breaks the upper bound of four whenever the two counts add up
            // to more than four.
            for (const auto& [p, n] : runs) {
                EXPECT_GE(n, 2) << p;
                EXPECT_LE(n, 4) << p;
                ++used[p];
                ++lengths[n];
            }
            // The ride light has nine programs and the sign light eight.
            EXPECT_EQ(used.size(), static_cast<std::size_t>(kirmes ? 9 : 8)) << "every program is drawn";
            EXPECT_EQ(lengths.size(), 3u) << "2, 3 and 4 cycles all occur";
        }
    }
}

TEST(ChaserLight, RandomGroupSwitchedOnAgainStartsLikeANewLight)
{
    // After seven cycles, switching off and on must begin the draw sequence again, as at the start
    // of the random-group test: program 1 for two cycles, then another program.
    RandomSeed(99);
    PassHarness h;
    TLichtKirmes l;
    l.SetKirmes(1, kChaserRandom);
    l.SetOn();
    (void)CycleSequence(h, l, 7);
    l.SetOff();
    l.SetOn();
    const std::string seq = CycleSequence(h, l, 3);
    EXPECT_EQ(seq.substr(0, 2), "11");
    EXPECT_NE(seq[2], '1');
}

// ---- Switching and safety -----------------------------------------------------------------------

TEST(ChaserLight, SwitchingOffClearsAllOutputsAtOnceAndOnRestartsAtStepOne)
{
    PassHarness h;
    TLichtKirmes l;
    l.SetKirmes(2, 0);
    auto out = Outputs(h, l);
    l.SetOn();
    (void)out.Run(500); // third step: "XXXXXX.."
    ASSERT_EQ(out.Now(), "XXXXXX..");
    l.SetOff();
    EXPECT_EQ(out.Now(), "........") << "without waiting for a pass";
    // Edge times are absolute. The only edge in the next two seconds is the clear at 500, so no
    // pass relights the outputs while the light is off.
    EXPECT_EQ(out.Run(2000), (std::vector<PatternEdge>{{500, "........"}}));
    l.SetOn();
    EXPECT_EQ(out.Step(), "XXXXXXXX") << "step 1 again";
}

TEST(ChaserLight, OutputsStayDarkWhenAPassLightsThemAfterSetOff)
{
    PassHarness h;
    TLichtKirmes l;
    l.SetKirmes(7, 0);
    auto out = Outputs(h, l);
    l.SetOn();
    l.SetOff();
    // A pass that had already found the light on lights the outputs after SetOff darkened them.
    l.stLight = true;
    ASSERT_EQ(out.Step(), "XXXXXXXX");
    // With stLight cleared, the next pass finds the light off, so a late lighting lasts at most
    // one pass.
    l.stLight = false;
    EXPECT_EQ(out.Step(), "........") << "the next pass puts them out";
}

TEST(ChaserLight, AProgramChangeDuringAPassNeverIndexesPastTheTable)
{
    PassHarness h;
    TLichtKirmes l;
    l.SetKirmes(6, 0); // 14 steps
    auto out = Outputs(h, l);
    l.SetOn();
    // Program 6 has 150 ms steps, and each step shows for 151 ticks, so every Run moves exactly
    // one step until phase 14 is reached.
    while (l.Phase != 14)
        (void)out.Run(151);
    // The main thread selects a program of two steps while the pass is at step 14.
    l.SetKirmes(3, 0);
    // 200 ms makes the next step due, so the pass that follows reads phase 14 against a table of
    // two steps.
    h.Advance(200);
    EXPECT_EQ(out.Step(), ".X.X.X.X") << "step 14 of the old program is step 1 of the new one";
    EXPECT_EQ(l.Phase, 2);

    // Torn values from a race are taken back into the table in use.
    struct Torn {
        int nr, phase;
        const char* shows;
    };
    // In each case, a program number outside the ride light's 1 to 9 shows program 1, and a phase
    // beyond the program's steps shows step 1. Program 42 at phase 3 shows program 1's third step,
    // and program 9 at phase 77 shows program 9's first step.
    for (const Torn& t :
         {Torn{42, 3, "....XX.."}, Torn{0, -5, "XX......"}, Torn{9, 77, "X......X"}, Torn{-1, 1000, "XX......"}}) {
        SCOPED_TRACE(testing::Message() << "program " << t.nr << ", phase " << t.phase);
        l.ProgramNumber = t.nr;
        l.Phase = t.phase;
        // Each Advance of 1000 makes the next step due before the pass.
        h.Advance(1000);
        EXPECT_EQ(out.Step(), t.shows);
    }
    l.Dynamisch = 1; // a group whose position was torn as well
    l.ProgramPosition = 1000;
    l.ProgramNumber = 4;
    l.Phase = 4;
    // The position, phase and cycle count all lie beyond group 1's table.
    l.ProgramCycles = 99;
    h.Advance(1000);
    (void)out.Step();
    EXPECT_EQ(l.ProgramNumber, 1) << "the group begins again";
}

TEST(ChaserLight, RgbVariantShowsOneToneComponentPerSecond)
{
    PassHarness h;
    TLichtKirmes l;
    // With the lsEasy system, the light is read as one RGB colour through StepRGB and RunRGB
    // instead of separate outputs.
    l.System = lsEasy;
    l.Tone = TTone{10, 20, 30};
    EXPECT_EQ(h.StepRGB(l), RGB0) << "dark while off";
    l.SetOn();
    // The draws 2, 0 and 1 pick blue (30), red (10) and green (20). Each colour holds for 1000 ms
    // plus one tick, which gives edges at 0, 1001 and 2002.
    ScriptedRandom r({2, 0, 1});
    const auto edges = h.RunRGB(l, 2500);
    EXPECT_EQ(edges, (std::vector<ColorEdge>{{0, {0, 0, 30}}, {1001, {10, 0, 0}}, {2002, {0, 20, 0}}}));
    l.SetOff();
    EXPECT_EQ(h.StepRGB(l), RGB0);
}

TEST(ChaserLight, SlavesFollowTheLightsAddressAndLeaveTheRunListWithIt)
{
    std::vector<TLicht*> slaves;
    {
        TLichtKirmes k;
        // The light is on module 1, port 36, with a Verbrauch of 30, and its slaves take the ports
        // that follow.
        k.SetConfig(17, 5, std::uint16_t{1}, std::uint16_t{36}, 30);
        // The ports run on to 40 on module 1 and then continue from port 1 on module 2.
        const std::pair<int, int> want[] = {{1, 37}, {1, 38}, {1, 39}, {1, 40}, {2, 1}, {2, 2}, {2, 3}};
        for (int i = 2; i <= 8; ++i) {
            TLichtSlave* s = k.Teil(i);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->GetModul(), want[i - 2].first);
            EXPECT_EQ(s->GetPort(), want[i - 2].second);
            EXPECT_EQ(s->Verbrauch, 30);
            // While the light exists, its slaves stay in the low run list.
            EXPECT_TRUE(RunListeLow.Contains(s));
            slaves.push_back(s);
        }
        EXPECT_EQ(k.Teil(9), nullptr);
        TLichtReklame r;
        EXPECT_EQ(r.OutputCount(), 4);
        EXPECT_NE(r.Teil(4), nullptr);
        EXPECT_EQ(r.Teil(5), nullptr);
        slaves.push_back(r.Teil(4));
    }
    // Once both lights have left scope, none of their slaves is still listed. Only the pointers
    // are compared here; they are never dereferenced.
    for (TLicht* s : slaves)
        EXPECT_FALSE(RunListeLow.Contains(s));
}

TEST(ChaserLight, ProgramChangesOnTheMainThreadWhileAnOutputThreadStepsStaySafe)
{
    // A stress run for the sanitizers: the output thread steps every light as fast as it can
    // while this thread switches programs, groups and states without any lock.
    for (int m = 1; m <= 4; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    std::vector<TLichtChaser*> lights;
    for (int i = 0; i < 12; ++i) {
        // Even indices pick types 17 to 27 and odd indices types 55 to 65. Each light gets one of
        // modules 1 to 3 and port 1, 10, 19 or 28.
        const int typ = (i % 2 == 0) ? 17 + i % 15 : 54 + i % 16;
        auto l = CreateLicht(lsVIZ, typ);
        l->System = lsVIZ;
        l->SetAktiv(true);
        l->SetConfig(typ, 3, static_cast<std::uint16_t>(1 + i / 4), static_cast<std::uint16_t>(1 + (i % 4) * 9), 20);
        l->SetOn();
        // Each light is handed to the low run list, and the pointer the list returns is kept for
        // the changes below.
        lights.push_back(static_cast<TLichtChaser*>(RunListeLow.Add(std::move(l))));
    }
    std::atomic<bool> stop{false};
    std::atomic<long> passes{0};
    // The output thread repeats full passes over the run lists until stop is set, counting each
    // pass.
    std::thread output([&] {
        while (!stop.load()) {
            ZeitgeberCalculateShiftBuffer(lsVIZ);
            passes.fetch_add(1);
        }
    });
    RandomSeed(2024);
    for (int i = 0; i < 1500; ++i) {
        // Interleave with the passes, so the lights advance through their steps between changes.
        const long seen = passes.load();
        // The loop waits for at least one new pass, so every change falls between passes.
        while (passes.load() == seen)
            std::this_thread::yield();
        TLichtChaser& l = *lights[static_cast<std::size_t>(Random(static_cast<int>(lights.size())))];
        l.Pause = 0; // due at once, so the pass steps it now
        // Draws 3 and 4 reach the default case, so SetOn is chosen three times as often as SetOff.
        switch (Random(5)) {
        case 0: l.SetOn(); break;
        case 1: l.SetOff(); break;
        case 2:
            if (dynamic_cast<TLichtKirmes*>(&l))
                l.SetKirmes(1 + Random(9), Random(2) ? 0 : (Random(2) ? kChaserRandom : 1 + Random(4)));
            else
                l.SetReklame(1 + Random(8), Random(2) ? 0 : (Random(2) ? kChaserRandom : 1 + Random(7)));
            break;
        default: l.SetOn(); break;
        }
    }
    // The output thread must be joined before ClearRunLists, so it no longer touches the lights.
    stop = true;
    output.join();
    ClearRunLists();
    for (auto& v : pmModule)
        v = 0;
    // Correctness rests on the sanitizers; the message only reports how many passes ran.
    SUCCEED() << passes.load() << " passes";
}
