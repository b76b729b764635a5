/*
 * Edits the sound entries of the current data name. TSoundListModel holds them as rows in memory
 * behind a table view. TEditListSoundForm loads them from the LichtSounds table, adds and deletes
 * entries, and writes them back. Edits change only the model until SaveData, which writes every
 * row in one transaction, keyed by name and place (PosX, PosY). The Test button plays the selected
 * row's file through the sound engine, the file button sets its path, and at most one test sound
 * is held in snd_ at a time.
 */
#include "ui/weather/EditListSoundForm.h"

#include "platform/UserPrompt.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "weather/DirectSound3D.h"
#include "weather/SoundFolder.h"
#include "weather/WavFile.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace kv {

namespace {

// Upper length of the comment and path texts; setData cuts longer text to it.
constexpr int kTextLength = 255;     // "LichtSounds"

// Every database and transaction failure below reaches the user as an error message through this.
void ReportError(const QString& aText) { InformUser(aText.toStdString(), TMsgDlgType::mtError); }

} // namespace

// ---- TSoundListModel ---------------------------------------------------------------------------

TSoundListModel::TSoundListModel(TDM& aDM, QObject* aParent) : QAbstractTableModel(aParent), dm_(aDM) {}

// Replaces all rows at once; attached views drop their selection with the reset.
void TSoundListModel::Reset(std::vector<Row> aRows)
{
    beginResetModel();
    rows_ = std::move(aRows);
    endResetModel();
}

// Appends at the end and returns the new row's index, which callers use to select it.
int TSoundListModel::Append(const Row& aRow)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(aRow);
    endInsertRows();
    return row;
}

// Out-of-range rows are refused with false and leave the model unchanged.
bool TSoundListModel::Remove(int aRow)
{
    if (aRow < 0 || aRow >= rowCount())
        return false;
    beginRemoveRows({}, aRow, aRow);
    rows_.erase(rows_.begin() + aRow);
    endRemoveRows();
    return true;
}

int TSoundListModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TSoundListModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : colCount; }

QVariant TSoundListModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(aIndex.row())];
    // The two check columns answer only the check state role, so they show a box and no text.
    if (aIndex.column() == colLoop || aIndex.column() == colAktiv) {
        if (aRole != Qt::CheckStateRole)
            return {};
        return (aIndex.column() == colLoop ? r.Loop : r.Aktiv) ? Qt::Checked : Qt::Unchecked;
    }
    // Display and edit role give the same value, so an editor opens with the shown number or text.
    if (aRole != Qt::DisplayRole && aRole != Qt::EditRole)
        return {};
    switch (aIndex.column()) {
    case colID:
        return r.ID;
    case colPosX:
        return r.PosX;
    case colPosY:
        return r.PosY;
    case colGruppe:
        return r.Gruppe;
    case colVolume:
        return r.Volume;
    case colKommentar:
        return r.Kommentar;
    case colPfad:
        return r.Pfad;
    default:
        return {};
    }
}

QVariant TSoundListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    switch (aSection) {
    case colID:
        return tr("Nr.");
    case colPosX:
        return tr("X");
    case colPosY:
        return tr("Y");
    case colGruppe:
        return tr("Gruppe");
    case colVolume:
        return tr("Lautstärke");
    case colKommentar:
        return tr("Kommentar");
    case colLoop:
        return tr("Schleife");
    case colPfad:
        return tr("Datei");
    case colAktiv:
        return tr("Aktiv");
    default:
        return {};
    }
}

Qt::ItemFlags TSoundListModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The ID is never editable; it comes from Add1Record or from Nummer on loading.
    if (aIndex.column() == colID)
        return f;
    if (aIndex.column() == colLoop || aIndex.column() == colAktiv)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool TSoundListModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return false;
    // Works on a copy and writes it back only after every check has passed, so a rejected value
    // leaves the row as it was.
    Row r = rows_[static_cast<std::size_t>(aIndex.row())];
    const int c = aIndex.column();
    if (c == colLoop || c == colAktiv) {
        if (aRole != Qt::CheckStateRole)
            return false;
        (c == colLoop ? r.Loop : r.Aktiv) = aValue.toInt() == Qt::Checked;
    } else if (aRole != Qt::EditRole) {
        return false;
    } else if (c == colKommentar || c == colPfad) {
        (c == colKommentar ? r.Kommentar : r.Pfad) = aValue.toString().left(kTextLength);
    } else {
        bool ok = false;
        const int v = aValue.toInt(&ok);
        // Numbers must parse and be 0 or above, and the volume at most 100, so "150" or "-5" is
        // refused.
        if (!ok || v < 0 || (c == colVolume && v > 100))
            return false;
        switch (c) {
        case colPosX:
            r.PosX = v;
            break;
        case colPosY:
            r.PosY = v;
            break;
        case colGruppe:
            r.Gruppe = v;
            break;
        case colVolume:
            r.Volume = v;
            break;
        // The ID column ends here too, so even a direct setData cannot change it.
        default:
            return false;
        }
    }
    rows_[static_cast<std::size_t>(aIndex.row())] = r;
    emit dataChanged(aIndex, aIndex);
    return true;
}

