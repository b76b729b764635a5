/*
 * Pins down the rounding helpers. Round takes a double to the nearest integer, with ties going to
 * the even one. RoundDiv divides integers with the same tie rule, computed exactly, including
 * negative numerators and denominators. MulDivRound multiplies before dividing, so scaling a
 * percent to a byte avoids the error of a double product.
 */
#include "platform/Rounding.h"

#include <gtest/gtest.h>

using kv::MulDivRound;
using kv::Round;
using kv::RoundDiv;

TEST(Rounding, RoundTiesToEven)
{
    struct Case {
        double in;
        std::int64_t out;
    };
    // Ties go to the even neighbour in both directions: 127.5 goes up to 128 and 126.5 goes down
    // to 126. Values just off a tie round normally.
    for (const Case c : {Case{0.5, 0},
                         {1.5, 2},
                         {2.5, 2},
                         {3.5, 4},
                         {-0.5, 0},
                         {-1.5, -2},
                         {-2.5, -2},
                         {2.4999, 2},
                         {2.5001, 3},
                         {127.5, 128},
                         {126.5, 126}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Round(c.in), c.out);
    }
}

TEST(Rounding, RoundDivIsExactHalfToEven)
{
    struct Case {
        std::int64_t num, den, out;
    };
    for (const Case c : {Case{7, 2, 4},
                         {5, 2, 2},
                         {-5, 2, -2},
                         {-7, 2, -4},
                         {1, 3, 0},
                         {2, 3, 1},
                         {-2, 3, -1},
                         {10, -4, -2},
                         {0, 5, 0},
                         {12750, 100, 128},
                         {12650, 100, 126}}) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        EXPECT_EQ(RoundDiv(c.num, c.den), c.out);
    }
}

TEST(Rounding, PercentTimesTwoPointFiveFiveHasNoDoubleError)
{
    // 50 * 2.55 is 127.4999... in double; the exact product 127.5 rounds to the even 128.
    EXPECT_EQ(Round(50 * 2.55), 127);
    // 50 * 255 / 100 is 12750 / 100, exactly 127.5, which rounds to the even 128. The double
    // product above gives 127 instead.
    EXPECT_EQ(MulDivRound(50, 255, 100), 128);
    EXPECT_EQ(MulDivRound(100, 255, 100), 255);
    EXPECT_EQ(MulDivRound(10, 255, 100), 26); // 25.5 -> 26
    EXPECT_EQ(MulDivRound(30, 255, 100), 76); // 76.5 -> 76
}
