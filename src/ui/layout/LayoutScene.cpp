/*
 * Holds the points of the layout view and answers the view's position and text queries on them.
 * Index rebuilds byKey_, packed key to position in points_, so it has to run after every change of
 * points_, as SetPoints and RefreshPoints do. The hit tests walk points, lines and labels
 * directly. MoveToRaster snaps to the grid and ConsumptionClassText names the current-draw class
 * of a value.
 */
#include "ui/layout/LayoutScene.h"

#include "lights/LightTypes.h"

#include <QCoreApplication>

#include <cmath>

namespace kv {

namespace {

std::uint64_t Packed(const TLightKey& aKey)
{
    // System goes from bit 48 up, X and Y get 24 bits each below it.
    return (std::uint64_t{aKey.System} << 48) | (std::uint64_t{static_cast<std::uint32_t>(aKey.X) & 0xFFFFFFu} << 24) |
           (static_cast<std::uint32_t>(aKey.Y) & 0xFFFFFFu);
}

// The shift-bus lights and the sound points: the lists the finder and the distance check walk.
bool OnShiftListsOrSound(const TLightPoint& aPoint)
{
    return aPoint.Key.System == lsVIZ || aPoint.Key.System == lsSound;
}

int RoundHalfEven(double aValue) { return static_cast<int>(std::nearbyint(aValue)); }

double DistanceToSegment(QPoint aP, const TLineRow& aLine)
{
    const double ax = aLine.StartX, ay = aLine.StartY, bx = aLine.StopX, by = aLine.StopY;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // t projects the point onto the line and is clamped to the segment; a zero-length segment
    // measures to its start. E.g. (0,0)–(10,0) and P(15,3): t = 1.5 → 1, distance hypot(5, 3) ≈
    // 5.83.
    double t = length2 > 0 ? ((aP.x() - ax) * dx + (aP.y() - ay) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(aP.x() - (ax + t * dx), aP.y() - (ay + t * dy));
}

} // namespace

QPoint TLayoutScene::MoveToRaster(QPoint aPos, bool aSnap)
{
    if (!aSnap)
        return aPos;
    // The default rounding mode rounds a half to the even neighbour: 30 / 12 = 2.5 gives 2.
    return {RoundHalfEven(aPos.x() / double(kRaster)) * kRaster, RoundHalfEven(aPos.y() / double(kRaster)) * kRaster};
}

QRect TLayoutScene::IconRect(const TLightKey& aKey)
{
    // kIcon / 2 is integer division: with 13 the square starts 6 left of and above the point,
    // centring it.
    return {aKey.X - kIcon / 2, aKey.Y - kIcon / 2, kIcon, kIcon};
}

void TLayoutScene::SetPoints(std::vector<TLightPoint> aPoints)
{
    points_ = std::move(aPoints);
    Index();
}

void TLayoutScene::RefreshPoints()
{
    // byKey_ is rebuilt only when RefreshLightStates reports true.
    if (RefreshLightStates(points_))
        Index();
}

void TLayoutScene::Index()
{
    byKey_.clear();
    byKey_.reserve(points_.size());
    // emplace keeps the first entry, so of two points with the same key Point finds the earlier
    // one.
    for (std::size_t i = 0; i < points_.size(); ++i)
        byKey_.emplace(Packed(points_[i].Key), i);
}

TLightPoint* TLayoutScene::Point(const TLightKey& aKey)
{
    const auto it = byKey_.find(Packed(aKey));
    return it == byKey_.end() ? nullptr : &points_[it->second];
}

const TLightPoint* TLayoutScene::Point(const TLightKey& aKey) const
{
    const auto it = byKey_.find(Packed(aKey));
    return it == byKey_.end() ? nullptr : &points_[it->second];
}

const TLightPoint* TLayoutScene::FindePunkt(QPoint aPos) const
{
    // The hit area is a square of 2 × kHitRadius + 1 around each point; the first point in list
    // order wins.
    for (const TLightPoint& p : points_)
        if (std::abs(aPos.x() - p.Key.X) <= kHitRadius && std::abs(aPos.y() - p.Key.Y) <= kHitRadius)
            return &p;
    return nullptr;
}

// aExcept leaves one point out, so a point does not count against itself.
bool TLayoutScene::ExistPunkt(QPoint aPos, int aRadius, const std::optional<TLightKey>& aExcept) const
{
    // Every system counts: two points of one system on one place could no longer be told apart
    // by their position, which is how their rows are found.
    for (const TLightPoint& p : points_)
        if (!(aExcept && p.Key == *aExcept) && std::abs(aPos.x() - p.Key.X) <= aRadius &&
            std::abs(aPos.y() - p.Key.Y) <= aRadius)
            return true;
    return false;
}

std::optional<int> TLayoutScene::FindLine(QPoint aPos) const
{
    // From the back, so of overlapping lines the last one in Lines is found; labels below are
    // searched the same way.
    for (auto it = Lines.crbegin(); it != Lines.crend(); ++it)
        if (DistanceToSegment(aPos, *it) <= kLineHit)
            return it->Nummer;
    return std::nullopt;
}

int TLayoutScene::FindLabel(QPoint aPos) const
{
    for (int i = static_cast<int>(Labels.size()) - 1; i >= 0; --i)
        if (Labels[i].Rect.contains(aPos))
            return i;
    return -1;
}

const TLightPoint* TLayoutScene::Finder(const QString& aText) const
{
    const QString text = aText.trimmed().toUpper();
    if (text.isEmpty())
        return nullptr;
    QString address;
    // A '.', ',' or '-' also makes the text a module address: "3.12" becomes "3-12" and matches an
    // lsVIZ point with Modul 3 and Port 12, while the comment test still uses the text as typed,
    // upper-cased.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('-'))) {
        address = text;
        address.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('-'));
    }
    for (const TLightPoint& p : points_) {
        if (!OnShiftListsOrSound(p))
            continue;
        if (QString::fromStdString(p.Kommentar).toUpper().contains(text))
            return &p;
        if (!address.isEmpty() && p.Key.System == lsVIZ &&
            QStringLiteral("%1-%2").arg(p.Modul).arg(p.Port) == address)
            return &p;
    }
    return nullptr;
}

QString ConsumptionClassText(int aVerbrauch)
{
    struct TClass {
        int From, To;
        const char* Text;
    };
    static constexpr TClass kClasses[] = {
        {0, 10, QT_TRANSLATE_NOOP("kv::TLayoutView", "LED low")},
        {11, 35, QT_TRANSLATE_NOOP("kv::TLayoutView", "LED normal")},
        {36, 70, QT_TRANSLATE_NOOP("kv::TLayoutView", "Birne klein")},
        {71, 200, QT_TRANSLATE_NOOP("kv::TLayoutView", "Birne groß")},
        {210, 700, QT_TRANSLATE_NOOP("kv::TLayoutView", "Gruppe 500mA")},
        {701, 1500, QT_TRANSLATE_NOOP("kv::TLayoutView", "Gruppe 1A")},
    };
    // Bounds are inclusive; a value in no range, such as 205 or 2000, gives an empty text. The
    // table holds the untranslated text, translated here under the same context.
    for (const TClass& c : kClasses)
        if (aVerbrauch >= c.From && aVerbrauch <= c.To)
            return QCoreApplication::translate("kv::TLayoutView", c.Text);
    return {};
}

} // namespace kv
