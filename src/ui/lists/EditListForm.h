#pragma once
// TEditListForm: the light list of one output system (shift bus, Devo, DCC or Vantor) inside
// the main window's list panel. The rows live in memory (TLightListModel); "Anwenden" writes them
// back to this PC's rows. While a row is current its output blinks on the layout (the tester of
// the hardware), so that the user can find the point.

#include "lights/LightTypes.h"
#include "ui/lists/LightListModel.h"
#include "ui/lists/LightListStore.h"
#include "ui/lists/ListEditor.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QTableView;
class QGroupBox;

namespace kv {

class TDM;
class THardware;

// The cell editors of the list: drop-downs for effect, group, speed, consumption and decoder
// kind, spin boxes with their units, a text field of at most 80 characters for the comment.
class TLightListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TLightListDelegate(TLightListModel& aModel, QObject* aParent = nullptr);
    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem& aOption,
                          const QModelIndex& aIndex) const override;
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override;
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel, const QModelIndex& aIndex) const override;

    // The effect drop-down's entries (name, code): all effects of the shift bus and DCC, or the
    // Devo's own list; duplicates dropped, sorted by name.
    static QList<QPair<QString, int>> EffectList(TLichtSystem aSystem);

private:
    TLightListModel& model_;
    QList<QPair<QString, int>> effects_;
};

class TEditListForm : public QWidget, public IListEditor {
    Q_OBJECT
public:
    // aHardware: the tester's host (nullptr: no tester). aLetzterPunkt: the main window's lowest
    // point, raised when a DCC row is added below it (may be nullptr).
    TEditListForm(TDM& aDM, TLichtSystem aSystem, THardware* aHardware, int* aLetzterPunkt = nullptr,
                  QWidget* aParent = nullptr);
    ~TEditListForm() override;

    // ---- IListEditor ----
    QWidget* Widget() override { return this; }
    void Activate() override;
    bool Save() override { return SaveData(); }
    void AddRecords(int aCount) override;
    void DeleteCurrent() override { DeleteRecordDCC(); }
    bool CanAddAndDelete() const override { return system_ == lsDCC; }
    void SetHintSink(const std::function<void(const QString&)>& aSink) override { hint_ = aSink; }

    bool SaveData();
    void Add1Record() { AddRecords(1); }
    void Add10Record() { AddRecords(10); }
    void DeleteRecordDCC();
    void Kopieren();
    void Einfuegen();

    TLichtSystem System() const { return system_; }
    TLightListModel& Model() { return *model_; }
    TLightListProxy& Proxy() { return *proxy_; }
    QTableView* Table() const { return table_; }
    // The source row of the current table row (-1: none).
    int CurrentRow() const;
    void SetCurrentRow(int aSourceRow);
    const TRGBProfile& Profiles() const { return profiles_; }
    // The colour panel's state (Devo).
    TRGBEdit RGBEdit() const { return rgbEdit_; }
    bool ColourPanelVisible() const;
    void SetSliders(int aHue, int aSaturation, int aHelligkeit);
    void ApplyProfile(int aIndex);  // a click on a profile swatch (0..2)
    void StoreProfile(int aIndex);  // "speichern" (asks first)
    // The last load's error ("" when it read the rows).
    const QString& LoadError() const { return loadError_; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildColourPanel();
    void CustomizeGrid();
    void LoadData();
    void CurrentChanged(int aOldSourceRow, int aNewSourceRow);
    void AimTester(int aSourceRow, bool aFromSliders);
    void SetRGBEdit(TRGBEdit aKind);
    void SliderMoved();
    void PaintSwatch(QLabel* aLabel, double aHue, double aSaturation, int aHelligkeit);
    void UpdateButtons();
    void Hint(const QString& aText);

    TDM& dm_;
    TLichtSystem system_;
    THardware* hardware_;
    int* letzterPunkt_;
    TLightListStore store_;
    std::unique_ptr<TLightListModel> model_;
    std::unique_ptr<TLightListProxy> proxy_;
    TRGBProfile profiles_;
    TRGBEdit rgbEdit_ = TRGBEdit::ergbNichts;
    bool fgHSVChanged_ = false;
    bool istSichtbar_ = false;
    bool testerStarted_ = false;
    bool settingSliders_ = false;
    int current_ = -1;
    QString loadError_;
    std::function<void(const QString&)> hint_;

    QTableView* table_ = nullptr;
    QPushButton* kopieren_ = nullptr;
    QPushButton* einfuegen_ = nullptr;
    QGroupBox* colourPanel_ = nullptr;
    QSlider* hue_ = nullptr;
    QSlider* saturation_ = nullptr;
    QSlider* value_ = nullptr;
    QLabel* hueLabel_ = nullptr;
    QLabel* saturationLabel_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    QLabel* swatch_ = nullptr;
    QLabel* valueStrip_ = nullptr;
    QGroupBox* profileBox_ = nullptr;
    std::array<QPushButton*, 3> profileSwatches_{};
};

} // namespace kv
