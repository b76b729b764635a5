/*
 * Edits the light switching groups and each group's on/off times, both held in database tables.
 * TGruppenModel keeps a cached copy of the group rows and writes each edited cell to the database
 * at once, changing its cache only after the write succeeded. TZeitenModel holds the time pairs of
 * one group and, on every change, rewrites all of that group's rows in one transaction.
 * TSchaltzeitenForm links the two views: changing the current group row reloads the time model,
 * and while a new group is being named a name field replaces the group controls. Groups 1 and 2
 * are fixed: their cells, times and rows cannot be changed or deleted, and the closing check skips
 * them.
 */
#include "ui/times/SchaltzeitenForm.h"

#include "platform/UserPrompt.h"
#include "storage/DataModule.h"
#include "storage/FirebirdDatabase.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

// Longest group name kept; CleanName cuts to it and the new-name field's maxLength matches, so
// typed and cleaned names share one limit.
constexpr int kNameLength = 100;

// Database column names in the model's column order; each position must match the TGruppenModel
// col constants, because Col, Reload and setData use the position as the column number, e.g.
// Col(0) is "Nummer".
constexpr std::array<const char*, TGruppenModel::colCount> kColumns{
    "Nummer", "Beschreibung", "InModul", "InPort", "Wetter", "LedModul", "LedRot", "LedGruen", "LedBlau",
    "Laufzeit", "Pause", "Manuell"};

// Only marked for translation here; headerData translates them with the same context
// "kv::TGruppenModel", so both contexts must stay equal.
constexpr std::array<const char*, TGruppenModel::colCount> kHeaders{
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Nr."),      QT_TRANSLATE_NOOP("kv::TGruppenModel", "Name"),
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Modul"),    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Eingang"),
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Wetter"),   QT_TRANSLATE_NOOP("kv::TGruppenModel", "LED Modul"),
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "LED Rot"),  QT_TRANSLATE_NOOP("kv::TGruppenModel", "LED Grün"),
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "LED Blau"), QT_TRANSLATE_NOOP("kv::TGruppenModel", "Laufzeit"),
    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Pause"),    QT_TRANSLATE_NOOP("kv::TGruppenModel", "Manuell"),
};

// No range check: aColumn must lie in 0…colCount-1.
QString Col(int aColumn) { return QString::fromLatin1(kColumns[static_cast<std::size_t>(aColumn)]); }

// Groups 1 and 2 are the fixed groups; data shows them as "<Manuell>" and "<Immer>".
bool IsFixed(int aNummer) { return aNummer == 1 || aNummer == 2; }

// Every database failure in this file is shown to the user through this error message.
void ReportError(const QString& aText) { InformUser(aText.toStdString(), TMsgDlgType::mtError); }

} // namespace

// ---- TGruppenModel -----------------------------------------------------------------------------

TGruppenModel::TGruppenModel(TDM& aDM, QObject* aParent) : QAbstractTableModel(aParent), dm_(aDM) { Reload(); }

// Rebuilds the whole cache from the table; views attached to the model see one reset.
void TGruppenModel::Reload()
{
    // The reset starts before the rows are cleared so views drop their indexes first;
    // endResetModel runs even after an exception, so the model stays consistent.
    beginResetModel();
    rows_.clear();
    try {
        for (const QSqlRecord& r : dm_.LichtGruppen.Select({}, {QStringLiteral("Nummer")})) {
            std::vector<QVariant> row;
            row.reserve(colCount);
            for (int c = 0; c < colCount; ++c)
                row.push_back(r.value(Col(c)));
            rows_.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        // Rows read before the failure stay in the cache.
        ReportError(QString::fromUtf8(e.what()));
    }
    endResetModel();
}

int TGruppenModel::rowCount(const QModelIndex& aParent) const
{
    // A flat table: only the invisible root has children.
    return aParent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TGruppenModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : colCount; }

// Gives 0 for rows out of range, including -1 from an empty current index; callers treat 0 as "no
// group".
int TGruppenModel::Nummer(int aRow) const
{
    if (aRow < 0 || aRow >= rowCount())
        return 0;
    return rows_[static_cast<std::size_t>(aRow)][colNummer].toInt();
}

// Linear search over the cache; -1 when the number is missing, which GeheZuGruppe ignores.
int TGruppenModel::RowOf(int aNummer) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (Nummer(r) == aNummer)
            return r;
    return -1;
}

