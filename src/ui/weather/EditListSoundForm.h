#pragma once
// TEditListSoundForm: this PC's sound points ("LichtSounds") as a list to edit: position, group,
// volume, comment, loop, file and whether the point is active. The list lives in memory while the
// editor is open (never in a table that other PCs share); "Anwenden" (SaveData) writes this PC's
// rows to "LichtSounds",
// "Abbrechen" (LoadData) reads it again, "+ 1" and "+ 10" add points, "Löschen" deletes the
// current one at once. The test button plays a point's file once through the sound engine.
//
// A self-contained widget: the host (the main window's edit panel) gives it its place and calls
// these functions from its buttons.

#include "ui/lists/ListEditor.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <vector>

class QTableView;
class QPushButton;

namespace kv {

class TDM;
class TDirectSound3D;
class TDXSound;

class TSoundListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colID, colPosX, colPosY, colGruppe, colVolume, colKommentar, colLoop, colPfad, colAktiv, colCount };
    struct Row {
        int ID = 0;
        int PosX = 0;
        int PosY = 0;
        int Gruppe = 0;
        int Volume = 100;
        QString Kommentar;
        bool Loop = false;
        QString Pfad;
        bool Aktiv = true;
    };

    explicit TSoundListModel(TDM& aDM, QObject* aParent = nullptr);

    void Reset(std::vector<Row> aRows);
    const std::vector<Row>& Rows() const { return rows_; }
    int Append(const Row& aRow);
    bool Remove(int aRow);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

private:
    TDM& dm_;
    std::vector<Row> rows_;
};

class TEditListSoundForm : public QWidget, public IListEditor {
    Q_OBJECT
public:
    // aEngine: the sound engine for the test button (nullptr: no test sound).
    TEditListSoundForm(TDM& aDM, TDirectSound3D* aEngine, QWidget* aParent = nullptr);
    ~TEditListSoundForm() override;

    // The position of the next new point after the points of the list (the placement rule).
    static std::pair<int, int> NextPlace(const std::vector<TSoundListModel::Row>& aRows);

    TSoundListModel* Model() const { return model_; }
    QTableView* View() const { return view_; }
    TDXSound* TestSound() const { return snd_.get(); }
    // The lowest point placed so far (the main window keeps its picture that high).
    int LetzterPunkt() const { return letzterPunkt_; }

public slots:
    bool LoadData();                    // "Abbrechen" and opening
    bool SaveData();                    // "Anwenden"
    int Add1Record(int aCount = 1);     // "+ 1", "+ 10": answers the rows added
    bool DeleteRecordSound(int aRow = -1); // "Löschen": the current row unless one is given
    bool TestPlay(int aRow = -1);       // the test button
    void ChooseFile(int aRow = -1);     // the path field's button
    void CloseEditor();                 // empties the list, frees the test sound

    // The main window's list panel.
    QWidget* Widget() override { return this; }
    bool Save() override { return SaveData(); }
    void AddRecords(int aCount) override { Add1Record(aCount); }
    void DeleteCurrent() override { DeleteRecordSound(); }
    bool CanAddAndDelete() const override { return true; }

signals:
    void letzterPunktChanged(int aY);

protected:
    void changeEvent(QEvent* aEvent) override;

private:
    int Current(int aRow) const;

    TDM& dm_;
    TDirectSound3D* engine_;
    TSoundListModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* pfad_ = nullptr;
    std::unique_ptr<TDXSound> snd_;
    int letzterPunkt_ = 0;
};

} // namespace kv
