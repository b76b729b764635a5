/*
 * Checks the model clock's free functions. It covers conversion between a model time in
 * milliseconds since midnight and a date-time fraction of a day, and the day phase of a fraction
 * under the pm phase settings. It also covers the speed table with its factors, the real time a
 * share of a phase lasts at a given speed, and the hours and minutes handed to an external clock.
 * Each test walks a table of inputs, out-of-range ones included, against exact expected values.
 */
#include "engine/ModelTime.h"
#include "settings/ProgramSettings.h"

#include "ClockDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kv;
using namespace kv::test;

TEST(ModelTime, ConversionsStayInsideTheDay)
{
    EXPECT_EQ(qbTimeToDateTime(0), 0.0);
    // Negative model times clamp to midnight, and times past the day clamp to its last
    // millisecond, so both ends stay inside 0..1.
    EXPECT_EQ(qbTimeToDateTime(-5), 0.0);
    // Half of the 86,400,000 ms of a day is 43,200,000 ms, hence 0.5.
    EXPECT_EQ(qbTimeToDateTime(43'200'000), 0.5);
    EXPECT_EQ(qbTimeToDateTime(90'000'000), qbTimeToDateTime(86'399'999));

    struct Case {
        double In;
        int Out;
    };
    // Only the fractional part counts: 0.98 of a day is 23.52 h, that is 23:31:12, and 0.1 is 2.4
    // h, that is 02:24. A fraction whose milliseconds round up to 86,400,000 wraps to 0, as NaN
    // and infinity do.
    const Case cases[] = {
        {0.25, ModelMs(6, 0)},
        {1.25, ModelMs(6, 0)},  // the date part does not count
        {-1.25, ModelMs(6, 0)}, // nor its sign
        {0.1, ModelMs(2, 24)},  // the start of the weather window
        {0.98, ModelMs(23, 31, 12)},
        {0.999999999999, 0}, // rounds up to the next midnight
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "date time " << c.In);
        EXPECT_EQ(DateTimeToqbTime(c.In), c.Out);
    }

    // Every whole millisecond of the day must survive the round trip, so the conversion never
    // loses or gains a millisecond through rounding.
    for (int t : {1, 999, ModelMs(6, 0), ModelMs(19, 0), ModelMs(23, 59, 59, 500), 86'399'999}) {
        SCOPED_TRACE(testing::Message() << "model time " << t);
        EXPECT_EQ(DateTimeToqbTime(qbTimeToDateTime(t)), t);
    }
}

TEST(ModelTime, PhaseTableAtItsBoundaries)
{
    ClockSettingsGuard guard;
    pmMorgen = 6.0 / 24;
    pmTag = 8.0 / 24;
    pmAbend = 18.0 / 24;
    pmNacht = 22.0 / 24;
    struct Case {
        int Zeit;
        TTagesphase Phase;
    };
    // Each phase starts at its setting inclusively, and the millisecond before belongs to the
    // previous phase. Night runs from 22:00 through midnight until the morning setting.
    const Case cases[] = {
        {0, tpNacht},
        {ModelMs(2, 0), tpNacht},
        {ModelMs(5, 59, 59, 999), tpNacht},
        {ModelMs(6, 0), tpMorgen},
        {ModelMs(7, 59, 59, 999), tpMorgen},
        {ModelMs(8, 0), tpTag},
        {ModelMs(18, 0), tpAbend},
        {ModelMs(21, 59, 59, 999), tpAbend},
        {ModelMs(22, 0), tpNacht},
        {ModelMs(23, 59, 59, 500), tpNacht},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model time " << c.Zeit);
        EXPECT_EQ(TagesphaseAt(qbTimeToDateTime(c.Zeit)), c.Phase);
    }
}

TEST(ModelTime, SpeedTable)
{
    struct Case {
        int Faktor;
        std::uint32_t Zaehler, Count;
        const char* Text;
    };
    // Numbers 0 to 12 each have their own counter, count and text, while 13 and -1 fall back to
    // the 1x counter and count with an empty text.
    const Case cases[] = {
        {0, 1000, 20, "1x"},      {1, 3000, 6, "3x"},     {2, 6000, 2, "6x"},      {3, 20000, 1, "20x"},
        {4, 40000, 1, "40x"},     {5, 60000, 1, "60x"},   {6, 100000, 1, "100x"},  {7, 200000, 1, "200x"},
        {8, 300000, 1, "300x"},   {9, 400000, 1, "400x"}, {10, 500000, 1, "500x"}, {11, 600000, 1, "600x"},
        {12, 3600000, 1, "Test"}, {13, 1000, 20, ""},     {-1, 1000, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.Faktor);
        const TSpeed s = SpeedFor(c.Faktor);
        EXPECT_EQ(s.Zaehler, c.Zaehler);
        EXPECT_EQ(s.ZaehlerCount, c.Count);
        EXPECT_STREQ(SpeedText(c.Faktor), c.Text);
    }
    // NummerToFaktor draws the line elsewhere: 13 still has a factor of its own, and only 14 falls
    // back to 1.0.
    EXPECT_EQ(NummerToFaktor(0), 1.0);
    EXPECT_EQ(NummerToFaktor(12), 0.000833);
    EXPECT_EQ(NummerToFaktor(13), 0.0000001);
    EXPECT_EQ(NummerToFaktor(14), 1.0);
}

TEST(ModelTime, ThirdOfAPhaseInRealTime)
{
    // Morning 06:00-08:00 is 7200 model seconds; a third is 2400 s; at "60x" that is
    // 2400 * 0.0166 = 39.84 real seconds, kept as whole seconds.
    EXPECT_EQ(GetMSekBetween(5, 8.0 / 24, 6.0 / 24), 40'000);
    // A factor of 1.0 leaves the 2400 model seconds unchanged: 2,400,000 ms.
    EXPECT_EQ(GetMSekBetween(0, 8.0 / 24, 6.0 / 24), 2'400'000);
    // Number 12 uses the factor 0.000833, so 2400 model seconds give 2400 × 0.000833 real seconds,
    // rounded to the whole second.
    EXPECT_EQ(GetMSekBetween(12, 8.0 / 24, 6.0 / 24), 2'000); // 1.9992 s
}

TEST(ModelTime, ExternalClockTakesHoursAndMinutes)
{
    // Hours go into the upper 16 bits (times 65536) and minutes into the lower ones; the 30
    // seconds of 19:05:30 are dropped.
    EXPECT_EQ(ClockHoursMinutes(ModelMs(19, 5, 30)), 19u * 65536 + 5);
    EXPECT_EQ(ClockHoursMinutes(0), 0u);
    // The last millisecond of the day gives 23:59.
    EXPECT_EQ(ClockHoursMinutes(86'399'999), 23u * 65536 + 59);
}
