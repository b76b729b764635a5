/*
 * Builds the program's two dark palettes from one table of colours, measures contrast by relative
 * luminance, and switches the application between its own styles and the platform's. ApplyStyle
 * records the platform's style name, application palette and tool tip palette on its first call,
 * before it changes anything. That record is kept for the rest of the run. Later calls use it to
 * bring back the system look. The program's own styles use Fusion, with the chosen palette for
 * both widgets and tool tips.
 */
#include "ui/common/Styles.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

const QString kFusion = QStringLiteral("Fusion");

// The colours of one of the program's palettes.
struct TPaletteColors {
    QColor Window, WindowText, Base, AlternateBase, Text, Button, ButtonText;
    QColor Light, Midlight, Mid, Dark, Shadow;
    QColor Highlight, HighlightedText, Link, LinkVisited, BrightText, PlaceholderText;
    QColor ToolTipBase, ToolTipText;
    QColor DisabledText, DisabledButton, DisabledHighlight;
};

// Each setColor without a group sets that role in all colour groups, so the Disabled and Inactive
// overrides must come after them or they would be overwritten.
QPalette MakePalette(const TPaletteColors& c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.Window);
    p.setColor(QPalette::WindowText, c.WindowText);
    p.setColor(QPalette::Base, c.Base);
    p.setColor(QPalette::AlternateBase, c.AlternateBase);
    p.setColor(QPalette::Text, c.Text);
    p.setColor(QPalette::Button, c.Button);
    p.setColor(QPalette::ButtonText, c.ButtonText);
    p.setColor(QPalette::Light, c.Light);
    p.setColor(QPalette::Midlight, c.Midlight);
    p.setColor(QPalette::Mid, c.Mid);
    p.setColor(QPalette::Dark, c.Dark);
    p.setColor(QPalette::Shadow, c.Shadow);
    p.setColor(QPalette::Highlight, c.Highlight);
    p.setColor(QPalette::HighlightedText, c.HighlightedText);
    p.setColor(QPalette::Link, c.Link);
    p.setColor(QPalette::LinkVisited, c.LinkVisited);
    p.setColor(QPalette::BrightText, c.BrightText);
    p.setColor(QPalette::PlaceholderText, c.PlaceholderText);
    p.setColor(QPalette::ToolTipBase, c.ToolTipBase);
    p.setColor(QPalette::ToolTipText, c.ToolTipText);
    // One colour serves all five text roles of the Disabled group.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
                            QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, c.DisabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, c.DisabledButton);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.DisabledHighlight);
    // An inactive window keeps its selection readable.
    p.setColor(QPalette::Inactive, QPalette::Highlight, c.Highlight);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, c.HighlightedText);
    return p;
}

