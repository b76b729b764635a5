/*
 * Reads and writes the light list editor's rows for one output system, and keeps the three colour
 * profiles in the settings ini file. Load fills TLightRow values from the system's table, taking
 * only rows whose Name equals the store's data name. Save writes the model's rows back inside one
 * transaction through the writer for the system, and commits only when every row was written. VIZ
 * and Easy rows are found again by Name and Nummer, while DCC rows are found by Name and position
 * and are inserted when no single match exists. The remaining helpers build the comment character
 * check, a new DCC row's position and its number.
 */
#include "ui/lists/LightListStore.h"

#include "lights/LightPorts.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/SqlTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// A SQL NULL gives aDefault instead of toInt's 0; every caller here passes the default 0.
int Int(const QSqlRecord& aRow, const char* aColumn, int aDefault = 0)
{
    const QVariant v = aRow.value(QLatin1String(aColumn));
    return v.isNull() ? aDefault : v.toInt();
}

// A NULL reads as 0.0, which Load takes to mean that no colour is stored.
double Real(const QSqlRecord& aRow, const char* aColumn)
{
    const QVariant v = aRow.value(QLatin1String(aColumn));
    return v.isNull() ? 0.0 : v.toDouble();
}

// A NULL column comes back as an empty QString.
QString Text(const QSqlRecord& aRow, const char* aColumn) { return aRow.value(QLatin1String(aColumn)).toString(); }

// Builds the column names, ini keys and character set names from Latin-1 literals.
QString S(const char* aText) { return QString::fromLatin1(aText); }

// Characters of Windows code page 1252 in 0x80..0x9F.
constexpr char16_t kWin1252Extra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

} // namespace

// ---- Colour profiles ----

TRGBProfil TRGBProfile::Default(int aIndex)
{
    static const std::array<TRGBProfil, 3> kDefaults = {{{51.0, 41.0, 36}, {50.0, 25.0, 30}, {63.0, 60.0, 50}}};
    // The index is clamped to 0..2, so -1 gives the first default and 5 gives the third.
    return kDefaults[static_cast<std::size_t>(std::clamp(aIndex, 0, 2))];
}

// Keys are H1/S1/V1 through H3/S3/V3 in section RGBProfil. A brightness of 0, which includes a
// missing key, replaces the whole profile with its default and drops any stored hue and
// saturation.
void TRGBProfile::Load()
{
    TFBIniFile ini(SettingsIniFile());
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        TRGBProfil p;
        p.Hue = ini.ReadFloat(S("RGBProfil"), S("H") + n, 0.0);
        p.Saturation = ini.ReadFloat(S("RGBProfil"), S("S") + n, 0.0);
        p.Helligkeit = ini.ReadInteger(S("RGBProfil"), S("V") + n, 0);
        if (p.Helligkeit == 0)
            p = Default(i);
        Profil[static_cast<std::size_t>(i)] = p;
    }
}

// Uses the same keys as Load, so a saved profile reads back unchanged unless its brightness is 0.
void TRGBProfile::Save() const
{
    TFBIniFile ini(SettingsIniFile());
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const TRGBProfil& p = Profil[static_cast<std::size_t>(i)];
        ini.WriteFloat(S("RGBProfil"), S("H") + n, p.Hue);
        ini.WriteFloat(S("RGBProfil"), S("S") + n, p.Saturation);
        ini.WriteInteger(S("RGBProfil"), S("V") + n, p.Helligkeit);
    }
}

// ---- Store ----

TLightListStore::TLightListStore(TDM& aDM, TLichtSystem aSystem, QString aDataName)
    : dm_(aDM), system_(aSystem), dataName_(std::move(aDataName))
{
}

// Empty for any system other than VIZ, Easy and DCC; Save and CommentCheck treat that as nothing
// to store.
QString TLightListStore::TableName() const
{
    switch (system_) {
    case lsVIZ: return S("LichtPunkte");
    case lsEasy: return S("LichtEasy");
    case lsDCC: return S("LichtDCC");
    default: return {};
    }
}

// Ordered by Nummer; a repeated number keeps the later description because insert overwrites. An
// exception partway through leaves the groups read up to that point.
QHash<int, QString> TLightListStore::Groups()
{
    QHash<int, QString> groups;
    try {
        for (const QSqlRecord& r : dm_.LichtGruppen.Select({}, {S("Nummer")}))
            groups.insert(Int(r, "Nummer"), Text(r, "Beschreibung"));
    } catch (const std::exception&) {
        // without the groups the column shows their numbers
    }
    return groups;
}

