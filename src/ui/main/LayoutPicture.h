#pragma once
// The layout picture: the background, the raster and every light and sound point drawn from a
// snapshot of the run lists (never under a list lock). Hovering a point reports it, so the main
// window can show its address, type and comment. Placing and editing points is the layout view's
// job; this widget only shows them.
//
// While it lives it is the lights' canvas: a point switched on the main thread draws its new icon
// here, which updates that point's state and repaints its square only. Repaint requests from the
// output threads take a new snapshot and repaint only the places they name.

#include "runcontrol/LightSnapshot.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

namespace kv {

class TLayoutPicture : public QWidget, public ILightCanvas {
    Q_OBJECT
public:
    static constexpr int kRaster = 12;
    static constexpr int kIcon = 13;

    explicit TLayoutPicture(QWidget* aParent = nullptr);
    ~TLayoutPicture() override;

    // Takes a new snapshot of the run lists and draws it.
    void Refresh();
    // The same, repainting only the squares of aKeys unless aAll.
    void Refresh(const QList<TLightKey>& aKeys, bool aAll);

    void DrawIcon(LightIcon aIcon, const LightRect& aRect) override;
    void FillEllipse(std::uint32_t aColor, const LightRect& aBox) override;
    void SetShowGrid(bool aShow);
    bool ShowGrid() const { return showGrid_; }
    const std::vector<TLightPoint>& Points() const { return points_; }
    // The point whose icon covers (aX, aY), if any.
    std::optional<TLightPoint> PointAt(int aX, int aY) const;

    QSize sizeHint() const override;

signals:
    // The pointer moved onto a point (or off every point: nullopt).
    void hovered(const std::optional<kv::TLightPoint>& aPoint);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;

private:
    TLightPoint* PointOf(const LightRect& aRect);
    const QPixmap& Background();
    void UpdateSquare(const TLightKey& aKey);

    std::vector<TLightPoint> points_;
    bool showGrid_ = true;
    QPixmap background_; // the picture with its raster, drawn once
    bool backgroundGrid_ = false;
    std::optional<TLightKey> hover_;
};

} // namespace kv
