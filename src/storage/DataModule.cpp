/*
 * TDM owns the Firebird connection named kConnectionName and the fifteen layout tables bound to
 * it, and the global DM points at the live instance. DataModuleCreate drives the start: it works
 * out the real file paths in pmSQL, connects (offering the embedded database when that fails),
 * creates missing tables and applies the schema steps. It then imports the old data until one
 * import succeeds, which is recorded as "Converted" in the connection file, removes lock files and
 * fills empty tables with default rows. Each schema step reads the catalog first and runs DDL only
 * where a column differs. The catalog and the tables' prepared statements belong to the connection
 * and are dropped before it closes.
 */
#include "storage/DataModule.h"

#include "storage/FirebirdDatabase.h"

#include "storage/ConnectionSettings.h"
#include "storage/DatabaseSchema.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/MessageDialog.h"
#include "storage/SettingsStore.h"
#include "storage/StorageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace kv {

// The constructor sets it; the destructor clears it only while it still points at that instance.
TDM* DM = nullptr;
const QString TDM::kConnectionName = QStringLiteral("kvLayout");

namespace {

// Milliseconds allowed for reaching the server before the embedded database is offered.
constexpr int kServerProbeMs = 2000;
// Passed as a position, this leaves a column wherever ALTER TABLE ADD put it.
constexpr int kAtTheEnd = 99;

TFirebirdTarget EmbeddedTarget()
{
    TFirebirdTarget target;
    target.Embedded = true;
    // Reads pmSQL.RealDatabase, so DataModuleCreate must fill that in before any embedded connect.
    target.Database = pmSQL.RealDatabase;
    return target;
}

TFirebirdTarget ServerTarget()
{
    TFirebirdTarget target;
    target.Embedded = false;
    target.Server = pmSQL.Server;
    target.Port = pmSQL.Port;
    target.User = pmSQL.User;
    target.Password = pmSQL.Password;
    // Empty parts are dropped: "a;;b;" gives ["a", "b"].
    target.Parameter = pmSQL.Parameter.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Built from DataPfad and DataDatabase as configured, not from RealDatabase, which is resolved
    // on this PC.
    target.Database = WithTrailingSlash(pmSQL.DataPfad) + pmSQL.DataDatabase;
    return target;
}

// Maps a field kind to its DDL type, for example fkVarchar with 40 to "VARCHAR(40)"; an unknown
// kind gives an empty string.
QString SqlType(int type, int length)
{
    switch (type) {
    case fkVarchar: return QStringLiteral("VARCHAR(%1)").arg(length);
    case fkInteger: return QStringLiteral("INTEGER");
    case fkBoolean: return QStringLiteral("\"BOOLEAN\"");
    case fkReal: return QStringLiteral("REAL");
    default: return QString();
    }
}

// Whether a column already has the type a step asks for.
bool HasType(const TColumnInfo& info, int type, int length)
{
    switch (type) {
    // A varchar matches when it is at least as long as asked, so a wider column is never narrowed.
    // A boolean matches either the BOOLEAN domain or field type 23. An unknown kind counts as
    // matching, so no change is tried.
    case fkVarchar: return info.FieldType == 37 && info.Length >= length;
    case fkInteger: return info.FieldType == 8;
    case fkBoolean: return info.Domain == QLatin1String("BOOLEAN") || info.FieldType == 23;
    case fkReal: return info.FieldType == 10;
    default: return true;
    }
}

// Doubles each single quote for a SQL string literal: it's becomes 'it''s'.
QString Literal(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

// A null reader is replaced by TUnavailableOldTableReader, so reader_ is never null.
TDM::TDM(std::unique_ptr<IOldTableReader> reader)
    : LichtGruppen(kConnectionName, LayoutTable(QStringLiteral("LichtGruppen"))),
      LichtZeiten(kConnectionName, LayoutTable(QStringLiteral("LichtZeiten"))),
      LichtPunkte(kConnectionName, LayoutTable(QStringLiteral("LichtPunkte"))),
      LichtEasy(kConnectionName, LayoutTable(QStringLiteral("LichtEasy"))),
      LichtDCC(kConnectionName, LayoutTable(QStringLiteral("LichtDCC"))),
      LichtLabel(kConnectionName, LayoutTable(QStringLiteral("LichtLabel"))),
      LichtModule(kConnectionName, LayoutTable(QStringLiteral("LichtModule"))),
      LichtModuleQ(kConnectionName, LayoutTable(QStringLiteral("LichtModuleQ"))),
      Einschaltwerte(kConnectionName, LayoutTable(QStringLiteral("Einschaltwerte"))),
      LichtSounds(kConnectionName, LayoutTable(QStringLiteral("LichtSounds"))),
      LichtDruck(kConnectionName, LayoutTable(QStringLiteral("LichtDruck"))),
      LichtHubs(kConnectionName, LayoutTable(QStringLiteral("LichtHubs"))),
      LichtNodes(kConnectionName, LayoutTable(QStringLiteral("LichtNodes"))),
      SyncIP(kConnectionName, LayoutTable(QStringLiteral("SyncIP"))),
      LichtListe(kConnectionName, LayoutTable(QStringLiteral("LichtListe"))),
      reader_(reader ? std::move(reader) : std::make_unique<TUnavailableOldTableReader>())
{
    // The instance constructed last takes over DM.
    DM = this;
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
    CloseConnection();
}

void TDM::CloseConnection()
{
    // The tables' prepared statements belong to the connection: drop them first.
    catalog_.reset();
    // Every one of the fifteen tables must appear here; a table left out would keep statements
    // tied to a closed connection.
    for (TSqlTable* t :
         {&LichtGruppen, &LichtZeiten, &LichtPunkte, &LichtEasy, &LichtDCC, &LichtLabel, &LichtModule, &LichtModuleQ,
          &Einschaltwerte, &LichtSounds, &LichtDruck, &LichtHubs, &LichtNodes, &SyncIP, &LichtListe})
        t->ClearStatements();
    CloseFirebird(kConnectionName);
}

bool TDM::Reconnect()
{
    if (Connected())
        return true;
    // Reuses target_, which only a successful Connect sets; an empty database means it never
    // connected, so the answer is false.
    return !target_.Database.isEmpty() && Connect(target_);
}

// With false the named connection is looked up but not opened.
QSqlDatabase TDM::Database() const { return QSqlDatabase::database(kConnectionName, false); }

// contains is checked first, so an unregistered name answers false without a lookup.
bool TDM::Connected() const { return QSqlDatabase::contains(kConnectionName) && Database().isOpen(); }

TSchemaCatalog& TDM::Catalog()
{
    // Created on demand, and created again after CloseConnection has reset it.
    if (!catalog_)
        catalog_ = std::make_unique<TSchemaCatalog>(kConnectionName);
    return *catalog_;
}

// ---- start ----------------------------------------------------------------------------------

bool TDM::DataModuleCreate()
{
    // Stays true when the start gives up at StartDatabaseForUser.
    halt_ = true;
    // The files: as configured when they exist (or a server keeps them), else the default place.
    pmSQL.RealDatabase = GetDatabaseKVfdbFile(pmSQL);
    // ProgramData forces the default place even when the configured file exists. So does a path
    // that is missing or empty, for example a DataPfad that no longer exists.
    if (pmSQL.RealDatabase.isEmpty() || !QFileInfo::exists(pmSQL.RealDatabase) || pmSQL.ProgramData)
        pmSQL.RealDatabase = KorvellDataFolder() + DataDatabaseFileName(pmSQL);
    pmSQL.RealIni = GetDatabaseINIfdbFile(pmSQL);
    if (pmSQL.RealIni.isEmpty() || !QFileInfo::exists(pmSQL.RealIni) || pmSQL.ProgramData)
        pmSQL.RealIni = SharedDataFolder() + IniDatabaseFileName(pmSQL);

    if (!StartDatabaseForUser())
        return false;
    halt_ = false;

    QString error;
    catalog_ = std::make_unique<TSchemaCatalog>(kConnectionName);
    // A failure is noted, but the start carries on with the schema steps.
    if (!CreateMissingTables(*catalog_, LayoutTables(), &error))
        Note(QStringLiteral("Tabellen konnten nicht angelegt werden: %1").arg(error));

    EvolveSchema();

    // An empty RealDBIni means the default db.ini, the same file WriteDatabaseToIni uses for an
    // empty name.
    const QString dbIniFile = pmSQL.RealDBIni.isEmpty() ? DefaultDatabaseIniFile() : pmSQL.RealDBIni;
    TIniFile dbIni(dbIniFile);
    // The import is tried at every start until one succeeds. An exception during it counts as a
    // failure, so the flag stays unset.
    if (!dbIni.ReadBool(QStringLiteral("Database"), QStringLiteral("Converted"), false)) {
        bool converted = false;
        try {
            converted = ConvertToSQL();
        } catch (...) {
            converted = false;
        }
        if (converted) {
            // The file is read again before the two flags are set, then saved readable by its
            // owner only, as WriteDatabaseToIni saves it.
            dbIni.Load();
            dbIni.WriteBool(QStringLiteral("Database"), QStringLiteral("Converted"), true);
            dbIni.WriteBool(QStringLiteral("Ini"), QStringLiteral("Converted"), true);
            dbIni.Save(nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            try {
                // Old files are deleted only after a successful import, and a failure while
                // deleting does not stop the start.
                DeleteISAM();
            } catch (...) {
            }
        }
    }
    try {
        DeleteLockFiles();
    } catch (...) {
    }

    // Run at every start; each table gets default rows only while it is empty.
    WriteRealRecords();
    WriteIniRecords();

    try {
        // WriteBaseRecords checks each of its three tables again, so a filled table is never
        // written twice.
        if (LichtModule.IsEmpty() || LichtPunkte.IsEmpty())
            WriteBaseRecords();
    } catch (const TDatabaseError& e) {
        Note(QString::fromStdString(e.what()));
    }
    // Uses target_, the target that actually connected, which may be the embedded fallback rather
    // than the configured one.
    EnsureForcedWrites(target_, kConnectionName);
    return true;
}

bool TDM::Connect(const TFirebirdTarget& target)
{
    QString error;
    if (OpenOrCreateFirebird(target, kConnectionName, nullptr, &error)) {
        // target_ changes only on success, so Reconnect always retries the last target that
        // worked.
        target_ = target;
        return true;
    }
    Note(error);
    return false;
}

bool TDM::StartDatabaseForUser()
{
    TFirebirdTarget target = EmbeddedTarget();
    bool chosen = true;
    // Without a configured database file the embedded target is kept and no server is tried.
    if (!pmSQL.DataDatabase.isEmpty()) {
        // A server is used only when it has a name and answers the probe within kServerProbeMs;
        // otherwise the embedded database is used after a confirmation message.
        if (pmSQL.DataStandort == dlEmbedded)
            target = EmbeddedTarget();
        else if (!pmSQL.Server.isEmpty() && ProbeServer(pmSQL.Server, pmSQL.Port, kServerProbeMs))
            target = ServerTarget();
        else
            chosen = false;
    }
    if (!chosen) {
        target = EmbeddedTarget();
        KVMessageDlg(strNoDB0(), TMsgDlgType::mtConfirmation, mbOK, mbOK);
    }

    // At most two connects. After the first fails, "Yes" to the first question retries embedded
    // for this run only. "Yes" to the second makes both locations embedded and saves that before
    // retrying. "No" to both ends the loop. For example: the server fails, the user answers No,
    // then Yes, the embedded file opens, and db.ini now holds location 0 for both.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (Connect(target))
            return true;
        if (attempt == 2)
            break;
        const QString file = target.Embedded ? target.Database : DataDatabaseFileName(pmSQL);
        // A server target is shown as file@server, for example "KV.fdb@host".
        const QString name =
            !target.Embedded && !pmSQL.Server.isEmpty() ? file + QLatin1Char('@') + pmSQL.Server : file;
        if (KVMessageDlg(strNoDB1() + name + strNoDB2(), TMsgDlgType::mtError, mbYes | mbNo, mbYes) == mbYes) {
            target = EmbeddedTarget();
            continue;
        }
        if (KVMessageDlg(strNoDB3(), TMsgDlgType::mtConfirmation, mbYes | mbNo, mbYes) == mbYes) {
            target = EmbeddedTarget();
            pmSQL.DataStandort = dlEmbedded;
            pmSQL.IniStandort = dlEmbedded;
            // With both locations now embedded, this also clears pmSQL's server, parameters and
            // credentials through ResetWhenEmbedded.
            WriteDatabaseToIni(pmSQL.RealDBIni, pmSQL);
            continue;
        }
        break;
    }
    KVMessageDlg(strNoDBEnde(), TMsgDlgType::mtError, mbOK, mbOK);
    return false;
}

// ---- schema steps -----------------------------------------------------------------------------

void TDM::EvolveSchema()
{
    // Comment texts used by several steps; since each step compares the stored comment, they are
    // written only when they differ.
    const QString ausgang = QStringLiteral("Ausgang des Decoders F0..F32 oder 1..8");
    const QString hue = QStringLiteral("Farbton des Effekts als 0.0..360.0 Grad");
    const QString saturation = QStringLiteral("Saettigung des Effekts zwischen 0.0..1.0");
    const QString helligkeit = QStringLiteral("Helligkeit des Effekts in Prozent");
    // The steps run at every start, in this order. The fixed positions 11, 12, 13 and 18 are
    // checked each time and restored if they have moved.
    AddField(QStringLiteral("LichtListe"), QStringLiteral("DCCAusgang"), ausgang, kAtTheEnd, 0, fkInteger);
    AddField(QStringLiteral("LichtDCC"), QStringLiteral("DCCAusgang"), ausgang, kAtTheEnd, 0, fkInteger);
    AddField(QStringLiteral("LichtGruppen"), QStringLiteral("Laufzeit"),
             QStringLiteral("Laufzeit der Druckknopfaktion"), 11, 0, fkInteger);
    AddField(QStringLiteral("LichtGruppen"), QStringLiteral("Pause"),
             QStringLiteral("Minimale Pause zwischen erneuter Ausloesung eines Besucherereignisses."), 12, 0,
             fkInteger);
    AddField(QStringLiteral("LichtGruppen"), QStringLiteral("Manuell"),
             QStringLiteral("Gruppe wird manuell von einer App oder Quorbit gesteuert."), 13, 0, fkBoolean);
    AddField(QStringLiteral("LichtListe"), QStringLiteral("Helligkeit"), helligkeit, kAtTheEnd, 0, fkInteger);
    AddField(QStringLiteral("LichtEasy"), QStringLiteral("Helligkeit"), helligkeit, kAtTheEnd, 0, fkInteger);
    // Renames Farbton to Hue once and makes it real. Later starts find Hue present and only check
    // its type and comment.
    ChangeField(QStringLiteral("LichtEasy"), QStringLiteral("Farbton"), hue, 0, fkReal, fkInteger,
                QStringLiteral("Hue"));
    AddField(QStringLiteral("LichtEasy"), QStringLiteral("Saturation"), saturation, kAtTheEnd, 0, fkReal);
    // Placed after Saturation was added so that the position counts against the final column set;
    // no DDL runs when it is already at 18.
    ChangeFieldPos(QStringLiteral("LichtEasy"), QStringLiteral("Helligkeit"), 18);
    AddField(QStringLiteral("LichtListe"), QStringLiteral("Hue"), hue, kAtTheEnd, 0, fkReal);
    AddField(QStringLiteral("LichtListe"), QStringLiteral("Saturation"), saturation, kAtTheEnd, 0, fkReal);
    // Keeps the name Logik and makes it VARCHAR(40). If the engine refuses that in place,
    // MigrateByCopy stores true as '1' and false as '0'.
    ChangeField(QStringLiteral("LichtDruck"), QStringLiteral("Logik"), QStringLiteral("Unbenutzt"), 40, fkVarchar,
                fkBoolean, QStringLiteral("Logik"));
    AddField(QStringLiteral("LichtDruck"), QStringLiteral("Text11"), QStringLiteral("Diverser Text"), kAtTheEnd, 20,
             fkVarchar);
    AddField(QStringLiteral("SyncIP"), QStringLiteral("Shutdown"), QStringLiteral("Nach Programmende herunterfahren."),
             kAtTheEnd, 0, fkBoolean);
    AddField(QStringLiteral("SyncIP"), QStringLiteral("WakeOnLAN"), QStringLiteral("Ziel per WakeOnLAN starten."),
             kAtTheEnd, 0, fkBoolean);
    AddField(QStringLiteral("SyncIP"), QStringLiteral("MAC"), QStringLiteral("MAC Adresse. Nur fuer WakeOnLAN."),
             kAtTheEnd, 32, fkVarchar);
}

// Each step first looks at the column and changes only what differs: a current database is not
// touched at all (every metadata change counts against the engine's limit of table formats).
void TDM::AddField(const QString& aTable, const QString& aColumn, const QString& aComment, int aPosition, int aLength,
                   int aType)
{
    TSchemaCatalog& catalog = Catalog();
    // A table missing from the database is skipped silently.
    if (!catalog.TableExists(aTable))
        return;
    TColumnInfo info = catalog.Column(aTable, aColumn);
    if (!info.Exists) {
        // If the add fails, the step stops before any move or comment.
        if (!catalog.Exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                              .arg(Quoted(aTable), Quoted(aColumn), SqlType(aType, aLength))))
            return;
        // Read again so the comment check below sees the new column.
        info = catalog.Column(aTable, aColumn);
    }
    // "At the end" places a column when it is added; a column that exists stays where it is.
    // Moving it again at every start would shuffle the columns added after it each time.
    if (aPosition != kAtTheEnd)
        ChangeFieldPos(aTable, aColumn, aPosition);
    if (!aComment.isEmpty() && info.Comment != aComment)
        catalog.Exec(
            QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(Quoted(aTable), Quoted(aColumn), Literal(aComment)));
}

void TDM::ChangeFieldPos(const QString& aTable, const QString& aColumn, int aPosition)
{
    TSchemaCatalog& catalog = Catalog();
    const TColumnInfo info = catalog.Column(aTable, aColumn);
    if (!info.Exists)
        return;
    const int count = catalog.ColumnCount(aTable);
    // Clamped to the table's columns: 18 in a 12-column table becomes 12, and 0 becomes 1.
    const int position = std::clamp(aPosition, 1, count);
    if (info.Position != position)
        catalog.Exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3")
                         .arg(Quoted(aTable), Quoted(aColumn))
                         .arg(position));
}