// ---- TEditListSoundForm ------------------------------------------------------------------------

TEditListSoundForm::TEditListSoundForm(TDM& aDM, TDirectSound3D* aEngine, QWidget* aParent)
    : QWidget(aParent), dm_(aDM), engine_(aEngine)
{
    setObjectName(QStringLiteral("EditListSoundForm"));
    model_ = new TSoundListModel(dm_, this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    test_ = new QPushButton(this);
    pfad_ = new QPushButton(this);
    test_->setText(tr("Test"));
    pfad_->setText(tr("Datei wählen ..."));
    connect(test_, &QPushButton::clicked, this, [this] { TestPlay(); });
    connect(pfad_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pfad_);
    buttons->addWidget(test_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    // Loads at construction; a load failure is reported and leaves the table empty.
    LoadData();
}

TEditListSoundForm::~TEditListSoundForm()
{
    // Stops a test sound still playing when the form goes away.
    if (snd_)
        snd_->Stop();
}

void TEditListSoundForm::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange) {
        test_->setText(tr("Test"));
        pfad_->setText(tr("Datei wählen ..."));
        // Makes the view fetch the re-translated column titles from headerData.
        emit model_->headerDataChanged(Qt::Horizontal, 0, TSoundListModel::colCount - 1);
    }
    QWidget::changeEvent(aEvent);
}

// A negative row means the view's current row, which is -1 when nothing is selected; callers then
// check the range.
int TEditListSoundForm::Current(int aRow) const { return aRow >= 0 ? aRow : view_->currentIndex().row(); }

bool TEditListSoundForm::LoadData()
{
    std::vector<TSoundListModel::Row> rows;
    try {
        // Only the records whose Name is the current data name are loaded.
        const auto records =
            dm_.LichtSounds.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")});
        for (const QSqlRecord& s : records) {
            TSoundListModel::Row r;
            r.ID = s.value(QStringLiteral("Nummer")).toInt();
            r.PosX = s.value(QStringLiteral("PosX")).toInt();
            r.PosY = s.value(QStringLiteral("PosY")).toInt();
            r.Gruppe = s.value(QStringLiteral("Gruppe")).toInt();
            r.Volume = s.value(QStringLiteral("Volume")).toInt();
            r.Kommentar = s.value(QStringLiteral("Kommentar")).toString();
            r.Loop = s.value(QStringLiteral("Loop")).toInt() != 0;
            r.Pfad = s.value(QStringLiteral("Pfad")).toString();
            r.Aktiv = s.value(QStringLiteral("Aktiv")).toInt() != 0;
            rows.push_back(r);
        }
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        return false;
    }
    // Rows are ordered by ID in memory, whatever order the query returned.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    model_->Reset({});
    for (const auto& r : rows)
        if (model_->Append(r) < 0)
            return false;
    return true;
}

// Places a new entry right of the largest X at the largest Y, each taken separately over all rows.
// With rows up to X 204, 204 + 24 = 228 is a gap, so X becomes 252. With X 1080, the next X 1104
// passes 1091, so the entry starts at X 60 one row (36) further down. No rows, or all at 0, give
// (60, 288).
std::pair<int, int> TEditListSoundForm::NextPlace(const std::vector<TSoundListModel::Row>& aRows)
{
    int maxX = 0, maxY = 0;
    for (const auto& r : aRows) {
        maxX = std::max(maxX, r.PosX);
        maxY = std::max(maxY, r.PosY);
    }
    if (maxX == 0 && maxY == 0)
        return {60, 288};
    int x = maxX == 0 ? 60 : maxX;
    int y = maxY == 0 ? 540 : maxY;
    x += 24;
    if (x == 228 || x == 444 || x == 660 || x == 876)
        x += 24; // the gaps between the module columns of the picture
    if (x > 1091) {
        x = 60;
        y += 36;
    }
    return {x, y};
}

int TEditListSoundForm::Add1Record(int aCount)
{
    int added = 0;
    for (int i = 0; i < aCount; ++i) {
        int id = 0;
        // The new ID is the largest ID plus one, recomputed on each pass, so a batch gets
        // consecutive IDs, e.g. 1, 2, 3 in an empty list.
        for (const auto& r : model_->Rows())
            id = std::max(id, r.ID);
        TSoundListModel::Row r;
        r.ID = id + 1;
        // NextPlace sees the rows added in earlier passes, so each new entry moves one step on.
        std::tie(r.PosX, r.PosY) = NextPlace(model_->Rows());
        r.Volume = 100;
        r.Aktiv = true;
        const int row = model_->Append(r);
        if (row < 0)
            break;
        ++added;
        view_->setCurrentIndex(model_->index(row, TSoundListModel::colKommentar));
        // letzterPunkt_ only grows; the signal fires when a new entry has a larger Y than any
        // before.
        if (r.PosY > letzterPunkt_) {
            letzterPunkt_ = r.PosY;
            emit letzterPunktChanged(letzterPunkt_);
        }
    }
    return added;
}

