/*
 * Implements the curve's level mapping, its text form, grabbing and dragging of points, and the
 * table of standard curves. Levels come only from heights through LevelAt, and YForLevel inverts
 * that mapping by searching. SetText parses and normalises a whole text before replacing the
 * points, so a rejected text leaves the curve unchanged. MoveTo sets the height through SetY and
 * adds the horizontal move for the middle points.
 */
#include "roomlight/MatrixKurve.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

constexpr int kUnten = TMatrixKurve::kHeight - TMatrixKurve::kRand; // 113
constexpr int kRechts = TMatrixKurve::kWidth - TMatrixKurve::kRand; // 234
constexpr int Betrag(int aValue) { return aValue < 0 ? -aValue : aValue; }
// The extra 9 means the top height y = 4 gives 264·109/113 ≈ 254.7, which rounds to 255. A height
// above that, which SetText allows, goes past 255 and is clamped.
constexpr int kSpanne = Betrag(TMatrixKurve::kMaxWert) - Betrag(TMatrixKurve::kMinWert) + 9; // 264

using K = TKurvenPunkte;
// [RGB][phase][colour]
constexpr std::array<std::array<std::array<K, 4>, 2>, 2> kStandard{{
    {{
        {{K{{{4, 113}, {70, 103}, {133, 87}, {181, 63}, {234, 29}}},
          K{{{4, 113}, {49, 76}, {111, 57}, {162, 64}, {234, 113}}},
          K{{{4, 113}, {68, 104}, {136, 103}, {180, 105}, {234, 113}}},
          K{{{4, 37}, {63, 48}, {113, 86}, {172, 105}, {234, 113}}}}},
        {{K{{{4, 29}, {31, 35}, {115, 76}, {175, 95}, {234, 109}}},
          K{{{4, 113}, {45, 81}, {106, 47}, {167, 63}, {234, 113}}},
          K{{{4, 113}, {58, 108}, {129, 108}, {189, 108}, {234, 113}}},
          K{{{4, 113}, {58, 108}, {147, 94}, {197, 74}, {234, 35}}}}},
    }},
    {{
        {{K{{{4, 116}, {115, 79}, {164, 46}, {204, 20}, {234, 4}}},
          K{{{4, 115}, {44, 48}, {97, 4}, {169, 44}, {234, 113}}},
          K{{{4, 113}, {68, 113}, {131, 113}, {178, 113}, {234, 113}}},
          K{{{4, 49}, {22, 77}, {51, 113}, {176, 113}, {234, 116}}}}},
        {{K{{{4, 2}, {53, 39}, {83, 63}, {136, 85}, {234, 113}}},
          K{{{4, 116}, {43, 35}, {103, 4}, {176, 57}, {234, 113}}},
          K{{{4, 114}, {57, 113}, {120, 113}, {170, 113}, {234, 115}}},
          K{{{4, 113}, {95, 113}, {169, 100}, {201, 71}, {234, 49}}}}},
    }},
}};

} // namespace

TMatrixKurve::TMatrixKurve() : punkte_(DefaultPunkte()) {}

TKurvenPunkte TMatrixKurve::DefaultPunkte()
{
    // With a width of 238 the x values are 4, 59, 119, 178 and 234.
    return {{{kRand, 85}, {kWidth / 4, 70}, {kWidth / 2, 59}, {kWidth * 3 / 4, 39}, {kRechts, 9}}};
}

int TMatrixKurve::LevelAt(int aY)
{
    // The product is formed in 64 bits. A y below 113 (downwards), which SetText allows up to 116,
    // gives a negative level that is clamped to 0.
    const auto level = RoundDiv(static_cast<std::int64_t>(kSpanne) * (kUnten - aY), kUnten);
    return static_cast<int>(std::clamp<std::int64_t>(level, 0, 255));
}

int TMatrixKurve::YForLevel(int aLevel)
{
    int best = kRand;
    // Scans every allowed height. Because the comparison is strict, a tie keeps the higher point
    // (smaller y). Level 255 gives y = 4 and level 0 gives y = 113.
    for (int y = kRand; y <= kUnten; ++y)
        if (std::abs(LevelAt(y) - aLevel) < std::abs(LevelAt(best) - aLevel))
            best = y;
    return best;
}

TKurvenStufen TMatrixKurve::Levels() const
{
    TKurvenStufen s{};
    for (int i = 0; i < 5; ++i)
        s[static_cast<std::size_t>(i)] = Level(i);
    return s;
}