void TDM::ChangeField(const QString& aTable, const QString& aOldColumn, const QString& aComment, int aLength,
                      int aNewType, int /*aOldType*/, const QString& aNewColumn)
{
    TSchemaCatalog& catalog = Catalog();
    if (!catalog.TableExists(aTable))
        return;
    // The same suffix MigrateByCopy uses, so "Hue" copies through "Hue_neu".
    const QString scratch = aNewColumn + QStringLiteral("_neu");
    // This first lookup serves only the recovery check below; the column is read again after any
    // rename.
    TColumnInfo target = catalog.Column(aTable, aNewColumn);
    // A copy that was interrupted after the old column was dropped: finish it.
    if (!target.Exists && !catalog.Column(aTable, aOldColumn).Exists && catalog.Column(aTable, scratch).Exists)
        catalog.Exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3")
                         .arg(Quoted(aTable), Quoted(scratch), Quoted(aNewColumn)));
    // Renames only when the new name is missing and the old one exists. When both exist nothing is
    // renamed, and the old column stays as it is.
    if (aOldColumn != aNewColumn && !catalog.Column(aTable, aNewColumn).Exists &&
        catalog.Column(aTable, aOldColumn).Exists)
        catalog.Exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3")
                         .arg(Quoted(aTable), Quoted(aOldColumn), Quoted(aNewColumn)));
    target = catalog.Column(aTable, aNewColumn);
    if (!target.Exists)
        return;
    // Tries ALTER TYPE first, then the copy. If both fail, the column keeps its old type and its
    // values.
    if (!HasType(target, aNewType, aLength)) {
        const bool altered = catalog.Exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                                              .arg(Quoted(aTable), Quoted(aNewColumn), SqlType(aNewType, aLength)));
        if (!altered && !MigrateByCopy(aTable, aNewColumn, aNewType, aLength))
            Note(QStringLiteral("Spalte %1.%2 konnte nicht umgestellt werden; ihre Werte bleiben erhalten.")
                     .arg(aTable, aNewColumn));
        // Read again so the comment check compares against the column as it now is.
        target = catalog.Column(aTable, aNewColumn);
    }
    if (!aComment.isEmpty() && target.Comment != aComment)
        catalog.Exec(
            QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(Quoted(aTable), Quoted(aNewColumn), Literal(aComment)));
}

