/*
 * Holds the light rows of one output system as a Qt table model and a sorting, filtering proxy on
 * top of it. The model decides per system which columns are shown and editable, formats cells for
 * display and checks edits before storing them. For the shift-bus system (lsVIZ) it also keeps a
 * module/port coverage map. Ports taken up by a multi-port effect are marked there, and
 * coverChanged makes the proxy hide the rows sitting on them. The proxy sorts by one header column
 * at a time, stepping through ascending, descending and back, and breaks ties by row ID.
 */
#include "ui/lists/LightListModel.h"

#include "lights/LightPorts.h"

#include <QCoreApplication>

#include <algorithm>

namespace kv {

namespace {

// Translation context for Tr; it must match the context string written in every QT_TRANSLATE_NOOP
// below, or the marked texts are never found at run time.
constexpr const char* kCtx = "kv::TLightListModel";

QString Tr(const char* aText) { return QCoreApplication::translate(kCtx, aText); }

// Caption and tooltip of one column; an empty Hint means the column gets no tooltip (see
// ColumnHint).
struct TColumnText {
    const char* Caption;
    const char* Hint;
};

// Indexed by the column enum, so the entries must stay in the same order as TLightListModel's col
// constants. The two empty entries belong to columns that are never shown.
const std::array<TColumnText, TLightListModel::colCount> kColumns = {{
    {"", QT_TRANSLATE_NOOP("kv::TLightListModel", "Aktiviert oder deaktiviert diesen Lichtpunkt im System.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Gruppe"), ""},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Lichteffekt"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Der Lichteffekt dieses Lichtpunkts.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Schaltgruppe"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die Schaltgruppe, die diesen Lichtpunkt ein- und ausschaltet.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Geschw."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die Geschwindigkeit des Effekts.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Mod."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Das Lichtmodul dieses Ausgangs.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Ausg."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Der Ausgang am Lichtmodul.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Bis"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Anzahl der weiteren für diesen Effekt belegten Ausgänge. Sie werden in "
                                              "dieser Liste ausgeblendet und abgeschaltet.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Adresse"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die DCC-Adresse des Decoders.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Typ"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die Art des Decoders.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Ausg."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Der Decoderausgang ist bei Lokdecodern 0 bis 32 für Funktion F0..F32.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Kommentar"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Ein Kommentar zu diesem Lichtpunkt.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Verbrauch"),
     QT_TRANSLATE_NOOP("kv::TLightListModel",
                       "Durchschnittlicher Stromverbrauch des Lichtpunkts. Wird für Statistiken verwendet.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Sound"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Spielt beim Einschalten den Sound des Effekts.")},
    {"", ""},
    {"", ""},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Mod."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Das Modul des Tasters, der diesen Lichtpunkt schaltet.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Eing."),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Der Eingang des Tasters, der diesen Lichtpunkt schaltet.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Dauer"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die Dauer des Effekts in Sekunden.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Pause"),
     QT_TRANSLATE_NOOP("kv::TLightListModel", "Die Pause des Effekts in Sekunden.")},
    {QT_TRANSLATE_NOOP("kv::TLightListModel", "Hell."), ""},
}};

// Indexed by the Speed value 0..4, fastest first; setData clamps Speed to this range.
const std::array<const char*, 5> kSpeedNames = {
    QT_TRANSLATE_NOOP("kv::TLightListModel", "Sehr Schnell"), QT_TRANSLATE_NOOP("kv::TLightListModel", "Schnell"),
    QT_TRANSLATE_NOOP("kv::TLightListModel", "Mittel"), QT_TRANSLATE_NOOP("kv::TLightListModel", "Langsam"),
    QT_TRANSLATE_NOOP("kv::TLightListModel", "Sehr Langsam")};

// Indexed by DCCTyp 0..2; the same range setData clamps to.
const std::array<const char*, 3> kDCCTypNames = {QT_TRANSLATE_NOOP("kv::TLightListModel", "Zubehördecoder"),
                                                 QT_TRANSLATE_NOOP("kv::TLightListModel", "Lokdecoder"),
                                                 QT_TRANSLATE_NOOP("kv::TLightListModel", "NMRA Licht")};

