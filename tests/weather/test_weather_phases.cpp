// The arithmetic of the day programs: real phase durations, the curve's time shares, the colour
// run built from five levels, and the phase program that fits a time of day.

#include "weather/WeatherPhases.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr double Hm(int h, int m, int s = 0) { return (h * 3600 + m * 60 + s) / 86400.0; }

TEST(WeatherPhases, RealSecondsOfAPhaseWithItsSpeedAndPastMidnight)
{
    struct Case {
        int Faktor;
        double Von, Bis;
        int Sekunden;
    } cases[] = {
        {0, Hm(21, 0), Hm(6, 0), 32391}, // past midnight: nine seconds short of nine hours
        {5, Hm(6, 0), Hm(8, 0), 120},    // two hours at 60x
        {12, Hm(6, 0), Hm(8, 0), 6},     // "Test"
        {13, Hm(6, 0), Hm(6, 30), 1800}, // an unknown index runs at 1x
        {-1, Hm(6, 0), Hm(6, 30), 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Faktor);
        EXPECT_EQ(BerechneSekunden(c.Faktor, c.Von, c.Bis), c.Sekunden);
    }
}

TEST(WeatherPhases, CurveSharesFromTheXValues)
{
    struct Case {
        const char* Kurve;
        TAnteile Anteile;
    } cases[] = {
        {"", {25, 25, 25, 25}},
        {"0,0,25,10,50,20,75,30,100,40", {25, 25, 25, 25}},
        {"0,0,10,5,20,9,60,80,100,255", {10, 10, 40, 40}},
        {"20,0,30,5,40,9,80,80,120,255", {10, 10, 40, 40}}, // shares of the span from the first x
        {"0,0,1,0,2,0,3,0,3,0", {33, 33, 33, 0}},           // rounded one by one
        {"50,0,60,0,70,0,80,0,50,0", {25, 25, 25, 25}},     // first and last x equal: no span
        {"0,0,x,0,50,0,75,0,100,0", {0, 50, 25, 25}},       // a bad number counts as 0
        {"0,0,25,0", {25, 25, 25, 25}},                     // missing values: x8 = 0 = x0
        {"10,0,55", {-450, 550, 0, 0}},                     // missing values count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kurve);
        EXPECT_EQ(GetAnteilMatrixProzent(c.Kurve), c.Anteile);
    }
}

TEST(WeatherPhases, RunFromLevelsGivesEachStepItsDirectionAndPause)
{
    TLauf lauf{};
    ASSERT_TRUE(StufenToLauf({0, 50, 51, 51, 255}, lauf, {25, 25, 25, 25}, 6000));
    struct Step {
        TRichtung Typ;
        int Von, Bis, Pause;
    } expected[] = {
        {TRichtung::rRauf, 0, 50, 31},    // 1500 ms over 49 values
        {TRichtung::rRauf, 50, 51, 1500}, // one level apart: the whole share, no division by 0
        {TRichtung::rGleich, 51, 51, 1500},
        {TRichtung::rRauf, 51, 255, 10}, // 7.4 ms is raised to 10
    };
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const TStufen& s = lauf[static_cast<std::size_t>(k)];
        const Step& e = expected[k - 1];
        EXPECT_EQ(TRichtung{s.Typ}, e.Typ); // copies: the step is packed
        EXPECT_EQ(+s.VonStufe, e.Von);
        EXPECT_EQ(+s.BisStufe, e.Bis);
        EXPECT_EQ(+s.Pause, e.Pause);
    }
    EXPECT_EQ(+lauf[5].Pause, 0) << "the fifth step is not used";

    TLauf untouched{};
    untouched[1].Pause = 77;
    EXPECT_FALSE(StufenToLauf({0, 0, 0, 0, 0}, untouched, {25, 25, 25, 25}, 6000));
    EXPECT_EQ(+untouched[1].Pause, 77);
}

TEST(WeatherPhases, PhaseProgramOfATimeCountsTheLastThirdOfATwilightAsTheNextPhase)
{
    // Dawn 6:00, day 8:00, dusk 18:00, night 21:00: the last third of dawn starts 7:20, of dusk 20:00.
    struct Case {
        double Zeit;
        TRaumPhasen Phase;
    } cases[] = {
        {Hm(0, 0), rpNacht},     {Hm(5, 59), rpNacht}, {Hm(6, 0), rpMorgen},    {Hm(7, 19), rpMorgen},
        {Hm(7, 20), rpTag},      {Hm(17, 59), rpTag},  {Hm(18, 0), rpAbend},    {Hm(19, 59), rpAbend},
        {Hm(20, 0), rpNacht},    {Hm(23, 59, 59), rpNacht},
        {Hm(23, 59, 59) + 0.5 / 86400, rpNichts}, // the last half second of the day fits none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zeit * 24);
        EXPECT_EQ(GetAktuellePhaseAdjusted(c.Zeit, Hm(6, 0), Hm(8, 0), Hm(18, 0), Hm(21, 0)), c.Phase);
    }
}

} // namespace
} // namespace kv
