#pragma once
// The point symbols of the layout view: 13 x 13 logical pixels, drawn once per state and screen
// scale (so they stay sharp on HiDPI screens) and then only copied.

#include "lights/LightCanvas.h"

#include <QColor>
#include <QPixmap>

namespace kv {

struct TLayoutColours {
    QColor Background{5, 5, 15};
    QColor Grid{0, 160, 255};
    QColor Line{0, 128, 0};
    QColor Label{255, 255, 120};
    QColor Frame{255, 0, 0};
};
const TLayoutColours& LayoutColours();

// The symbol of a state; aAlarm draws it red (an output used twice), !aAktiv greyed (a point
// that does not run). Main thread.
const QPixmap& IconPixmap(LightIcon aIcon, bool aAlarm, bool aAktiv, qreal aScale);

} // namespace kv
