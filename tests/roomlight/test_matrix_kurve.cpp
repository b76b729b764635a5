// The dawn and dusk curves of the room-light editor: the levels of the standard curves and of an
// empty curve text, the curve text both ways, bad texts, and the rules of dragging a point.

#include "roomlight/MatrixKurve.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(MatrixKurve, LevelsOfStandardAndEmptyCurves)
{
    struct Case {
        const char* Name;
        TMatrixKurve Kurve;
        TKurvenStufen Levels;
    };
    TMatrixKurve leer;
    ASSERT_TRUE(leer.SetText(""));
    const Case cases[] = {
        {"white dawn", TMatrixKurve(StandardKurve(0, 0, false)), {0, 23, 61, 117, 196}},
        {"empty text", leer, {65, 100, 126, 173, 243}},
        {"blue dusk", TMatrixKurve(StandardKurve(1, 3, false)), {0, 12, 44, 91, 182}},
        // The RGB tables reach beyond the drawing area; stored levels stay within 0..255.
        {"RGB white dawn", TMatrixKurve(StandardKurve(0, 0, true)), {0, 79, 157, 217, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Kurve.Levels(), c.Levels);
    }
    EXPECT_EQ(TMatrixKurve::LevelAt(4), 255);
    EXPECT_EQ(TMatrixKurve::LevelAt(113), 0);
    EXPECT_EQ(TMatrixKurve::LevelAt(116), 0);
    EXPECT_EQ(TMatrixKurve::LevelAt(2), 255);
}

TEST(MatrixKurve, CurveTextBothWaysAndBadTextsLeaveTheCurve)
{
    TMatrixKurve k;
    EXPECT_EQ(k.Text(), "4,85,59,70,119,59,178,39,234,9");
    ASSERT_TRUE(k.SetText("4,113,70,103,133,87,181,63,234,29"));
    EXPECT_EQ(k.Text(), "4,113,70,103,133,87,181,63,234,29");
    EXPECT_EQ(k.Punkte(), StandardKurve(0, 0, false));
    for (const char* bad : {"4,113,70", "4,113,70,103,133,87,181,63,234,29,1", "a,b,c,d,e,f,g,h,i,j",
                            "4,113,70,103,133,87,181,63,234,", "4;113;70;103;133;87;181;63;234;29",
                            "99999999999,1,2,3,4,5,6,7,8,9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(k.SetText(bad));
        EXPECT_EQ(k.Punkte(), StandardKurve(0, 0, false));
    }
    // Ends are put back at their sides; heights stay within the control.
    ASSERT_TRUE(k.SetText("0,500,70,103,133,87,181,63,300,-5"));
    EXPECT_EQ(k.Punkt(0), (TKurvenPunkt{4, 116}));
    EXPECT_EQ(k.Punkt(4), (TKurvenPunkt{234, 0}));
}

TEST(MatrixKurve, DraggingKeepsEndsAndOrder)
{
    TMatrixKurve k(StandardKurve(0, 0, false)); // 4,113 70,103 133,87 181,63 234,29
    EXPECT_EQ(k.Grab(72, 100), 1);
    EXPECT_EQ(k.Grab(80, 100), std::nullopt);
    // P1 only moves vertically, and never above 4.
    EXPECT_TRUE(k.MoveTo(0, 50, -20));
    EXPECT_EQ(k.Punkt(0), (TKurvenPunkt{4, 4}));
    EXPECT_EQ(k.Level(0), 255);
    // P5 never below 113.
    EXPECT_TRUE(k.MoveTo(4, 10, 200));
    EXPECT_EQ(k.Punkt(4), (TKurvenPunkt{234, 113}));
    EXPECT_EQ(k.Level(4), 0);
    // P2 moves sideways only while it stays more than 4 units from its neighbours.
    EXPECT_TRUE(k.MoveTo(1, 100, 103));
    EXPECT_EQ(k.Punkt(1).X, 100);
    EXPECT_FALSE(k.MoveTo(1, 129, 103)); // 133 - 4
    EXPECT_EQ(k.Punkt(1).X, 100);
    EXPECT_FALSE(k.MoveTo(1, 8, 103)); // 4 + 4
    EXPECT_TRUE(k.MoveTo(1, 9, 60));
    EXPECT_EQ(k.Punkt(1), (TKurvenPunkt{9, 60}));
}

} // namespace
} // namespace kv
