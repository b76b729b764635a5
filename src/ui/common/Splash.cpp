/*
 * Builds, places and paints the splash window, and ties its visibility to the "before a message
 * box" hooks. Showing the window registers one hook that hides it. A non-spontaneous hide, Close
 * or destruction removes that hook again. hookId_ is therefore nonzero only while this window's
 * hook is registered. The hook holds a QPointer, so a window already destroyed is skipped rather
 * than touched.
 */
#include "ui/common/Splash.h"

#include "ui/common/MessageBoxPrompt.h"

#include <QFont>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

namespace kv {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 260;
constexpr int kMargin = 24;

} // namespace

// The size is fixed at 460 x 260 and centred on the primary screen's available area; without a
// primary screen the window is not moved.
TSplash::TSplash(TSplashMode aMode, const QString& aVersion, QWidget* aParent)
    : QWidget(aParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mode_(aMode),
      version_(aVersion),
      message_(aMode == TSplashMode::smStart ? tr("Korvell wird gestartet …") : tr("Korvell wird beendet …"))
{
    setObjectName(QStringLiteral("Splash"));
    // Showing the splash does not take activation away from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TSplash::~TSplash() { Unregister(); }

QString TSplash::Subtitle() const { return tr("Lichtsteuerung für Modellbahnanlagen"); }

void TSplash::ShowMessage(const QString& aMessage)
{
    message_ = aMessage;
    // repaint paints synchronously, where update would wait for the event loop; a hidden window is
    // not drawn until it is shown.
    if (isVisible())
        repaint();
}

void TSplash::Close()
{
    // Unregistering before hide keeps a later message box from touching this window; the
    // non-spontaneous hideEvent would call Unregister again, which then does nothing.
    Unregister();
    hide();
}

void TSplash::mousePressEvent(QMouseEvent* aEvent)
{
    // A click on the window puts it away at once.
    QWidget::mousePressEvent(aEvent);
    Close();
}

void TSplash::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    // A second show while the hook is still registered, for instance after a spontaneous hide,
    // adds no second hook.
    if (hookId_ == 0) {
        // A message box must never end up behind the splash window: hide it first.
        QPointer<TSplash> self(this);
        // When the hook hides the window, hideEvent removes this very hook while
        // RunBeforeMessageBox is iterating; that loop looks hooks up by id, so this is allowed.
        hookId_ = AddBeforeMessageBox([self] {
            if (self)
                self->hide();
        });
    }
}

void TSplash::hideEvent(QHideEvent* aEvent)
{
    QWidget::hideEvent(aEvent);
    // A spontaneous hide comes from the window system rather than from hide(), and the hook then
    // stays registered.
    if (!aEvent->spontaneous())
        Unregister();
}

void TSplash::Unregister()
{
    // Id 0 means no hook, because AddBeforeMessageBox starts its ids at 1; the destructor, Close
    // and hideEvent may each call this.
    if (hookId_ != 0) {
        RemoveBeforeMessageBox(hookId_);
        hookId_ = 0;
    }
}

void TSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect all = rect();

    // Background: a deep evening blue running into night, with a thin light edge.
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0.0, QColor(0x1c, 0x2c, 0x4c));
    sky.setColorAt(0.65, QColor(0x0e, 0x14, 0x24));
    sky.setColorAt(1.0, QColor(0x06, 0x08, 0x10));
    painter.fillRect(all, sky);
    painter.setPen(QPen(QColor(0x5a, 0x6e, 0x96), 1));
    painter.drawRect(all.adjusted(0, 0, -1, -1));

    // A row of small lit windows along the lower edge: the layout at dusk.
    static constexpr struct {
        int X, W, H;
        bool Lit;
    } kHouses[] = {{30, 38, 34, true},  {74, 26, 22, false},  {106, 44, 46, true},
                   {156, 30, 28, true}, {192, 52, 38, false}, {250, 34, 52, true},
                   {290, 40, 30, true}, {336, 28, 40, false}, {370, 56, 34, true}};
    // With height 260 the bottom is 259, so the ground line is at 215; e.g. the third house fills
    // x 106..149 and y 169..214.
    const int ground = all.bottom() - 44;
    for (const auto& house : kHouses) {
        const QRect body(house.X, ground - house.H, house.W, house.H);
        painter.fillRect(body, QColor(0x03, 0x05, 0x0a));
        // A lit window sits a third of the way in and 8 pixels down; for the third house that is
        // 11 x 11 at 120, 177.
        if (house.Lit)
            painter.fillRect(QRect(body.left() + house.W / 3, body.top() + 8, house.W / 4, house.H / 4),
                             QColor(0xff, 0xc8, 0x5a));
    }

    // Program name, subtitle, version.
    QFont name = font();
    // The name is three times the widget font's point size; a font sized in pixels reports -1, and
    // 30 points is used then.
    name.setPointSizeF(name.pointSizeF() > 0 ? name.pointSizeF() * 3.0 : 30.0);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor(0xff, 0xe6, 0xa0));
    const QRect nameRect(kMargin, kMargin, all.width() - 2 * kMargin, 56);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvell"));

    QFont small = font();
    painter.setFont(small);
    painter.setPen(QColor(0xe0, 0xe6, 0xf0));
    // The rows stack downwards: the name spans y 24..79, the subtitle 83..104, and the version
    // 106..125.
    const QRect subtitleRect(kMargin, nameRect.bottom() + 4, all.width() - 2 * kMargin, 22);
    painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter, Subtitle());
    painter.setPen(QColor(0xa8, 0xb4, 0xcc));
    const QRect versionRect(kMargin, subtitleRect.bottom() + 2, all.width() - 2 * kMargin, 20);
    painter.drawText(versionRect, Qt::AlignLeft | Qt::AlignVCenter, version_);

    // Status line at the bottom.
    painter.setPen(QColor(0xf0, 0xf0, 0xf0));
    // The status line spans y 223..250, below the ground line of the houses, and is 412 pixels
    // wide.
    const QRect statusRect(kMargin, all.bottom() - 36, all.width() - 2 * kMargin, 28);
    // Text too wide for the line is cut at the right with an ellipsis instead of overflowing the
    // margin.
    painter.drawText(statusRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(message_, Qt::ElideRight, statusRect.width()));
}

} // namespace kv
