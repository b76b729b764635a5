/*
 * Draws the layout and lets the user edit or switch it. The drawing lives in a TLayoutScene: point
 * snapshots from the run lists, plus labels and lines from the layout edits. Painting copies dirty
 * parts of a cached background pixmap (picture, raster, lines), then draws the selected line, the
 * line being drawn, labels, points and selection frames on top. Mouse and key events pick a branch
 * by running_ and mode_. Running, they switch points through the run control. Editing, they
 * select, drag, place, edit or delete objects, writing to the edits store before the scene
 * changes. The light canvas calls (DrawIcon, FillEllipse) change a point in the snapshot and
 * repaint only its square.
 */
#include "ui/layout/LayoutView.h"

#include "lights/LightTypes.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"
#include "storage/FirebirdDatabase.h"
#include "storage/LayoutEdits.h"
#include "ui/layout/LayoutIcons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

namespace {

// The selection frame: 18 x 18 around the point's place, drawn red with a 2-pixel pen.
QRect FrameRect(const TLightKey& aKey) { return {aKey.X - 8, aKey.Y - 8, 17, 17}; }

// Only the lines' bounds are repainted on selection changes. The 3-pixel margin covers the 2-pixel
// pen and its round caps at both ends.
QRect LineBounds(const TLineRow& aLine)
{
    return QRect(QPoint(aLine.StartX, aLine.StartY), QPoint(aLine.StopX, aLine.StopY))
        .normalized()
        .adjusted(-3, -3, 3, 3);
}

// Shared by the background, the selected line and the line being drawn, so each is drawn with the
// same width and caps.
QPen LinePen(const QColor& aColour) { return QPen(aColour, 2, Qt::SolidLine, Qt::RoundCap); }

} // namespace

TLayoutView::TLayoutView(TRunControl& aControl, QWidget* aParent) : QWidget(aParent), control_(aControl)
{
    setObjectName(QStringLiteral("layoutView"));
    // Mouse tracking sends moves without a button down; mouseMoveEvent needs them to report
    // hovered points.
    setMouseTracking(true);
    // Click focus lets Delete and Escape reach keyPressEvent after the user clicked the view.
    setFocusPolicy(Qt::ClickFocus);
    // Every paint event fills each dirty rectangle from the background pixmap, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(pmImageWidth, pmImageHeigth);

    labelEditor_ = new QLineEdit(this);
    labelEditor_->setObjectName(QStringLiteral("edtLabel"));
    labelEditor_->hide();
    // The filter lets Escape in the editor drop the typed text (see eventFilter); Return keeps it
    // through the connection below.
    labelEditor_->installEventFilter(this);
    connect(labelEditor_, &QLineEdit::returnPressed, this, [this] { ChangeActingLabel(true); });

    // Registers as the lights' canvas, so DrawIcon and FillEllipse receive the drawing of switched
    // points.
    SetLightCanvas(this);
}

TLayoutView::~TLayoutView()
{
    // Unregisters only when still registered, so a canvas set later by someone else stays in
    // place.
    if (GetLightCanvas() == this)
        SetLightCanvas(nullptr);
}

QSize TLayoutView::sizeHint() const { return {pmImageWidth, pmImageHeigth}; }

// ---- Loading and states ---------------------------------------------------------------------

void TLayoutView::Reload()
{
    // An open label edit is dropped before the labels are replaced, since its row id may not exist
    // in the new rows.
    ChangeActingLabel(false);
    ClearSelection();
    scene_.SetPoints(TakeLightSnapshot());
    scene_.Labels.clear();
    scene_.Lines.clear();
    if (edits_ != nullptr) {
        // Labels and lines are read together; a database error while reading either leaves neither
        // in the scene.
        try {
            for (const TLabelRow& row : edits_->Labels())
                scene_.Labels.append({row, LabelRect(row)});
            scene_.Lines = edits_->Lines();
        } catch (const TDatabaseError& e) {
            // The points are shown; the drawing comes back with the next load that succeeds.
            scene_.Labels.clear();
            scene_.Lines.clear();
            emit loadFailed(QString::fromStdString(e.what()));
        }
    }
    // Lines are part of the cached background, so it must be rebuilt after they change.
    InvalidateBackground();
}