bool TLightListStore::Load(std::vector<TLightRow>& aRows, const TRGBProfil& aProfil1, QString* aError)
{
    // Clearing first, and again on failure, means the caller never gets old or partly read rows.
    aRows.clear();
    const TFieldValues mine = {{S("Name"), dataName_}};
    try {
        if (system_ == lsVIZ) {
            // Ordered by module, then port. PortBis is not stored; GetPorts derives it from the
            // effect and the start port.
            for (const QSqlRecord& q : dm_.LichtPunkte.Select(mine, {S("Modul"), S("Port")})) {
                TLightRow r;
                r.ID = Int(q, "Nummer");
                r.PosX = Int(q, "PosX");
                r.PosY = Int(q, "PosY");
                r.Typ = Int(q, "Typ");
                r.TypTyp = GetTypTyp(r.Typ);
                r.Gruppe = Int(q, "Gruppe");
                r.Modul = Int(q, "Modul");
                r.Port = Int(q, "Port");
                r.Kommentar = Text(q, "Kommentar");
                r.Lichter = Int(q, "Lichter");
                r.Sound = Int(q, "Sound") != 0;
                r.Speed = Int(q, "Speed");
                r.PortBis = GetPorts(r.Typ, r.Port);
                r.Aktiv = Int(q, "Aktiv") != 0;
                // Hsi splits into module and input, e.g. 773 gives module 3 and input 5.
                r.InModul = HsiModul(Int(q, "Hsi"));
                r.InPort = HsiPort(Int(q, "Hsi"));
                r.Dauer = Int(q, "Dauer");
                r.Pause = Int(q, "Pause");
                r.DCCAddr = Int(q, "DCCAddr");
                r.DCCTyp = Int(q, "DCCTyp");
                aRows.push_back(std::move(r));
            }
        } else if (system_ == lsEasy) {
            // Ordered by address. The address is kept in Port, which is why SaveEasy's error text
            // reports r.Port.
            for (const QSqlRecord& q : dm_.LichtEasy.Select(mine, {S("Addr")})) {
                TLightRow r;
                r.ID = Int(q, "Nummer");
                r.PosX = Int(q, "PosX");
                r.PosY = Int(q, "PosY");
                r.Typ = Int(q, "Typ");
                r.TypTyp = GetTypTyp(r.Typ);
                r.Gruppe = Int(q, "Gruppe");
                r.Port = Int(q, "Addr");
                r.Kommentar = Text(q, "Kommentar");
                r.Lichter = 20; // the Devo's LEDs all count as normal LEDs
                r.Sound = Int(q, "Sound") != 0;
                r.Speed = Int(q, "Speed");
                r.Aktiv = Int(q, "Aktiv") != 0;
                r.InModul = HsiModul(Int(q, "Hsi"));
                r.InPort = HsiPort(Int(q, "Hsi"));
                // The brightness fallback of 50 applies only to rows that store a hue. A Hue of
                // exactly 0.0 counts as "no colour", and the row then takes profile 1's hue,
                // saturation and brightness.
                int hell = Int(q, "Helligkeit");
                if (hell == 0)
                    hell = 50;
                if (Real(q, "Hue") != 0.0) {
                    r.Hue = Real(q, "Hue");
                    r.Saturation = Real(q, "Saturation");
                    r.Helligkeit = hell;
                } else {
                    r.Hue = aProfil1.Hue;
                    r.Saturation = aProfil1.Saturation;
                    r.Helligkeit = aProfil1.Helligkeit;
                }
                aRows.push_back(std::move(r));
            }
        } else if (system_ == lsDCC) {
            // DCC rows have no module or port and are ordered by position, which SaveDCC also uses
            // to find them again.
            for (const QSqlRecord& q : dm_.LichtDCC.Select(mine, {S("PosX"), S("PosY")})) {
                TLightRow r;
                r.ID = Int(q, "Nummer");
                r.PosX = Int(q, "PosX");
                r.PosY = Int(q, "PosY");
                r.Typ = Int(q, "Typ");
                r.TypTyp = GetTypTyp(r.Typ);
                r.Gruppe = Int(q, "Gruppe");
                r.Kommentar = Text(q, "Kommentar");
                r.Lichter = Int(q, "Lichter");
                r.Speed = Int(q, "Speed");
                r.Aktiv = Int(q, "Aktiv") != 0;
                r.InModul = HsiModul(Int(q, "Hsi"));
                r.InPort = HsiPort(Int(q, "Hsi"));
                r.DCCAddr = Int(q, "DCCAddr");
                r.DCCTyp = Int(q, "DCCTyp");
                r.DCCAusgang = Int(q, "DCCAusgang");
                aRows.push_back(std::move(r));
            }
        }
    } catch (const std::exception& e) {
        aRows.clear();
        if (aError)
            *aError = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

bool TLightListStore::Save(const TLightListModel& aModel, QString* aError)
{
    if (TableName().isEmpty())
        return true; // Vantor: nothing is kept
    // Opened before any write; if it cannot start, its error is reported and no row is touched.
    TSqlTransaction transaction(TDM::kConnectionName);
    if (!transaction.Active()) {
        if (aError)
            *aError = transaction.Error();
        return false;
    }
    bool ok = false;
    try {
        // With TableName non-empty, any system other than VIZ and Easy is DCC. An exception from a
        // writer becomes aError and counts as failure.
        ok = system_ == lsVIZ ? SaveVIZ(aModel, aError)
             : system_ == lsEasy ? SaveEasy(aModel, aError)
                                 : SaveDCC(aModel, aError);
    } catch (const std::exception& e) {
        if (aError)
            *aError = QString::fromStdString(e.what());
        ok = false;
    }
    if (!ok)
        return false; // the transaction rolls back: nothing of this save is kept
    if (!transaction.Commit()) {
        if (aError)
            *aError = transaction.Error();
        return false;
    }
    return true;
}

// Only updates rows that already exist; it never inserts. A covered output is stored with Aktiv
// off, Typ 0 and an empty comment, and keeps its other edited values. Position, module and port
// are never written.
bool TLightListStore::SaveVIZ(const TLightListModel& aModel, QString* aError)
{
    for (int i = 0; i < aModel.rowCount(); ++i) {
        const TLightRow& r = aModel.Row(i);
        const bool covered = aModel.IsCovered(i);
        const TFieldValues values = {
            {S("Aktiv"), covered ? false : r.Aktiv},
            {S("Typ"), covered ? 0 : r.Typ},
            {S("Kommentar"), covered ? QString(S("")) : r.Kommentar},
            {S("Gruppe"), r.Gruppe},
            {S("Speed"), r.Speed},
            {S("DCCAddr"), r.DCCAddr},
            {S("DCCTyp"), r.DCCTyp},
            {S("Lichter"), r.Lichter},
            {S("Sound"), r.Sound},
            {S("Hsi"), HsiCode(r.InModul, r.InPort)},
            {S("Dauer"), r.Dauer},
            {S("Pause"), r.Pause},
        };
        QString why;
        // A row no longer in the table is skipped.
        if (dm_.LichtPunkte.Update({{S("Name"), dataName_}, {S("Nummer"), r.ID}}, values, &why) < 0) {
            if (aError)
                *aError = S("LichtPunkte %1.%2: %3").arg(r.Modul).arg(r.Port).arg(why);
            return false;
        }
    }
    return true;
}

// Lichter is always written as 20, matching Load. A row loaded with profile 1's colour stores
// those profile values from now on.
bool TLightListStore::SaveEasy(const TLightListModel& aModel, QString* aError)
{
    for (int i = 0; i < aModel.rowCount(); ++i) {
        const TLightRow& r = aModel.Row(i);
        const TFieldValues values = {
            {S("Aktiv"), r.Aktiv},
            {S("Typ"), r.Typ},
            {S("Gruppe"), r.Gruppe},
            {S("Speed"), r.Speed},
            {S("Kommentar"), r.Kommentar},
            {S("Lichter"), 20},
            {S("Hsi"), HsiCode(r.InModul, r.InPort)},
            {S("Helligkeit"), r.Helligkeit},
            {S("Hue"), r.Hue},
            {S("Saturation"), r.Saturation},
        };
        QString why;
        if (dm_.LichtEasy.Update({{S("Name"), dataName_}, {S("Nummer"), r.ID}}, values, &why) < 0) {
            if (aError)
                *aError = S("LichtEasy %1: %2").arg(r.Port).arg(why);
            return false;
        }
    }
    return true;
}

// Rows are matched by Name and position, not by Nummer. Exactly one match is updated; zero or
// several matches insert a new row. Two list rows at the same unstored position therefore end as
// one stored row: the first is inserted, and the second finds it and overwrites it. Einschaltwert
// is always 0.
bool TLightListStore::SaveDCC(const TLightListModel& aModel, QString* aError)
{
    for (int i = 0; i < aModel.rowCount(); ++i) {
        const TLightRow& r = aModel.Row(i);
        const TFieldValues place = {{S("Name"), dataName_}, {S("PosX"), r.PosX}, {S("PosY"), r.PosY}};
        TFieldValues values = {
            {S("Name"), dataName_},
            {S("Aktiv"), r.Aktiv},
            {S("PosX"), r.PosX},
            {S("PosY"), r.PosY},
            {S("Typ"), r.Typ},
            {S("Speed"), r.Speed},
            {S("Gruppe"), r.Gruppe},
            {S("DCCAddr"), r.DCCAddr},
            {S("DCCTyp"), r.DCCTyp},
            {S("DCCAusgang"), r.DCCAusgang},
            {S("Kommentar"), r.Kommentar},
            {S("Lichter"), r.Lichter},
            {S("Sound"), r.Sound},
            {S("Hsi"), HsiCode(r.InModul, r.InPort)},
            {S("Einschaltwert"), 0},
        };
        QString why;
        const bool ok = dm_.LichtDCC.Count(place) == 1 ? dm_.LichtDCC.Update(place, values, &why) >= 0
                                                        : dm_.LichtDCC.Insert(values, &why);
        if (!ok) {
            if (aError)
                *aError = S("LichtDCC %1: %2").arg(r.DCCAddr).arg(why);
            return false;
        }
    }
    return true;
}

bool TLightListStore::DeleteDCC(const TLightRow& aRow, QString* aError)
{
    // Uses the same position key as SaveDCC; when the count is not exactly 1, nothing is deleted
    // and true is returned.
    const TFieldValues place = {{S("Name"), dataName_}, {S("PosX"), aRow.PosX}, {S("PosY"), aRow.PosY}};
    try {
        if (dm_.LichtDCC.Count(place) != 1)
            return true; // not stored yet (or not uniquely): only the list row goes
    } catch (const std::exception& e) {
        if (aError)
            *aError = QString::fromStdString(e.what());
        return false;
    }
    return dm_.LichtDCC.Delete(place, aError) >= 0;
}

QString TLightListStore::ColumnCharset(TDM& aDM, const QString& aTable, const QString& aColumn)
{
    // Reads the Firebird system tables for the column's character set. The result is empty when
    // the query cannot be prepared or run, when the column is not found, or when the LEFT JOIN
    // finds no set.
    QSqlQuery q(aDM.Database());
    q.setForwardOnly(true);
    if (!q.prepare(S("SELECT TRIM(CS.RDB$CHARACTER_SET_NAME) FROM RDB$RELATION_FIELDS RF "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                     "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?")))
        return {};
    q.addBindValue(aTable);
    q.addBindValue(aColumn);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString().trimmed().toUpper();
}

bool TLightListStore::CharsetCanHold(const QString& aCharset, const QString& aText)
{
    // An unknown (empty) character set and the Unicode, NONE and OCTETS sets accept any text.
    if (aCharset.isEmpty() || aCharset == S("UTF8") || aCharset == S("UNICODE_FSS") || aCharset == S("NONE") ||
        aCharset == S("OCTETS"))
        return true;
    // Checks each UTF-16 unit: ASCII always passes. ISO8859_1 takes up to 0xFF. WIN1252 takes
    // 0xA0..0xFF plus the listed extras. So "ü" (0xFC) passes both, while "€" (0x20AC) passes
    // WIN1252 but fails ISO8859_1.
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        if (aCharset == S("ISO8859_1") && u <= 0xFF)
            continue;
        if (aCharset == S("WIN1252") &&
            ((u >= 0xA0 && u <= 0xFF) || std::find(std::begin(kWin1252Extra), std::end(kWin1252Extra), u) !=
                                             std::end(kWin1252Extra)))
            continue;
        return false; // other character sets: only what every one of them holds
    }
    return true;
}

// Returns an empty function when the system has no table. Otherwise the character set is queried
// once here and captured, so later edits make no database calls.
std::function<bool(const QString&)> TLightListStore::CommentCheck()
{
    const QString table = TableName();
    if (table.isEmpty())
        return {};
    const QString charset = ColumnCharset(dm_, table, S("Kommentar"));
    return [charset](const QString& aText) { return CharsetCanHold(charset, aText); };
}

void TLightListStore::NextDCCPosition(const std::vector<TLightRow>& aRows, int& aX, int& aY)
{
    int x = 0, y = 0;
    // The largest X and the largest Y are taken separately, so they can come from different rows.
    for (const TLightRow& r : aRows) {
        x = std::max(x, r.PosX);
        y = std::max(y, r.PosY);
    }
    // With no rows, or only rows at 0/0, the first position is (60, 540).
    if (x == 0 && y == 0) {
        aX = 60;
        aY = 540;
        return;
    }
    if (x == 0)
        x = 60;
    if (y == 0)
        y = 540;
    // Steps one place of 24 to the right and skips 228, 444, 660 and 876. Past 1091 it starts a
    // new line at X 60, 36 lower. E.g. a largest X of 204 gives 252, and 1080 gives X 60 on the
    // next line.
    x += 24;
    if (x == 228 || x == 444 || x == 660 || x == 876)
        x += 24;
    else if (x > 1091) {
        x = 60;
        y += 36;
    }
    aX = x;
    aY = y;
}

// Returns the highest ID plus 1, so an empty list gives 1 and gaps are never reused.
int TLightListStore::NextID(const std::vector<TLightRow>& aRows)
{
    int highest = 0;
    for (const TLightRow& r : aRows)
        highest = std::max(highest, r.ID);
    return highest + 1;
}

} // namespace kv
