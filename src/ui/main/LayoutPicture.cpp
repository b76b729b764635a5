/*
 * Paints the layout picture from points_, a snapshot of the run lists, over a cached background
 * pixmap. Refresh() replaces the snapshot, while Refresh(keys, all) keeps the current points and
 * only refreshes their states. As the lights' canvas, DrawIcon and FillEllipse find a point by the
 * centre of the given rectangle and change just that point in the snapshot, repainting its square.
 * Mouse movement becomes hovered signals, sent only when the point under the pointer changes.
 */
#include "ui/main/LayoutPicture.h"

#include "lights/LightTypes.h"
#include "settings/ProgramSettings.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

namespace {

const QColor kBackground(0x4a, 0x55, 0x4a);
const QColor kGridColour(0x64, 0x70, 0x64);

// Precedence: an explicit colour, then alarm red, then the sound-point blues, then grey for
// inactive, then yellow on or dark off. The stored colour has red in the low byte, so 0x0000FF
// gives QColor(255, 0, 0).
QColor FillOf(const TLightPoint& aPoint)
{
    if (aPoint.Colour)
        return QColor(static_cast<int>(*aPoint.Colour & 0xFF), static_cast<int>((*aPoint.Colour >> 8) & 0xFF),
                      static_cast<int>((*aPoint.Colour >> 16) & 0xFF));
    if (aPoint.Alarm)
        return QColor(230, 30, 30);
    if (aPoint.Typ == kTypSoundpunkt)
        return aPoint.On ? QColor(90, 170, 255) : QColor(40, 70, 120);
    if (!aPoint.Aktiv)
        return QColor(120, 120, 120);
    return aPoint.On ? QColor(255, 220, 80) : QColor(60, 60, 50);
}

// The square is centred on the key: with kIcon 13, a key at (60, 540) covers x 54..66 and y
// 534..546.
QRect IconRect(const TLightKey& aKey)
{
    return {aKey.X - TLayoutPicture::kIcon / 2, aKey.Y - TLayoutPicture::kIcon / 2, TLayoutPicture::kIcon,
            TLayoutPicture::kIcon};
}

} // namespace

TLayoutPicture::TLayoutPicture(QWidget* aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("layoutPicture"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(pmImageWidth, pmImageHeigth);
    // The destructor unregisters only if this picture is still the canvas, so a newer picture's
    // registration survives.
    SetLightCanvas(this);
}

TLayoutPicture::~TLayoutPicture()
{
    if (GetLightCanvas() == this)
        SetLightCanvas(nullptr);
}

QSize TLayoutPicture::sizeHint() const { return {pmImageWidth, pmImageHeigth}; }

void TLayoutPicture::Refresh()
{
    points_ = TakeLightSnapshot();
    update();
}

void TLayoutPicture::Refresh(const QList<TLightKey>& aKeys, bool aAll)
{
    // Keeps the current points_ and passes them to RefreshLightStates instead of taking a new
    // snapshot.
    RefreshLightStates(points_);
    if (aAll) {
        update();
        return;
    }
    for (const TLightKey& key : aKeys)
        UpdateSquare(key);
}

// One extra pixel on each side, so the antialiased outline is repainted as well.
void TLayoutPicture::UpdateSquare(const TLightKey& aKey) { update(IconRect(aKey).adjusted(-1, -1, 1, 1)); }

TLightPoint* TLayoutPicture::PointOf(const LightRect& aRect)
{
    // The point is matched by the exact integer centre: Left 54 and Right 66 give x 60, which must
    // equal a key's X exactly.
    const int x = (aRect.Left + aRect.Right) / 2;
    const int y = (aRect.Top + aRect.Bottom) / 2;
    for (TLightPoint& p : points_)
        if (p.Key.X == x && p.Key.Y == y)
            return &p;
    return nullptr;
}

void TLayoutPicture::DrawIcon(LightIcon aIcon, const LightRect& aRect)
{
    TLightPoint* point = PointOf(aRect);
    if (point == nullptr)
        return; // not in the snapshot yet: the next one brings it
    // Only these four icons show the point on. Clearing Colour lets FillOf fall back to the state
    // colours.
    point->On = aIcon == LightIcon::On || aIcon == LightIcon::Init || aIcon == LightIcon::Function ||
                aIcon == LightIcon::SndOn;
    point->Colour.reset();
    UpdateSquare(point->Key);
}

void TLayoutPicture::FillEllipse(std::uint32_t aColor, const LightRect& aBox)
{
    TLightPoint* point = PointOf(aBox);
    if (point == nullptr)
        return;
    // A colour of 0 counts as off.
    point->On = aColor != 0;
    point->Colour = aColor;
    UpdateSquare(point->Key);
}

void TLayoutPicture::SetShowGrid(bool aShow)
{
    if (showGrid_ == aShow)
        return;
    showGrid_ = aShow;
    update();
}

// Returns a copy of the first point in snapshot order whose square contains the position, so
// overlapping squares resolve to the earlier point.
std::optional<TLightPoint> TLayoutPicture::PointAt(int aX, int aY) const
{
    for (const TLightPoint& p : points_)
        if (IconRect(p.Key).contains(aX, aY))
            return p;
    return std::nullopt;
}

const QPixmap& TLayoutPicture::Background()
{
    // Rebuilt only when it is missing or the grid setting changed since it was drawn; it has the
    // widget's size, which is fixed.
    if (background_.isNull() || backgroundGrid_ != showGrid_) {
        background_ = QPixmap(size());
        background_.fill(kBackground);
        if (showGrid_) {
            QPainter painter(&background_);
            painter.setPen(kGridColour);
            // Grid dots every kRaster pixels; columns start at kRaster and rows at 0, so the top
            // row gets dots but the left edge does not.
            for (int x = kRaster; x < width(); x += kRaster)
                for (int y = 0; y < height(); y += kRaster)
                    painter.drawPoint(x, y);
        }
        backgroundGrid_ = showGrid_;
    }
    return background_;
}

void TLayoutPicture::paintEvent(QPaintEvent* aEvent)
{
    QPainter painter(this);
    const QRegion& dirty = aEvent->region();
    const QPixmap& background = Background();
    // Only the dirty rectangles of the background are copied and points outside the region are
    // skipped, so a one-square update repaints just that square.
    for (const QRect& r : dirty)
        painter.drawPixmap(r, background, r);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    for (const TLightPoint& p : points_) {
        const QRect r = IconRect(p.Key);
        if (!dirty.intersects(r))
            continue;
        painter.setBrush(FillOf(p));
        // Sound points are drawn as squares and all others as circles, inset one pixel inside
        // their icon square.
        if (p.Typ == kTypSoundpunkt)
            painter.drawRect(r.adjusted(1, 1, -1, -1));
        else
            painter.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

void TLayoutPicture::mouseMoveEvent(QMouseEvent* aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    const std::optional<TLightPoint> point = PointAt(pos.x(), pos.y());
    const std::optional<TLightKey> key = point ? std::optional<TLightKey>(point->Key) : std::nullopt;
    // Compared by key rather than by point, so a state change of the hovered point alone sends no
    // signal.
    if (key == hover_)
        return;
    hover_ = key;
    emit hovered(point);
}

void TLayoutPicture::leaveEvent(QEvent* aEvent)
{
    QWidget::leaveEvent(aEvent);
    // Leaving sends a signal only when a point was hovered.
    if (!hover_)
        return;
    hover_.reset();
    emit hovered(std::nullopt);
}

} // namespace kv