void TLayoutView::SetPicture(const QImage& aPicture)
{
    picture_ = aPicture;
    InvalidateBackground();
    update();
}

void TLayoutView::Refresh()
{
    scene_.SetPoints(TakeLightSnapshot());
    // A new snapshot may no longer hold the selected point (for example after a reload of the
    // lists); its frame is then dropped.
    if (selected_ && scene_.Point(*selected_) == nullptr)
        selected_.reset();
    update();
}

void TLayoutView::Refresh(const QList<TLightKey>& aKeys, bool aAll)
{
    // Unlike Refresh(), this keeps the same points and only updates their states. Each named key
    // repaints just its icon square.
    scene_.RefreshPoints();
    if (aAll) {
        update();
        return;
    }
    for (const TLightKey& key : aKeys)
        UpdateSquare(key);
}

void TLayoutView::SetRunning(bool aRunning)
{
    running_ = aRunning;
    if (aRunning) {
        // Going to run keeps the text typed into an open label editor, then ends every selection
        // and edit mode.
        ChangeActingLabel(true);
        ClearSelection();
        SetEditMode(TEditMode::emOff);
    }
    InvalidateBackground(); // the raster shows only while editing
}

void TLayoutView::SetShowGrid(bool aShow)
{
    // Skips rebuilding the background pixmap when nothing changes.
    if (showGrid_ == aShow)
        return;
    showGrid_ = aShow;
    InvalidateBackground();
}

void TLayoutView::SetEditMode(TEditMode aMode)
{
    // Running allows no editing, so any requested mode becomes emOff; the cursor and the line
    // state follow from that.
    if (running_)
        aMode = TEditMode::emOff;
    mode_ = aMode;
    // Changing mode drops a half-drawn line.
    lineFrom_.reset();
    lineTo_.reset();
    switch (aMode) {
    case TEditMode::emText:
    case TEditMode::emLine: setCursor(Qt::CrossCursor); break;
    case TEditMode::emLicht:
    case TEditMode::emSound: setCursor(Qt::PointingHandCursor); break;
    case TEditMode::emOff: unsetCursor(); break;
    }
    update();
}

std::optional<TLightPoint> TLayoutView::PointAt(int aX, int aY) const
{
    if (const TLightPoint* p = scene_.FindePunkt({aX, aY}))
        return *p;
    return std::nullopt;
}

// ---- Canvas of the lights -------------------------------------------------------------------

TLightPoint* TLayoutView::PointOfSquare(const LightRect& aRect)
{
    // The canvas gets a square, not a system: the point is the one of any system drawn there.
    const int x = (aRect.Left + aRect.Right) / 2;
    const int y = (aRect.Top + aRect.Bottom) / 2;
    for (std::uint8_t system : {std::uint8_t{lsVIZ}, std::uint8_t{lsSound}, std::uint8_t{lsEasy}, std::uint8_t{lsDCC},
                                std::uint8_t{lsVantor}})
        if (TLightPoint* point = scene_.Point({system, x, y}))
            return point;
    return nullptr; // not in the snapshot yet: the next one brings it
}

void TLayoutView::DrawIcon(LightIcon aIcon, const LightRect& aRect)
{
    TLightPoint* point = PointOfSquare(aRect);
    if (point == nullptr)
        return;
    point->Icon = aIcon;
    // These icons count as switched on. Any other icon marks the point as off.
    point->On = aIcon == LightIcon::On || aIcon == LightIcon::Init || aIcon == LightIcon::Function ||
                aIcon == LightIcon::SndOn;
    // Drops a colour set by FillEllipse, because paintEvent draws a colour circle instead of the
    // icon whenever Colour is set.
    point->Colour.reset();
    UpdateSquare(point->Key);
}

void TLayoutView::FillEllipse(std::uint32_t aColor, const LightRect& aBox)
{
    TLightPoint* point = PointOfSquare(aBox);
    if (point == nullptr)
        return;
    // Colour 0 counts as off; any other value as on.
    point->On = aColor != 0;
    point->Colour = aColor;
    UpdateSquare(point->Key);
}

// One extra pixel around the icon square is repainted so antialiased edges are not left behind.
void TLayoutView::UpdateSquare(const TLightKey& aKey) { update(TLayoutScene::IconRect(aKey).adjusted(-1, -1, 1, 1)); }

