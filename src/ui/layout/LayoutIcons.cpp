/*
 * Draws the layout view's point symbols on demand and keeps each one, so later calls only return a
 * reference. LookOf gives a state's base colour and shape, IconPixmap adjusts the colour for alarm
 * or a point that does not run, Canvas makes a transparent pixmap for the screen scale and
 * DrawShape paints into it in logical pixels.
 */
#include "ui/layout/LayoutIcons.h"

#include "ui/layout/LayoutScene.h"

#include <QPainter>

#include <map>
#include <tuple>

namespace kv {

namespace {

struct TLook {
    QColor Fill;
    bool Round = true;
    bool Hollow = false;
};

TLook LookOf(LightIcon aIcon)
{
    switch (aIcon) {
    case LightIcon::Off: return {QColor(70, 70, 60)};
    case LightIcon::On: return {QColor(255, 230, 90)};
    case LightIcon::Init: return {QColor(255, 255, 0), true, true};
    case LightIcon::Function: return {QColor(80, 220, 255)};
    case LightIcon::SndOff: return {QColor(0, 128, 0), false};
    case LightIcon::SndOn: return {QColor(0, 255, 0), false};
    case LightIcon::Invisible: return {QColor(120, 120, 120), true, true};
    }
    return {};
}

QPixmap Canvas(qreal aScale)
{
    // Device pixels are rounded up: at scale 1.5 a 13-pixel icon needs ceil(19.5) = 20; the device
    // pixel ratio lets the painter keep logical coordinates.
    const int side = static_cast<int>(std::ceil(TLayoutScene::kIcon * aScale));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(aScale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void DrawShape(QPixmap& aPixmap, const QColor& aFill, bool aRound, bool aHollow)
{
    QPainter p(&aPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, TLayoutScene::kIcon - 2, TLayoutScene::kIcon - 2);
    // A hollow symbol is outlined in its own colour at width 2 and left unfilled; a filled one
    // gets a thin dark rim.
    p.setPen(QPen(aHollow ? aFill : QColor(15, 15, 15), aHollow ? 2.0 : 1.0));
    p.setBrush(aHollow ? Qt::NoBrush : QBrush(aFill));
    if (aRound)
        p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    else
        p.drawRoundedRect(box, 2, 2);
}

} // namespace

const TLayoutColours& LayoutColours()
{
    static const TLayoutColours colours;
    return colours;
}

const QPixmap& IconPixmap(LightIcon aIcon, bool aAlarm, bool aAktiv, qreal aScale)
{
    // Kept to the end of the program and never destroyed: a pixmap must not outlive the
    // application object, and static destructors run after it is gone.
    static auto* cache = new std::map<std::tuple<int, bool, bool, int>, QPixmap>;
    // The scale enters the key in hundredths, truncated: 1.25 gives 125.
    const auto key = std::make_tuple(static_cast<int>(aIcon), aAlarm, aAktiv, static_cast<int>(aScale * 100));
    auto it = cache->find(key);
    if (it != cache->end())
        return it->second;
    TLook look = LookOf(aIcon);
    if (aAlarm)
        look.Fill = QColor(255, 0, 0);
    else if (!aAktiv)
        look.Fill = look.Fill.darker(220);
    QPixmap pixmap = Canvas(aScale);
    // An alarm symbol is filled red even for a hollow state.
    DrawShape(pixmap, look.Fill, look.Round, look.Hollow && !aAlarm);
    // Map entries do not move when others are added, so the returned reference stays valid.
    return cache->emplace(key, std::move(pixmap)).first->second;
}

} // namespace kv
