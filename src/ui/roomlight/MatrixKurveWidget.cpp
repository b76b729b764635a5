/*
 * Draws one TMatrixKurve scaled into the widget and turns mouse drags into point moves. A single
 * scale transform takes curve units to widget pixels. Painting maps the grid lines and the five
 * points through it. The mouse handlers map the pointer back through its inverse before asking the
 * curve to grab or move a point. The grabbed index lives in gegriffen_ from press to release, and
 * locking the widget clears it.
 */
#include "ui/roomlight/MatrixKurveWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kv {

TdhMatrix3::TdhMatrix3(QColor aFarbe, QWidget* aParent) : QWidget(aParent), farbe_(aFarbe)
{
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TdhMatrix3::SetKurve(const TMatrixKurve& aKurve)
{
    kurve_ = aKurve;
    update();
}

bool TdhMatrix3::SetText(const std::string& aText)
{
    const bool ok = kurve_.SetText(aText);
    update();
    return ok;
}

void TdhMatrix3::SetPunktY(int aIndex, int aY)
{
    if (kurve_.SetY(aIndex, aY))
        update();
}

void TdhMatrix3::SetLocked(bool aLocked)
{
    locked_ = aLocked;
    gegriffen_.reset();
    update();
}

QTransform TdhMatrix3::ToWidget() const
{
    QTransform t;
    // This is a pure scale with no offset, so curve (0, 0) is the widget's top-left corner. A
    // widget twice kWidth wide doubles every x.
    t.scale(static_cast<double>(width()) / TMatrixKurve::kWidth, static_cast<double>(height()) / TMatrixKurve::kHeight);
    return t;
}

// This is the inverse of the same scale. If the widget has zero width or height, the transform has
// no inverse, and QTransform::inverted then gives the identity.
QPointF TdhMatrix3::ToKurve(const QPointF& aWidgetPos) const { return ToWidget().inverted().map(aWidgetPos); }

QPointF TdhMatrix3::ToWidget(const TKurvenPunkt& aPunkt) const
{
    return ToWidget().map(QPointF(aPunkt.X, aPunkt.Y));
}

void TdhMatrix3::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A lighter background marks a locked curve; 260 to 266 then draw three vertical quarter lines
    // and three horizontal level lines, placed through YForLevel so they sit where those levels
    // are drawn.
    p.fillRect(rect(), locked_ ? QColor(70, 70, 70) : QColor(30, 30, 30));
    const QTransform t = ToWidget();
    // Grid: quarters across, levels 0/64/128/192/255 up.
    p.setPen(QPen(QColor(80, 80, 80), 1));
    for (int i = 1; i < 4; ++i) {
        const double x = TMatrixKurve::kWidth * i / 4.0;
        p.drawLine(t.map(QPointF(x, 0)), t.map(QPointF(x, TMatrixKurve::kHeight)));
    }
    for (int level : {64, 128, 192}) {
        const double y = TMatrixKurve::YForLevel(level);
        p.drawLine(t.map(QPointF(0, y)), t.map(QPointF(TMatrixKurve::kWidth, y)));
    }
    const QColor farbe = locked_ ? QColor(130, 130, 130) : farbe_;
    QPainterPath path;
    // Points 0..4 are joined in index order into one polyline. Dots are drawn over it afterwards
    // so they stay visible on top of the line.
    for (int i = 0; i < 5; ++i) {
        const QPointF w = ToWidget(kurve_.Punkt(i));
        if (i == 0)
            path.moveTo(w);
        else
            path.lineTo(w);
    }
    p.setPen(QPen(farbe, 2));
    p.drawPath(path);
    p.setBrush(farbe);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(ToWidget(kurve_.Punkt(i)), 3.5, 3.5);
}

void TdhMatrix3::mousePressEvent(QMouseEvent* aEvent)
{
    if (locked_ || aEvent->button() != Qt::LeftButton)
        return;
    const QPointF k = ToKurve(aEvent->position());
    // Grab decides from the rounded curve position which point, if any, is taken. An empty result
    // leaves gegriffen_ empty, and mouseMoveEvent then ignores the drag.
    gegriffen_ = kurve_.Grab(qRound(k.x()), qRound(k.y()));
}

void TdhMatrix3::mouseMoveEvent(QMouseEvent* aEvent)
{
    if (locked_ || !gegriffen_)
        return;
    const QPointF k = ToKurve(aEvent->position());
    // Repainting and both signals happen only when MoveTo accepts the move, so a move the curve
    // rejects emits nothing. punktGezogen carries the level after the move.
    if (kurve_.MoveTo(*gegriffen_, qRound(k.x()), qRound(k.y()))) {
        update();
        emit punktGezogen(*gegriffen_, kurve_.Level(*gegriffen_));
        emit geaendert();
    }
}

// Releasing any button ends the drag. The next move without a press does nothing.
void TdhMatrix3::mouseReleaseEvent(QMouseEvent*) { gegriffen_.reset(); }

void TdhMatrix3::mouseDoubleClickEvent(QMouseEvent*)
{
    // The clipboard may be absent. In that case the double-click does nothing.
    if (QClipboard* c = QApplication::clipboard())
        c->setText(QString::fromStdString(kurve_.Text()));
}

} // namespace kv