// The selection frame is drawn with a 2-pixel pen that reaches past FrameRect, hence the 2-pixel
// margin.
void TLayoutView::UpdatePointArea(const TLightKey& aKey) { update(FrameRect(aKey).adjusted(-2, -2, 2, 2)); }

// ---- Drawing --------------------------------------------------------------------------------

void TLayoutView::InvalidateBackground()
{
    // A null pixmap makes Background() rebuild it at the next paint.
    background_ = QPixmap();
    update();
}

const QPixmap& TLayoutView::Background()
{
    const qreal scale = devicePixelRatioF();
    // The cache is reused only at the current device pixel ratio. Moving the window to a screen
    // with another scale rebuilds it at full resolution.
    if (!background_.isNull() && background_.devicePixelRatio() == scale)
        return background_;
    const TLayoutColours& colours = LayoutColours();
    background_ = QPixmap(QSize(width(), height()) * scale);
    background_.setDevicePixelRatio(scale);
    background_.fill(colours.Background);
    QPainter painter(&background_);
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    // Raster dots, one pixel each, at every kRaster step. Columns start at kRaster, rows at 0.
    // They show only while editing with the grid switched on.
    if (showGrid_ && !running_)
        for (int x = TLayoutScene::kRaster; x < width(); x += TLayoutScene::kRaster)
            for (int y = 0; y < height(); y += TLayoutScene::kRaster)
                painter.fillRect(QRectF(x, y, 1, 1), colours.Grid);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(LinePen(colours.Line));
    for (const TLineRow& line : scene_.Lines)
        painter.drawLine(line.StartX, line.StartY, line.StopX, line.StopY);
    return background_;
}

