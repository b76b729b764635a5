#include "ui/common/FormInfo.h"

#include "settings/ProgramSettings.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <utility>

namespace kv {

namespace {

// The strip at the top of a frame that holds the title bar, and how much of it has to be on a
// screen for the window to be grabbed and moved.
constexpr int kTitleHeight = 24;
constexpr int kTitleGripWidth = 40;
constexpr int kTitleGripHeight = 8;

// Stored positions and sizes beyond these are damage, not placement.
constexpr int kMaxCoordinate = 1'000'000;
constexpr int kMaxExtent = 100'000;

// The main window's defaults: 790 x 620 at 10, 10 of the desktop.
constexpr int kMainDefaultOffset = 10;

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kWindowState = QStringLiteral("WindowState");

// Stored window states, as the file has always held them.
constexpr int kStateNormal = 0;
constexpr int kStateMinimised = 1;
constexpr int kStateMaximised = 2;

struct TScreens {
    QList<QRect> Areas; // available area of each screen
    qsizetype Primary = 0;
};

TScreens CurrentScreens()
{
    TScreens screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto all = QGuiApplication::screens();
    for (const QScreen* screen : all) {
        if (screen == primary)
            screens.Primary = screens.Areas.size();
        screens.Areas.append(screen->availableGeometry());
    }
    return screens;
}

QRect BoundingArea(const QList<QRect>& aAreas)
{
    QRect all;
    for (const QRect& area : aAreas)
        all |= area;
    return all;
}

// An integer entry; nothing when it is missing or no number.
std::optional<int> ReadNumber(const TIniFile& aIni, const QString& aSection, const QString& aKey)
{
    if (!aIni.ValueExists(aSection, aKey))
        return std::nullopt;
    // A value that is no number answers each default; a number answers itself both times.
    const int a = aIni.ReadInteger(aSection, aKey, 0);
    const int b = aIni.ReadInteger(aSection, aKey, 1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<int> ReadCoordinate(const TIniFile& aIni, const QString& aSection, const QString& aKey)
{
    const auto value = ReadNumber(aIni, aSection, aKey);
    if (!value || *value < -kMaxCoordinate || *value > kMaxCoordinate)
        return std::nullopt;
    return value;
}

std::optional<int> ReadExtent(const TIniFile& aIni, const QString& aSection, const QString& aKey)
{
    const auto value = ReadNumber(aIni, aSection, aKey);
    if (!value || *value <= 0 || *value > kMaxExtent)
        return std::nullopt;
    return value;
}

// The frame around the client area as far as the window system has told it (none before the
// window was shown).
QMargins FrameMargins(const QWidget& aWindow)
{
    const QRect frame = aWindow.frameGeometry();
    const QRect client = aWindow.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The client size the window has or will get when it is first shown.
QSize EffectiveSize(const QWidget& aWindow)
{
    if (aWindow.testAttribute(Qt::WA_Resized) || aWindow.isVisible())
        return aWindow.size();
    const QSize hint = aWindow.sizeHint();
    if (!hint.isValid())
        return aWindow.size();
    return hint.expandedTo(aWindow.minimumSize()).boundedTo(aWindow.maximumSize());
}

// The client geometry a window comes back to when it is no longer maximised or minimised.
QRect NormalClientGeometry(const QWidget& aWindow)
{
    if (aWindow.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QRect normal = aWindow.normalGeometry();
        if (normal.isValid())
            return normal;
    }
    return aWindow.geometry();
}

// A stored size limited to what the desktop can show.
QSize LimitedSize(QSize aSize, const QList<QRect>& aAreas)
{
    const QRect desktop = BoundingArea(aAreas);
    if (desktop.isValid())
        aSize = aSize.boundedTo(desktop.size());
    return aSize;
}

// Places the window's frame at `aFrame` (kept within reach) with the client size of the frame.
void PlaceFrame(QWidget& aWindow, const QRect& aFrame, const QMargins& aMargins, const TScreens& aScreens,
                bool aWithSize)
{
    const QRect fitted = KeepOnScreen(aFrame, aScreens.Areas, aScreens.Primary);
    if (aWithSize)
        aWindow.resize(fitted.size().shrunkBy(aMargins));
    aWindow.move(fitted.topLeft());
}

// Maximises a window once it is on the screen. Maximised before it was shown, a window would take
// its normal place without the frame the window system adds only when it shows it, and would come
// back from maximised (and be saved) that frame's width off its place.
class TMaximiseWhenShown final : public QObject {
public:
    explicit TMaximiseWhenShown(QWidget& aWindow) : QObject(&aWindow) { aWindow.installEventFilter(this); }

    bool eventFilter(QObject* aObject, QEvent* aEvent) override
    {
        if (aObject == parent() && aEvent->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(aObject);
            window->removeEventFilter(this);
            QTimer::singleShot(0, window, [window] { window->setWindowState(MaximisedState(*window)); });
            deleteLater();
        }
        return false;
    }

    static Qt::WindowStates MaximisedState(const QWidget& aWindow)
    {
        return (aWindow.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized;
    }
};

void Maximise(QWidget& aWindow)
{
    for (QObject* child : aWindow.children())
        if (dynamic_cast<TMaximiseWhenShown*>(child))
            return; // already waiting for the window to show
    if (aWindow.isVisible())
        aWindow.setWindowState(TMaximiseWhenShown::MaximisedState(aWindow));
    else
        new TMaximiseWhenShown(aWindow);
}

// The index of the area that holds most of `aRect`; -1 when none does.
qsizetype AreaOf(const QRect& aRect, const QList<QRect>& aAreas)
{
    qsizetype best = -1;
    qint64 bestSize = 0;
    for (qsizetype i = 0; i < aAreas.size(); ++i) {
        const QRect common = aRect & aAreas[i];
        const qint64 size = qint64(common.width()) * common.height();
        if (size > bestSize) {
            bestSize = size;
            best = i;
        }
    }
    return best;
}

} // namespace

QString FormSaveIniFile() { return SettingsFolder() + QStringLiteral("FormSave.ini"); }

QRect KeepOnScreen(const QRect& aFrame, const QList<QRect>& aAreas, qsizetype aPrimary)
{
    if (aAreas.isEmpty() || !aFrame.isValid())
        return aFrame;

    // The screen the title bar is on: the one showing most of a part large enough to grab.
    const QRect title(aFrame.left(), aFrame.top(), aFrame.width(), std::min(kTitleHeight, aFrame.height()));
    const int gripWidth = std::min(kTitleGripWidth, title.width());
    const int gripHeight = std::min(kTitleGripHeight, title.height());
    qsizetype home = -1;
    qint64 homeSize = 0;
    for (qsizetype i = 0; i < aAreas.size(); ++i) {
        const QRect common = title & aAreas[i];
        if (common.width() < gripWidth || common.height() < gripHeight)
            continue;
        const qint64 size = qint64(common.width()) * common.height();
        if (size > homeSize) {
            homeSize = size;
            home = i;
        }
    }

    QRect frame = aFrame;
    if (home < 0) {
        // The title bar is on no screen (one since unplugged): centre the window on the primary one,
        // its title bar within the area even when the window is larger.
        const QRect primary = aAreas[std::clamp<qsizetype>(aPrimary, 0, aAreas.size() - 1)];
        frame.moveCenter(primary.center());
        frame.moveLeft(std::max(frame.left(), primary.left()));
        frame.moveTop(std::max(frame.top(), primary.top()));
        return frame;
    }

    // The edges the window may reach: those of its screen, widened by screens that continue it to
    // the right (beside the title bar) or below (under the title bar's middle).
    const QRect area = aAreas[home];
    int right = area.right();
    int bottom = area.bottom();
    for (bool grown = true; grown;) {
        grown = false;
        for (const QRect& other : aAreas) {
            const bool besideTitle = other.top() <= title.bottom() && other.bottom() >= title.top();
            if (besideTitle && other.left() <= right + 1 && other.right() > right) {
                right = other.right();
                grown = true;
            }
            const int middle = std::clamp(title.center().x(), area.left(), area.right());
            const bool belowMiddle = other.left() <= middle && other.right() >= middle;
            if (belowMiddle && other.top() <= bottom + 1 && other.bottom() > bottom) {
                bottom = other.bottom();
                grown = true;
            }
        }
    }

    if (frame.right() > right + kFormOverhang) {
        frame.moveRight(right);
        frame.moveLeft(std::max(frame.left(), area.left()));
    }
    if (frame.bottom() > bottom + kFormOverhang)
        frame.moveBottom(bottom);
    // The title bar never starts above the screen's top.
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame;
}

TFormInfo::TFormInfo(QString aIniPath) : iniPath_(aIniPath.isEmpty() ? FormSaveIniFile() : std::move(aIniPath)) {}

void TFormInfo::Restore(QWidget& aWindow, const QString& aSection, bool aWithSize) const
{
    const TIniFile ini(iniPath_);
    if (!ini.SectionExists(aSection))
        return;
    const TScreens screens = CurrentScreens();
    const QMargins margins = FrameMargins(aWindow);

    QSize client = EffectiveSize(aWindow);
    if (aWithSize) {
        client.setWidth(ReadExtent(ini, aSection, kWidth).value_or(client.width()));
        client.setHeight(ReadExtent(ini, aSection, kHeight).value_or(client.height()));
        client = LimitedSize(client, screens.Areas);
    }
    const QPoint current = aWindow.pos();
    const QPoint topLeft(ReadCoordinate(ini, aSection, kLeft).value_or(current.x()),
                         ReadCoordinate(ini, aSection, kTop).value_or(current.y()));
    PlaceFrame(aWindow, QRect(topLeft, client.grownBy(margins)), margins, screens, aWithSize);

    if (aWithSize && ReadNumber(ini, aSection, kWindowState) == kStateMaximised)
        Maximise(aWindow);
}

bool TFormInfo::Save(const QWidget& aWindow, const QString& aSection, bool aWithSize) const
{
    TIniFile ini(iniPath_);
    // A file that is there but cannot be read is not overwritten: it holds the other windows too.
    if (QFileInfo::exists(iniPath_) && !ini.Load())
        return false;

    const QMargins margins = FrameMargins(aWindow);
    const QRect client = NormalClientGeometry(aWindow);
    bool ok = ini.WriteInteger(aSection, kLeft, client.left() - margins.left());
    ok = ini.WriteInteger(aSection, kTop, client.top() - margins.top()) && ok;
    if (aWithSize) {
        const Qt::WindowStates state = aWindow.windowState();
        const int stored = (state & Qt::WindowMinimized)   ? kStateMinimised
                           : (state & Qt::WindowMaximized) ? kStateMaximised
                                                           : kStateNormal;
        ok = ini.WriteInteger(aSection, kWidth, client.width()) && ok;
        ok = ini.WriteInteger(aSection, kHeight, client.height()) && ok;
        ok = ini.WriteInteger(aSection, kWindowState, stored) && ok;
    }
    if (!ok)
        return false;
    QString error;
    if (!ini.Save(&error)) {
        qWarning("Fensterposition nicht gespeichert: %s", qUtf8Printable(error));
        return false;
    }
    return true;
}

void TFormInfo::RestoreMain(QMainWindow& aWindow) const
{
    TMainWinSettings& stored = pmMainWin;
    const TScreens screens = CurrentScreens();
    const QRect desktop = BoundingArea(screens.Areas);
    const QMargins margins = FrameMargins(aWindow);

    const bool afterImport = stored.IsImport;
    if (afterImport)
        stored.IsImport = false;

    auto extent = [](int aValue, int aDefault) { return aValue > 0 && aValue <= kMaxExtent ? aValue : aDefault; };
    // A position of 0 (or beyond reason) is not applied: the window takes its default place.
    auto coordinate = [](int aValue, int aDesktopEdge) {
        if (aValue == 0 || aValue < -kMaxCoordinate || aValue > kMaxCoordinate)
            return aDesktopEdge + kMainDefaultOffset;
        return std::max(aValue, aDesktopEdge);
    };

    const QSize client =
        LimitedSize(QSize(extent(stored.Width, pmpWidth), extent(stored.Height, pmpHeight)), screens.Areas);
    QRect frame(QPoint(coordinate(stored.Left, desktop.left()), coordinate(stored.Top, desktop.top())),
                client.grownBy(margins));

    const bool maximised = stored.Max && !afterImport;
    if (maximised) {
        // The maximised place tells the screen: bring the normal place onto it so the window
        // maximises there and comes back there.
        const QRect maxFrame(stored.MLeft, stored.MTop, stored.MWidth, stored.MHeight);
        const qsizetype maxScreen = maxFrame.isValid() ? AreaOf(maxFrame, screens.Areas) : -1;
        const qsizetype normalScreen = AreaOf(frame, screens.Areas);
        if (maxScreen >= 0 && normalScreen >= 0 && maxScreen != normalScreen)
            frame.moveTopLeft(frame.topLeft() - screens.Areas[normalScreen].topLeft() +
                              screens.Areas[maxScreen].topLeft());
    }
    aWindow.setWindowState(aWindow.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    PlaceFrame(aWindow, frame, margins, screens, true);
    if (maximised)
        Maximise(aWindow);
}

void TFormInfo::SaveMain(const QMainWindow& aWindow) const
{
    TMainWinSettings& stored = pmMainWin;
    const QMargins margins = FrameMargins(aWindow);
    const QRect client = NormalClientGeometry(aWindow);
    stored.Width = client.width();
    stored.Height = client.height();
    stored.Left = client.left() - margins.left();
    stored.Top = client.top() - margins.top();

    const bool maximised = aWindow.windowState() & Qt::WindowMaximized;
    stored.Max = maximised;
    if (maximised) {
        const QRect frame = aWindow.frameGeometry();
        stored.MWidth = aWindow.width();
        stored.MHeight = aWindow.height();
        stored.MLeft = frame.left();
        stored.MTop = frame.top();
    }
}

} // namespace kv