// The raw cached value without the conversions data applies; a null value stays null, so toInt
// gives 0.
QVariant TGruppenModel::Value(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= rowCount() || aColumn < 0 || aColumn >= colCount)
        return {};
    return rows_[static_cast<std::size_t>(aRow)][static_cast<std::size_t>(aColumn)];
}

QVariant TGruppenModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    const QVariant v = Value(aIndex.row(), aIndex.column());
    const int nummer = Nummer(aIndex.row());
    // The Manuell column offers only a check state and no text, so the view shows just a check
    // box.
    if (aIndex.column() == colManuell) {
        if (aRole == Qt::CheckStateRole)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Only the display text changes; flags keep the fixed names from being edited.
    if (aRole == Qt::DisplayRole && aIndex.column() == colBeschreibung && IsFixed(nummer)) {
        // The fixed groups are shown in the user's language; the database keeps the stored name.
        return nummer == 1 ? QCoreApplication::translate("kv::TGruppenModel", "<Manuell>")
                           : QCoreApplication::translate("kv::TGruppenModel", "<Immer>");
    }
    if (aRole == Qt::DisplayRole || aRole == Qt::EditRole) {
        if (aIndex.column() == colBeschreibung)
            return v.toString();
        // Every other column is numeric: a null value, e.g. an empty LedRot, shows as 0.
        return v.isNull() ? QVariant(0) : QVariant(v.toInt());
    }
    return {};
}

QVariant TGruppenModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Translated with the same context as the QT_TRANSLATE_NOOP markers of kHeaders.
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 && aSection < colCount)
        return QCoreApplication::translate("kv::TGruppenModel", kHeaders[static_cast<std::size_t>(aSection)]);
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TGruppenModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The number column and every cell of groups 1 and 2 are only selectable; setData relies on
    // these flags to refuse writes.
    if (aIndex.column() == colNummer || IsFixed(Nummer(aIndex.row())))
        return f; // the fixed groups are locked
    if (aIndex.column() == colManuell)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

// Letters and digits of any script plus the listed punctuation; shared by CleanName and the key
// filter of the name field.
bool TGruppenModel::AllowedNameChar(QChar aChar)
{
    static const QString kPunct = QStringLiteral(" -_.,:;()/&+!?'#");
    return aChar.isLetterOrNumber() || kPunct.contains(aChar);
}

QString TGruppenModel::CleanName(const QString& aName)
{
    QString clean;
    for (QChar c : aName)
        if (AllowedNameChar(c))
            clean.append(c);
    // Other characters are dropped before the cut, e.g. "Flur<1>" becomes "Flur1".
    return clean.left(kNameLength);
}

