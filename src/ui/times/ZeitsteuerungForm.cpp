/*
 * Sets the source of the model time, the colours and background of the display clocks, and the
 * offset; holds the "SyncIP" rows in a table model. The constructor reads the "Zeitsteuerung"
 * section into read_ and fills the controls from it. A colour choice copies every choice into the
 * program settings at once and passes the colour to the display-test hook. OK saves the table
 * (only for source type 1) and then the section; Esc, or destruction without either, copies read_
 * back into the settings. The model reads the table once type 1 is shown and writes it back whole,
 * deleting first and inserting after, in a single transaction.
 */
#include "ui/times/ZeitsteuerungForm.h"

#include "network/IPv4Text.h"
#include "platform/UserPrompt.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace kv {

namespace {

// Function-local statics, so a hook can be set before any form exists and is shared by every form;
// an empty function means nothing is sent.
std::function<void(TColorTriple, int)>& DisplayTestHook()
{
    static std::function<void(TColorTriple, int)> hook;
    return hook;
}

std::function<void()>& DisplayResetHook()
{
    static std::function<void()> hook;
    return hook;
}

const QString kSection = QStringLiteral("Zeitsteuerung");

} // namespace

// ---- TSyncIPModel ------------------------------------------------------------------------------

TSyncIPModel::TSyncIPModel(TDM& aDM, QObject* aParent) : QAbstractTableModel(aParent), dm_(aDM) {}

// The text is trimmed, parsed and written out again by IPv4ToText, so what is stored is the
// formatter's form, not the typed text.
QString TSyncIPModel::NormalIP(const QString& aText)
{
    const auto ip = ParseIPv4(aText.trimmed().toStdString());
    return ip ? QString::fromStdString(IPv4ToText(*ip)) : QString();
}

// A ':' or '-' is dropped whenever an even, non-zero number of digits comes before it, that is,
// between pairs. Example: "00-1a-2B-3c-4D-5e" gives "001A2B3C4D5E". A leading separator, any
// non-ASCII or non-hex character, or a count other than twelve gives an empty result, as does
// empty input.
QString TSyncIPModel::NormalMAC(const QString& aText)
{
    QString digits;
    const QString t = aText.trimmed();
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if ((c == QLatin1Char(':') || c == QLatin1Char('-')) && digits.size() % 2 == 0 && !digits.isEmpty())
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return {};
        digits.append(c.toUpper());
    }
    return digits.size() == 12 ? digits : QString();
}

// endResetModel runs even after an exception, so views stay in step. On an error the rows read
// before it stay in the model and false is answered. Non-zero integers count as set flags.
bool TSyncIPModel::Load()
{
    beginResetModel();
    rows_.clear();
    bool ok = true;
    try {
        for (const QSqlRecord& r : dm_.SyncIP.Select()) {
            Row row;
            row.IP = r.value(QStringLiteral("IP")).toString();
            row.MAC = r.value(QStringLiteral("MAC")).toString();
            row.Shutdown = r.value(QStringLiteral("Shutdown")).toInt() != 0;
            row.WakeOnLAN = r.value(QStringLiteral("WakeOnLAN")).toInt() != 0;
            rows_.push_back(row);
        }
    } catch (const std::exception& e) {
        InformUser(e.what(), TMsgDlgType::mtError);
        ok = false;
    }
    endResetModel();
    return ok;
}

bool TSyncIPModel::Save()
{
    // The table has no key of its own: it is written as a whole. Rows read from the table are
    // written back as they were unless edited (and an edit only takes valid values).
    TSqlTransaction t(TDM::kConnectionName);
    QString error = t.Error();
    // An empty condition deletes every row; a count of zero or more means success. The loop below
    // stops at the first failed insert.
    bool ok = t.Active() && dm_.SyncIP.Delete({}, &error) >= 0;
    for (std::size_t i = 0; ok && i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (r.IP.isEmpty())
            continue; // a new row that never got an address
        ok = dm_.SyncIP.Insert({{QStringLiteral("IP"), r.IP},
                                {QStringLiteral("Shutdown"), r.Shutdown ? 1 : 0},
                                {QStringLiteral("WakeOnLAN"), r.WakeOnLAN ? 1 : 0},
                                {QStringLiteral("MAC"), r.MAC}},
                               &error);
    }
    if (ok && t.Commit())
        return true;
    // Every failure path, a failed commit included, rolls back and reports the first error text
    // that is not empty.
    t.Rollback();
    InformUser((error.isEmpty() ? t.Error() : error).toStdString(), TMsgDlgType::mtError);
    return false;
}

