/*
 * Edits the stored switch-on values in a three-page table and sends the shown page to the
 * controller. TStartValueModel holds the rows of one page, read from TStartValues by the filter
 * 'S', 'Q' or 'D'. Its setData writes each change to the store before it updates its own copy.
 * TEinschaltForm drives the model from the tab bar through ShowPage, which sets the value limit
 * before the filter. Programmieren packs the model's rows into a message for the send function.
 * The 'S' page shows eight check columns and a packed value; the other pages show one value
 * column, edited with a spin box that TValueDelegate bounds by the model's limit.
 */
#include "ui/zelnet/EinschaltForm.h"

#include "hardware/zelnet/ZelnetMessages.h"
#include "platform/UserPrompt.h"
#include "ui/common/FormInfo.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

// Columns 1..8 map to Bits[0..7], so on the bit page the packed value sits in column 9 and
// columnCount is 10.
constexpr int kBitColumns = 8;
// Range of the progress bar. Programmieren only sets it to 0 before sending and to this value
// after, with no steps in between.
constexpr int kProgressSteps = 50;

// The value column edits with a spin box bounded by the page's maximum.
class TValueDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps the model only to read its current limit. The model and the table that
    // owns this delegate are both children of the same dialog.
    TValueDelegate(const TStartValueModel& aModel, QObject* aParent) : QStyledItemDelegate(aParent), model_(aModel) {}

    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* spin = new QSpinBox(aParent);
        // index(0, 0) is invalid on an empty page, but data answers Qt::UserRole before it checks
        // the index, so the limit is still read. The limit is read each time an editor opens, so
        // with a Q-bus maximum of 32 the spin box allows 0..32.
        spin->setRange(0, model_.data(model_.index(0, 0), Qt::UserRole).toInt());
        spin->setFrame(false);
        return spin;
    }
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override
    {
        static_cast<QSpinBox*>(aEditor)->setValue(aIndex.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel, const QModelIndex& aIndex) const override
    {
        auto* spin = static_cast<QSpinBox*>(aEditor);
        // Parses text that was typed but not yet taken by the spin box, so a value left by moving
        // to another cell is not lost.
        spin->interpretText();
        aModel->setData(aIndex, spin->value(), Qt::EditRole);
    }

private:
    const TStartValueModel& model_;
};

} // namespace

// ---- TStartValueModel --------------------------------------------------------------------------

TStartValueModel::TStartValueModel(TStartValues& aStore, QObject* aParent) : QAbstractTableModel(aParent), store_(aStore)
{}

// The reset brackets tell the views to drop their cached row and column counts. The column count
// changes between the bit page and the others.
void TStartValueModel::SetFilter(char aTyp)
{
    beginResetModel();
    filter_ = aTyp;
    try {
        rows_ = store_.Rows(aTyp);
    } catch (...) {
        rows_.clear(); // the dialog then shows whatever it could read: nothing
    }
    endResetModel();
}

int TStartValueModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TStartValueModel::columnCount(const QModelIndex& aParent) const
{
    if (aParent.isValid())
        return 0;
    // Column 0 is the row number, then either eight check columns plus the packed value (10
    // columns) or one value column (2 columns).
    return BitPage() ? 2 + kBitColumns : 2;
}

QVariant TStartValueModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Qt::UserRole is answered before the index check, for any index, so the delegate can ask with
    // an invalid index.
    if (aRole == Qt::UserRole)
        return maximum_; // the value editor's upper limit
    if (!aIndex.isValid() || aIndex.row() >= rows_.size())
        return {};
    const TStartValueRow& row = rows_[aIndex.row()];
    const int column = aIndex.column();
    // The check columns carry only a check state and no text or alignment.
    if (BitPage() && column >= 1 && column <= kBitColumns) {
        if (aRole == Qt::CheckStateRole)
            return row.Bits[static_cast<std::size_t>(column - 1)] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (aRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (aRole != Qt::DisplayRole && aRole != Qt::EditRole)
        return {};
    // Column 0 shows Nr; the last column shows Wert, or on the bit page the eight Bits packed into
    // one number.
    if (column == 0)
        return row.Nr;
    // The standard bus shows the eight outputs packed, as the controller receives them.
    return BitPage() ? static_cast<int>(PackStartBits(row.Bits)) : row.Wert;
}

QVariant TStartValueModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    if (aSection == 0)
        return filter_ == 'D' ? tr("Kanal") : tr("Nr");
    // The check columns are headed 1..8; section 9 on the bit page and section 1 on the other
    // pages fall through to "Wert".
    if (BitPage() && aSection <= kBitColumns)
        return QString::number(aSection);
    return tr("Wert");
}