bool TGruppenModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    // The flags check refuses locked cells even when a caller bypasses the view.
    if (!aIndex.isValid() || !(flags(aIndex) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant value;
    if (aIndex.column() == colManuell) {
        if (aRole != Qt::CheckStateRole)
            return false;
        // Checked is stored as 1; any other state, partly checked included, as 0.
        value = aValue.toInt() == Qt::Checked ? 1 : 0;
    } else if (aRole != Qt::EditRole) {
        return false;
    } else if (aIndex.column() == colBeschreibung) {
        // Cleaned before trimming, so "  <>" ends up empty and the edit is refused.
        const QString name = CleanName(aValue.toString()).trimmed();
        if (name.isEmpty())
            return false; // a group keeps a name
        value = name;
    } else {
        bool ok = false;
        const int n = aValue.toInt(&ok);
        // Text that is no number, e.g. "abc", and negative numbers such as -3 are refused.
        if (!ok || n < 0)
            return false;
        value = n;
    }
    const int nummer = Nummer(aIndex.row());
    QString error;
    // Only this one column is written, keyed by the group's number; Update below 0 means failure
    // and the cache keeps the old value.
    if (dm_.LichtGruppen.Update({{QStringLiteral("Nummer"), nummer}}, {{Col(aIndex.column()), value}}, &error) < 0) {
        ReportError(error);
        return false;
    }
    // The cache changes only after the database accepted the value, so view and table stay alike.
    rows_[static_cast<std::size_t>(aIndex.row())][static_cast<std::size_t>(aIndex.column())] = value;
    emit dataChanged(aIndex, aIndex);
    return true;
}

// Answers the new group's number, or 0 for a name that is empty after cleaning or a failed insert.
int TGruppenModel::AppendGroup(const QString& aName)
{
    const QString name = CleanName(aName).trimmed();
    if (name.isEmpty())
        return 0;
    // The next number after the highest (the groups a layout starts with carry their numbers, so
    // the table's generator may lag behind them).
    int nummer = 0;
    // E.g. groups 1, 2 and 5 give number 6.
    for (int r = 0; r < rowCount(); ++r)
        nummer = std::max(nummer, Nummer(r));
    ++nummer;
    QString error;
    // Every column besides the name starts at 0, so a new group fails the closing check until it
    // gets times or one of the settings that check accepts.
    if (!dm_.LichtGruppen.Insert({{QStringLiteral("Nummer"), nummer},
                                  {QStringLiteral("Beschreibung"), name},
                                  {QStringLiteral("InModul"), 0},
                                  {QStringLiteral("InPort"), 0},
                                  {QStringLiteral("Wetter"), 0},
                                  {QStringLiteral("LedModul"), 0},
                                  {QStringLiteral("LedRot"), 0},
                                  {QStringLiteral("LedGruen"), 0},
                                  {QStringLiteral("LedBlau"), 0},
                                  {QStringLiteral("Laufzeit"), 0},
                                  {QStringLiteral("Pause"), 0},
                                  {QStringLiteral("Manuell"), 0}},
                                 &error)) {
        ReportError(error);
        return 0;
    }
    // Reload puts the new row into the cache, where PostNeueGruppe then finds it through RowOf.
    Reload();
    return nummer;
}

bool TGruppenModel::DeleteGroup(int aNummer)
{
    // Fixed and unknown numbers are refused before the database is touched.
    if (IsFixed(aNummer) || RowOf(aNummer) < 0)
        return false;
    // One transaction for both tables, so the group and its times disappear together or not at
    // all.
    TSqlTransaction t(TDM::kConnectionName);
    if (!t.Active()) {
        ReportError(t.Error());
        return false;
    }
    QString error;
    // The times refer to the group through Referenz and are deleted first.
    if (dm_.LichtZeiten.Delete({{QStringLiteral("Referenz"), aNummer}}, &error) < 0 ||
        dm_.LichtGruppen.Delete({{QStringLiteral("Nummer"), aNummer}}, &error) < 0 || !t.Commit()) {
        t.Rollback();
        // A delete's own error text when one was set, otherwise the transaction's, e.g. for a
        // failed commit.
        ReportError(error.isEmpty() ? t.Error() : error);
        // Reloaded after a failure too, so the cache matches what the database holds.
        Reload();
        return false;
    }
    Reload();
    return true;
}

// No data changes, but the fixed groups' names and the headers depend on the language, so views
// repaint every cell and header.
void TGruppenModel::Retranslate()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, colCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, colCount - 1);
}

// ---- TZeitenModel ------------------------------------------------------------------------------

TZeitenModel::TZeitenModel(TDM& aDM, QObject* aParent) : QAbstractTableModel(aParent), dm_(aDM) {}