// Converts and clamps in one step and reports through aOk whether the conversion worked. For
// example "250" with 0..60 gives 60 and ok true, while "abc" gives ok false.
int Clamp(const QVariant& aValue, int aLow, int aHigh, bool* aOk)
{
    bool ok = false;
    const int v = aValue.toInt(&ok);
    *aOk = ok;
    return std::clamp(v, aLow, aHigh);
}

} // namespace

// Consumption classes offered for the Lichter value; VerbrauchName maps an exact Wert back to its
// name.
const std::array<TVerbrauch, 7> kVerbrauchsKlassen = {{
    {0, QT_TRANSLATE_NOOP("kv::TLightListModel", "<Unbestimmt>")},
    {5, QT_TRANSLATE_NOOP("kv::TLightListModel", "LED low")},
    {20, QT_TRANSLATE_NOOP("kv::TLightListModel", "LED normal")},
    {40, QT_TRANSLATE_NOOP("kv::TLightListModel", "Birne klein")},
    {120, QT_TRANSLATE_NOOP("kv::TLightListModel", "Birne gross")},
    {500, QT_TRANSLATE_NOOP("kv::TLightListModel", "Gruppe 500mA")},
    {1000, QT_TRANSLATE_NOOP("kv::TLightListModel", "Gruppe 1A")},
}};

// Chooses which colour controls an effect code allows: all of them, brightness only, or none. Only
// the listed codes get a panel, and any other code gives ergbNichts.
TRGBEdit GetRGBEdit(int aTyp)
{
    switch (aTyp) {
    case 0: case 1: case 2: case 3: case 5: case 16: case 52: case 53:
        return TRGBEdit::ergbAlles;
    case 9: case 11: case 12: case 27: case 38: case 39: case 46: case 54: case 72: case 73: case 74: case 79:
    case 80:
        return TRGBEdit::ergbHelligkeit;
    default:
        return TRGBEdit::ergbNichts;
    }
}

// Input outside modules 1..20 or ports 1..80 answers false instead of indexing the map.
bool TFilterListe::Covered(int aModul, int aPort) const
{
    if (aModul < 1 || aModul > 20 || aPort < 1 || aPort > 80)
        return false;
    return marks_[static_cast<std::size_t>(aModul)][static_cast<std::size_t>(aPort)];
}

// Clips the port range to 1..80 and marks nothing if aFrom exceeds aTo. For example Mark(3, 5, 7,
// true) sets ports 5, 6 and 7 of module 3.
void TFilterListe::Mark(int aModul, int aFrom, int aTo, bool aOn)
{
    if (aModul < 1 || aModul > 20)
        return;
    for (int p = std::max(aFrom, 1); p <= std::min(aTo, 80); ++p)
        marks_[static_cast<std::size_t>(aModul)][static_cast<std::size_t>(p)] = aOn;
}

TLightListModel::TLightListModel(TLichtSystem aSystem, QObject* aParent) : QAbstractTableModel(aParent), system_(aSystem)
{
}

// Replaces all rows inside one model reset, so attached views and the proxy drop their old
// indexes.
void TLightListModel::SetRows(std::vector<TLightRow> aRows)
{
    beginResetModel();
    rows_ = std::move(aRows);
    filter_.Clear();
    // The coverage map is rebuilt from scratch: each row's PortBis is recomputed from its effect
    // and its span is marked.
    if (system_ == lsVIZ)
        for (TLightRow& r : rows_) {
            r.PortBis = GetPorts(r.Typ, r.Port);
            MarkSpan(r, r.PortBis, true);
        }
    endResetModel();
    // Sent after endResetModel so the proxy re-filters against the rebuilt map.
    emit coverChanged();
}

// Marks from the port after the row's own port up to aSpan, so the row's own port is never covered
// by itself. Outside lsVIZ it does nothing.
void TLightListModel::MarkSpan(const TLightRow& aRow, int aSpan, bool aOn)
{
    if (system_ == lsVIZ)
        filter_.Mark(aRow.Modul, aRow.Port + 1, aSpan, aOn);
}

