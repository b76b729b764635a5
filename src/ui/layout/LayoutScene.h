#pragma once
// What the layout view shows and how a place on the picture is found, without any widget: the
// points (a snapshot of the run lists), the text labels and the lines, in picture coordinates,
// with the raster snapping, the hit tests and the finder. The view draws it and feeds it the
// user's clicks; tests drive it directly.

#include "runcontrol/LightSnapshot.h"
#include "storage/LayoutEdits.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace kv {

enum class TEditMode { emOff, emLicht, emSound, emText, emLine };

// A label as the view shows it: its row and the rectangle its text covers.
struct TSceneLabel {
    TLabelRow Row;
    QRect Rect;
};

class TLayoutScene {
public:
    static constexpr int kRaster = 12;
    static constexpr int kIcon = 13;
    // A point is hit within this distance of its centre (in x and in y), and a moved point must
    // keep this distance from every other one.
    static constexpr int kHitRadius = 6;
    // A line is hit within this distance of its segment.
    static constexpr int kLineHit = 3;

    // Rounds to the nearest raster place when aSnap (a half goes to the even multiple).
    static QPoint MoveToRaster(QPoint aPos, bool aSnap);
    // The square a point's icon covers.
    static QRect IconRect(const TLightKey& aKey);

    void SetPoints(std::vector<TLightPoint> aPoints);
    // Brings the points' states up to date from the run lists (a new snapshot when they changed).
    void RefreshPoints();
    const std::vector<TLightPoint>& Points() const { return points_; }
    TLightPoint* Point(const TLightKey& aKey);
    const TLightPoint* Point(const TLightKey& aKey) const;

    QList<TSceneLabel> Labels;
    QList<TLineRow> Lines;

    // The first point within kHitRadius of aPos, in list order (shift bus and sound points,
    // then Devo, then DCC).
    const TLightPoint* FindePunkt(QPoint aPos) const;
    // Whether a point other than aExcept lies within aRadius of aPos.
    bool ExistPunkt(QPoint aPos, int aRadius, const std::optional<TLightKey>& aExcept = std::nullopt) const;
    // The row id of the line passing within kLineHit of aPos (the last drawn wins).
    std::optional<int> FindLine(QPoint aPos) const;
    // The index in Labels of the label covering aPos (the last placed wins), or -1.
    int FindLabel(QPoint aPos) const;
    // The finder: the first shift-bus or sound point whose comment contains aText (ignoring
    // case), or, when aText has a ".", "," or "-", whose "module-port" reads the same with "-".
    const TLightPoint* Finder(const QString& aText) const;

private:
    void Index();

    std::vector<TLightPoint> points_;
    std::unordered_map<std::uint64_t, std::size_t> byKey_;
};

// The status bar's consumption class of a point (empty for values between the classes).
QString ConsumptionClassText(int aVerbrauch);

} // namespace kv