void TLayoutView::paintEvent(QPaintEvent* aEvent)
{
    const TLayoutColours& colours = LayoutColours();
    QPainter painter(this);
    const QRegion& dirty = aEvent->region();
    const QPixmap& background = Background();
    const qreal scale = background.devicePixelRatio();
    // Each dirty rectangle is copied from the pixmap. The source rectangle is scaled by the device
    // pixel ratio: with a ratio of 2, a 10 x 10 widget area reads 20 x 20 pixmap pixels.
    for (const QRect& r : dirty)
        painter.drawPixmap(r, background, QRectF(r.topLeft() * scale, r.size() * scale));

    painter.setRenderHint(QPainter::Antialiasing);
    // The selected line is drawn again in the frame colour over its copy in the background.
    if (selectedLine_)
        for (const TLineRow& line : scene_.Lines)
            if (line.Nummer == *selectedLine_) {
                painter.setPen(LinePen(colours.Frame));
                painter.drawLine(line.StartX, line.StartY, line.StopX, line.StopY);
            }
    // The line being dragged is not in the background. It is drawn only when its two ends differ.
    if (lineFrom_ && lineTo_ && *lineFrom_ != *lineTo_) {
        painter.setPen(LinePen(colours.Line));
        painter.drawLine(*lineFrom_, *lineTo_);
    }

    painter.setPen(colours.Label);
    for (const TSceneLabel& label : scene_.Labels) {
        // The label being edited is covered by the line editor, so it is skipped. Labels outside
        // the dirty region are skipped too.
        if (label.Row.Nummer == editedLabel_ || !dirty.intersects(label.Rect))
            continue;
        // The label's rectangle is filled first so the text stays readable over the picture.
        painter.fillRect(label.Rect, colours.Background);
        painter.drawText(label.Rect, Qt::AlignLeft | Qt::AlignVCenter, label.Row.Text);
        if (label.Row.Nummer == selectedLabel_) {
            painter.save();
            painter.setPen(QPen(colours.Frame, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(label.Rect.adjusted(-3, -3, 2, 2));
            painter.restore();
        }
    }

    for (const TLightPoint& p : scene_.Points()) {
        const QRect r = TLayoutScene::IconRect(p.Key);
        if (!dirty.intersects(r))
            continue;
        // The colour holds red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23. So 0x0080FF
        // gives red 255, green 128, blue 0. An alarm always shows the icon, not the colour.
        if (p.Colour && !p.Alarm) {
            painter.setPen(QPen(QColor(15, 15, 15), 1));
            painter.setBrush(QColor(static_cast<int>(*p.Colour & 0xFF), static_cast<int>((*p.Colour >> 8) & 0xFF),
                                    static_cast<int>((*p.Colour >> 16) & 0xFF)));
            painter.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
        } else {
            // While running, every point is drawn as active. While editing, only points whose
            // Aktiv is set are.
            painter.drawPixmap(r.topLeft(), IconPixmap(p.Icon, p.Alarm, p.Aktiv || running_, scale));
        }
    }

    if (selected_) {
        painter.setPen(QPen(colours.Frame, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FrameRect(*selected_));
        // While dragging, a dashed frame at the snapped target shows whether the drop is allowed:
        // frame colour if so, grey if not.
        if (dragTo_) {
            const bool ok = DropAllowed(*dragTo_);
            painter.setPen(QPen(ok ? colours.Frame : QColor(120, 120, 120), 1, Qt::DashLine));
            // FrameRect uses only the key's X and Y, so the selected point's system serves here.
            painter.drawRect(FrameRect({selected_->System, dragTo_->x(), dragTo_->y()}));
        }
    }
}

// ---- Mouse ----------------------------------------------------------------------------------

void TLayoutView::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = aEvent->position().toPoint();
    const TLightPoint* hit = scene_.FindePunkt(pos);
    // A click ends a running blink test (its system's threads stop; all when no point was hit).
    if (!running_ && control_.BlinkTestRunning())
        control_.StopBlinkTest(hit != nullptr ? static_cast<TLichtSystem>(hit->Key.System) : lsUnbekannt);
    // Running, a press on a point switches it by hand; a press anywhere else does nothing.
    if (running_) {
        if (hit != nullptr)
            control_.SwitchByHand(hit->Key);
        return;
    }
    PressEditing(pos, hit);
}

void TLayoutView::PressEditing(QPoint aPos, const TLightPoint* aHit)
{
    // With "Licht" down, a press on the point already selected may start moving it; otherwise a
    // click that slips while selecting never moves a point.
    dragCandidate_ = mode_ == TEditMode::emLicht && aHit != nullptr && selected_ && aHit->Key == *selected_;
    pressPos_ = aPos;
    if (labelEditor_->isVisible()) {
        // Any press while the label editor is open commits the typed text before the press is
        // handled.
        ChangeActingLabel(true);
    }
    if (mode_ == TEditMode::emLine) {
        // The line's start is snapped now. Its end follows in mouseMoveEvent and is fixed in
        // mouseReleaseEvent.
        lineFrom_ = TLayoutScene::MoveToRaster(aPos, pmGrid);
        lineTo_.reset();
        return;
    }
    if (mode_ == TEditMode::emText) {
        // In text mode every press places a new label, even on a point or another label.
        PlaceLabel(aPos);
        return;
    }
    if (aHit != nullptr) {
        SelectPoint(aHit, true);
        return;
    }
    // A point hit wins over a label, and a label over a line. A press on nothing clears the
    // selection and then selects the line under it, if any.
    const int label = scene_.FindLabel(aPos);
    if (label >= 0) {
        // A second press on the framed label opens it for editing; the first press only frames it.
        if (scene_.Labels[label].Row.Nummer == selectedLabel_)
            StartLabelEdit(label);
        else
            SelectLabel(label);
        return;
    }
    ClearSelection();
    SetSelectedLine(scene_.FindLine(aPos));
}

void TLayoutView::mouseMoveEvent(QMouseEvent* aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    if (!running_ && mode_ == TEditMode::emLine && lineFrom_ && (aEvent->buttons() & Qt::LeftButton)) {
        const QPoint to = TLayoutScene::MoveToRaster(pos, pmGrid);
        // The dirty area covers both the new segment and the previous one, so the old segment is
        // erased.
        QRect dirty = QRect(*lineFrom_, to).normalized();
        if (lineTo_)
            dirty |= QRect(*lineFrom_, *lineTo_).normalized();
        lineTo_ = to;
        update(dirty.adjusted(-3, -3, 3, 3));
    }
    // The drag starts only after the pointer has moved the platform's drag distance, measured as a
    // Manhattan distance from the press.
    if (dragCandidate_ && pressPos_ && (aEvent->buttons() & Qt::LeftButton) &&
        (pos - *pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const QPoint to = TLayoutScene::MoveToRaster(pos, pmGrid);
        // The previous dashed frame is repainted away before the new one is drawn.
        if (dragTo_)
            update(FrameRect({0, dragTo_->x(), dragTo_->y()}).adjusted(-2, -2, 2, 2));
        dragTo_ = to;
        setCursor(DropAllowed(to) ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
        update(FrameRect({0, to.x(), to.y()}).adjusted(-2, -2, 2, 2));
        // During a drag the hover state and the hovered signal are left alone.
        return;
    }
    const TLightPoint* point = scene_.FindePunkt(pos);
    const std::optional<TLightKey> key = point != nullptr ? std::optional<TLightKey>(point->Key) : std::nullopt;
    // hovered is sent only when the point under the pointer changes, not on every move.
    if (key == hover_)
        return;
    hover_ = key;
    // While a point is selected its data stays in the status bar.
    if (!selected_ || running_)
        emit hovered(point != nullptr ? std::optional<TLightPoint>(*point) : std::nullopt);
}

void TLayoutView::mouseReleaseEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = aEvent->position().toPoint();
    if (dragTo_) {
        Drop(pos);
        dragTo_.reset();
        // A drag sets its own cursor, so the mode is set again to restore the mode's cursor. This
        // also clears any line state.
        SetEditMode(mode_); // the mode's cursor again
    } else if (!running_ && mode_ == TEditMode::emLine && lineFrom_) {
        // FinishLine is reached only without a drag, since a drag needs emLicht and a line needs
        // emLine.
        FinishLine(pos);
    }
    dragCandidate_ = false;
    pressPos_.reset();
}

void TLayoutView::leaveEvent(QEvent* aEvent)
{
    QWidget::leaveEvent(aEvent);
    // Nothing is sent when the pointer leaves while not over a point.
    if (!hover_)
        return;
    hover_.reset();
    if (!selected_ || running_)
        emit hovered(std::nullopt);
}

void TLayoutView::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Delete && !running_) {
        DeleteIrgendeinObject();
        return;
    }
    // Escape is taken only when something is selected or being drawn. Otherwise it goes on to the
    // base class and the parent widgets.
    if (aEvent->key() == Qt::Key_Escape && !running_ &&
        (selected_ || selectedLine_ || selectedLabel_ != 0 || lineFrom_)) {
        ClearSelection();
        return;
    }
    QWidget::keyPressEvent(aEvent);
}

bool TLayoutView::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == labelEditor_ && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape) {
        ChangeActingLabel(false);
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// ---- Points ---------------------------------------------------------------------------------

void TLayoutView::SelectPoint(const TLightPoint* aPoint, bool aBlink)
{
    // The old frame area is repainted before selected_ changes, so the old frame disappears.
    if (selected_)
        UpdatePointArea(*selected_);
    SetSelectedLine(std::nullopt);
    if (selectedLabel_ != 0) {
        selectedLabel_ = 0;
        update();
    }
    // A null point clears the point selection and reports it, after the line and label selections
    // were dropped above.
    if (aPoint == nullptr) {
        selected_.reset();
        NotifyDelete();
        emit pointSelected(std::nullopt);
        return;
    }
    const TLightPoint point = *aPoint; // the blink test's switch-off may refresh the scene
    selected_ = point.Key;
    UpdatePointArea(point.Key);
    NotifyDelete();
    // Blinking helps find the point on the layout. Finder passes false, so a found point does not
    // blink.
    if (aBlink && !running_)
        control_.StartBlinkTest(point.Key);
    emit pointSelected(point);
}

bool TLayoutView::DropAllowed(QPoint aSnapped) const
{
    // The point being moved is left out of the distance check, so it may be dropped near its own
    // old place. Targets outside the widget are refused.
    return rect().contains(aSnapped) && !scene_.ExistPunkt(aSnapped, TLayoutScene::kHitRadius, selected_);
}

void TLayoutView::Drop(QPoint aPos)
{
    if (!selected_ || running_)
        return;
    const QPoint to = TLayoutScene::MoveToRaster(aPos, pmGrid);
    const TLightKey from = *selected_;
    // A refused target or a drop on the same place changes nothing. The repaint removes the dashed
    // frame.
    if (!DropAllowed(to) || (to.x() == from.X && to.y() == from.Y)) {
        update();
        return;
    }
    // The row first: a point whose row could not follow stays where its row is.
    if (edits_ != nullptr &&
        !edits_->UpdateDatabaseLichtPos(static_cast<TLichtSystem>(from.System), from.X, from.Y, to.x(), to.y())) {
        update();
        return;
    }
    // After the row was written, the run control moves the light itself. If it refuses, the view
    // is only repainted.
    if (!control_.MoveLight(from, to.x(), to.y())) {
        update();
        return;
    }
    // Point keys contain the coordinates, so a new snapshot is needed, and the selection is
    // rebuilt with the new place.
    scene_.SetPoints(TakeLightSnapshot());
    selected_ = TLightKey{from.System, to.x(), to.y()};
    update();
    emit modified();
}

// ---- Labels ---------------------------------------------------------------------------------

QRect TLayoutView::LabelRect(const TLabelRow& aRow) const
{
    const QFontMetrics metrics(font());
    // The rectangle is 4 pixels wider and 2 taller than the text in the view's font. A text 50
    // pixels wide and 15 high gives 54 x 17 at the row's place.
    return {aRow.X, aRow.Y, metrics.horizontalAdvance(aRow.Text) + 4, metrics.height() + 2};
}

void TLayoutView::PlaceLabel(QPoint aPos)
{
    const QPoint at = TLayoutScene::MoveToRaster(aPos, pmGrid);
    // Row id 0 stays when there is no edits store or the insert returns no id.
    TLabelRow row{0, at.x(), at.y(), QString::fromLatin1(kNewLabelText)};
    if (edits_ != nullptr) {
        // A failed insert leaves the label drawn until the next load.
        if (const std::optional<int> id = edits_->InsertLabel(row.X, row.Y, row.Text))
            row.Nummer = *id;
    }
    scene_.Labels.append({row, LabelRect(row)});
    update(scene_.Labels.back().Rect);
    // Each press of "Text" places one label; the mode ends here and editModeEnded lets the owner
    // release the button.
    SetEditMode(TEditMode::emOff);
    emit editModeEnded();
}

void TLayoutView::SelectLabel(int aIndex)
{
    ClearSelection();
    // Selection is held by row id, not index, so it survives changes to the label list order.
    selectedLabel_ = scene_.Labels[aIndex].Row.Nummer;
    update(scene_.Labels[aIndex].Rect.adjusted(-4, -4, 4, 4));
    NotifyDelete();
}

void TLayoutView::StartLabelEdit(int aIndex)
{
    const TSceneLabel& label = scene_.Labels[aIndex];
    editedLabel_ = label.Row.Nummer;
    // The editor is the label's width plus 40, at least 120, but no wider than the room right of
    // the label. A 54-pixel label at x 700 in an 800-pixel view gives min(max(94, 120), 100) =
    // 100.
    const int width = std::min(std::max(label.Rect.width() + 40, 120), this->width() - label.Rect.left());
    labelEditor_->setGeometry(label.Rect.left(), label.Rect.top() - 3, width, labelEditor_->sizeHint().height());
    labelEditor_->setText(label.Row.Text);
    labelEditor_->show();
    labelEditor_->setFocus();
    labelEditor_->selectAll();
    // The label loses its frame while being edited, so Delete is disabled until the edit ends.
    selectedLabel_ = 0;
    NotifyDelete();
    update();
}

void TLayoutView::ChangeActingLabel(bool aKeep)
{
    // Returns at once when no edit is open, so Reload, SetRunning and PressEditing may call it
    // every time.
    if (!labelEditor_->isVisible())
        return;
    labelEditor_->hide();
    const int id = editedLabel_;
    editedLabel_ = 0;
    for (TSceneLabel& label : scene_.Labels) {
        if (label.Row.Nummer != id)
            continue;
        const QString text = labelEditor_->text();
        // The text is stored only when kept, changed, and accepted by the database (or no store is
        // set). Otherwise the label keeps its old text.
        if (aKeep && text != label.Row.Text && (edits_ == nullptr || edits_->UpdateLabelText(id, text))) {
            // The old rectangle is repainted before the new text may change the label's width.
            update(label.Rect);
            label.Row.Text = text;
            label.Rect = LabelRect(label.Row);
        }
        update(label.Rect.adjusted(-4, -4, 4, 4));
    }
    // Focus returns from the hidden editor to the view, so Delete and Escape work again.
    setFocus();
    update();
}

// ---- Lines ----------------------------------------------------------------------------------

void TLayoutView::FinishLine(QPoint aPos)
{
    const QPoint from = *lineFrom_;
    // Without a move while the button was down, lineTo_ is unset and the line has no length.
    const QPoint to = lineTo_ ? TLayoutScene::MoveToRaster(aPos, pmGrid) : from;
    lineFrom_.reset();
    lineTo_.reset();
    if (from == to) {
        update();
        return; // a line without length is neither drawn nor stored
    }
    // Row id 0 stays when there is no store or the insert returns no id.
    TLineRow line{0, from.x(), from.y(), to.x(), to.y()};
    if (edits_ != nullptr) {
        if (const std::optional<int> id = edits_->InsertLine(line.StartX, line.StartY, line.StopX, line.StopY))
            line.Nummer = *id;
    }
    scene_.Lines.append(line);
    // Lines are drawn into the background pixmap, so it is rebuilt rather than just repainted.
    InvalidateBackground();
}

void TLayoutView::SetSelectedLine(std::optional<int> aLine)
{
    if (aLine == selectedLine_)
        return;
    // Both the line that loses the selection and the one that gains it are repainted.
    for (const TLineRow& line : scene_.Lines)
        if ((selectedLine_ && line.Nummer == *selectedLine_) || (aLine && line.Nummer == *aLine))
            update(LineBounds(line));
    selectedLine_ = aLine;
    NotifyDelete();
}

// ---- Deleting, finding, clearing ------------------------------------------------------------

bool TLayoutView::DeleteIrgendeinObject()
{
    if (running_)
        return false; // objects are deleted only while editing
    bool deleted = false;
    // A framed label is deleted before a selected line. The selection is cleared even when the
    // database refuses the delete.
    if (selectedLabel_ != 0) {
        const int id = selectedLabel_;
        if (edits_ == nullptr || edits_->DeleteLabel(id)) {
            for (qsizetype i = 0; i < scene_.Labels.size(); ++i)
                if (scene_.Labels[i].Row.Nummer == id) {
                    // Only the label's area needs repainting. A deleted line, below, changes the
                    // background.
                    update(scene_.Labels[i].Rect.adjusted(-4, -4, 4, 4));
                    scene_.Labels.removeAt(i);
                    break;
                }
            deleted = true;
        }
        selectedLabel_ = 0;
    } else if (selectedLine_) {
        const int id = *selectedLine_;
        if (edits_ == nullptr || edits_->DeleteLine(id)) {
            scene_.Lines.removeIf([id](const TLineRow& l) { return l.Nummer == id; });
            InvalidateBackground();
            deleted = true;
        }
        selectedLine_.reset();
    }
    NotifyDelete();
    update();
    return deleted;
}

bool TLayoutView::Finder(const QString& aText)
{
    const TLightPoint* found = scene_.Finder(aText);
    if (found == nullptr)
        return false;
    // Running, the found point is only framed: no blink, no pointSelected, and label and line
    // selections are kept.
    if (running_) {
        if (selected_)
            UpdatePointArea(*selected_);
        selected_ = found->Key;
        UpdatePointArea(found->Key);
    } else {
        SelectPoint(found, false);
    }
    return true;
}

void TLayoutView::ClearSelection()
{
    // Each part is repainted or reported only when it was set.
    if (selected_) {
        UpdatePointArea(*selected_);
        selected_.reset();
        emit pointSelected(std::nullopt);
    }
    if (selectedLabel_ != 0) {
        selectedLabel_ = 0;
        update();
    }
    SetSelectedLine(std::nullopt);
    if (lineFrom_) {
        lineFrom_.reset();
        lineTo_.reset();
        update();
    }
    NotifyDelete();
}

void TLayoutView::NotifyDelete()
{
    const bool enabled = DeleteEnabled();
    // deleteEnabledChanged is sent only when the state flips. lastDeleteEnabled_ starts false,
    // matching an empty selection.
    if (enabled == lastDeleteEnabled_)
        return;
    lastDeleteEnabled_ = enabled;
    emit deleteEnabledChanged(enabled);
}

} // namespace kv