// The engine refuses some type changes in place (integer to real, a native boolean to text).
// The column is then rebuilt: a new column of the wanted type takes the converted values, and
// only when every value arrived is the old one dropped and the new one put in its place.
bool TDM::MigrateByCopy(const QString& table, const QString& column, int type, int length)
{
    TSchemaCatalog& catalog = Catalog();
    const TColumnInfo old = catalog.Column(table, column);
    const QString scratch = column + QStringLiteral("_neu");
    // A scratch column left from an earlier failed run is dropped, so the copy starts empty.
    if (catalog.Column(table, scratch).Exists)
        catalog.Exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(Quoted(table), Quoted(scratch)));
    if (!catalog.Exec(
            QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(Quoted(table), Quoted(scratch), SqlType(type, length))))
        return false;
    QString value = QStringLiteral("CAST(%1 AS %2)").arg(Quoted(column), SqlType(type, length));
    // A boolean field type 23 cannot be cast to text, so NULL stays NULL, true becomes '1' and
    // false becomes '0'.
    if (old.FieldType == 23 && type == fkVarchar)
        value = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 THEN '1' ELSE '0' END").arg(Quoted(column));
    const bool copied = catalog.Exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(Quoted(table), Quoted(scratch), value),
                                     nullptr, false);
    QSqlDatabase db = Database();
    QSqlQuery check(db);
    // Counts rows where exactly one of the old and new values is NULL; the rebuild goes ahead only
    // at zero. For example, 10 rows with 2 NULLs in both columns give 0.
    const bool complete = copied &&
                          check.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2 IS NULL) <> (%3 IS NULL)")
                                         .arg(Quoted(table), Quoted(column), Quoted(scratch))) &&
                          check.next() && check.value(0).toInt() == 0;
    // The check query is released before the ALTER statements below run on the same table.
    check.finish();
    if (!complete) {
        // The scratch column is dropped and the original stays untouched.
        catalog.Exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(Quoted(table), Quoted(scratch)));
        return false;
    }
    // If dropping the old column fails, the scratch column stays; the next run of MigrateByCopy
    // drops it before copying again.
    if (!catalog.Exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(Quoted(table), Quoted(column))))
        return false;
    // If the run stops between the drop and this rename, ChangeField's recovery step completes the
    // rename at the next start.
    catalog.Exec(
        QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(Quoted(table), Quoted(scratch), Quoted(column)));
    // The rebuilt column was added at the end, so it is moved back to where the old one was.
    ChangeFieldPos(table, column, old.Position);
    return true;
}