// Answers the new row's index; the begin/end calls let attached views show the row.
int TSyncIPModel::AppendRow()
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(Row{});
    endInsertRows();
    return row;
}

bool TSyncIPModel::RemoveRow(int aRow)
{
    // A view without a current index gives row -1, which lands here and changes nothing.
    if (aRow < 0 || aRow >= rowCount())
        return false;
    beginRemoveRows({}, aRow, aRow);
    rows_.erase(rows_.begin() + aRow);
    endRemoveRows();
    return true;
}

int TSyncIPModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TSyncIPModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : colCount; }

QVariant TSyncIPModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Addresses answer only to display and edit roles, the two flags only to the check-state role,
    // so views draw the flags as checkboxes.
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(aIndex.row())];
    switch (aIndex.column()) {
    case colIP:
        return aRole == Qt::DisplayRole || aRole == Qt::EditRole ? QVariant(r.IP) : QVariant();
    case colMAC:
        return aRole == Qt::DisplayRole || aRole == Qt::EditRole ? QVariant(r.MAC) : QVariant();
    case colShutdown:
        return aRole == Qt::CheckStateRole ? QVariant(r.Shutdown ? Qt::Checked : Qt::Unchecked) : QVariant();
    case colWakeOnLAN:
        return aRole == Qt::CheckStateRole ? QVariant(r.WakeOnLAN ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

QVariant TSyncIPModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    switch (aSection) {
    case colIP:
        return tr("IP-Adresse");
    case colMAC:
        return tr("MAC-Adresse");
    case colShutdown:
        return tr("Herunterfahren");
    case colWakeOnLAN:
        return tr("Wake-on-LAN");
    default:
        return {};
    }
}

Qt::ItemFlags TSyncIPModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Columns from colShutdown on are checkable and not editable; IP and MAC are text-editable.
    return aIndex.column() >= colShutdown ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

bool TSyncIPModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return false;
    Row& r = rows_[static_cast<std::size_t>(aIndex.row())];
    switch (aIndex.column()) {
    case colIP: {
        if (aRole != Qt::EditRole)
            return false;
        // An invalid address leaves the row as it was and answers false, so the editor's text is
        // not taken.
        const QString ip = NormalIP(aValue.toString());
        if (ip.isEmpty())
            return false;
        r.IP = ip;
        break;
    }
    case colMAC: {
        if (aRole != Qt::EditRole)
            return false;
        const QString text = aValue.toString().trimmed();
        const QString mac = NormalMAC(text);
        // An empty text clears the hardware address; only non-empty text that does not normalize
        // is refused.
        if (!text.isEmpty() && mac.isEmpty())
            return false;
        r.MAC = mac; // empty: no hardware address known
        break;
    }
    case colShutdown:
    case colWakeOnLAN:
        if (aRole != Qt::CheckStateRole)
            return false;
        (aIndex.column() == colShutdown ? r.Shutdown : r.WakeOnLAN) = aValue.toInt() == Qt::Checked;
        break;
    default:
        return false;
    }
    // Only reached once a value is stored; refusals return earlier without a signal.
    emit dataChanged(aIndex, aIndex);
    return true;
}

// ---- TZeitsteuerungForm ------------------------------------------------------------------------

void TZeitsteuerungForm::SetDisplayTest(std::function<void(TColorTriple, int)> aTest)
{
    DisplayTestHook() = std::move(aTest);
}

void TZeitsteuerungForm::SetDisplayReset(std::function<void()> aReset) { DisplayResetHook() = std::move(aReset); }

