#pragma once
// TZeitsteuerungForm: where the model time comes from (own clock, own clock shared on the network,
// clock taken from another PC), the colours and background of the display clocks, the offset of a
// following PC, and the table "SyncIP" of the PCs and display clocks that receive the time (and
// may be shut down or woken by Wake-on-LAN).
//
// OK writes the section "Zeitsteuerung" and the table. Esc writes nothing and puts back the
// values read on opening (choosing a colour sets them at once so the clocks can show it).
// Only valid dotted IPv4 addresses and hardware addresses of twelve hexadecimal digits reach the
// table.

#include "settings/ProgramSettings.h"
#include "ui/times/PlausiDialog.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace kv {

class TDM;

// The rows of "SyncIP", edited in memory and written by OK in one transaction.
class TSyncIPModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colIP, colMAC, colShutdown, colWakeOnLAN, colCount };

    explicit TSyncIPModel(TDM& aDM, QObject* aParent = nullptr);

    bool Load();
    // Writes the rows; rows still without an address are left out. False on a database error.
    bool Save();
    int AppendRow(); // ("", false, false)
    bool RemoveRow(int aRow);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    // Refuses an address that is not a dotted IPv4 address and a hardware address that is not
    // twelve hexadecimal digits (":" or "-" between the pairs are allowed and dropped).
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

    // The address as stored ("192.168.1.10"), or empty when the text is not one.
    static QString NormalIP(const QString& aText);
    // Twelve upper-case hexadecimal digits, or empty when the text is not a hardware address.
    static QString NormalMAC(const QString& aText);

private:
    struct Row {
        QString IP;
        QString MAC;
        bool Shutdown = false;
        bool WakeOnLAN = false;
    };
    TDM& dm_;
    std::vector<Row> rows_;
};

class TZeitsteuerungForm : public QDialog {
    Q_OBJECT
public:
    explicit TZeitsteuerungForm(TDM& aDM, QWidget* aParent = nullptr);
    ~TZeitsteuerungForm() override;

    // The display clocks: a test text in a colour on a background, and back to the system display.
    // Set by the program where the clocks are reached; unset, nothing is sent.
    static void SetDisplayTest(std::function<void(TColorTriple, int)> aTest);
    static void SetDisplayReset(std::function<void()> aReset);

    // The 16 named colours of the display clocks.
    static const std::vector<std::pair<const char*, TColorTriple>>& NamedColours();

    // Copies the choices into pmZeitTyp, pmZeitModell, pmZeitSystem and pmZeitHintergrund.
    void ChangeParameter();
    // A colour list or the background list was closed on a choice.
    void ColourChosen(bool aModell);

    void accept() override;
    void reject() override;

    QComboBox* TypField() const { return typ_; }
    QComboBox* ModellField() const { return modell_; }
    QComboBox* SystemField() const { return system_; }
    QComboBox* HintergrundField() const { return hintergrund_; }
    QSpinBox* VersatzField() const { return versatz_; }
    QTableView* SyncView() const { return syncView_; }
    TSyncIPModel* Sync() const { return sync_; }
    QPushButton* NeuButton() const { return neu_; }

protected:
    void changeEvent(QEvent* aEvent) override;

private:
    struct Values {
        int Typ = 0;
        TColorTriple Modell;
        TColorTriple System;
        int Hintergrund = 3;
        int Versatz = 0;
    };
    void ReadValues();
    void Restore();
    bool WriteValues();
    void TypChanged();
    void FillColours(QComboBox* aList, TColorTriple aColour);
    TColorTriple Colour(const QComboBox* aList) const;
    void Retranslate();

    TDM& dm_;
    Values read_;
    bool closed_ = false;
    QComboBox* typ_ = nullptr;
    QComboBox* modell_ = nullptr;
    QComboBox* system_ = nullptr;
    QComboBox* hintergrund_ = nullptr;
    QSpinBox* versatz_ = nullptr;
    QTableView* syncView_ = nullptr;
    TSyncIPModel* sync_ = nullptr;
    QPushButton* neu_ = nullptr;
    QPushButton* loeschen_ = nullptr;
    QLabel* labels_[6]{};
};

} // namespace kv
