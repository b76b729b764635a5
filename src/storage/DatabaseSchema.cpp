/*
 * Holds the fixed table definitions of the layout and configuration databases and turns them into
 * Firebird statements. MakeLayoutTables and MakeConfigTables build the definitions once into
 * function-local statics, which LayoutTables, ConfigTables and the by-name lookups hand out.
 * TSchemaCatalog reads the engine's system tables into memory so that existence checks need no
 * query, and its Exec runs a statement and by default reads that snapshot again.
 * CreateMissingTables compares a definition list with a catalog. It creates the BOOLEAN domain,
 * then for each table the table itself, its sequence and trigger, and its indexes, and reloads the
 * catalog once at the end if any statement ran.
 */
#include "storage/DatabaseSchema.h"

#include "storage/SqlTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace kv {

namespace {

// Columns typed with the domain that CreateMissingTables creates as a SMALLINT limited to NULL, 0
// and 1; the double quotes make SQL read it as a case-kept name rather than a keyword.
constexpr const char* kBool = "\"BOOLEAN\"";
// Shared by the Name columns and the Parameter table's Head column, so all of them have the same
// length.
constexpr const char* kName = "VARCHAR(100)"; // the PC name of a row

// Each entry is {name, columns, generated-key column, primary-key column, indexes}, and each
// column is {name, type, NotNull}. The column order here is the order CREATE TABLE gives a new
// table, so ColumnPosition on a definition matches a freshly created database. A nullptr in both
// key fields means the table gets no sequence, no trigger and no primary key.
std::vector<TTableDef> MakeLayoutTables()
{
    std::vector<TTableDef> t;
    t.push_back({"LichtGruppen",
                 {{"Nummer", "INTEGER", true},
                  {"Beschreibung", "VARCHAR(100)"},
                  {"InModul", "INTEGER"},
                  {"InPort", "INTEGER"},
                  {"Wetter", "INTEGER"},
                  {"Zeiten", "VARCHAR(1000)"},
                  {"LedModul", "INTEGER"},
                  {"LedRot", "INTEGER"},
                  {"LedGruen", "INTEGER"},
                  {"LedBlau", "INTEGER"},
                  {"Laufzeit", "INTEGER"},
                  {"Pause", "INTEGER"},
                  {"Manuell", kBool}},
                 "Nummer",
                 "Nummer",
                 {}});
    // Has no key of its own; its rows are found by Referenz through a non-unique index.
    t.push_back({"LichtZeiten",
                 {{"Referenz", "INTEGER"}, {"Ein", "TIME"}, {"Aus", "TIME"}},
                 nullptr,
                 nullptr,
                 {{"LichtZeiten_Referenz", {"Referenz"}}}});
    // The non-unique index over Name, PosX and PosY serves lookups by PC name and place.
    t.push_back({"LichtPunkte",
                 {{"Name", kName},        {"Nummer", "INTEGER", true},
                  {"Aktiv", kBool},       {"PosX", "INTEGER"},
                  {"PosY", "INTEGER"},    {"Typ", "INTEGER"},
                  {"Gruppe", "INTEGER"},  {"Modul", "INTEGER"},
                  {"Port", "INTEGER"},    {"Kommentar", "VARCHAR(255)"},
                  {"Lichter", "INTEGER"}, {"Hsi", "INTEGER"},
                  {"Speed", "INTEGER"},   {"Wert3", "INTEGER"},
                  {"Wert4", "INTEGER"},   {"Wert5", "INTEGER"},
                  {"Sound", kBool},       {"DCCAddr", "INTEGER"},
                  {"DCCTyp", "INTEGER"},  {"Dauer", "INTEGER"},
                  {"Pause", "INTEGER"}},
                 "Nummer",
                 "Nummer",
                 {{"LichtPunkte_Platz", {"Name", "PosX", "PosY"}}}});
    // "Helligkeit" stands at position 18, as the schema step that moves it expects.
    t.push_back({"LichtEasy",
                 {{"Name", kName},
                  {"Nummer", "INTEGER", true},
                  {"Aktiv", kBool},
                  {"PosX", "INTEGER"},
                  {"PosY", "INTEGER"},
                  {"Typ", "INTEGER"},
                  {"Gruppe", "INTEGER"},
                  {"Addr", "INTEGER"},
                  {"Kommentar", "VARCHAR(255)"},
                  {"Lichter", "INTEGER"},
                  {"Hsi", "INTEGER"},
                  {"Speed", "INTEGER"},
                  {"Sound", kBool},
                  {"Wert3", "INTEGER"},
                  {"Wert4", "INTEGER"},
                  {"Wert5", "INTEGER"},
                  {"Hue", "REAL"},
                  {"Helligkeit", "INTEGER"},
                  {"Saturation", "REAL"}},
                 "Nummer",
                 "Nummer",
                 {{"LichtEasy_Platz", {"Name", "PosX", "PosY"}}}});
    // "DCCAusgang" is the last column: the schema step that adds it places it at the end.
    t.push_back({"LichtDCC",
                 {{"Name", kName},
                  {"Nummer", "INTEGER", true},
                  {"Aktiv", kBool},
                  {"PosX", "INTEGER"},
                  {"PosY", "INTEGER"},
                  {"Typ", "INTEGER"},
                  {"Gruppe", "INTEGER"},
                  {"DCCAddr", "INTEGER"},
                  {"DCCTyp", "INTEGER"},
                  {"Kommentar", "VARCHAR(255)"},
                  {"Lichter", "INTEGER"},
                  {"Hsi", "INTEGER"},
                  {"Speed", "INTEGER"},
                  {"Sound", kBool},
                  {"Einschaltwert", "INTEGER"},
                  {"DCCAusgang", "INTEGER"}},
                 "Nummer",
                 "Nummer",
                 {{"LichtDCC_Platz", {"Name", "PosX", "PosY"}}}});
    t.push_back({"LichtLabel",
                 {{"Name", kName},
                  {"Nummer", "INTEGER", true},
                  {"Ebene", "INTEGER"},
                  {"Typ", "INTEGER"},
                  {"StartX", "INTEGER"},
                  {"StartY", "INTEGER"},
                  {"StopX", "INTEGER"},
                  {"StopY", "INTEGER"},
                  {"Text", "VARCHAR(255)"}},
                 "Nummer",
                 "Nummer",
                 {{"LichtLabel_Name", {"Name"}}}});
    // Only a non-unique index over Name and Nummer, so nothing in the schema stops two rows with
    // the same pair.
    t.push_back({"LichtModule",
                 {{"Name", kName}, {"Nummer", "INTEGER"}, {"Typ", "VARCHAR(40)"}, {"Ports", "INTEGER"}},
                 nullptr,
                 nullptr,
                 {{"LichtModule_Name", {"Name", "Nummer"}}}});
    t.push_back({"LichtModuleQ",
                 {{"Name", kName}, {"Nummer", "INTEGER"}, {"Typ", "VARCHAR(40)"}, {"Ports", "INTEGER"}},
                 nullptr,
                 nullptr,
                 {{"LichtModuleQ_Name", {"Name", "Nummer"}}}});
    // Record is filled from a sequence but is not a primary key: CreateTable adds no constraint,
    // while CreateKeyGenerator still adds GEN_Einschaltwerte and its trigger.
    t.push_back({"Einschaltwerte",
                 {{"Name", kName},
                  {"Typ", "VARCHAR(40)"},
                  {"Record", "INTEGER"},
                  {"Nr", "INTEGER"},
                  {"Wert", "INTEGER"},
                  {"Bit1", kBool},
                  {"Bit2", kBool},
                  {"Bit3", kBool},
                  {"Bit4", kBool},
                  {"Bit5", kBool},
                  {"Bit6", kBool},
                  {"Bit7", kBool},
                  {"Bit8", kBool}},
                 "Record",
                 nullptr,
                 {{"Einschaltwerte_Name", {"Name", "Record"}}}});
    t.push_back({"LichtSounds",
                 {{"Name", kName},
                  {"Nummer", "INTEGER", true},
                  {"Aktiv", kBool},
                  {"PosX", "INTEGER"},
                  {"PosY", "INTEGER"},
                  {"Gruppe", "INTEGER"},
                  {"Kommentar", "VARCHAR(255)"},
                  {"Hsi", "INTEGER"},
                  {"Loop", kBool},
                  {"Pfad", "VARCHAR(255)"},
                  {"Volume", "INTEGER"}},
                 "Nummer",
                 "Nummer",
                 {{"LichtSounds_Platz", {"Name", "PosX", "PosY"}}}});
    // The key column is called Index; this works only because every name reaches SQL through
    // Quoted.
    t.push_back({"LichtDruck",
                 {{"Index", "INTEGER", true},
                  {"Hsi", "INTEGER"},
                  {"Speed", "INTEGER"},
                  {"Wert3", "INTEGER"},
                  {"Wert4", "INTEGER"},
                  {"Text", "VARCHAR(255)"},
                  {"TextTyp", "VARCHAR(100)"},
                  {"TextVerbrauch", "VARCHAR(100)"},
                  {"TextGruppe", "VARCHAR(100)"},
                  {"TextZeiten", "VARCHAR(1000)"},
                  {"Logik", "VARCHAR(40)"},
                  {"Text10", "VARCHAR(255)"},
                  {"Text11", "VARCHAR(20)"}},
                 "Index",
                 "Index",
                 {}});
    t.push_back(
        {"LichtHubs",
         {{"Nummer", "INTEGER", true}, {"IP", "VARCHAR(40)"}, {"Beschreibung", "VARCHAR(100)"}, {"Typ", "INTEGER"}},
         "Nummer",
         "Nummer",
         {}});
    t.push_back({"LichtNodes",
                 {{"Hub", "INTEGER"}, {"Addr", "INTEGER"}, {"Beschreibung", "VARCHAR(100)"}, {"Typ", "INTEGER"}},
                 nullptr,
                 nullptr,
                 {{"LichtNodes_Hub", {"Hub", "Addr"}}}});
    // No key and no index: rows differ only by their values.
    t.push_back({"SyncIP",
                 {{"IP", "VARCHAR(40)"}, {"Shutdown", kBool}, {"WakeOnLAN", kBool}, {"MAC", "VARCHAR(32)"}},
                 nullptr,
                 nullptr,
                 {}});
    t.push_back({"LichtListe",
                 {{"ID", "INTEGER", true},  {"PosX", "INTEGER"},       {"PosY", "INTEGER"},
                  {"TypTyp", "INTEGER"},    {"Typ", "INTEGER"},        {"Gruppe", "INTEGER"},
                  {"Modul", "INTEGER"},     {"Port", "INTEGER"},       {"Kommentar", "VARCHAR(120)"},
                  {"Lichter", "INTEGER"},   {"Sound", kBool},          {"Speed", "INTEGER"},
                  {"Pfad", "VARCHAR(240)"}, {"PortBis", "INTEGER"},    {"TypText", "VARCHAR(24)"},
                  {"Aktiv", kBool},         {"InModul", "INTEGER"},    {"InPort", "INTEGER"},
                  {"Dauer", "INTEGER"},     {"Pause", "INTEGER"},      {"DCCAddr", "INTEGER"},
                  {"DCCTyp", "INTEGER"},    {"DCCAusgang", "INTEGER"}, {"Helligkeit", "INTEGER"},
                  {"Hue", "REAL"},          {"Saturation", "REAL"}},
                 "ID",
                 "ID",
                 {}});
    return t;
}

// The tables that TFBIniFile reads and writes, reached through ConfigTable by name.
std::vector<TTableDef> MakeConfigTables()
{
    std::vector<TTableDef> t;
    // One row per setting. The unique key makes a second row for one setting impossible.
    t.push_back({"Parameter",
                 {{"App", "VARCHAR(32)"},
                  {"Head", kName},
                  {"Group", "VARCHAR(64)"},
                  {"Var", "VARCHAR(64)"},
                  {"Value", "VARCHAR(2000)"},
                  {"ID", "INTEGER", true},
                  {"LastValue", "VARCHAR(2000)"},
                  {"LastChange", "TIMESTAMP"}},
                 "ID",
                 "ID",
                 {{"Parameter_Key", {"App", "Head", "Group", "Var"}, true}}});
    // Doku has neither a sequence nor a primary key, so its ID column is not filled automatically;
    // the unique index over Group and Var allows one documentation row per setting.
    t.push_back({"Doku",
                 {{"Group", "VARCHAR(32)", true},
                  {"Var", "VARCHAR(32)", true},
                  {"ID", "INTEGER"},
                  {"Text", "BLOB SUB_TYPE TEXT SEGMENT SIZE 4096"},
                  {"ContextNr", "INTEGER"}},
                 nullptr,
                 nullptr,
                 {{"Doku_Index01", {"Group", "Var"}, true}}});
    // ID comes from GEN_History; IDID holds the ID of a Parameter row and is indexed so the
    // history of one setting can be found.
    t.push_back(
        {"History",
         {{"ID", "INTEGER", true}, {"IDID", "INTEGER"}, {"LastChange", "TIMESTAMP"}, {"LastValue", "VARCHAR(127)"}},
         "ID",
         "ID",
         {{"History_Index01", {"IDID"}}}});
    return t;
}

// Linear search by exact, case-sensitive name. An unknown name throws std::invalid_argument
// instead of returning a reference, so the names that callers pass must match a definition
// exactly.
const TTableDef& Find(const std::vector<TTableDef>& tables, const QString& name)
{
    for (const TTableDef& t : tables)
        if (name == QLatin1String(t.Name))
            return t;
    throw std::invalid_argument("unknown table: " + name.toStdString());
}

// Builds one CREATE TABLE statement with every column quoted in definition order. For LichtHubs it
// gives CREATE TABLE "LichtHubs" ("Nummer" INTEGER NOT NULL, …, CONSTRAINT "PK_LichtHubs" PRIMARY
// KEY ("Nummer")). Passing false to Exec skips the reload, because CreateMissingTables reads the
// catalog once after all steps.
bool CreateTable(TSchemaCatalog& catalog, const TTableDef& table, QString* error)
{
    QStringList columns;
    for (const TColumnDef& c : table.Columns)
        columns.append(Quoted(c.Name) + QLatin1Char(' ') + QLatin1String(c.Type) +
                       (c.NotNull ? QStringLiteral(" NOT NULL") : QString()));
    // Every primary-key column in the definitions is also marked NotNull.
    if (table.PrimaryKey)
        columns.append(QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                           .arg(Quoted(QStringLiteral("PK_") + QLatin1String(table.Name)), Quoted(table.PrimaryKey)));
    return catalog.Exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(table.Name), columns.join(QStringLiteral(", "))), error,
        false);
}