// Column 0 stays read-only. On the bit page only columns 1..8 get a check box and the packed
// column stays read-only; on the other pages the value column becomes editable through the
// delegate.
Qt::ItemFlags TStartValueModel::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(aIndex);
    if (!aIndex.isValid() || aIndex.column() == 0)
        return f;
    if (BitPage())
        return aIndex.column() <= kBitColumns ? f | Qt::ItemIsUserCheckable : f;
    return f | Qt::ItemIsEditable;
}

bool TStartValueModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aIndex.row() >= rows_.size() || aIndex.column() == 0)
        return false;
    // Works on a copy so that a failed save leaves rows_ as stored, and the view keeps showing the
    // stored value.
    TStartValueRow row = rows_[aIndex.row()];
    const int column = aIndex.column();
    if (BitPage()) {
        if (aRole != Qt::CheckStateRole || column > kBitColumns)
            return false;
        // The view sends the check state as an int; any value other than Qt::Checked clears the
        // bit.
        row.Bits[static_cast<std::size_t>(column - 1)] = aValue.toInt() == Qt::Checked;
    } else {
        bool number = false;
        const int value = aValue.toInt(&number);
        // Rejects other roles and text that is not a number without touching the store.
        if (aRole != Qt::EditRole || !number)
            return false;
        // Keeps the value within 0..maximum_; with a limit of 32, an entered 40 is stored as 32.
        row.Wert = std::clamp(value, 0, maximum_);
    }
    // Saves only the changed row, as a one-element list.
    if (!store_.Save({row})) {
        emit saveFailed();
        return false;
    }
    rows_[aIndex.row()] = row;
    // The range covers columns 1..last because on the bit page toggling one check also changes the
    // packed value in the last column.
    const int last = columnCount() - 1;
    emit dataChanged(index(aIndex.row(), 1), index(aIndex.row(), last));
    return true;
}

// ---- TEinschaltForm ----------------------------------------------------------------------------

TEinschaltForm::TEinschaltForm(TDM& aDM, TSend aSend, QWidget* aParent)
    : QDialog(aParent), store_(aDM), send_(std::move(aSend))
{
    // The object name is also the key under which TFormInfo restores the geometry here and saves
    // it in done.
    setObjectName(QStringLiteral("EinschaltForm"));
    setWindowTitle(tr("Einschaltwerte für Zelnet Interface"));
    // Errors while adding missing rows are not fatal: the pages show the rows that exist.
    store_.EnsureRows();
    // Created after EnsureRows, so the first page read by ShowPage(0) already includes any rows
    // that were added.
    model_ = new TStartValueModel(store_, this);

    pages_ = new QTabBar(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(tr("Standard Bus"));
    pages_->addTab(tr("Q-Bus"));
    pages_->addTab(tr("DMX"));
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->setModel(model_);
    // The table owns the delegate and deletes it.
    table_->setItemDelegate(new TValueDelegate(*model_, table_));
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressSteps);
    progress_->hide();
    program_ = new QPushButton(tr("Programmieren"), this);
    program_->setObjectName(QStringLiteral("btnProgrammieren"));
    auto* beenden = new QPushButton(tr("Beenden"), this);
    beenden->setObjectName(QStringLiteral("btnBeenden"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_, 1);
    buttons->addStretch();
    buttons->addWidget(program_);
    buttons->addWidget(beenden);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(table_, 1);
    layout->addWidget(note_);
    layout->addLayout(buttons);
    resize(460, 520);

    connect(pages_, &QTabBar::currentChanged, this, &TEinschaltForm::ShowPage);
    connect(program_, &QPushButton::clicked, this, &TEinschaltForm::Programmieren);
    connect(beenden, &QPushButton::clicked, this, &TEinschaltForm::Beenden);
    // A rejected change has already been refused by setData; this only tells the user.
    connect(model_, &TStartValueModel::saveFailed, this, [] {
        InformUser(tr("Der Einschaltwert konnte nicht gespeichert werden.").toStdString(), TMsgDlgType::mtError);
    });
    // Loads the first page before the saved geometry is restored.
    ShowPage(0);
    TFormInfo().Restore(*this, objectName(), false);
}

TEinschaltForm::~TEinschaltForm() = default;

// A non-spontaneous show (show() or exec()) starts over on page 0 and reads the Q-bus limit again.
// A spontaneous one, such as restoring from minimised, keeps the page.
void TEinschaltForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Each opening starts on the standard bus; the Q-bus limit follows the first Q-bus module.
    if (!aEvent->spontaneous())
        ShowPage(0);
}