// ---- base records -----------------------------------------------------------------------------

bool InsertPortRows(TSqlTable& aPoints, const QString& aHead, int aModul)
{
    // Forty ports per module, laid out 24 apart with an extra 24 gap after every eighth port. Port
    // 8 gets PosX 228 and port 9 gets 276; module 3 gets PosY 96. It stops at the first failed
    // insert and answers false.
    for (int p = 1; p <= 40; ++p)
        if (!aPoints.Insert({{QStringLiteral("Name"), aHead},
                             {QStringLiteral("Aktiv"), false},
                             {QStringLiteral("PosX"), 60 + 24 * (p - 1) + 24 * ((p - 1) / 8)},
                             {QStringLiteral("PosY"), 24 + 36 * (aModul - 1)},
                             {QStringLiteral("Typ"), 0},
                             {QStringLiteral("Gruppe"), 1},
                             {QStringLiteral("Modul"), aModul},
                             {QStringLiteral("Port"), p},
                             {QStringLiteral("Kommentar"), QStringLiteral("")},
                             {QStringLiteral("Lichter"), 0},
                             {QStringLiteral("Hsi"), 0},
                             {QStringLiteral("Speed"), 2},
                             {QStringLiteral("Wert3"), 0},
                             {QStringLiteral("Wert4"), 0},
                             {QStringLiteral("Wert5"), 0},
                             {QStringLiteral("Sound"), false}}))
            return false;
    return true;
}