// Converts an sRGB channel 0..255 to linear light: a straight line up to 0.04045 and a 2.4 power
// above it; e.g. 128 gives about 0.216, and 255 gives 1.
double Linear(int aChannel)
{
    const double c = aChannel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weighted sum runs from 0 for black to 1 for white; toRgb lets colours given in other colour
// specs be measured.
double Luminance(const QColor& aColor)
{
    const QColor rgb = aColor.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

// The platform's own style and palette, as they were before the first style was applied.
struct TSystemLook {
    QString Style;
    QPalette Palette;
    QPalette ToolTip;
};

// Empty until ApplyStyle's first call fills it, then unchanged for the rest of the program.
std::optional<TSystemLook>& SystemLook()
{
    static std::optional<TSystemLook> look;
    return look;
}

} // namespace

// Measured with ContrastRatio, Text on Base gives about 12.6: the luminance of f0 grey is about
// 0.871 and that of 2a grey about 0.023.
QPalette KorvellPalette()
{
    TPaletteColors c;
    c.Window = QColor(0x35, 0x35, 0x35);
    c.WindowText = QColor(0xf0, 0xf0, 0xf0);
    c.Base = QColor(0x2a, 0x2a, 0x2a);
    c.AlternateBase = QColor(0x32, 0x32, 0x32);
    c.Text = QColor(0xf0, 0xf0, 0xf0);
    c.Button = QColor(0x3c, 0x3c, 0x3c);
    c.ButtonText = QColor(0xf0, 0xf0, 0xf0);
    c.Light = QColor(0x5a, 0x5a, 0x5a);
    c.Midlight = QColor(0x48, 0x48, 0x48);
    c.Mid = QColor(0x2e, 0x2e, 0x2e);
    c.Dark = QColor(0x23, 0x23, 0x23);
    c.Shadow = QColor(0x14, 0x14, 0x14);
    c.Highlight = QColor(0x1d, 0x5f, 0xa8);
    c.HighlightedText = QColor(0xff, 0xff, 0xff);
    c.Link = QColor(0x6c, 0xb4, 0xff);
    c.LinkVisited = QColor(0xc0, 0x9c, 0xff);
    c.BrightText = QColor(0xff, 0x6e, 0x6e);
    c.PlaceholderText = QColor(0xa8, 0xa8, 0xa8);
    c.ToolTipBase = QColor(0x20, 0x20, 0x20);
    c.ToolTipText = QColor(0xf0, 0xf0, 0xf0);
    c.DisabledText = QColor(0x9a, 0x9a, 0x9a);
    c.DisabledButton = QColor(0x38, 0x38, 0x38);
    c.DisabledHighlight = QColor(0x4a, 0x4a, 0x4a);
    return MakePalette(c);
}

// Both palettes share the highlight, highlighted text, link, visited link and bright text colours;
// only the greys differ.
QPalette Korvell2Palette()
{
    TPaletteColors c;
    c.Window = QColor(0x0a, 0x0a, 0x0a);
    c.WindowText = QColor(0xe8, 0xe8, 0xe8);
    c.Base = QColor(0x00, 0x00, 0x00);
    c.AlternateBase = QColor(0x14, 0x14, 0x14);
    c.Text = QColor(0xe8, 0xe8, 0xe8);
    c.Button = QColor(0x1a, 0x1a, 0x1a);
    c.ButtonText = QColor(0xe8, 0xe8, 0xe8);
    c.Light = QColor(0x3c, 0x3c, 0x3c);
    c.Midlight = QColor(0x2a, 0x2a, 0x2a);
    c.Mid = QColor(0x12, 0x12, 0x12);
    c.Dark = QColor(0x05, 0x05, 0x05);
    c.Shadow = QColor(0x00, 0x00, 0x00);
    c.Highlight = QColor(0x1d, 0x5f, 0xa8);
    c.HighlightedText = QColor(0xff, 0xff, 0xff);
    c.Link = QColor(0x6c, 0xb4, 0xff);
    c.LinkVisited = QColor(0xc0, 0x9c, 0xff);
    c.BrightText = QColor(0xff, 0x6e, 0x6e);
    c.PlaceholderText = QColor(0x96, 0x96, 0x96);
    c.ToolTipBase = QColor(0x1a, 0x1a, 0x1a);
    c.ToolTipText = QColor(0xe8, 0xe8, 0xe8);
    c.DisabledText = QColor(0x80, 0x80, 0x80);
    c.DisabledButton = QColor(0x14, 0x14, 0x14);
    c.DisabledHighlight = QColor(0x33, 0x33, 0x33);
    return MakePalette(c);
}

double ContrastRatio(const QColor& aFirst, const QColor& aSecond)
{
    const double a = Luminance(aFirst);
    const double b = Luminance(aSecond);
    // Adding 0.05 to both keeps the ratio finite and sets its range: black on black gives 1, and
    // white on black gives (1 + 0.05) / (0 + 0.05) = 21; the argument order does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString ApplyStyle(QApplication& aApp, const QString& aName)
{
    auto& system = SystemLook();
    if (!system)
        system = TSystemLook{aApp.style() ? aApp.style()->name() : QString(), aApp.palette(), QToolTip::palette()};

    if (aName == kStyleSystem) {
        // The platform's style; its palette as the platform gave it.
        if (!system->Style.isEmpty() && QStyleFactory::keys().contains(system->Style, Qt::CaseInsensitive))
            aApp.setStyle(system->Style);
        aApp.setPalette(system->Palette);
        QToolTip::setPalette(system->ToolTip);
        return kStyleSystem;
    }

    // Any name other than SystemStyle and Korvell2 gets the grey palette, and the answer says so;
    // e.g. "Dark" answers "Korvell".
    const bool black = aName == kStyleKorvell2;
    const QPalette palette = black ? Korvell2Palette() : KorvellPalette();
    aApp.setStyle(kFusion);
    aApp.setPalette(palette);
    // Tool tips get the same palette, so its ToolTipBase and ToolTipText pair applies to them too.
    QToolTip::setPalette(palette);
    return black ? kStyleKorvell2 : kStyleKorvell;
}

} // namespace kv