// Loads the time pairs (on, off) of one group; a number of 0 or less leaves the model empty, as
// after deleting a group.
void TZeitenModel::SetGruppe(int aNummer)
{
    beginResetModel();
    gruppe_ = aNummer;
    zeiten_.clear();
    if (aNummer > 0) {
        try {
            for (const QSqlRecord& r : dm_.LichtZeiten.Select({{QStringLiteral("Referenz"), aNummer}},
                                                             {QStringLiteral("Ein"), QStringLiteral("Aus")}))
                zeiten_.emplace_back(r.value(QStringLiteral("Ein")).toTime(), r.value(QStringLiteral("Aus")).toTime());
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()));
        }
    }
    endResetModel();
}

int TZeitenModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(zeiten_.size());
}

// Column 0 is the on time, column 1 the off time.
int TZeitenModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : 2; }

QVariant TZeitenModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const auto& z = zeiten_[static_cast<std::size_t>(aIndex.row())];
    const QTime t = aIndex.column() == 0 ? z.first : z.second;
    if (aRole == Qt::DisplayRole)
        return t.toString(QStringLiteral("HH:mm"));
    if (aRole == Qt::EditRole)
        return t;
    return {};
}

QVariant TZeitenModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole)
        return aSection == 0 ? tr("Ein") : tr("Aus");
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TZeitenModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    // Times of a fixed group are selectable but neither enabled nor editable.
    if (IsFixed(gruppe_))
        return Qt::ItemIsSelectable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool TZeitenModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aRole != Qt::EditRole || !(flags(aIndex) & Qt::ItemIsEditable))
        return false;
    // Accepts a QTime from an editor or text such as "7:05".
    QTime t = aValue.toTime();
    if (!t.isValid())
        t = QTime::fromString(aValue.toString(), QStringLiteral("H:mm"));
    if (!t.isValid())
        return false;
    // Seconds are dropped, e.g. 07:05:30 is stored as 07:05.
    t = QTime(t.hour(), t.minute());
    auto& z = zeiten_[static_cast<std::size_t>(aIndex.row())];
    // The old pair restores the cache when Write fails.
    const auto old = z;
    (aIndex.column() == 0 ? z.first : z.second) = t;
    // Even one changed cell rewrites all rows of the group.
    if (!Write()) {
        z = old;
        return false;
    }
    emit dataChanged(aIndex, aIndex);
    return true;
}

int TZeitenModel::AppendZeit()
{
    // Refused without a selected group and for fixed groups.
    if (gruppe_ <= 0 || IsFixed(gruppe_))
        return -1;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // A 00:00–00:00 row enters the cache before writing; on failure SetGruppe reloads from the
    // database and the row disappears again.
    zeiten_.emplace_back(QTime(0, 0), QTime(0, 0));
    endInsertRows();
    if (!Write()) {
        SetGruppe(gruppe_);
        return -1;
    }
    return row;
}

bool TZeitenModel::DeleteZeit(int aRow)
{
    if (aRow < 0 || aRow >= rowCount() || IsFixed(gruppe_))
        return false;
    // Removed from the cache first; a failed Write reloads the old rows.
    beginRemoveRows({}, aRow, aRow);
    zeiten_.erase(zeiten_.begin() + aRow);
    endRemoveRows();
    if (!Write()) {
        SetGruppe(gruppe_);
        return false;
    }
    return true;
}

// Deletes the group's rows, inserts the cache again and updates the group's Zeiten text, all in
// one transaction; the group cache holds no Zeiten column, so it needs no reload.
bool TZeitenModel::Write()
{
    // The rows of a group have no key of their own: they are replaced as a whole.
    TSqlTransaction t(TDM::kConnectionName);
    // Starts with the transaction's error so a transaction that failed to start is reported.
    QString error = t.Error();
    bool ok = t.Active() && dm_.LichtZeiten.Delete({{QStringLiteral("Referenz"), gruppe_}}, &error) >= 0;
    // The loop stops at the first failed insert.
    for (std::size_t i = 0; ok && i < zeiten_.size(); ++i)
        ok = dm_.LichtZeiten.Insert({{QStringLiteral("Referenz"), gruppe_},
                                     {QStringLiteral("Ein"), zeiten_[i].first},
                                     {QStringLiteral("Aus"), zeiten_[i].second}},
                                    &error);
    // The group's times as one text too ("07:00-08:45 | 17:00-18:00"), as printed lists show them.
    QStringList text;
    // Built from the cache; a group without times gets an empty text.
    for (const auto& z : zeiten_)
        text << z.first.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + z.second.toString(QStringLiteral("HH:mm"));
    if (ok)
        ok = dm_.LichtGruppen.Update({{QStringLiteral("Nummer"), gruppe_}},
                                     {{QStringLiteral("Zeiten"), text.join(QStringLiteral(" | "))}}, &error) >= 0;
    // Committed only when every step succeeded; otherwise everything is rolled back.
    if (ok && t.Commit())
        return true;
    t.Rollback();
    ReportError(error.isEmpty() ? t.Error() : error);
    return false;
}