// A row is hidden when another row's effect occupies its module and port.
bool TLightListModel::IsCovered(int aRow) const
{
    if (system_ != lsVIZ || aRow < 0 || aRow >= rowCount())
        return false;
    const TLightRow& r = Row(aRow);
    // Only ports 1..40 are checked, so rows with a port outside that range are never hidden.
    return r.Port >= 1 && r.Port <= 40 && filter_.Covered(r.Modul, r.Port);
}

void TLightListModel::RowChanged(int aRow) { emit dataChanged(index(aRow, 0), index(aRow, colCount - 1)); }

// Sets the effect and derives TypTyp and PortBis from it, then updates the coverage map.
void TLightListModel::ChangeEffect(int aRow, int aTyp)
{
    if (aRow < 0 || aRow >= rowCount())
        return;
    TLightRow& r = rows_[static_cast<std::size_t>(aRow)];
    const int old = r.Typ;
    const int oldSpan = GetPorts(old, r.Port);
    const int newSpan = GetPorts(aTyp, r.Port);
    r.Typ = aTyp;
    r.TypTyp = GetTypTyp(aTyp);
    r.PortBis = newSpan;
    // The old span is cleared before the new one is set, so ports in both spans end up marked.
    // With Port 2, an old span to 4 and a new one to 6, ports 3..4 are cleared and then 3..6 are
    // set.
    if (old != aTyp)
        MarkSpan(r, oldSpan, false);
    MarkSpan(r, newSpan, true);
    RowChanged(aRow);
    // Re-filtering is only needed when the effect, and with it the span, really changed.
    if (old != aTyp && system_ == lsVIZ)
        emit coverChanged();
}

// Sets the row's enabled flag.
void TLightListModel::SetAktiv(int aRow, bool aOn)
{
    if (aRow < 0 || aRow >= rowCount())
        return;
    TLightRow& r = rows_[static_cast<std::size_t>(aRow)];
    r.Aktiv = aOn;
    // Turning a row on with consumption 0 gives it 20, the "LED normal" class.
    if (aOn && r.Lichter == 0)
        r.Lichter = 20;
    RowChanged(aRow);
}

// Returns false and emits commentRefused, leaving the row unchanged, when the text is too long or
// fails the optional character check.
bool TLightListModel::SetKommentar(int aRow, const QString& aText)
{
    if (aRow < 0 || aRow >= rowCount())
        return false;
    // Length is checked first, so an overlong comment reports length rather than characters.
    if (aText.size() > kMaxKommentar) {
        emit commentRefused(Tr("Der Kommentar ist länger als %1 Zeichen.").arg(kMaxKommentar));
        return false;
    }
    // commentCheck_ may be empty, in which case any character is accepted.
    if (commentCheck_ && !commentCheck_(aText)) {
        emit commentRefused(Tr("Der Kommentar enthält Zeichen, die die Datenbank nicht speichern kann. Bitte andere "
                               "Zeichen verwenden."));
        return false;
    }
    rows_[static_cast<std::size_t>(aRow)].Kommentar = aText;
    RowChanged(aRow);
    return true;
}

// Copies the effect and settings of a row to the model's clipboard. Modul, Port, ID and the row's
// enabled flag are left out, so a paste keeps the target row's place and identity.
void TLightListModel::Copy(int aRow)
{
    if (aRow < 0 || aRow >= rowCount())
        return;
    const TLightRow& r = Row(aRow);
    // Positional initialisation: the order must follow the fields of the clipboard type, whose
    // leading true marks it as filled.
    clip_ = {true,       r.Typ,       r.Gruppe,  r.Speed,     r.Kommentar, r.Lichter,   r.Sound,      r.InModul,
             r.InPort,   r.Dauer,     r.Pause,   r.DCCAddr,   r.DCCTyp,    r.DCCAusgang, r.Helligkeit, r.Hue,
             r.Saturation};
}