// Numbers the GeneratedKey column automatically. It uses a sequence GEN_<table> and a BEFORE
// INSERT trigger TRG_<table> that fills the column only when the insert leaves it NULL, so keys
// supplied explicitly are kept. A table without a generated key, or whose sequence already exists,
// needs no work.
bool CreateKeyGenerator(TSchemaCatalog& catalog, const TTableDef& table, QString* error)
{
    if (!table.GeneratedKey)
        return true;
    const QString generator = QStringLiteral("GEN_") + QLatin1String(table.Name);
    const QString trigger = QStringLiteral("TRG_") + QLatin1String(table.Name);
    if (catalog.GeneratorExists(generator))
        return true;
    if (!catalog.Exec(QStringLiteral("CREATE SEQUENCE %1").arg(Quoted(generator)), error, false))
        return false;
    const QString key = Quoted(table.GeneratedKey);
    // A table that already holds rows continues after its largest key.
    QSqlDatabase db = catalog.Database();
    QSqlQuery max(db);
    // Restarts the sequence at the largest key already stored, for example 250, so generated keys
    // carry on from there instead of from the sequence's start. An empty table, or one whose keys
    // are all zero or negative, leaves the sequence as created.
    if (max.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, Quoted(table.Name))) && max.next() &&
        max.value(0).toLongLong() > 0) {
        const qlonglong largest = max.value(0).toLongLong();
        // Releases the open result set before the ALTER statement runs on the same connection.
        max.finish();
        if (!catalog.Exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(Quoted(generator)).arg(largest),
                          error, false))
            return false;
    }
    const QString sql = QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                                       "IF (NEW.%3 IS NULL) THEN NEW.%3 = NEXT VALUE FOR %4; END")
                            .arg(Quoted(trigger), Quoted(table.Name), key, Quoted(generator));
    return catalog.Exec(sql, error, false);
}

