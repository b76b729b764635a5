#pragma once
// TEinschaltForm: this PC's switch-on values of the networked light controller, the output values
// the controller applies by itself at power-up, and "Programmieren" to send them.
//
// Three pages: "Standard Bus" (40 rows of eight outputs), "Q-Bus" (80 values) and "DMX"
// (channels 1..12). A changed cell is stored at once, as a grid over the table would post it, so
// closing the dialog in any way loses nothing but the cell being typed.

#include "storage/StartValues.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableView;

namespace kv {

class TDM;

// The rows of one page in memory; every accepted change is written to the database first.
class TStartValueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TStartValueModel(TStartValues& aStore, QObject* aParent = nullptr);

    // Shows the rows of 'S', 'Q' or 'D' (read again from the database).
    void SetFilter(char aTyp);
    char Filter() const { return filter_; }
    void SetMaximum(int aMaximum) { maximum_ = aMaximum; }
    const QList<TStartValueRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;

signals:
    // A change could not be stored; the cell shows the stored value again.
    void saveFailed();

private:
    bool BitPage() const { return filter_ == 'S'; }

    TStartValues& store_;
    QList<TStartValueRow> rows_;
    char filter_ = 'S';
    int maximum_ = 255;
};

class TEinschaltForm : public QDialog {
    Q_OBJECT
public:
    // aSend sends one message to the controller under its send gate (false: nothing sent).
    using TSend = std::function<bool(std::span<const std::uint8_t>)>;

    TEinschaltForm(TDM& aDM, TSend aSend, QWidget* aParent = nullptr);
    ~TEinschaltForm() override;

    // The page: 0 "Standard Bus", 1 "Q-Bus", 2 "DMX".
    void ShowPage(int aPage);
    char Filter() const { return model_->Filter(); }
    TStartValueModel* Model() const { return model_; }
    QTableView* Table() const { return table_; }
    QLabel* Note() const { return note_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* ProgramButton() const { return program_; }

public slots:
    // Sends the values of the page shown; the Q-bus page has no message and sends nothing.
    void Programmieren();
    // Stores the cell being edited and closes.
    void Beenden();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void done(int aResult) override;

private:
    void CommitEdit();
    void ShowNote();

    TStartValues store_;
    TSend send_;
    TStartValueModel* model_ = nullptr;
    QTabBar* pages_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* note_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* program_ = nullptr;
};

} // namespace kv