// Returns false when nothing was copied yet or the row is out of range.
bool TLightListModel::Paste(int aRow)
{
    if (!clip_.Aktiv || aRow < 0 || aRow >= rowCount())
        return false;
    // Goes through ChangeEffect first so TypTyp, PortBis and the coverage map follow the pasted
    // effect before the other fields are overwritten.
    ChangeEffect(aRow, clip_.Lichteffekt);
    TLightRow& r = rows_[static_cast<std::size_t>(aRow)];
    r.Gruppe = clip_.Schaltgruppe;
    r.Speed = clip_.Geschwindigkeit;
    r.Kommentar = clip_.Kommentar;
    // In lsEasy the consumption is fixed at 20 rather than taken from the clipboard.
    r.Lichter = system_ == lsEasy ? 20 : clip_.Verbrauch;
    r.Sound = clip_.Sound;
    r.InModul = clip_.InModul;
    r.InPort = clip_.InPort;
    r.Dauer = clip_.Dauer;
    r.Pause = clip_.Pause;
    r.DCCAddr = clip_.DCCAddr;
    r.DCCTyp = clip_.DCCTyp;
    r.DCCAusgang = clip_.DCCAusgang;
    r.Helligkeit = clip_.Helligkeit;
    r.Hue = clip_.Farbton;
    r.Saturation = clip_.Saettigung;
    RowChanged(aRow);
    return true;
}

// Appends at the end and returns the new source row.
int TLightListModel::AppendRow(const TLightRow& aRow)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.push_back(aRow);
    endInsertRows();
    return at;
}

void TLightListModel::RemoveRow(int aRow)
{
    if (aRow < 0 || aRow >= rowCount())
        return;
    beginRemoveRows({}, aRow, aRow);
    rows_.erase(rows_.begin() + aRow);
    endRemoveRows();
}

// Stores the colour panel's values unchecked and refreshes the whole row.
void TLightListModel::SetColour(int aRow, double aHue, double aSaturation, int aHelligkeit)
{
    if (aRow < 0 || aRow >= rowCount())
        return;
    TLightRow& r = rows_[static_cast<std::size_t>(aRow)];
    r.Hue = aHue;
    r.Saturation = aSaturation;
    r.Helligkeit = aHelligkeit;
    RowChanged(aRow);
}

// Flat table: a valid parent has no children.
int TLightListModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TLightListModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : colCount; }

// Empty text for a speed outside 0..4.
QString TLightListModel::SpeedName(int aSpeed)
{
    return aSpeed >= 0 && aSpeed < static_cast<int>(kSpeedNames.size()) ? Tr(kSpeedNames[static_cast<std::size_t>(aSpeed)])
                                                                        : QString();
}

QString TLightListModel::DCCTypName(int aDCCTyp)
{
    return aDCCTyp >= 0 && aDCCTyp < static_cast<int>(kDCCTypNames.size())
               ? Tr(kDCCTypNames[static_cast<std::size_t>(aDCCTyp)])
               : QString();
}

// Exact match only: 20 gives "LED normal", while 30 has no class and shows as "30".
QString TLightListModel::VerbrauchName(int aWert)
{
    for (const TVerbrauch& v : kVerbrauchsKlassen)
        if (v.Wert == aWert)
            return Tr(v.Name);
    return QString::number(aWert);
}

// An empty hint yields an empty string, so the view shows no tooltip for that column.
QString TLightListModel::ColumnHint(int aColumn)
{
    if (aColumn < 0 || aColumn >= colCount || *kColumns[static_cast<std::size_t>(aColumn)].Hint == '\0')
        return {};
    return Tr(kColumns[static_cast<std::size_t>(aColumn)].Hint);
}

// lsVantor shows the same module/port columns as lsVIZ. colTypTyp, colPosX, colPosY and
// colHelligkeit fall to the default and are never shown. In DCC, for example, effect and speed are
// hidden and the three DCC columns appear.
bool TLightListModel::ColumnShown(int aColumn) const
{
    const bool viz = system_ == lsVIZ || system_ == lsVantor;
    const bool easy = system_ == lsEasy;
    const bool dcc = system_ == lsDCC;
    switch (aColumn) {
    case colAktiv: case colGruppe: case colKommentar: case colLichter: case colInModul: case colInPort:
        return true;
    case colTyp: case colSpeed:
        return !dcc;
    case colModul: case colPortBis: case colSound:
        return viz;
    case colPort:
        return viz || easy;
    case colDCCAddr: case colDCCTyp: case colDCCAusgang:
        return dcc;
    case colDauer: case colPause:
        return !easy;
    default:
        return false;
    }
}

