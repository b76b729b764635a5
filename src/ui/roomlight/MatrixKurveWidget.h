#pragma once
// TdhMatrix3: the curve control of the room-light editor. It draws one TMatrixKurve scaled to the
// widget through a transform (so it is sharp at any size and device pixel ratio) and lets the
// user drag the curve's points. Pointer positions are mapped back into the curve's 238 × 117
// units before the model's dragging rules apply. A double-click puts the curve text on the
// clipboard. A locked control is drawn grey and does not react.

#include "roomlight/MatrixKurve.h"

#include <QColor>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace kv {

class TdhMatrix3 : public QWidget {
    Q_OBJECT
public:
    explicit TdhMatrix3(QColor aFarbe = Qt::white, QWidget* aParent = nullptr);

    TMatrixKurve& Kurve() { return kurve_; }
    const TMatrixKurve& Kurve() const { return kurve_; }
    void SetKurve(const TMatrixKurve& aKurve);
    // Sets the curve from its text (see TMatrixKurve::SetText); false leaves it.
    bool SetText(const std::string& aText);
    // The height of one point, as the shared end points of dawn and dusk follow each other.
    void SetPunktY(int aIndex, int aY);

    void SetLocked(bool aLocked);
    bool Locked() const { return locked_; }

    // Curve units to widget pixels and back.
    QTransform ToWidget() const;
    QPointF ToKurve(const QPointF& aWidgetPos) const;
    QPointF ToWidget(const TKurvenPunkt& aPunkt) const;

    QSize sizeHint() const override { return {TMatrixKurve::kWidth + 2, TMatrixKurve::kHeight + 2}; }
    QSize minimumSizeHint() const override { return {TMatrixKurve::kWidth / 2, TMatrixKurve::kHeight / 2}; }

signals:
    // A point is being dragged: its index and level.
    void punktGezogen(int aIndex, int aLevel);
    // The curve was changed by the user.
    void geaendert();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;

private:
    TMatrixKurve kurve_;
    QColor farbe_;
    bool locked_ = false;
    std::optional<int> gegriffen_;
};

} // namespace kv