std::string TMatrixKurve::Text() const
{
    std::string t;
    for (const TKurvenPunkt& p : punkte_) {
        if (!t.empty())
            t += ',';
        // Points are written as stored, without spaces, so SetText reads the text back unchanged.
        t += std::to_string(p.X) + ',' + std::to_string(p.Y);
    }
    return t;
}

bool TMatrixKurve::SetText(std::string_view aText)
{
    if (aText.empty()) {
        punkte_ = DefaultPunkte();
        return true;
    }
    std::vector<int> numbers;
    std::size_t pos = 0;
    // The loop runs to pos = size, so a trailing comma yields an empty last part. For example,
    // "1,2," fails on that part. When no comma is left, comma becomes size and pos ends past it.
    while (pos <= aText.size()) {
        const std::size_t comma = std::min(aText.find(',', pos), aText.size());
        std::string_view part = aText.substr(pos, comma - pos);
        // Only spaces are trimmed; a tab or a leading '+' makes from_chars fail or stop early, and
        // the text is rejected.
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size())
            return false;
        numbers.push_back(value);
        // Stops as soon as an eleventh number appears, without parsing the rest.
        if (numbers.size() > 10)
            return false;
        pos = comma + 1;
    }
    if (numbers.size() != 10)
        return false;
    TKurvenPunkte p{};
    for (std::size_t i = 0; i < 5; ++i)
        p[i] = {numbers[2 * i], std::clamp(numbers[2 * i + 1], 0, kHeight - 1)};
    // The ends stay at their sides; the middle points stay in order inside the area.
    p[0].X = kRand;
    p[4].X = kRechts;
    // Every left bound is at most 234 because each earlier x was clamped there, so the clamp's
    // bounds stay in order. Middle points may sit on their neighbours: x values 4, 10, 5, 300, 0
    // become 4, 10, 10, 234, 234.
    for (std::size_t i = 1; i < 4; ++i)
        p[i].X = std::clamp(p[i].X, p[i - 1].X, kRechts);
    punkte_ = p;
    return true;
}

std::optional<int> TMatrixKurve::Grab(int aX, int aY) const
{
    std::optional<int> best;
    int bestDistance = 0;
    for (int i = 0; i < 5; ++i) {
        // A point is hit only inside a square of ±4 units. Among the hits the smallest dx + dy
        // wins, and on a tie the lower index stays.
        const int dx = std::abs(Punkt(i).X - aX), dy = std::abs(Punkt(i).Y - aY);
        if (dx > kGreifen || dy > kGreifen)
            continue;
        if (!best || dx + dy < bestDistance) {
            best = i;
            bestDistance = dx + dy;
        }
    }
    return best;
}

bool TMatrixKurve::SetY(int aIndex, int aY)
{
    if (aIndex < 0 || aIndex > 4)
        return false;
    TKurvenPunkt& p = punkte_[static_cast<std::size_t>(aIndex)];
    // Answers false when the clamped height equals the current one.
    const int y = std::clamp(aY, kRand, kUnten);
    if (p.Y == y)
        return false;
    p.Y = y;
    return true;
}

bool TMatrixKurve::MoveTo(int aIndex, int aX, int aY)
{
    if (aIndex < 0 || aIndex > 4)
        return false;
    // The height is applied even when the horizontal move is refused, and either change counts as
    // moved.
    bool moved = SetY(aIndex, aY);
    if (aIndex > 0 && aIndex < 4) {
        const auto index = static_cast<std::size_t>(aIndex);
        const int links = punkte_[index - 1].X;
        const int rechts = punkte_[index + 1].X;
        TKurvenPunkt& p = punkte_[static_cast<std::size_t>(aIndex)];
        // Strict bounds: with neighbours at x 59 and 119, a middle point may move only to 64 …
        // 114.
        if (aX > links + kRand && aX < rechts - kRand && aX != p.X) {
            p.X = aX;
            moved = true;
        }
    }
    return moved;
}

const TKurvenPunkte& StandardKurve(int aPhase, int aFarbe, bool aRGB)
{
    // Out-of-range arguments take the nearest entry; for example, colour 7 gives blue and phase −1
    // gives dawn.
    return kStandard[aRGB ? 1 : 0][static_cast<std::size_t>(std::clamp(aPhase, 0, 1))]
                    [static_cast<std::size_t>(std::clamp(aFarbe, 0, 3))];
}

} // namespace kv
