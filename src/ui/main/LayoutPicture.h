#pragma once
// The layout picture: the background, the raster and every light and sound point drawn from a
// snapshot of the run lists (never under a list lock). Hovering a point reports it, so the main
// window can show its address, type and comment. Placing and editing points is the layout view's
// job; this widget only shows them.

#include "runcontrol/LightSnapshot.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace kv {

class TLayoutPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRaster = 12;
    static constexpr int kIcon = 13;

    explicit TLayoutPicture(QWidget* aParent = nullptr);

    // Takes a new snapshot of the run lists and draws it.
    void Refresh();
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
    std::vector<TLightPoint> points_;
    bool showGrid_ = true;
    std::optional<TLightKey> hover_;
};

} // namespace kv
