#pragma once
// TSchaltzeitenForm: the switching groups ("LichtGruppen") and the on/off times of the current
// group ("LichtZeiten"), master and detail. Groups 1 "<Manuell>" and 2 "<Immer>" are fixed: they
// cannot be deleted or renamed and have no times. Their names are translated when shown; the
// database keeps them as they are, since other PCs share it.
//
// Edits are written as each row is posted (a group field when it is left, the times of a group as
// a whole); deleting a group removes its times and the group in one transaction.

#include "ui/times/PlausiDialog.h"

#include <QAbstractTableModel>
#include <QTime>

#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kv {

class TDM;

// The groups, read from and written to "LichtGruppen" row by row.
class TGruppenModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colNummer, colBeschreibung, colInModul, colInPort, colWetter, colLedModul, colLedRot, colLedGruen,
                  colLedBlau, colLaufzeit, colPause, colManuell, colCount };

    explicit TGruppenModel(TDM& aDM, QObject* aParent = nullptr);

    void Reload();
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

    int Nummer(int aRow) const;
    int RowOf(int aNummer) const;
    // The stored value of a column (for the check).
    QVariant Value(int aRow, int aColumn) const;
    // Appends a group with the name; answers its number, or 0 when nothing was stored.
    int AppendGroup(const QString& aName);
    // Deletes a group and its times in one transaction; false (and nothing deleted) for groups 1
    // and 2 or on a database error.
    bool DeleteGroup(int aNummer);
    // Tells the views that the translated names changed.
    void Retranslate();

    // A group name without the characters a name may not hold, at most 100 characters.
    static QString CleanName(const QString& aName);
    static bool AllowedNameChar(QChar aChar);

private:
    TDM& dm_;
    std::vector<std::vector<QVariant>> rows_;
};

// The times of one group, written as a whole after each change.
class TZeitenModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TZeitenModel(TDM& aDM, QObject* aParent = nullptr);

    void SetGruppe(int aNummer);
    int Gruppe() const { return gruppe_; }
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

    // A new time 00:00-00:00 at the end; answers its row (-1 when not stored).
    int AppendZeit();
    bool DeleteZeit(int aRow);

private:
    bool Write();

    TDM& dm_;
    int gruppe_ = 0;
    std::vector<std::pair<QTime, QTime>> zeiten_;
};

class TSchaltzeitenForm : public TPlausiDialog {
    Q_OBJECT
public:
    explicit TSchaltzeitenForm(TDM& aDM, QWidget* aParent = nullptr);

    bool SindEingabenPlausibel() override;

    // The navigators' commands.
    void NeueGruppe();          // shows the name field for a new group
    bool PostNeueGruppe();      // stores the group named in the name field
    bool LoescheGruppe();       // the current group
    int NeueZeit();             // a new time of the current group, opened for editing
    bool LoescheZeit();         // the current time
    void GeheZuGruppe(int aRow);

    TGruppenModel* Gruppen() const { return gruppen_; }
    TZeitenModel* Zeiten() const { return zeiten_; }
    QTableView* GruppenView() const { return gruppenView_; }
    QTableView* ZeitenView() const { return zeitenView_; }
    QGroupBox* ZeitenBox() const { return zeitenBox_; }
    QLineEdit* NameField() const { return neuName_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    bool StoreInput() override;
    QString ClosingText() const override;
    void changeEvent(QEvent* aEvent) override;

private:
    void CurrentGroupChanged();
    void SetNaming(bool aNaming);
    void Retranslate();

    TDM& dm_;
    TGruppenModel* gruppen_ = nullptr;
    TZeitenModel* zeiten_ = nullptr;
    QTableView* gruppenView_ = nullptr;
    QTableView* zeitenView_ = nullptr;
    QGroupBox* zeitenBox_ = nullptr;
    QLineEdit* neuName_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* gruppeNeu_ = nullptr;
    QPushButton* gruppeLoeschen_ = nullptr;
    QPushButton* zeitNeu_ = nullptr;
    QPushButton* zeitLoeschen_ = nullptr;
};

} // namespace kv