void TDM::WriteBaseRecords()
{
    // The Name column of every base row holds this PC name.
    const QString name = pmSQL.DataName;
    // All three tables are written in one transaction, committed only while it is still active.
    TSqlTransaction transaction(kConnectionName);
    // Seven modules, of which only the first four are typed "Light Module".
    if (LichtModule.IsEmpty())
        for (int i = 1; i <= 7; ++i)
            LichtModule.Insert({{QStringLiteral("Name"), name},
                                {QStringLiteral("Nummer"), i},
                                {QStringLiteral("Typ"), i <= 4 ? QStringLiteral("Light Module") : QStringLiteral("")},
                                {QStringLiteral("Ports"), 40}});
    // Three rows, of which only the first has 40 ports.
    if (LichtModuleQ.IsEmpty())
        for (int i = 1; i <= 3; ++i)
            LichtModuleQ.Insert({{QStringLiteral("Name"), name},
                                 {QStringLiteral("Nummer"), i},
                                 {QStringLiteral("Typ"), QStringLiteral("")},
                                 {QStringLiteral("Ports"), i == 1 ? 40 : 0}});
    if (LichtPunkte.IsEmpty()) {
        // Counted after the module rows inserted above, so a new database gets 7 × 40 = 280 port
        // rows.
        const int modules = LichtModule.Count();
        for (int m = 1; m <= modules; ++m)
            InsertPortRows(LichtPunkte, name, m);
    }
    if (transaction.Active() && !transaction.Commit())
        Note(transaction.Error());
}