// ---- TSchaltzeitenForm -------------------------------------------------------------------------

namespace {

// Drops the keys a group name may not hold.
class TNameFilter : public QObject {
public:
    using QObject::QObject;
    // Swallows key presses whose first character is printable but not allowed, so they never reach
    // the field; Backspace and other keys with no printable text pass. Pasted text is not filtered
    // here; AppendGroup cleans it.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(aEvent)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !TGruppenModel::AllowedNameChar(text.at(0)))
                return true;
        }
        return QObject::eventFilter(aWatched, aEvent);
    }
};

} // namespace

TSchaltzeitenForm::TSchaltzeitenForm(TDM& aDM, QWidget* aParent) : TPlausiDialog(aParent), dm_(aDM)
{
    setObjectName(QStringLiteral("SchaltzeitenForm"));
    // Both models are children of the dialog and share its data module.
    gruppen_ = new TGruppenModel(dm_, this);
    zeiten_ = new TZeitenModel(dm_, this);

    gruppenView_ = new QTableView(this);
    gruppenView_->setObjectName(QStringLiteral("gruppen"));
    gruppenView_->setModel(gruppen_);
    gruppenView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gruppenView_->setSelectionMode(QAbstractItemView::SingleSelection);
    gruppenView_->verticalHeader()->hide();
    neuName_ = new QLineEdit(this);
    neuName_->setObjectName(QStringLiteral("neuName"));
    neuName_->setMaxLength(kNameLength);
    // The filter is a child of the line edit and is deleted with it.
    neuName_->installEventFilter(new TNameFilter(neuName_));
    // Hidden until NeueGruppe shows it.
    neuName_->hide();
    // Any text change refreshes the enabled states through SetNaming.
    connect(neuName_, &QLineEdit::textChanged, this, [this] { SetNaming(true); });
    // Enter creates the group; when that fails, the field stays open.
    connect(neuName_, &QLineEdit::returnPressed, this, [this] { PostNeueGruppe(); });
    gruppeNeu_ = new QPushButton(this);
    gruppeLoeschen_ = new QPushButton(this);
    connect(gruppeNeu_, &QPushButton::clicked, this, &TSchaltzeitenForm::NeueGruppe);
    connect(gruppeLoeschen_, &QPushButton::clicked, this, &TSchaltzeitenForm::LoescheGruppe);

    zeitenView_ = new QTableView(this);
    zeitenView_->setObjectName(QStringLiteral("zeiten"));
    zeitenView_->setModel(zeiten_);
    zeitenView_->verticalHeader()->hide();
    zeitNeu_ = new QPushButton(this);
    zeitLoeschen_ = new QPushButton(this);
    connect(zeitNeu_, &QPushButton::clicked, this, &TSchaltzeitenForm::NeueZeit);
    connect(zeitLoeschen_, &QPushButton::clicked, this, &TSchaltzeitenForm::LoescheZeit);
    zeitenBox_ = new QGroupBox(this);
    auto* zeitenLayout = new QVBoxLayout(zeitenBox_);
    zeitenLayout->addWidget(zeitenView_);
    auto* zeitenButtons = new QHBoxLayout;
    zeitenButtons->addWidget(zeitNeu_);
    zeitenButtons->addWidget(zeitLoeschen_);
    zeitenLayout->addLayout(zeitenButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    // OK runs TPlausiDialog::accept: store, then check.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSchaltzeitenForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSchaltzeitenForm::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(gruppenView_);
    left->addWidget(neuName_);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(gruppeNeu_);
    groupButtons->addWidget(gruppeLoeschen_);
    left->addLayout(groupButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    // The group table gets three parts of the width, the times one.
    top->addWidget(zeitenBox_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(820, 420);

    // A new current group row reloads the time model.
    connect(gruppenView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSchaltzeitenForm::CurrentGroupChanged);
    // Sets every text and the title of the times box.
    Retranslate();
    // Selects the first group, when there is one.
    GeheZuGruppe(0);
}

void TSchaltzeitenForm::Retranslate()
{
    // The button box made in the constructor.
    if (auto* box = findChild<QDialogButtonBox*>()) {
        box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
        box->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    }
    setWindowTitle(tr("Schaltgruppen und Schaltzeiten"));
    gruppeNeu_->setText(tr("Neue Gruppe"));
    gruppeLoeschen_->setText(tr("Gruppe löschen"));
    zeitNeu_->setText(tr("Neue Zeit"));
    zeitLoeschen_->setText(tr("Zeit löschen"));
    neuName_->setPlaceholderText(tr("Namen einer neuen Schaltgruppe eintragen"));
    gruppen_->Retranslate();
    CurrentGroupChanged();
}

void TSchaltzeitenForm::changeEvent(QEvent* aEvent)
{
    // Sent when a translator is installed or removed.
    if (aEvent->type() == QEvent::LanguageChange)
        Retranslate();
    TPlausiDialog::changeEvent(aEvent);
}

void TSchaltzeitenForm::GeheZuGruppe(int aRow)
{
    if (aRow < 0 || aRow >= gruppen_->rowCount())
        return;
    // The name column is chosen so the current row, and with it the group, changes.
    gruppenView_->setCurrentIndex(gruppen_->index(aRow, TGruppenModel::colBeschreibung));
    // Called directly as well, since setting the same row again emits no currentRowChanged.
    CurrentGroupChanged();
}

void TSchaltzeitenForm::CurrentGroupChanged()
{
    // No current index gives row -1, which Nummer turns into 0.
    const int row = gruppenView_->currentIndex().row();
    const int nummer = gruppen_->Nummer(row);
    // Reloads only when the group differs, avoiding a database read on every Retranslate.
    if (zeiten_->Gruppe() != nummer)
        zeiten_->SetGruppe(nummer);
    // No group and fixed groups lock the time controls.
    const bool locked = nummer <= 0 || IsFixed(nummer);
    zeitenView_->setEnabled(!locked);
    zeitNeu_->setEnabled(!locked);
    zeitLoeschen_->setEnabled(!locked);
    // The display role gives fixed groups their translated names.
    zeitenBox_->setTitle(tr("Zeiten: ") + gruppen_->data(gruppen_->index(row, TGruppenModel::colBeschreibung),
                                                         Qt::DisplayRole).toString());
}

void TSchaltzeitenForm::SetNaming(bool aNaming)
{
    const bool named = !aNaming || !neuName_->text().trimmed().isEmpty();
    neuName_->setVisible(aNaming);
    gruppeNeu_->setEnabled(!aNaming);
    gruppeLoeschen_->setEnabled(!aNaming);
    gruppenView_->setEnabled(!aNaming);
    zeitenBox_->setEnabled(!aNaming);
    // OK is disabled whenever the name field is shown.
    ok_->setEnabled(named && !aNaming);
}

void TSchaltzeitenForm::NeueGruppe()
{
    neuName_->clear();
    SetNaming(true);
    // The focus lets the user type the name at once.
    neuName_->setFocus();
}

bool TSchaltzeitenForm::PostNeueGruppe()
{
    // AppendGroup cleans and trims the text itself.
    const int nummer = gruppen_->AppendGroup(neuName_->text());
    if (nummer <= 0)
        return false;
    // Cleared before SetNaming(false): clearing emits textChanged, whose handler calls
    // SetNaming(true), so the other order would reopen the name field.
    neuName_->clear();
    SetNaming(false);
    GeheZuGruppe(gruppen_->RowOf(nummer));
    return true;
}

bool TSchaltzeitenForm::LoescheGruppe()
{
    const int row = gruppenView_->currentIndex().row();
    const int nummer = gruppen_->Nummer(row);
    // Nothing is current or the row is unknown.
    if (nummer <= 0)
        return false;
    if (IsFixed(nummer)) {
        InformUser(tr("Einträge für <Manuell> und <Immer> dürfen nicht gelöscht werden").toStdString(),
                   TMsgDlgType::mtWarning);
        return false;
    }
    if (!gruppen_->DeleteGroup(nummer))
        return false;
    // Empties the time model, so the next CurrentGroupChanged reloads for whatever group becomes
    // current.
    zeiten_->SetGruppe(0);
    // Keeps the position, or the last row when the last was deleted: deleting row 4 of 5 leaves 4
    // rows and selects row 3.
    GeheZuGruppe(std::min(row, gruppen_->rowCount() - 1));
    return true;
}

int TSchaltzeitenForm::NeueZeit()
{
    const int row = zeiten_->AppendZeit();
    if (row >= 0) {
        const QModelIndex i = zeiten_->index(row, 0);
        zeitenView_->setCurrentIndex(i);
        // An editor opens only on a visible view; the new row stays current either way.
        if (zeitenView_->isVisible())
            zeitenView_->edit(i);
    }
    return row;
}

// Without a current cell the row is -1, which DeleteZeit refuses.
bool TSchaltzeitenForm::LoescheZeit() { return zeiten_->DeleteZeit(zeitenView_->currentIndex().row()); }

bool TSchaltzeitenForm::SindEingabenPlausibel()
{
    // Groups 1 and 2 take two rows, so two rows or fewer leave no group of the user's own.
    if (gruppen_->rowCount() <= 2) {
        plausiText_ = tr("Es sind keine Schaltgruppen definiert.\r\n");
        return false;
    }
    for (int r = 0; r < gruppen_->rowCount(); ++r) {
        const int nummer = gruppen_->Nummer(r);
        if (IsFixed(nummer))
            continue; // never switched by times
        auto v = [&](int aColumn) { return gruppen_->Value(r, aColumn).toInt(); };
        bool hatZeiten = false;
        try {
            // Counted in the database; a failed query counts as no times.
            hatZeiten = dm_.LichtZeiten.Count({{QStringLiteral("Referenz"), nummer}}) > 0;
        } catch (const std::exception&) {
        }
        // A group passes with times, with both red and green LED set, with both run time and
        // pause, with an input module of 1 or more, or when manual; e.g. LedRot 3 with LedGruen 0
        // and nothing else fails.
        const bool passt = hatZeiten || (v(TGruppenModel::colLedRot) > 0 && v(TGruppenModel::colLedGruen) > 0) ||
                           (v(TGruppenModel::colLaufzeit) > 0 && v(TGruppenModel::colPause) > 0) ||
                           v(TGruppenModel::colInModul) >= 1 || v(TGruppenModel::colManuell) != 0;
        if (!passt) {
            // The first failing group ends the check; the text names no group.
            plausiText_ = tr("Zu einer oder mehr Schaltgruppen fehlen Ein- und Ausschaltzeiten.\r\n");
            return false;
        }
    }
    return true;
}

QString TSchaltzeitenForm::ClosingText() const
{
    // DisplayNichtPlausibel puts this text after plausiText_.
    return tr("Dadurch können manche Lichtpunkte nicht geschaltet werden!\r\n\nBitte korrigieren Sie dies!");
}

bool TSchaltzeitenForm::StoreInput()
{
    // Every row is written as it is posted; an open editor posts its value as it loses the focus.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Always true, so OK always goes on to the check.
    return true;
}

} // namespace kv