// A hidden column is never editable. Module, port and PortBis are read-only, and the remaining
// columns depend on the row's effect or the system.
bool TLightListModel::Editable(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= rowCount() || !ColumnShown(aColumn))
        return false;
    const TLightRow& r = Row(aRow);
    switch (aColumn) {
    case colAktiv: case colTyp: case colGruppe: case colDCCAddr: case colDCCTyp: case colKommentar: case colInModul:
    case colInPort:
        return true;
    case colSpeed:
        return GetKannSpeed(r.Typ);
    case colDCCAusgang:
        // The decoder output can only be set for decoder kinds other than 0.
        return r.DCCTyp != 0;
    case colLichter:
        return system_ != lsEasy;
    case colSound:
        return GetKannSound(r.Typ);
    case colDauer:
        return GetKannDauer(r.Typ);
    case colPause:
        return GetKannPause(r.Typ);
    default:
        return false;
    }
}

// The check box columns answer only CheckStateRole and show no text. EditRole gives the raw field
// value, and DisplayRole gives formatted text.
QVariant TLightListModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const TLightRow& r = Row(aIndex.row());
    const int c = aIndex.column();
    // Sound gets a check box only when the row's effect allows sound.
    if (aRole == Qt::CheckStateRole) {
        if (c == colAktiv)
            return r.Aktiv ? Qt::Checked : Qt::Unchecked;
        if (c == colSound && GetKannSound(r.Typ))
            return r.Sound ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (aRole == Qt::ToolTipRole)
        return ColumnHint(c);
    if (aRole == Qt::EditRole) {
        switch (c) {
        case colAktiv: return r.Aktiv;
        case colTypTyp: return r.TypTyp;
        case colTyp: return r.Typ;
        case colGruppe: return r.Gruppe;
        case colSpeed: return r.Speed;
        case colModul: return r.Modul;
        case colPort: return r.Port;
        case colPortBis: return r.PortBis;
        case colDCCAddr: return r.DCCAddr;
        case colDCCTyp: return r.DCCTyp;
        case colDCCAusgang: return r.DCCAusgang;
        case colKommentar: return r.Kommentar;
        case colLichter: return r.Lichter;
        case colSound: return r.Sound;
        case colPosX: return r.PosX;
        case colPosY: return r.PosY;
        case colInModul: return r.InModul;
        case colInPort: return r.InPort;
        case colDauer: return r.Dauer;
        case colPause: return r.Pause;
        case colHelligkeit: return r.Helligkeit;
        default: return {};
        }
    }
    if (aRole != Qt::DisplayRole)
        return {};
    switch (c) {
    case colAktiv: case colSound:
        return {};
    case colTypTyp:
        return r.TypTyp >= 0 && r.TypTyp < kLichterGrpCount ? Tr(LichterGrpName[r.TypTyp]) : QString();
    case colTyp:
        return QString::fromStdString(TypToText(r.Typ));
    case colGruppe:
        return groups_.value(r.Gruppe, QString::number(r.Gruppe));
    case colSpeed:
        return GetKannSpeed(r.Typ) ? SpeedName(r.Speed) : QString();
    case colPortBis:
        return GetPorts(r.Typ, r.Port); // always from the effect, whatever PortBis holds
    case colDCCTyp:
        return DCCTypName(r.DCCTyp);
    case colDCCAusgang:
        // The output is shown only for DCCTyp 1 and 2; for kind 0 the cell is blank.
        return r.DCCTyp == 1 || r.DCCTyp == 2 ? QVariant(r.DCCAusgang) : QVariant(QString());
    case colLichter:
        return VerbrauchName(r.Lichter);
    case colDauer: case colPause:
        // Field width 2 pads the number, so 5 shows as " 5 Sek".
        return Tr("%1 Sek").arg(c == colDauer ? r.Dauer : r.Pause, 2);
    case colHelligkeit:
        // Width 3 aligns percentages, so 75 shows as " 75%".
        return QStringLiteral("%1%").arg(r.Helligkeit, 3);
    default:
        // The remaining columns show their raw EditRole value.
        return data(aIndex, Qt::EditRole);
    }
}