void TDM::WriteRealRecords()
{
    struct Gruppe {
        int Nummer;
        const char* Beschreibung;
        int Wetter;
        const char* Zeiten;
    };
    // Group 1 and 2 have no times. Each range in the Zeiten text has a matching row below with
    // that group's number as Referenz; group 3, for example, has six ranges and six rows.
    static const Gruppe groups[] = {
        {1, "<Manuell>", 0, ""},
        {2, "<Immer>", 0, ""},
        {3, "Morgens", 0, "00:01-00:11 | 07:00-08:45 | 08:00-09:20 | 11:00-12:00 | 13:00-13:30 | 17:00-18:00"},
        {4, "Abends", 0, "19:00-22:00"},
        {5, "Strassenbeleuchtung", 0, "06:00-08:30 | 18:00-23:00"},
        {6, "Bahnhofsvorplatz", 0, "17:00-22:00"},
        {7, "Beutelgasse", 2, "20:00-01:00"},
    };
    struct Zeit {
        int Referenz;
        int EinH, EinM, AusH, AusM;
    };
    // The last row, 20:00 to 01:00, crosses midnight, so its Aus comes before its Ein.
    static const Zeit zeiten[] = {{0, 10, 0, 23, 0}, {3, 0, 1, 0, 11},   {3, 7, 0, 8, 45},  {3, 8, 0, 9, 20},
                                  {3, 11, 0, 12, 0}, {3, 13, 0, 13, 30}, {3, 17, 0, 18, 0}, {4, 19, 0, 22, 0},
                                  {5, 6, 0, 8, 30},  {5, 18, 0, 23, 0},  {6, 17, 0, 22, 0}, {7, 20, 0, 1, 0}};
    try {
        if (LichtGruppen.IsEmpty()) {
            // Each table has its own transaction and is committed only when every row was
            // inserted.
            TSqlTransaction transaction(kConnectionName);
            bool ok = true;
            for (const Gruppe& g : groups) {
                ok = LichtGruppen.Insert({{QStringLiteral("Nummer"), g.Nummer},
                                          {QStringLiteral("Beschreibung"), QString::fromUtf8(g.Beschreibung)},
                                          {QStringLiteral("InPort"), 0},
                                          {QStringLiteral("Wetter"), g.Wetter},
                                          {QStringLiteral("Zeiten"), QString::fromUtf8(g.Zeiten)},
                                          {QStringLiteral("LedModul"), 0}});
                if (!ok)
                    break; // an error abandons the rest of this table
            }
            if (ok)
                transaction.Commit();
        }
        if (LichtZeiten.IsEmpty()) {
            TSqlTransaction transaction(kConnectionName);
            bool ok = true;
            for (const Zeit& z : zeiten) {
                ok = LichtZeiten.Insert({{QStringLiteral("Referenz"), z.Referenz},
                                         {QStringLiteral("Ein"), QTime(z.EinH, z.EinM)},
                                         {QStringLiteral("Aus"), QTime(z.AusH, z.AusM)}});
                if (!ok)
                    break;
            }
            if (ok)
                transaction.Commit();
        }
    } catch (const TDatabaseError& e) {
        Note(QString::fromStdString(e.what()));
    }
}