// The list's order is the item order of both colour lists: FillColours and Retranslate both index
// into it, so an entry moved here changes what a stored index means.
const std::vector<std::pair<const char*, TColorTriple>>& TZeitsteuerungForm::NamedColours()
{
    static const std::vector<std::pair<const char*, TColorTriple>> colours{
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Schwarz"), {0, 0, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Kastanienbraun"), {128, 0, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Grün"), {0, 128, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Oliv"), {128, 128, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Marineblau"), {0, 0, 128}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Purpur"), {128, 0, 128}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Petrol"), {0, 128, 128}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Grau"), {128, 128, 128}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Silber"), {192, 192, 192}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Rot"), {255, 0, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Hellgrün"), {0, 255, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Gelb"), {255, 255, 0}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Blau"), {0, 0, 255}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Fuchsie"), {255, 0, 255}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Aqua"), {0, 255, 255}},
        {QT_TRANSLATE_NOOP("kv::TZeitsteuerungForm", "Weiß"), {255, 255, 255}},
    };
    return colours;
}

TZeitsteuerungForm::TZeitsteuerungForm(TDM& aDM, QWidget* aParent) : QDialog(aParent), dm_(aDM)
{
    setObjectName(QStringLiteral("ZeitsteuerungForm"));
    // read_ has to be filled before the lists are built, because FillColours and the initial
    // indices come from it.
    ReadValues();

    typ_ = new QComboBox(this);
    // Items are added with empty text; Retranslate sets the words, so a language change only
    // renames them.
    typ_->addItems({QString(), QString(), QString()});
    modell_ = new QComboBox(this);
    system_ = new QComboBox(this);
    hintergrund_ = new QComboBox(this);
    hintergrund_->addItems({QString(), QString(), QString(), QString()});
    versatz_ = new QSpinBox(this);
    // One day of seconds either way.
    versatz_->setRange(-86400, 86400);
    FillColours(modell_, read_.Modell);
    FillColours(system_, read_.System);
    typ_->setCurrentIndex(std::clamp(read_.Typ, 0, 2));
    hintergrund_->setCurrentIndex(std::clamp(read_.Hintergrund, 0, 3));
    versatz_->setValue(read_.Versatz);

    sync_ = new TSyncIPModel(dm_, this);
    syncView_ = new QTableView(this);
    syncView_->setModel(sync_);
    syncView_->verticalHeader()->hide();
    syncView_->horizontalHeader()->setStretchLastSection(true);
    neu_ = new QPushButton(this);
    loeschen_ = new QPushButton(this);
    connect(neu_, &QPushButton::clicked, this, [this] {
        const int row = sync_->AppendRow();
        const QModelIndex i = sync_->index(row, TSyncIPModel::colIP);
        syncView_->setCurrentIndex(i);
        // Editing is only opened on a visible view; the new row stays selected in any case.
        if (syncView_->isVisible())
            syncView_->edit(i);
    });
    connect(loeschen_, &QPushButton::clicked, this, [this] { sync_->RemoveRow(syncView_->currentIndex().row()); });

    for (auto*& l : labels_)
        l = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(labels_[0], typ_);
    form->addRow(labels_[1], modell_);
    form->addRow(labels_[2], system_);
    form->addRow(labels_[3], hintergrund_);
    form->addRow(labels_[4], versatz_);
    auto* syncButtons = new QHBoxLayout;
    syncButtons->addWidget(neu_);
    syncButtons->addWidget(loeschen_);
    syncButtons->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TZeitsteuerungForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TZeitsteuerungForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(labels_[5]);
    layout->addWidget(syncView_);
    layout->addLayout(syncButtons);
    layout->addWidget(buttons);
    resize(520, 460);

    connect(typ_, &QComboBox::currentIndexChanged, this, &TZeitsteuerungForm::TypChanged);
    // A choice in a list that was opened and closed (activated) shows the colour on the clocks.
    connect(modell_, &QComboBox::activated, this, [this] { ColourChosen(true); });
    connect(hintergrund_, &QComboBox::activated, this, [this] { ColourChosen(true); });
    connect(system_, &QComboBox::activated, this, [this] { ColourChosen(false); });
    Retranslate();
    // Runs last, so the enabled states and the first table load follow the type just read.
    TypChanged();
}