// Row headers share one tooltip; column headers get their caption and a tooltip about sorting.
QVariant TLightListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Vertical && aRole == Qt::ToolTipRole)
        return Tr("Zeigt auf den derzeit aktiv bearbeiteten Lichtpunkt. Wählt auch andere Lichtpunkte aus.");
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= colCount)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    if (aRole == Qt::DisplayRole) {
        // In lsEasy the port column holds an address, so its caption changes.
        if (aSection == colPort && system_ == lsEasy)
            return Tr("Addr");
        return Tr(kColumns[static_cast<std::size_t>(aSection)].Caption);
    }
    if (aRole == Qt::ToolTipRole)
        return Tr("Bei einigen Titelzeilen kann mit Mausklick die Sortierfolge der Liste geändert werden.");
    return {};
}

Qt::ItemFlags TLightListModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected, even when it is read-only.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = aIndex.column();
    if (Editable(aIndex.row(), c)) {
        // The check box columns are toggled through CheckStateRole instead of an editor, so they
        // get the checkable flag rather than the editable one.
        if (c == colAktiv || c == colSound)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// Refuses edits to cells that Editable rejects, so hidden or read-only columns are never written.
bool TLightListModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || !Editable(aIndex.row(), aIndex.column()))
        return false;
    const int row = aIndex.row();
    const int c = aIndex.column();
    TLightRow& r = rows_[static_cast<std::size_t>(row)];
    // Check box columns accept a check state from the view as well as a plain bool through
    // EditRole.
    if (aRole == Qt::CheckStateRole || ((c == colAktiv || c == colSound) && aRole == Qt::EditRole)) {
        const bool on = aRole == Qt::CheckStateRole ? aValue.toInt() == Qt::Checked : aValue.toBool();
        if (c == colAktiv)
            SetAktiv(row, on);
        else if (c == colSound) {
            r.Sound = on;
            RowChanged(row);
        } else
            return false;
        return true;
    }
    if (aRole != Qt::EditRole)
        return false;
    bool ok = true;
    switch (c) {
    case colTyp: {
        // Effect codes up to kTypSoundpunkt are refused by the lower bound. Going through
        // ChangeEffect keeps the span and the coverage map in step.
        const int typ = Clamp(aValue, kTypSoundpunkt + 1, kTypMax, &ok);
        if (ok)
            ChangeEffect(row, typ);
        return ok;
    }
    case colKommentar:
        return SetKommentar(row, aValue.toString());
    // For numeric fields the value is clamped, and only a successful conversion emits dataChanged
    // and returns true.
    case colGruppe: r.Gruppe = Clamp(aValue, 0, 1'000'000, &ok); break;
    case colSpeed: r.Speed = Clamp(aValue, 0, 4, &ok); break;
    case colDCCAddr: r.DCCAddr = Clamp(aValue, 1, 10900, &ok); break;
    case colDCCTyp: r.DCCTyp = Clamp(aValue, 0, 2, &ok); break;
    case colDCCAusgang: r.DCCAusgang = Clamp(aValue, 0, 32, &ok); break;
    case colLichter: r.Lichter = Clamp(aValue, 0, 100'000, &ok); break;
    case colInModul: r.InModul = Clamp(aValue, 0, 1'000'000, &ok); break;
    case colInPort: r.InPort = Clamp(aValue, 0, 255, &ok); break;
    case colDauer: r.Dauer = Clamp(aValue, 0, 60, &ok); break;
    case colPause: r.Pause = Clamp(aValue, 0, 60, &ok); break;
    default: return false;
    }
    if (ok)
        RowChanged(row);
    return ok;
}

// ---- The proxy ----