void TDM::WriteIniRecords()
{
    TFBIniFile ini(SettingsIniFile());
    WriteDefaultSettingsRows(ini);
}

// ---- import of the previous generation --------------------------------------------------------

// The per-user folder when it holds old files (tables imported earlier are gone from it, so any
// remaining table counts), else the program's folder.
QString TDM::GetImportPath() const
{
    for (const QString& table : OldTableNames())
        if (!FindOldFile(PerUserKorvellFolder(), table + QStringLiteral(".dat")).isEmpty())
            return PerUserKorvellFolder();
    return ProgramFolder();
}

bool TDM::ConvertToSQL()
{
    // The PC name is cut to kMaxDataNameLength, as ReadDatabaseFromIni cuts DataName.
    lastImport_ = ImportOldData(*this, *reader_, GetImportPath(), GetHeadName(pmSQL.PCName).left(kMaxDataNameLength));
    for (const QString& note : lastImport_.Notes)
        Note(note);
    // Only the import's own success decides, even when it left notes.
    return lastImport_.Success;
}

// Only files whose content reached the databases are deleted; anything else stays.
void TDM::DeleteISAM()
{
    // Only files the import reported as imported are removed.
    for (const QString& file : lastImport_.ImportedFiles)
        QFile::remove(file);
    const QString folder = PerUserKorvellFolder();
    QFile::remove(folder + QStringLiteral("dbisam.lck"));
    // rmdir removes a folder only when it is empty, so a folder that still holds files stays.
    QDir().rmdir(folder);
    QDir().rmdir(PerUserDataFolder() + QStringLiteral("Quorbit"));
}

void TDM::DeleteLockFiles()
{
    // When the import path is the per-user folder, the second remove finds nothing left to delete.
    QFile::remove(GetImportPath() + QStringLiteral("dbisam.lck"));
    QFile::remove(PerUserKorvellFolder() + QStringLiteral("dbisam.lck"));
}

QString TDM::GetKVdbPath() const
{
    QString program = ProgramFolder();
    // Everything up to the first colon, such as a drive letter, and all leading slashes are
    // removed. "C:/Programme/Korvell/" becomes "Programme/Korvell/" below KorvellDataFolder.
    const qsizetype colon = program.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        program = program.mid(colon + 1);
    while (program.startsWith(QLatin1Char('/')))
        program.remove(0, 1);
    return WithTrailingSlash(KorvellDataFolder() + program);
}

} // namespace kv
