/*
 * Carries tables of the old format over into the database, along with the old settings file.
 * ImportOldData looks in the folder for a file for each name in OldTableNames. It reads the file's
 * rows through the given IOldTableReader and replaces the matching table's contents in a
 * transaction of its own, so one table failing leaves the others imported. Every failure is noted
 * in the result and the loop goes on. Files that were taken over, their index files and Tamsel.ini
 * are deleted at the end.
 */
#include "storage/OldTableImport.h"

#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace kv {

namespace {

// The name under which old positions and labels are kept, apart from the PC's own rows.
const QString kImportName = QStringLiteral("Import3");

QVariant Field(const TOldRow& row, const char* name) { return row.value(QLatin1String(name)); }

// Only rows of head are replaced. When an old table repeats a "Nummer", the first row wins.
bool ImportModules(TSqlTable& target, const QList<TOldRow>& rows, const QString& head)
{
    if (target.Delete({{QStringLiteral("Name"), head}}) < 0)
        return false;
    QList<int> present;
    for (const TOldRow& row : rows) {
        const int nummer = Field(row, "Nummer").toInt();
        if (present.contains(nummer))
            continue;
        if (!target.Insert({{QStringLiteral("Name"), head},
                            {QStringLiteral("Nummer"), nummer},
                            {QStringLiteral("Typ"), Field(row, "Typ").toString()},
                            {QStringLiteral("Ports"), Field(row, "Ports")}}))
            return false;
        present.append(nummer);
    }
    return true;
}

// The table is emptied for every PC, not only head. Old "Modul"/"Port" become "InModul"/"InPort".
bool ImportGroups(TSqlTable& target, const QList<TOldRow>& rows)
{
    if (target.Delete({}) < 0)
        return false;
    for (const TOldRow& row : rows) {
        const TFieldValues values{{QStringLiteral("Beschreibung"), Field(row, "Beschreibung")},
                                  {QStringLiteral("InModul"), Field(row, "Modul")},
                                  {QStringLiteral("InPort"), Field(row, "Port")},
                                  {QStringLiteral("Zeiten"), Field(row, "Zeiten")},
                                  {QStringLiteral("Wetter"), Field(row, "Wetter")}};
        const TFieldValues key{{QStringLiteral("Nummer"), Field(row, "Nummer")}};
        // An update-or-insert by "Nummer", so a later old row with a repeated number overwrites
        // the earlier one.
        const int updated = target.Update(key, values);
        if (updated < 0)
            return false;
        if (updated == 0 && !target.Insert(key + values))
            return false;
    }
    return true;
}

// The whole table is emptied, then each distinct triple of reference, on-time and off-time is
// inserted once.
bool ImportTimes(TSqlTable& target, const QList<TOldRow>& rows)
{
    if (target.Delete({}) < 0)
        return false;
    for (const TOldRow& row : rows) {
        const TFieldValues values{{QStringLiteral("Referenz"), Field(row, "Referenz")},
                                  {QStringLiteral("Ein"), Field(row, "Ein").toTime()},
                                  {QStringLiteral("Aus"), Field(row, "Aus").toTime()}};
        // Count on the same values finds a triple inserted earlier in this loop, which stops
        // duplicates.
        if (target.Count(values) == 0 && !target.Insert(values))
            return false;
    }
    return true;
}

bool ImportPoints(TSqlTable& target, const QList<TOldRow>& rows, const QString& head)
{
    if (target.Delete({{QStringLiteral("Name"), head}}) < 0)
        return false;
    // The highest module used decides how many fresh module rows are built.
    int maxModul = 0;
    for (const TOldRow& row : rows)
        maxModul = std::max(maxModul, Field(row, "Modul").toInt());
    // Capped at 20: old rows with modules 3 and 7 give modules 1..7, while a module 25 still gives
    // only 1..20.
    for (int m = 1; m <= std::min(maxModul, 20); ++m)
        if (!InsertPortRows(target, head, m))
            return false;
    // The old key is not taken over: the database numbers the rows itself, and an old number could
    // collide with one it has already given.
    for (const TOldRow& row : rows) {
        // Each old row fills the fresh row at its module and port. Wert1 becomes "Hsi" and Wert2
        // "Speed". An old row whose module or port has no fresh row updates nothing, and that is
        // not an error.
        if (target.Update({{QStringLiteral("Name"), head},
                           {QStringLiteral("Modul"), Field(row, "Modul")},
                           {QStringLiteral("Port"), Field(row, "Port")}},
                          {{QStringLiteral("Aktiv"), true},
                           {QStringLiteral("Typ"), Field(row, "Typ")},
                           {QStringLiteral("Gruppe"), Field(row, "Gruppe")},
                           {QStringLiteral("Kommentar"), Field(row, "Kommentar")},
                           {QStringLiteral("Lichter"), Field(row, "Lichter")},
                           {QStringLiteral("Hsi"), Field(row, "Wert1")},
                           {QStringLiteral("Speed"), Field(row, "Wert2")},
                           {QStringLiteral("Wert3"), Field(row, "Wert3")},
                           {QStringLiteral("Wert4"), Field(row, "Wert4")},
                           {QStringLiteral("Wert5"), Field(row, "Wert5")},
                           {QStringLiteral("Sound"), Field(row, "Sound")}}) < 0)
            return false;
    }
    // A copy of the old layout with its old positions, under a name of its own.
    if (target.Delete({{QStringLiteral("Name"), kImportName}}) < 0)
        return false;
    // The copy keeps the old PosX/PosY; the head rows keep the positions of the fresh grid.
    for (const TOldRow& row : rows)
        if (!target.Insert({{QStringLiteral("Name"), kImportName},
                            {QStringLiteral("Aktiv"), true},
                            {QStringLiteral("PosX"), Field(row, "PosX")},
                            {QStringLiteral("PosY"), Field(row, "PosY")},
                            {QStringLiteral("Typ"), Field(row, "Typ")},
                            {QStringLiteral("Gruppe"), Field(row, "Gruppe")},
                            {QStringLiteral("Modul"), Field(row, "Modul")},
                            {QStringLiteral("Port"), Field(row, "Port")},
                            {QStringLiteral("Kommentar"), Field(row, "Kommentar")},
                            {QStringLiteral("Lichter"), Field(row, "Lichter")},
                            {QStringLiteral("Hsi"), Field(row, "Wert1")},
                            {QStringLiteral("Speed"), Field(row, "Wert2")},
                            {QStringLiteral("Wert3"), Field(row, "Wert3")},
                            {QStringLiteral("Wert4"), Field(row, "Wert4")},
                            {QStringLiteral("Wert5"), Field(row, "Wert5")},
                            {QStringLiteral("Sound"), Field(row, "Sound")}}))
            return false;
    return true;
}

bool ImportSounds(TSqlTable& target, const QList<TOldRow>& rows, const QString& head)
{
    if (target.Delete({{QStringLiteral("Name"), head}}) < 0)
        return false;
    // The start of a row of sound points, since the old table holds no positions.
    int posX = 60, posY = 264;
    for (const TOldRow& row : rows) {
        if (!target.Insert({{QStringLiteral("Name"), head},
                            {QStringLiteral("Aktiv"), true},
                            {QStringLiteral("PosX"), posX},
                            {QStringLiteral("PosY"), posY},
                            {QStringLiteral("Gruppe"), Field(row, "Gruppe")},
                            {QStringLiteral("Kommentar"), Field(row, "Kommentar")},
                            {QStringLiteral("Hsi"), Field(row, "Wert1")},
                            {QStringLiteral("Loop"), Field(row, "Loop")},
                            {QStringLiteral("Pfad"), Field(row, "Pfad")},
                            {QStringLiteral("Volume"), Field(row, "Volume")}}))
            return false;
        // x grows by 24 from 60 while it is at most 1056: 60, 84, …, 1044, 1068, and from then on
        // it stays at 1068.
        if (posX <= 1056)
            posX += 24;
        // The count is the number inserted so far, so from the 40th row on, every further row goes
        // 36 lower: row 41 at 300, row 42 at 336.
        if (target.Count({{QStringLiteral("Name"), head}}) >= 40)
            posY += 36;
    }
    return true;
}

// Labels are kept only under kImportName, never under head; "Ebene" is always 0.
bool ImportLabels(TSqlTable& target, const QList<TOldRow>& rows)
{
    if (target.Delete({{QStringLiteral("Name"), kImportName}}) < 0)
        return false;
    for (const TOldRow& row : rows)
        if (!target.Insert({{QStringLiteral("Name"), kImportName},
                            {QStringLiteral("Ebene"), 0},
                            {QStringLiteral("Typ"), Field(row, "Typ")},
                            {QStringLiteral("StartX"), Field(row, "StartX")},
                            {QStringLiteral("StartY"), Field(row, "StartY")},
                            {QStringLiteral("StopX"), Field(row, "StopX")},
                            {QStringLiteral("StopY"), Field(row, "StopY")},
                            {QStringLiteral("Text"), Field(row, "Text")}}))
            return false;
    return true;
}

bool ImportStartValues(TSqlTable& target, const QList<TOldRow>& rows, const QString& head)
{
    if (target.Delete({{QStringLiteral("Name"), head}}) < 0)
        return false;
    // When an old table repeats a "Record", the first row wins.
    QList<int> present;
    for (const TOldRow& row : rows) {
        const int record = Field(row, "Record").toInt();
        if (present.contains(record))
            continue;
        TFieldValues values{{QStringLiteral("Name"), head},
                            {QStringLiteral("Typ"), Field(row, "Typ")},
                            {QStringLiteral("Record"), record},
                            {QStringLiteral("Nr"), Field(row, "Nr")},
                            {QStringLiteral("Wert"), Field(row, "Wert")}};
        // The eight bit columns Bit1..Bit8 are copied by name.
        for (int b = 1; b <= 8; ++b) {
            const QString bit = QStringLiteral("Bit%1").arg(b);
            values.append({bit, row.value(bit)});
        }
        if (!target.Insert(values))
            return false;
        present.append(record);
    }
    return true;
}

// The whole table is emptied, then each distinct IP address is inserted once.
bool ImportSyncIP(TSqlTable& target, const QList<TOldRow>& rows)
{
    if (target.Delete({}) < 0)
        return false;
    QStringList present;
    for (const TOldRow& row : rows) {
        const QString ip = Field(row, "IP").toString();
        if (present.contains(ip))
            continue;
        if (!target.Insert({{QStringLiteral("IP"), ip}}))
            return false;
        present.append(ip);
    }
    return true;
}

} // namespace

