#include "storage/ValueText.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ValueText, IntegersAcceptSignsAndHexAndRejectTheRest)
{
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    } cases[] = {{"12", true, 12}, {" -7 ", true, -7}, {"+3", true, 3}, {"$ff", true, 255}, {"0x10", true, 16},
                 {"", false, 0},   {"1.5", false, 0},  {"abc", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        bool ok = !c.Ok;
        const int value = ParseIntegerText(QString::fromLatin1(c.Text), &ok);
        EXPECT_EQ(ok, c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST(ValueText, FloatsAreWrittenInTheCLocaleAndReadWithEitherDecimalMark)
{
    EXPECT_EQ(FormatFloatText(12.5), "12.5");
    struct Case {
        const char* Text;
        double Value;
    } cases[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"1.234,5", 1234.5}, {"1,234.5", 1234.5}, {" 470 ", 470.0}};
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(ParseFloatText(QString::fromLatin1(c.Text), &ok), c.Value) << c.Text;
        EXPECT_TRUE(ok) << c.Text;
    }
    bool ok = true;
    ParseFloatText("zwölf", &ok);
    EXPECT_FALSE(ok);
    ParseFloatText("inf", &ok);
    EXPECT_FALSE(ok);
}

TEST(ValueText, TimesOfDayRoundTripAsDayFractions)
{
    EXPECT_EQ(FormatTimeText(0.75), "18:00:00");
    EXPECT_EQ(FormatTimeText(1.25), "06:00:00"); // the date part is dropped
    bool ok = false;
    EXPECT_DOUBLE_EQ(ParseTimeText("06:00", &ok), 0.25);
    EXPECT_TRUE(ok);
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
    ParseDateTimeText("gestern", &ok);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace kv
