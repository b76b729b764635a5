#pragma once
// TMatrixKurve: one brightness curve of the room light's dawn or dusk, as the curve control draws
// and edits it. Five points P1…P5 in a drawing area of 238 × 117 units (x to the right, y down):
// P1 always at x = 4, P5 at x = 234; P2…P4 in between, each more than 4 units from its neighbours;
// every y within 4 … 113. A point's level 0…255 follows from its height. Plain C++, no Qt.
//
// Stored forms: the curve text "x1,y1,x2,y2,…,x5,y5" and the five levels.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct TKurvenPunkt {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TKurvenPunkt&, const TKurvenPunkt&) = default;
};

using TKurvenPunkte = std::array<TKurvenPunkt, 5>;
using TKurvenStufen = std::array<int, 5>;

class TMatrixKurve {
public:
    static constexpr int kWidth = 238;
    static constexpr int kHeight = 117;
    static constexpr int kRand = 4;        // distance of P1 and P5 from the sides, of y from top and bottom
    static constexpr int kMaxWert = 255;
    static constexpr int kMinWert = 0;
    static constexpr int kGreifen = 4;     // a press this near a point grabs it

    // The curve of an empty text.
    TMatrixKurve();
    explicit TMatrixKurve(const TKurvenPunkte& aPunkte) : punkte_(aPunkte) {}

    const TKurvenPunkte& Punkte() const { return punkte_; }
    const TKurvenPunkt& Punkt(int aIndex) const { return punkte_[static_cast<std::size_t>(aIndex)]; }

    // The level of a height: round((|MaxWert| − |MinWert| + 9) / (height − 4) × (height − 4 − y)),
    // halves to even, then limited to 0…255.
    static int LevelAt(int aY);
    // The height whose level is nearest to aLevel (for setting a point by its level).
    static int YForLevel(int aLevel);
    int Level(int aIndex) const { return LevelAt(Punkt(aIndex).Y); }
    TKurvenStufen Levels() const;

    // "x1,y1,…,x5,y5".
    std::string Text() const;
    // An empty text gives the curve of an empty text; a text of exactly ten whole numbers sets the
    // points (limited to the drawing area and kept in order); anything else leaves the curve as it
    // is and answers false.
    bool SetText(std::string_view aText);
    static TKurvenPunkte DefaultPunkte();

    // The point within kGreifen units of (x, y), the nearest first; nullopt when none.
    std::optional<int> Grab(int aX, int aY) const;
    // Drags a point towards (x, y): P1 and P5 move only vertically; P2…P4 move horizontally only
    // while they stay more than 4 units from their neighbours; y stays within 4 … 113. Answers
    // whether the point moved.
    bool MoveTo(int aIndex, int aX, int aY);
    // Sets only the height of a point (the shared end points of dawn and dusk).
    bool SetY(int aIndex, int aY);

private:
    TKurvenPunkte punkte_;
};

// The standard curves: phase 0 dawn ("Morgen"), 1 dusk ("Abend"); colour 0 white, 1 red, 2 green,
// 3 blue; the RGB tables when the lamp is one RGB lamp.
const TKurvenPunkte& StandardKurve(int aPhase, int aFarbe, bool aRGB);

} // namespace kv