TLightListProxy::TLightListProxy(TLightListModel& aModel, QObject* aParent)
    : QSortFilterProxyModel(aParent), model_(aModel)
{
    // The proxy keeps a reference to the model for lessThan and the filter, so the model must
    // outlive it.
    setSourceModel(&model_);
    setDynamicSortFilter(false); // rows stay where they are while being edited
    // Covered rows appear or disappear whenever the model reports a change in coverage.
    connect(&model_, &TLightListModel::coverChanged, this, [this] { invalidateFilter(); });
}

// Only these columns react to header clicks. The port column counts only in lsEasy, where it holds
// the address.
bool TLightListProxy::Sortable(int aColumn) const
{
    switch (aColumn) {
    case TLightListModel::colAktiv: case TLightListModel::colTyp: case TLightListModel::colModul:
    case TLightListModel::colKommentar: case TLightListModel::colGruppe: case TLightListModel::colDCCAddr:
    case TLightListModel::colDCCTyp:
        return true;
    case TLightListModel::colPort:
        return model_.System() == lsEasy;
    default:
        return false;
    }
}

// Out-of-range columns report no sort.
TLightListProxy::SortState TLightListProxy::State(int aColumn) const
{
    return aColumn >= 0 && aColumn < TLightListModel::colCount ? states_[static_cast<std::size_t>(aColumn)]
                                                               : SortState::Keine;
}

// Cycles the clicked column from unsorted to ascending to descending and then back to ascending,
// clearing every other column's state. colAktiv instead returns to unsorted after descending,
// which restores ID order. Returns false for columns that cannot be sorted.
bool TLightListProxy::HeaderClicked(int aColumn)
{
    if (!Sortable(aColumn))
        return false;
    const SortState was = State(aColumn);
    states_.fill(SortState::Keine);
    SortState next = SortState::Auf;
    if (was == SortState::Auf)
        next = SortState::Ab;
    else if (was == SortState::Ab)
        next = aColumn == TLightListModel::colAktiv ? SortState::Keine : SortState::Auf;
    states_[static_cast<std::size_t>(aColumn)] = next;
    // Sorting always uses column 0, since lessThan ignores the column and reads key_ and byId_
    // instead.
    if (next == SortState::Keine) {
        key_ = -1; // back to ID order
        byId_ = true;
        sort(0, Qt::AscendingOrder);
    } else {
        key_ = aColumn;
        byId_ = false;
        sort(0, next == SortState::Auf ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    return true;
}

// Hides rows whose port is covered by another row's multi-port effect.
bool TLightListProxy::filterAcceptsRow(int aSourceRow, const QModelIndex&) const
{
    return !model_.IsCovered(aSourceRow);
}

// Compares source rows by the current key, breaking ties by ID so equal keys keep a fixed order.
bool TLightListProxy::lessThan(const QModelIndex& aLeft, const QModelIndex& aRight) const
{
    const TLightRow& a = model_.Row(aLeft.row());
    const TLightRow& b = model_.Row(aRight.row());
    auto tie = [&](auto x, auto y) { return x != y ? x < y : a.ID < b.ID; };
    switch (byId_ ? -1 : key_) {
    case TLightListModel::colAktiv: return tie(a.Aktiv, b.Aktiv);
    case TLightListModel::colTyp: return tie(a.Typ, b.Typ);
    // Module sorting orders by module, then port, then ID.
    case TLightListModel::colModul: return a.Modul != b.Modul ? a.Modul < b.Modul : tie(a.Port, b.Port);
    case TLightListModel::colPort: return tie(a.Port, b.Port);
    case TLightListModel::colKommentar: {
        // Comments compare by the user's locale, not by code point.
        const int cmp = QString::localeAwareCompare(a.Kommentar, b.Kommentar);
        return cmp != 0 ? cmp < 0 : a.ID < b.ID;
    }
    case TLightListModel::colGruppe: return tie(a.Gruppe, b.Gruppe);
    case TLightListModel::colDCCAddr: return tie(a.DCCAddr, b.DCCAddr);
    case TLightListModel::colDCCTyp: return tie(a.DCCTyp, b.DCCTyp);
    default: return a.ID < b.ID;
    }
}

} // namespace kv
