/*
 * Checks the ValueText conversions by feeding texts through the Parse functions and checking both
 * the result and the ok flag. Integers may be decimal or "$"/"0x" hex, with one leading sign and
 * blanks around them. Floats are written with '.' and read with either decimal mark. Times of day
 * map to fractions of a day. Dates are written ISO and read ISO or German. A failing text must
 * give 0 or an invalid date and clear ok.
 */
#include "storage/ValueText.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ValueText, IntegersAcceptSignsAndHexAndRejectTheRest)
{
    // Every failing case expects the value 0, so the parser must return 0 and not a partial
    // number.
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    } cases[] = {{"12", true, 12},
                 {" -7 ", true, -7},
                 {"+3", true, 3},
                 {"$ff", true, 255},
                 {"0x10", true, 16},
                 {"-$10", true, -16},
                 {"007", true, 7},
                 {"2147483647", true, 2147483647},
                 {"-2147483648", true, -2147483647 - 1},
                 {"$7FFFFFFF", true, 0x7FFFFFFF},
                 {"", false, 0},
                 {"-", false, 0},
                 {"$", false, 0},
                 {"0x", false, 0},
                 {"1.5", false, 0},
                 {"abc", false, 0},
                 {"99999999999", false, 0},
                 {"2147483648", false, 0},
                 {"-2147483649", false, 0},
                 {"$80000000", false, 0},
                 {"-$-8000000000000000", false, 0}, // a sign after the prefix
                 {"$+10", false, 0},
                 {"0x-1", false, 0},
                 {"--1", false, 0},
                 {"1 2", false, 0}, // blanks inside
                 {"- 1", false, 0},
                 {"$ ff", false, 0},
                 {"12\t3", false, 0},
                 {"99999999999999999999999999999", false, 0},
                 {"\xd9\xa3", false, 0}}; // a digit of another script
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // ok starts as the opposite of the expected result, so a parser that never writes ok fails
        // the check.
        bool ok = !c.Ok;
        const int value = ParseIntegerText(QString::fromUtf8(c.Text), &ok);
        EXPECT_EQ(ok, c.Ok);
        EXPECT_EQ(value, c.Value);
    }
    // Whatever follows a NUL is still part of the text.
    bool ok = true;
    // The length 5 keeps the NUL and the "34" after it, so a parser that stopped at the NUL would
    // wrongly accept 12.
    EXPECT_EQ(ParseIntegerText(QString::fromLatin1("12\0"
                                                   "34",
                                                   5),
                               &ok),
              0);
    EXPECT_FALSE(ok);
}

TEST(ValueText, FloatsAreWrittenInTheCLocaleAndReadWithEitherDecimalMark)
{
    EXPECT_EQ(FormatFloatText(12.5), "12.5");
    // The cases expect "1.234,5" and "1,234.5" both to read 1234.5, with one mark taken for
    // grouping.
    struct Case {
        const char* Text;
        double Value;
    } cases[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"1.234,5", 1234.5}, {"1,234.5", 1234.5}, {" 470 ", 470.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.Text << "\"");
        bool ok = false;
        EXPECT_DOUBLE_EQ(ParseFloatText(QString::fromLatin1(c.Text), &ok), c.Value);
        EXPECT_TRUE(ok);
    }
    // "inf" must fail although the standard float readers accept it.
    bool ok = true;
    ParseFloatText("zwölf", &ok);
    EXPECT_FALSE(ok);
    ParseFloatText("inf", &ok);
    EXPECT_FALSE(ok);
}

TEST(ValueText, TimesOfDayRoundTripAsDayFractions)
{
    // 0.75 × 24 = 18 hours, so "18:00:00"; for 1.25 only the .25 is kept, giving 06:00.
    EXPECT_EQ(FormatTimeText(0.75), "18:00:00");
    EXPECT_EQ(FormatTimeText(1.25), "06:00:00"); // the date part is dropped
    bool ok = false;
    EXPECT_DOUBLE_EQ(ParseTimeText("06:00", &ok), 0.25);
    EXPECT_TRUE(ok);
    // 6:30 is 6.5 hours, that is 6.5 / 24 ≈ 0.2708 of a day.
    EXPECT_DOUBLE_EQ(ParseTimeText("6:30:00", &ok), 6.5 / 24);
    EXPECT_TRUE(ok);
    ParseTimeText("25:00", &ok);
    EXPECT_FALSE(ok);
}

TEST(ValueText, DatesAreWrittenIsoAndReadIsoOrGerman)
{
    EXPECT_EQ(FormatDateText(QDate(2024, 3, 9)), "2024-03-09");
    bool ok = false;
    EXPECT_EQ(ParseDateText("9.3.2024", &ok), QDate(2024, 3, 9));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ParseDateTimeText("2024-03-09 17:45:01", &ok), QDateTime(QDate(2024, 3, 9), QTime(17, 45, 1)));
    EXPECT_EQ(ParseDateTimeText("09.03.2024 17:45:01", &ok), QDateTime(QDate(2024, 3, 9), QTime(17, 45, 1)));
    EXPECT_EQ(ParseDateTimeText("2024-03-09T17:45", &ok), QDateTime(QDate(2024, 3, 9), QTime(17, 45)));
    EXPECT_TRUE(ok);
    // A date without a time reads as midnight.
    EXPECT_EQ(ParseDateTimeText("2024-03-09", &ok), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_TRUE(ok);
    // Each text must fail both parsers: trailing junk, hour 24, unpadded ISO parts, year 0, 30
    // February and signs.
    for (const char* bad : {"gestern", "2024-03-09 25:99:00", "2024-03-09 24:00", "2024-03-09 17:45:01x", "2024-03-09x",
                            "2024-03-09T", "-2024-03-09", "2024-02-30", "0000-01-01", "9.3.-2024", "9.3.2024 7",
                            "2024-3-9", "+2024-03-09", "2024-03-09 17:45:01 junk"}) {
        SCOPED_TRACE(bad);
        // ok is set true again before each call, so the check sees the parser clearing it.
        ok = true;
        EXPECT_FALSE(ParseDateTimeText(QString::fromLatin1(bad), &ok).isValid());
        EXPECT_FALSE(ok);
        ok = true;
        EXPECT_FALSE(ParseDateText(QString::fromLatin1(bad), &ok).isValid());
        EXPECT_FALSE(ok);
    }
}

} // namespace
} // namespace kv
