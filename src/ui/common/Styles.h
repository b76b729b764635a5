#pragma once
// The program's visual styles, chosen in the main menu:
// - "Korvell" (the default): the Fusion style with a dark grey palette;
// - "Korvell2": the Fusion style with a black palette;
// - "SystemStyle": the platform's own style and palette.
// Every palette keeps text readable against its background: normal, disabled and highlighted
// texts and the tool tips.

#include <QPalette>
#include <QString>

class QApplication;

namespace kv {

inline const QString kStyleKorvell = QStringLiteral("Korvell");
inline const QString kStyleKorvell2 = QStringLiteral("Korvell2");
inline const QString kStyleSystem = QStringLiteral("SystemStyle");

// Applies the style of that name (an unknown name is "Korvell") to the application and its tool
// tips, and answers the name applied. The platform's own style and palette are remembered the first
// time, so "SystemStyle" brings them back after another style. Main thread only.
QString ApplyStyle(QApplication& aApp, const QString& aName);

// The palettes of the program's own styles.
QPalette KorvellPalette();
QPalette Korvell2Palette();

// The contrast ratio of two colours (1 .. 21) by their relative luminance, as accessibility
// guidelines measure it; 4.5 and more reads well for normal text.
double ContrastRatio(const QColor& aFirst, const QColor& aSecond);

} // namespace kv