TZeitsteuerungForm::~TZeitsteuerungForm()
{
    // closed_ is set by accept and reject, so the settings are put back only once.
    if (!closed_)
        Restore(); // destroyed without OK or Esc: as Esc
    if (DisplayResetHook())
        DisplayResetHook()();
}

void TZeitsteuerungForm::Retranslate()
{
    if (auto* box = findChild<QDialogButtonBox*>()) {
        box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
        box->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    }
    setWindowTitle(tr("Zeitsteuerung"));
    typ_->setItemText(0, tr("Eigene Uhr"));
    typ_->setItemText(1, tr("Eigene Uhr im Netzwerk verteilen"));
    typ_->setItemText(2, tr("Uhrzeit von einem anderen PC übernehmen"));
    const auto& colours = NamedColours();
    // Items past the named colours are the one hand-stored colour that FillColours appended.
    for (QComboBox* list : {modell_, system_})
        for (int i = 0; i < list->count(); ++i)
            list->setItemText(i, i < static_cast<int>(colours.size())
                                     ? tr(colours[static_cast<std::size_t>(i)].first)
                                     : tr("Eigene Farbe"));
    hintergrund_->setItemText(0, tr("Hell"));
    hintergrund_->setItemText(1, tr("Mittel"));
    hintergrund_->setItemText(2, tr("Dunkel"));
    hintergrund_->setItemText(3, tr("Schwarz"));
    labels_[0]->setText(tr("Zeitquelle"));
    labels_[1]->setText(tr("Farbe Modellzeit"));
    labels_[2]->setText(tr("Farbe Systemzeit"));
    labels_[3]->setText(tr("Hintergrund"));
    labels_[4]->setText(tr("Zeitversatz (Sekunden)"));
    labels_[5]->setText(tr("PCs und Uhren, die die Zeit erhalten"));
    neu_->setText(tr("Neu"));
    loeschen_->setText(tr("Löschen"));
    syncView_->setProperty("emptyText", typ_->currentIndex() == 1 ? tr("<Keine Daten>") : tr("<Nicht benötigt>"));
}

void TZeitsteuerungForm::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(aEvent);
}

void TZeitsteuerungForm::ReadValues()
{
    // Colours are stored as integers through ColorToValue; missing keys fall back to the settings'
    // defaults.
    TFBIniFile ini(SettingsIniFile());
    read_.Typ = ini.ReadInteger(kSection, QStringLiteral("Typ"), pmZeitTyp.Default());
    read_.Modell = ValueToColor(static_cast<std::uint32_t>(
        ini.ReadInteger(kSection, QStringLiteral("ColorModell"), static_cast<int>(ColorToValue(pmZeitModell.Default())))));
    read_.System = ValueToColor(static_cast<std::uint32_t>(
        ini.ReadInteger(kSection, QStringLiteral("ColorSystem"), static_cast<int>(ColorToValue(pmZeitSystem.Default())))));
    read_.Hintergrund = ini.ReadInteger(kSection, QStringLiteral("Hintergrund"), pmZeitHintergrund.Default());
    read_.Versatz = ini.ReadInteger(kSection, QStringLiteral("Zeitversatz"), pmZeitZeitversatz.Default());
}

void TZeitsteuerungForm::Restore()
{
    // The type is clamped to the three list entries, so a hand-edited value cannot set an unknown
    // source.
    pmZeitTyp = std::clamp(read_.Typ, 0, 2);
    pmZeitModell.Set(read_.Modell);
    pmZeitSystem.Set(read_.System);
    pmZeitHintergrund = read_.Hintergrund;
    pmZeitZeitversatz = read_.Versatz;
}