// Creates each listed index that the catalog does not know yet and sets `changed` when one was
// built. A failing non-unique index stops this table and passes on its error. A failing unique
// index is only passed over, so the next start tries to build it again.
bool CreateIndexes(TSchemaCatalog& catalog, const TTableDef& table, QString* error, bool& changed)
{
    for (const TIndexDef& index : table.Indexes) {
        if (catalog.IndexExists(QLatin1String(index.Name)))
            continue;
        QStringList columns;
        for (const char* c : index.Columns)
            columns.append(Quoted(c));
        const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(index.Unique ? QStringLiteral("UNIQUE ") : QString(), Quoted(index.Name),
                                     Quoted(table.Name), columns.join(QStringLiteral(", ")));
        QString indexError;
        if (catalog.Exec(sql, &indexError, false)) {
            changed = true;
        } else if (!index.Unique) {
            if (error)
                *error = indexError;
            return false;
        }
        // A unique index cannot be built over rows that an older version left doubled; reading
        // copes with those rows, so the table stays usable without it.
    }
    return true;
}

} // namespace

bool TTableDef::HasColumn(const QString& column) const { return ColumnPosition(column) > 0; }

// Case-sensitive match on the definition's column names. For example, "Helligkeit" in LichtEasy
// gives 18, the same 1-based numbering that TColumnInfo::Position uses for the real table.
int TTableDef::ColumnPosition(const QString& column) const
{
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (column == QLatin1String(Columns[i].Name))
            return static_cast<int>(i) + 1;
    return 0;
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<TTableDef>& LayoutTables()
{
    static const std::vector<TTableDef> tables = MakeLayoutTables();
    return tables;
}

const std::vector<TTableDef>& ConfigTables()
{
    static const std::vector<TTableDef> tables = MakeConfigTables();
    return tables;
}

const TTableDef& LayoutTable(const QString& name) { return Find(LayoutTables(), name); }
const TTableDef& ConfigTable(const QString& name) { return Find(ConfigTables(), name); }

QString Quoted(const char* name) { return Quoted(QString::fromLatin1(name)); }

// Doubles each embedded double quote and wraps the name in quotes, so a"b becomes "a""b". Quoted
// names keep their case, so a name must be quoted the same way everywhere it is used, or the
// engine reads it as a different object.
QString Quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Reads the whole catalog at once. The named connection must already be open; otherwise every
// query fails quietly and every lookup reports nothing.
TSchemaCatalog::TSchemaCatalog(QString connectionName) : connection_(std::move(connectionName)) { Reload(); }

// The false argument only looks the connection up and does not try to open it.
QSqlDatabase TSchemaCatalog::Database() const { return QSqlDatabase::database(connection_, false); }

// Clears all five snapshots and fills them again. A query that fails leaves its part empty without
// reporting anything, so existence checks then answer false.
void TSchemaCatalog::Reload()
{
    tables_.clear();
    columns_.clear();
    generators_.clear();
    indexes_.clear();
    domains_.clear();
    QSqlDatabase db = Database();
    TSqlTransaction transaction(connection_); // one transaction for all questions
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // TRIM removes the blank padding of the system name columns, and the system-flag filter
        // drops the engine's own tables.
        if (q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$DESCRIPTION FROM RDB$RELATIONS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            while (q.next())
                tables_.insert(q.value(0).toString(), q.value(1).toString());
        if (q.exec(QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
                "TRIM(RF.RDB$FIELD_SOURCE), RF.RDB$DESCRIPTION FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION")))
            while (q.next()) {
                // Rows arrive ordered by table and then by field position, so a column's Position
                // is its place in its table's list plus one. The numbering has no gaps even where
                // the stored positions do.
                QList<NamedColumn>& columns = columns_[q.value(0).toString()];
                TColumnInfo info;
                info.Exists = true;
                info.Position = static_cast<int>(columns.size()) + 1;
                info.FieldType = q.value(2).toInt();
                info.Length = q.value(3).toInt();
                info.Domain = q.value(4).toString();
                info.Comment = q.value(5).toString();
                columns.append({q.value(1).toString(), info});
            }
        if (q.exec(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            while (q.next())
                generators_.insert(q.value(0).toString());
        // There is no system filter here, so system indexes and indexes behind constraints are
        // listed as well.
        if (q.exec(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES")))
            while (q.next())
                indexes_.insert(q.value(0).toString());
        // Names starting with RDB$ are the engine's automatic domains; what remains includes the
        // BOOLEAN domain created by CreateMissingTables.
        if (q.exec(QStringLiteral(
                "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS WHERE RDB$FIELD_NAME NOT STARTING WITH 'RDB$'")))
            while (q.next())
                domains_.insert(q.value(0).toString());
    }
    // By this point the queries' scope has closed, so no result set is still open on the
    // connection when the transaction ends.
    transaction.Commit();
}

// Exact-name match. A missing table or column gives a default TColumnInfo with Exists false and
// Position 0.
TColumnInfo TSchemaCatalog::Column(const QString& table, const QString& column) const
{
    for (const NamedColumn& c : columns_.value(table))
        if (c.Name == column)
            return c.Info;
    return TColumnInfo{};
}

// statements_ counts every attempt, failed ones too; the data module reports this count through
// SchemaStatements. The query lives in its own block so it is destroyed before Reload opens new
// queries on the connection.
bool TSchemaCatalog::Exec(const QString& sql, QString* error, bool reload)
{
    QSqlDatabase db = Database();
    bool ok = false;
    ++statements_;
    {
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
    }
    if (ok && reload)
        Reload();
    return ok;
}

// Builds a whole catalog for one answer, so each call reads all five system lists.
TColumnInfo GetColumnInfo(QSqlDatabase& db, const QString& table, const QString& column)
{
    return TSchemaCatalog(db.connectionName()).Column(table, column);
}

// Steps run in dependency order: first the domain, because kBool columns name it, then for each
// table the table, its sequence and trigger, and its indexes. The first failure stops the loop and
// keeps its error, and later tables are left untouched. `changed` is set even by a failing step,
// so the catalog is read again whenever any statement ran.
bool CreateMissingTables(TSchemaCatalog& catalog, const std::vector<TTableDef>& tables, QString* error)
{
    bool changed = false;
    bool ok = true;
    // The domain was created under a quoted name in capitals, so it is stored and looked up as
    // BOOLEAN.
    if (!catalog.DomainExists(QStringLiteral("BOOLEAN"))) {
        ok = catalog.Exec(
            QStringLiteral("CREATE DOMAIN \"BOOLEAN\" AS SMALLINT CHECK (VALUE IS NULL OR VALUE IN (0, 1))"), error,
            false);
        changed = true;
    }
    for (const TTableDef& table : tables) {
        if (!ok)
            break;
        if (!catalog.TableExists(QLatin1String(table.Name))) {
            ok = CreateTable(catalog, table, error);
            changed = true;
        }
        // A table that exists without its sequence also gets one here, and CreateKeyGenerator then
        // restarts the sequence after the table's existing keys.
        if (ok && table.GeneratedKey && !catalog.GeneratorExists(QStringLiteral("GEN_") + QLatin1String(table.Name))) {
            ok = CreateKeyGenerator(catalog, table, error);
            changed = true;
        }
        ok = ok && CreateIndexes(catalog, table, error, changed);
    }
    if (changed)
        catalog.Reload();
    return ok;
}

} // namespace kv