bool TEditListSoundForm::DeleteRecordSound(int aRow)
{
    const int row = Current(aRow);
    if (row < 0 || row >= model_->rowCount())
        return false;
    const auto& r = model_->Rows()[static_cast<std::size_t>(row)];
    const TFieldValues where{{QStringLiteral("Name"), pmSQL.DataName},
                             {QStringLiteral("PosX"), r.PosX},
                             {QStringLiteral("PosY"), r.PosY}};
    try {
        // Only an entry that matches exactly one database record is deleted there. One never saved
        // (count 0), or whose place matches several records, is removed from the model only.
        if (dm_.LichtSounds.Count(where) == 1) {
            QString error;
            if (dm_.LichtSounds.Delete(where, &error) < 0) {
                ReportError(error);
                return false;
            }
        }
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        return false;
    }
    return model_->Remove(row);
}

bool TEditListSoundForm::SaveData()
{
    if (QWidget* f = focusWidget())
        f->clearFocus(); // an open editor posts its value
    TSqlTransaction t(TDM::kConnectionName);
    QString error = t.Error();
    // ok starts false when the transaction could not begin. The loop then writes nothing, and the
    // rollback path reports the error taken from the transaction.
    bool ok = t.Active();
    try {
        for (std::size_t i = 0; ok && i < model_->Rows().size(); ++i) {
            const auto& r = model_->Rows()[i];
            const TFieldValues where{{QStringLiteral("Name"), pmSQL.DataName},
                                     {QStringLiteral("PosX"), r.PosX},
                                     {QStringLiteral("PosY"), r.PosY}};
            const TFieldValues values{{QStringLiteral("Name"), pmSQL.DataName},
                                      {QStringLiteral("PosX"), r.PosX},
                                      {QStringLiteral("PosY"), r.PosY},
                                      {QStringLiteral("Aktiv"), r.Aktiv ? 1 : 0},
                                      {QStringLiteral("Gruppe"), r.Gruppe},
                                      {QStringLiteral("Volume"), r.Volume},
                                      {QStringLiteral("Kommentar"), r.Kommentar},
                                      {QStringLiteral("Loop"), r.Loop ? 1 : 0},
                                      {QStringLiteral("Pfad"), r.Pfad},
                                      {QStringLiteral("Hsi"), 0}};
            // The place is the key. A row matching one record is updated, and the update must
            // change exactly one record. Any other row is inserted, including one whose X or Y was
            // edited since loading. The ID is not among the written fields.
            if (dm_.LichtSounds.Count(where) == 1)
                ok = dm_.LichtSounds.Update(where, values, &error) == 1;
            else
                ok = dm_.LichtSounds.Insert(values, &error);
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        ok = false;
    }
    // Any failure rolls the whole save back, whether a refused update, a failed insert, an
    // exception or a failed commit. The message of the failing step is shown, else the
    // transaction's.
    if (ok && t.Commit())
        return true;
    t.Rollback();
    ReportError(error.isEmpty() ? t.Error() : error);
    return false;
}

bool TEditListSoundForm::TestPlay(int aRow)
{
    const int row = Current(aRow);
    // Nothing plays without a selected row or an initialized engine.
    if (row < 0 || row >= model_->rowCount() || !engine_ || !engine_->Initialized())
        return false;
    if (snd_) { // a sound still playing stops first
        snd_->Stop();
        snd_.reset();
    }
    const auto& r = model_->Rows()[static_cast<std::size_t>(row)];
    const std::filesystem::path file = r.Pfad.toStdString();
    std::error_code ec;
    // The error_code overload keeps is_regular_file from throwing; an empty path or missing file
    // plays nothing, after the earlier sound has already stopped.
    if (r.Pfad.isEmpty() || !std::filesystem::is_regular_file(file, ec))
        return false;
    try {
        // The file is tried as a plain sound first and then as a zip; an exception in either only
        // counts as a failed attempt.
        snd_ = TDXSound::CreateFromFile(*engine_, file);
    } catch (const std::exception&) {
        snd_.reset();
    }
    if (!snd_) {
        try {
            snd_ = TDXSound::CreateFromZip(*engine_, file);
        } catch (const std::exception&) {
            snd_.reset();
        }
    }
    if (!snd_)
        return false;
    // The volume is capped at 99, so a row set to 100 plays at 99.
    snd_->SetVolume(std::min(r.Volume, 99));
    snd_->Play(false);
    return true;
}

void TEditListSoundForm::ChooseFile(int aRow)
{
    const int row = Current(aRow);
    if (row < 0 || row >= model_->rowCount())
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Sounddatei wählen"),
                                                      QString::fromStdString(SoundFolder().string()),
                                                      tr("Sounddateien (*.wav *.kvs);;Alle Dateien (*)"));
    // Goes through setData, so the path is cut to kTextLength and the view is told of the change;
    // a cancelled dialog leaves the path unchanged.
    if (!file.isEmpty())
        model_->setData(model_->index(row, TSoundListModel::colPfad), file, Qt::EditRole);
}

void TEditListSoundForm::CloseEditor()
{
    // Empties the table and releases any test sound; the database is not touched.
    model_->Reset({});
    if (snd_) {
        snd_->Stop();
        snd_.reset();
    }
}

} // namespace kv