bool TZeitsteuerungForm::WriteValues()
{
    TFBIniFile ini(SettingsIniFile());
    ini.WriteInteger(kSection, QStringLiteral("Typ"), pmZeitTyp);
    ini.WriteInteger(kSection, QStringLiteral("ColorModell"), static_cast<int>(ColorToValue(pmZeitModell.Get())));
    ini.WriteInteger(kSection, QStringLiteral("ColorSystem"), static_cast<int>(ColorToValue(pmZeitSystem.Get())));
    ini.WriteInteger(kSection, QStringLiteral("Hintergrund"), pmZeitHintergrund);
    ini.WriteInteger(kSection, QStringLiteral("Zeitversatz"), pmZeitZeitversatz);
    // Answers whether the file could be written.
    return ini.UpdateFile();
}

void TZeitsteuerungForm::FillColours(QComboBox* aList, TColorTriple aColour)
{
    const auto& colours = NamedColours();
    int chosen = -1;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Each item carries its colour value as data; Colour reads it back from there.
        aList->addItem(QString(), static_cast<uint>(ColorToValue(colours[i].second)));
        if (colours[i].second == aColour)
            chosen = static_cast<int>(i);
    }
    // Example: a stored {10, 20, 30} matches none of the 16 entries and becomes item 16, shown as
    // "Eigene Farbe".
    if (chosen < 0) { // a colour stored by hand stays choosable
        aList->addItem(QString(), static_cast<uint>(ColorToValue(aColour)));
        chosen = aList->count() - 1;
    }
    aList->setCurrentIndex(chosen);
}

TColorTriple TZeitsteuerungForm::Colour(const QComboBox* aList) const
{
    return ValueToColor(aList->currentData().toUInt());
}

// Colours, background and table are enabled only for type 1 (distributing), the offset only for
// type 2 (following).
void TZeitsteuerungForm::TypChanged()
{
    const int typ = typ_->currentIndex();
    for (QWidget* w : {static_cast<QWidget*>(syncView_), static_cast<QWidget*>(neu_), static_cast<QWidget*>(loeschen_),
                       static_cast<QWidget*>(modell_), static_cast<QWidget*>(system_),
                       static_cast<QWidget*>(hintergrund_), static_cast<QWidget*>(labels_[1]),
                       static_cast<QWidget*>(labels_[2]), static_cast<QWidget*>(labels_[3]),
                       static_cast<QWidget*>(labels_[5])})
        w->setEnabled(typ == 1);
    versatz_->setEnabled(typ == 2);
    labels_[4]->setEnabled(typ == 2);
    // The table is loaded only while the model holds no rows, so edits survive switching the type
    // away and back.
    if (typ == 1 && sync_->rowCount() == 0)
        sync_->Load();
    syncView_->setProperty("emptyText", typ == 1 ? tr("<Keine Daten>") : tr("<Nicht benötigt>"));
}

void TZeitsteuerungForm::ChangeParameter()
{
    pmZeitTyp = typ_->currentIndex();
    pmZeitModell.Set(Colour(modell_));
    pmZeitSystem.Set(Colour(system_));
    pmZeitHintergrund = hintergrund_->currentIndex();
    pmZeitZeitversatz = versatz_->value();
}

void TZeitsteuerungForm::ColourChosen(bool aModell)
{
    // Choices made while the form is hidden neither touch the settings nor reach the clocks.
    if (!isVisible())
        return;
    // Every choice, not only the colour, goes into the settings here, which is why Esc and the
    // destructor restore read_.
    ChangeParameter();
    if (DisplayTestHook())
        DisplayTestHook()(aModell ? Colour(modell_) : Colour(system_), hintergrund_->currentIndex());
}

void TZeitsteuerungForm::accept()
{
    ChangeParameter();
    // A failed save keeps the dialog open with nothing written to the section; the table is
    // written only when type 1 uses it.
    if (typ_->currentIndex() == 1 && !sync_->Save())
        return;
    WriteValues();
    // Set before QDialog::accept, so the destructor does not put back the values read on opening.
    closed_ = true;
    QDialog::accept();
}

void TZeitsteuerungForm::reject()
{
    // Esc: nothing is written; what a colour choice set goes back to the values read on opening.
    Restore();
    closed_ = true;
    QDialog::reject();
}

} // namespace kv
