// The visual styles: each name gives its style, an unknown name the default, the platform's own
// look comes back after the program's, and every palette keeps its texts readable.
#include "ui/common/Styles.h"

#include "support/QtApp.h"

#include <QApplication>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kv {
namespace {

// One background and text role pair, checked in one colour group; Least is the lowest contrast
// ratio the pair may have, so the same checker serves normal texts at 4.5 and faint ones at 3.
struct TPair {
    const char* What;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Background, Text;
    double Least;
};

// Normal texts need 4.5; disabled ones, meant to look faint, still 3.
constexpr TPair kMainPairs[] = {
    {"Window/WindowText", QPalette::Active, QPalette::Window, QPalette::WindowText, 4.5},
    {"Base/Text", QPalette::Active, QPalette::Base, QPalette::Text, 4.5},
    {"Button/ButtonText", QPalette::Active, QPalette::Button, QPalette::ButtonText, 4.5},
};
// These pairs are checked only when one of the program's own styles is applied (see the loop
// below); the system style is held to the three main pairs alone.
constexpr TPair kOwnPairs[] = {
    {"Highlight/HighlightedText", QPalette::Active, QPalette::Highlight, QPalette::HighlightedText, 4.5},
    {"inactive Highlight/HighlightedText", QPalette::Inactive, QPalette::Highlight, QPalette::HighlightedText, 4.5},
    {"AlternateBase/Text", QPalette::Active, QPalette::AlternateBase, QPalette::Text, 4.5},
    {"ToolTipBase/ToolTipText", QPalette::Active, QPalette::ToolTipBase, QPalette::ToolTipText, 4.5},
    {"Base/Link", QPalette::Active, QPalette::Base, QPalette::Link, 4.5},
    {"Base/PlaceholderText", QPalette::Active, QPalette::Base, QPalette::PlaceholderText, 3.0},
    {"disabled Window/WindowText", QPalette::Disabled, QPalette::Window, QPalette::WindowText, 3.0},
    {"disabled Base/Text", QPalette::Disabled, QPalette::Base, QPalette::Text, 3.0},
    {"disabled Button/ButtonText", QPalette::Disabled, QPalette::Button, QPalette::ButtonText, 3.0},
};

// Walks the half-open range from aBegin up to aEnd and compares each pair's two colours in that
// pair's group; EXPECT rather than ASSERT reports every unreadable pair instead of stopping at the
// first, and the trace names the pair that failed.
void ExpectReadable(const QPalette& aPalette, const TPair* aBegin, const TPair* aEnd)
{
    for (const TPair* p = aBegin; p != aEnd; ++p) {
        SCOPED_TRACE(p->What);
        EXPECT_GE(ContrastRatio(aPalette.color(p->Group, p->Background), aPalette.color(p->Group, p->Text)), p->Least);
    }
}

// The cases run in order on the one application, so each style is applied over the one before; the
// last case only proves something because the one before it left the program's own style in place.
TEST(Styles, EachNameGivesItsStyleWithReadableTexts)
{
    QApplication& app = test::WidgetsApp();
    // Read before any ApplyStyle call, so both cases that name kStyleSystem expect exactly these
    // platform values back.
    const QString systemStyle = app.style()->name();
    const QColor systemWindow = app.palette().color(QPalette::Window);

    // Name is what ApplyStyle gets, Applied the name it must return, Style the QStyle name
    // expected and Window the expected window colour; the unknown name "Windows 10" and an empty
    // name both expect kStyleKorvell on Fusion.
    struct Case {
        QString Name;
        QString Applied;
        QString Style;
        QColor Window;
    } cases[] = {
        {kStyleKorvell, kStyleKorvell, QStringLiteral("Fusion"), KorvellPalette().color(QPalette::Window)},
        {kStyleKorvell2, kStyleKorvell2, QStringLiteral("Fusion"), Korvell2Palette().color(QPalette::Window)},
        {kStyleSystem, kStyleSystem, systemStyle, systemWindow},
        {QStringLiteral("Windows 10"), kStyleKorvell, QStringLiteral("Fusion"),
         KorvellPalette().color(QPalette::Window)},
        {QString(), kStyleKorvell, QStringLiteral("Fusion"), KorvellPalette().color(QPalette::Window)},
        {kStyleSystem, kStyleSystem, systemStyle, systemWindow}, // back again after the program's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(ApplyStyle(app, c.Name), c.Applied);
        // The names are compared ignoring case, so "fusion" and "Fusion" both match; on failure
        // the streamed name shows what is really set.
        EXPECT_EQ(app.style()->name().compare(c.Style, Qt::CaseInsensitive), 0) << app.style()->name().toStdString();
        const QPalette palette = app.palette();
        EXPECT_EQ(palette.color(QPalette::Window), c.Window);
        ExpectReadable(palette, std::begin(kMainPairs), std::end(kMainPairs));
        if (c.Applied != kStyleSystem) {
            ExpectReadable(palette, std::begin(kOwnPairs), std::end(kOwnPairs));
            // Tool tips follow the style rather than the platform's light yellow.
            EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), palette.color(QPalette::ToolTipBase));
            EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), palette.color(QPalette::ToolTipText));
        }
    }
}

TEST(Styles, ContrastRatioMeasuresAsTheGuidelinesDo)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // 0x76 grey on white is about 4.54, just above the 4.5 that kMainPairs asks of normal text.
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

} // namespace
} // namespace kv
