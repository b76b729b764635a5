#pragma once
// The layout view: the picture of the layout with its raster, lines, text labels and every light
// and sound point, drawn from a snapshot of the run lists (never under a list lock).
//
// Editing (not running), a click selects a point (it blinks on its output so the user finds it on
// the layout), with "Licht" down a selected point can be dragged to a free place, labels are
// placed ("Text"), selected and edited in place, lines are drawn ("Linie"), selected and deleted
// by their row id,
// and the finder selects a point by comment or "module.port". Running, a click switches a point
// by hand. Every change goes through the run control (the lights) and the layout edits (the
// rows of this PC); the view keeps no pointer into the run lists.
//
// While it lives it is the lights' canvas: a point switched on the main thread draws its new icon
// here, which repaints only its square. Repaint requests of the output threads arrive as keys;
// they bring the states up to date and repaint only the squares they name.

#include "runcontrol/LightSnapshot.h"
#include "ui/layout/LayoutScene.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace kv {

class TRunControl;
class TLayoutEdits;

class TLayoutView : public QWidget, public ILightCanvas {
    Q_OBJECT
public:
    // A new label's text until the user edits it.
    static constexpr const char* kNewLabelText = "Textinfo";

    explicit TLayoutView(TRunControl& aControl, QWidget* aParent = nullptr);
    ~TLayoutView() override;

    // A picture of the layout drawn under the raster, lines and points, at the top left (a null
    // image: none).
    void SetPicture(const QImage& aPicture);
    // Where labels, lines and moved points are stored; nullptr stores nothing.
    void SetEdits(TLayoutEdits* aEdits) { edits_ = aEdits; }
    // Takes the points, labels and lines anew (after a load); the selection is cleared.
    void Reload();
    // Takes a new snapshot of the points and draws them.
    void Refresh();
    // Brings the points' states up to date and repaints the squares of aKeys (all when aAll).
    void Refresh(const QList<TLightKey>& aKeys, bool aAll);

    // Running: clicks switch points; editing ends (an open label edit is kept as typed).
    void SetRunning(bool aRunning);
    bool Running() const { return running_; }
    void SetShowGrid(bool aShow);
    bool ShowGrid() const { return showGrid_; }
    void SetEditMode(TEditMode aMode);
    TEditMode EditMode() const { return mode_; }

    // "Löschen" and the Delete key while editing: the selected label or line. False when
    // nothing was deleted.
    bool DeleteIrgendeinObject();
    // Selects the first point the finder's text names; false when none.
    bool Finder(const QString& aText);
    // Clears every selection and ends a label edit and a line being drawn.
    void ClearSelection();

    const TLayoutScene& Scene() const { return scene_; }
    std::optional<TLightKey> SelectedPoint() const { return selected_; }
    std::optional<int> SelectedLine() const { return selectedLine_; }
    // The row id of the framed label, or 0.
    int SelectedLabel() const { return selectedLabel_; }
    QLineEdit* LabelEditor() const { return labelEditor_; }
    bool DeleteEnabled() const { return selectedLine_.has_value() || selectedLabel_ != 0; }
    // The point whose icon covers (aX, aY), if any.
    std::optional<TLightPoint> PointAt(int aX, int aY) const;

    void DrawIcon(LightIcon aIcon, const LightRect& aRect) override;
    void FillEllipse(std::uint32_t aColor, const LightRect& aBox) override;
    QSize sizeHint() const override;

signals:
    // The pointer moved onto a point (or off every point: nullopt).
    void hovered(const std::optional<kv::TLightPoint>& aPoint);
    // A point was selected (a click or the finder), or the selection was cleared.
    void pointSelected(const std::optional<kv::TLightPoint>& aPoint);
    // Whether "Löschen" has something to delete.
    void deleteEnabledChanged(bool aEnabled);
    // A label was placed: the "Text" mode ends.
    void editModeEnded();
    // A point was moved (its row is already written): the layout counts as edited.
    void modified();
    // The labels and lines could not be read (the database's message).
    void loadFailed(const QString& aError);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void PressEditing(QPoint aPos, const TLightPoint* aHit);
    void SelectPoint(const TLightPoint* aPoint, bool aBlink);
    void SelectLabel(int aIndex);
    void StartLabelEdit(int aIndex);
    // Ends an in-place label edit: aKeep stores the typed text, else it is dropped.
    void ChangeActingLabel(bool aKeep = true);
    void PlaceLabel(QPoint aPos);
    void FinishLine(QPoint aPos);
    void Drop(QPoint aPos);
    bool DropAllowed(QPoint aSnapped) const;
    void SetSelectedLine(std::optional<int> aLine);
    void NotifyDelete();
    QRect LabelRect(const TLabelRow& aRow) const;
    void InvalidateBackground();
    const QPixmap& Background();
    TLightPoint* PointOfSquare(const LightRect& aRect);
    void UpdateSquare(const TLightKey& aKey);
    void UpdatePointArea(const TLightKey& aKey);

    TRunControl& control_;
    TLayoutEdits* edits_ = nullptr;
    TLayoutScene scene_;
    bool running_ = false;
    bool showGrid_ = true;
    TEditMode mode_ = TEditMode::emOff;
    std::optional<TLightKey> selected_;
    std::optional<TLightKey> hover_;
    std::optional<int> selectedLine_;
    int selectedLabel_ = 0;
    bool lastDeleteEnabled_ = false;
    // A line being drawn: its start, and its end while the mouse moves.
    std::optional<QPoint> lineFrom_, lineTo_;
    // A press on the already selected point may become a drag; the drag's current place.
    std::optional<QPoint> pressPos_;
    bool dragCandidate_ = false;
    std::optional<QPoint> dragTo_;
    QLineEdit* labelEditor_ = nullptr;
    int editedLabel_ = 0; // the row id of the label being edited in place
    QImage picture_;
    QPixmap background_;  // the picture with its raster and lines, drawn once
};

} // namespace kv