// Fails for every file and names it in the error, so ImportOldData notes each old table found as
// failed and deletes none of them.
bool TUnavailableOldTableReader::ReadTable(const QString& dataFile, QList<TOldRow>& rows, QString& error)
{
    rows.clear();
    error = QStringLiteral("%1: für das Tabellenformat der Vorgängerversion gibt es auf diesem System keinen Leser")
                .arg(QFileInfo(dataFile).fileName());
    return false;
}

const QStringList& OldTableNames()
{
    // The import goes in this order.
    static const QStringList names{QStringLiteral("LichtModule"),  QStringLiteral("LichtModuleQ"),
                                   QStringLiteral("LichtGruppen"), QStringLiteral("LichtZeiten"),
                                   QStringLiteral("LichtPunkte"),  QStringLiteral("LichtSounds"),
                                   QStringLiteral("LichtLabel"),   QStringLiteral("Einschaltwerte"),
                                   QStringLiteral("LichtDruck"),   QStringLiteral("SyncIP")};
    return names;
}

// The match is case-insensitive, so "lichtpunkte.DAT" is found too. The answer is empty when the
// folder or the file is missing.
QString FindOldFile(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (!dir.exists())
        return QString();
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

TImportResult ImportOldData(TDM& dm, IOldTableReader& reader, const QString& folder, const QString& head)
{
    TImportResult result;
    for (const QString& table : OldTableNames()) {
        const QString dataFile = FindOldFile(folder, table + QStringLiteral(".dat"));
        // A table without its file is not a failure; it is simply not imported.
        if (dataFile.isEmpty())
            continue;
        QList<TOldRow> rows;
        QString error;
        // A file that cannot be read marks the result as failed, and the next table is still
        // tried.
        if (!reader.ReadTable(dataFile, rows, error)) {
            result.Success = false;
            result.Notes.append(error);
            continue;
        }
        bool ok = false;
        // Each table gets a transaction of its own, so what earlier tables imported stays when a
        // later one fails.
        if (table == QLatin1String("LichtModule"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportModules(dm.LichtModule, rows, head); });
        else if (table == QLatin1String("LichtModuleQ"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportModules(dm.LichtModuleQ, rows, head); });
        else if (table == QLatin1String("LichtGruppen"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportGroups(dm.LichtGruppen, rows); });
        else if (table == QLatin1String("LichtZeiten"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportTimes(dm.LichtZeiten, rows); });
        else if (table == QLatin1String("LichtPunkte"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportPoints(dm.LichtPunkte, rows, head); });
        else if (table == QLatin1String("LichtSounds"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportSounds(dm.LichtSounds, rows, head); });
        else if (table == QLatin1String("LichtLabel"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportLabels(dm.LichtLabel, rows); });
        else if (table == QLatin1String("Einschaltwerte"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportStartValues(dm.Einschaltwerte, rows, head); });
        else if (table == QLatin1String("LichtDruck"))
            ok = InTransaction(TDM::kConnectionName, [&] { return dm.LichtDruck.Delete({}) >= 0; }); // scratch rows only
        else if (table == QLatin1String("SyncIP"))
            ok = InTransaction(TDM::kConnectionName, [&] { return ImportSyncIP(dm.SyncIP, rows); });
        if (!ok) {
            result.Success = false;
            result.Notes.append(
                QStringLiteral("%1: konnte nicht übernommen werden").arg(QFileInfo(dataFile).fileName()));
            continue;
        }
        // The .idx file that goes with the table is deleted with it, found case-insensitively like
        // the data file.
        result.ImportedFiles.append(dataFile);
        const QString index = FindOldFile(folder, table + QStringLiteral(".idx"));
        if (!index.isEmpty())
            result.ImportedFiles.append(index);
    }

    // The old settings are taken over after the tables, and their file is also deleted once it was
    // read.
    const QString settings = FindOldFile(folder, QStringLiteral("Tamsel.ini"));
    if (!settings.isEmpty()) {
        if (ImportOldSettings(settings)) {
            result.ImportedFiles.append(settings);
        } else {
            result.Success = false;
            result.Notes.append(QStringLiteral("%1: konnte nicht gelesen werden").arg(settings));
        }
    }
    // What reached the databases is removed at once, so that a retry after a partial failure never
    // imports it a second time over newer changes.
    for (const QString& file : result.ImportedFiles)
        QFile::remove(file);
    return result;
}

bool ImportOldSettings(const QString& file)
{
    // An unreadable file is reported as false before any setting is changed.
    QFile check(file);
    if (!check.open(QIODevice::ReadOnly))
        return false;
    check.close();
    const TIniFile old(file);
    TFBIniFile ini(SettingsIniFile());
    // Every key of every old section is copied, replacing the same key in the current settings.
    for (const QString& section : old.Sections())
        for (const auto& [key, value] : old.Entries(section))
            ini.WriteString(section, key, value);

    // The old "Hardware" address moves to "Hardware2"; ZelnetAktiv is set exactly when an address
    // is present.
    const QString ip = ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("IPAddr"), QString());
    ini.WriteString(QStringLiteral("Hardware2"), QStringLiteral("ZelnetIP"), ip);
    ini.WriteBool(QStringLiteral("Hardware2"), QStringLiteral("ZelnetAktiv"), !ip.isEmpty());
    ini.WriteString(QStringLiteral("Hardware2"), QStringLiteral("ZelnetPort"),
                    ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("IPPort"), QString()));
    ini.WriteString(QStringLiteral("Hardware2"), QStringLiteral("ZelnetReceivePort"),
                    ini.ReadString(QStringLiteral("Hardware"), QStringLiteral("IPLocalPort"), QString()));
    // HSIPort takes the old value; HSI88Aktiv is set for any value of 1 or more.
    const int hsi = ini.ReadInteger(QStringLiteral("Hardware"), QStringLiteral("HSI88"), 0);
    ini.WriteInteger(QStringLiteral("Hardware2"), QStringLiteral("HSIPort"), hsi);
    ini.WriteBool(QStringLiteral("Hardware2"), QStringLiteral("HSI88Aktiv"), hsi >= 1);
    // Old room-light types 2..5 move down by one, and any other type becomes 0: 3 gives 2, while 1
    // and 6 give 0.
    const int roomType = ini.ReadInteger(QStringLiteral("Raumlicht"), QStringLiteral("Typ"), 0);
    ini.WriteInteger(QStringLiteral("Raumlicht"), QStringLiteral("Typ"),
                     roomType >= 2 && roomType <= 5 ? roomType - 1 : 0);
    // The changes are written to the file only here.
    ini.UpdateFile();
    return true;
}

} // namespace kv