void TEinschaltForm::ShowPage(int aPage)
{
    // Indexed in tab order: 0 Standard Bus, 1 Q-Bus, 2 DMX.
    static constexpr std::array<char, 3> kFilters{'S', 'Q', 'D'};
    // An index out of range is pulled to the nearest page; 5 shows DMX and -1 shows the standard
    // bus.
    const int page = std::clamp(aPage, 0, 2);
    // 255 holds for the 'S' and 'D' pages. The Q-bus page reads its limit from the store and uses
    // 32 if that read throws.
    int maximum = 255;
    if (page == 1) {
        try {
            maximum = store_.QBusMaximum();
        } catch (...) {
            maximum = 32;
        }
    }
    // The limit is set before the filter, so the views reset by SetFilter, and any editor opened
    // after it, see the new limit.
    model_->SetMaximum(maximum);
    model_->SetFilter(kFilters[static_cast<std::size_t>(page)]);
    // The blocker keeps setCurrentIndex from emitting currentChanged, which would call ShowPage
    // again.
    if (pages_->currentIndex() != page) {
        const QSignalBlocker block(pages_);
        pages_->setCurrentIndex(page);
    }
    // Resized after the reset because the set of columns may have changed.
    table_->resizeColumnsToContents();
    // Puts the cursor on the first value cell; an empty page gets no current cell.
    if (model_->rowCount() > 0)
        table_->setCurrentIndex(model_->index(0, 1));
    ShowNote();
}

void TEinschaltForm::ShowNote()
{
    // The text depends on the filter just set, so this runs after SetFilter.
    switch (model_->Filter()) {
    case 'S':
        note_->setText(tr("Der Controller erhält beim Programmieren nur die Zeilen 1 bis %1. Die übrigen Zeilen "
                          "werden gespeichert, aber nicht gesendet.")
                           .arg(kStartValueRowsSent));
        break;
    case 'Q':
        note_->setText(tr("Die Werte des Q-Bus werden nur gespeichert; der Controller erhält sie nicht."));
        break;
    default:
        note_->setText(tr("Die Werte der Kanäle 1 bis 12 werden beim Programmieren an den Controller gesendet."));
    }
}

// Moving the current index away makes the view close an open editor and commit it through the
// delegate's setModelData. Moving it back restores the cursor.
void TEinschaltForm::CommitEdit()
{
    // Leaving the cell hands an open editor's value to the model, which stores it.
    const QModelIndex current = table_->currentIndex();
    table_->setCurrentIndex(QModelIndex());
    table_->setCurrentIndex(current);
}

void TEinschaltForm::Programmieren()
{
    CommitEdit();
    // Read after CommitEdit, which stores the edited cell first.
    const char page = model_->Filter();
    // Without a send function nothing is sent and the progress bar stays hidden.
    if (page == 'Q' || !send_)
        return; // the Q-bus values have no message
    progress_->setValue(0);
    progress_->show();
    program_->setEnabled(false);
    // Lets the bar and the disabled button paint before the send, which runs on this thread.
    QCoreApplication::processEvents();
    // Saved here and set again after the send.
    const QModelIndex current = table_->currentIndex();
    if (page == 'S') {
        // Starts at zero, so a row missing from the store is sent as 0. Rows whose Nr lies outside
        // 1..kStartValueRows are skipped; row Nr 3 fills packed[2].
        std::array<std::uint8_t, kStartValueRows> packed{};
        for (const TStartValueRow& row : model_->Rows())
            if (row.Nr >= 1 && row.Nr <= kStartValueRows)
                packed[static_cast<std::size_t>(row.Nr - 1)] = PackStartBits(row.Bits);
        const auto message = BuildStartValueMessage(packed);
        send_(message);
    } else {
        // Wert is cut to one byte; on this page the limit is 255, so stored values fit.
        std::array<std::uint8_t, kStartDmxChannels> channels{};
        for (const TStartValueRow& row : model_->Rows())
            if (row.Nr >= 1 && row.Nr <= kStartDmxChannels)
                channels[static_cast<std::size_t>(row.Nr - 1)] = static_cast<std::uint8_t>(row.Wert);
        const auto message = BuildStartDmxMessage(channels);
        send_(message);
    }
    // Resets the bar, button and cursor on the same path, whatever the send function returned.
    progress_->setValue(kProgressSteps);
    progress_->hide();
    program_->setEnabled(true);
    table_->setCurrentIndex(current);
}

// Commits the open cell before the dialog closes, so its value is stored too.
void TEinschaltForm::Beenden()
{
    CommitEdit();
    accept();
}

// Accept, reject, Escape and the window's close button all end in done, so the geometry is saved
// on every close.
void TEinschaltForm::done(int aResult)
{
    TFormInfo().Save(*this, objectName(), false);
    QDialog::done(aResult);
}

} // namespace kv
