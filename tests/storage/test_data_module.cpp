/*
 * Tests TDM, which opens the layout database and the settings database at program start. A fresh
 * install creates every table and the starting rows, and a second start runs no schema statements.
 * An older database is evolved column by column without losing values, and an unreachable server
 * falls back to the embedded file. When nothing opens, the user is asked and the module halts. The
 * fixture starts the settings unit and then DataModuleCreate. Restart first drops the module and
 * the shared settings connection, so every start opens both databases anew. ColumnNames and
 * TableFormats read Firebird system tables to compare the stored schema with LayoutTables.
 */
#include "support/StorageTestEnvironment.h"

#include "settings/ProgramSettings.h"
#include "storage//ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/DatabaseSchema.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/MessageDialog.h"
#include "storage/SettingsStore.h"
#include "storage/StorageTexts.h"
#include "support/ScriptedUserPrompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>

namespace kv {
namespace {

using test::StorageTest;

// Lists a table's columns as the engine stores them, in field position order; TRIM strips the
// blank padding the system table keeps on names.
QStringList ColumnNames(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
              "ORDER BY RDB$FIELD_POSITION");
    q.addBindValue(table);
    // EXPECT instead of ASSERT because gtest's ASSERT cannot return from a function with a value;
    // a failed query leaves an empty list, which then fails the caller's comparison.
    EXPECT_TRUE(q.exec());
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

// Column names in the order the table definition lists them, for comparison with ColumnNames.
QStringList DefinedColumns(const TTableDef& def)
{
    QStringList names;
    for (const TColumnDef& c : def.Columns)
        names.append(QString::fromLatin1(c.Name));
    return names;
}

// The format versions of every table: a metadata change of a table raises its number.
QMap<QString, int> TableFormats(QSqlDatabase db)
{
    QSqlQuery q(db);
    // RDB$SYSTEM_FLAG = 0 keeps only user tables, so the engine's own tables never enter the
    // comparison.
    EXPECT_TRUE(q.exec("SELECT TRIM(RDB$RELATION_NAME), RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"));
    QMap<QString, int> formats;
    while (q.next())
        formats.insert(q.value(0).toString(), q.value(1).toInt());
    return formats;
}

// Fixture that owns the module between starts; started_ holds what the last DataModuleCreate
// returned.
class DataModule : public StorageTest {
protected:
    void Start(const QStringList& arguments = {})
    {
        // The command-line arguments go to the settings unit, which is where a /config: file takes
        // effect; it runs before the module is created.
        StartSettingsUnit(arguments);
        dm_ = std::make_unique<TDM>();
        started_ = dm_->DataModuleCreate();
    }
    void Restart(const QStringList& arguments = {})
    {
        // The old module is destroyed and the shared settings connection closed first, so the next
        // start opens both databases again as a new program run would.
        dm_.reset();
        TFBIniFile::CloseShared();
        Start(arguments);
    }
    void TearDown() override
    {
        // The module is released before the base TearDown runs.
        dm_.reset();
        StorageTest::TearDown();
    }

    std::unique_ptr<TDM> dm_;
    bool started_ = false;
};

TEST_F(DataModule, AFreshInstallCreatesEveryTableAndTheStartingLayout)
{
    // The scripted prompt records every message shown while it lives; a fresh install must show
    // none.
    test::ScriptedUserPrompt answers;
    Start();
    ASSERT_TRUE(started_);
    EXPECT_FALSE(dm_->Halt());
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_TRUE(dm_->Notes().isEmpty()) << dm_->Notes().join("\n").toStdString();
    // With no connection file, the embedded layout database is created in the data folder and the
    // settings database in the shared folder.
    EXPECT_EQ(pmSQL.RealDatabase, KorvellDataFolder() + "KV.fdb");
    EXPECT_TRUE(QFile::exists(pmSQL.RealDatabase));
    EXPECT_TRUE(QFile::exists(SharedDataFolder() + "INI.fdb"));

    for (const TTableDef& def : LayoutTables()) {
        SCOPED_TRACE(def.Name);
        EXPECT_EQ(ColumnNames(dm_->Database(), def.Name), DefinedColumns(def));
    }

    // Seven module rows, in Nummer order, all carry this PC's DataName; the first four are typed
    // as light modules and the other three are left untyped, each with 40 ports.
    const auto module = dm_->LichtModule.Select({}, {"Nummer"});
    ASSERT_EQ(module.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(module[i].value("Name").toString(), pmSQL.DataName);
        EXPECT_EQ(module[i].value("Typ").toString(), i < 4 ? "Light Module" : "");
        EXPECT_EQ(module[i].value("Ports").toInt(), 40);
    }
    EXPECT_EQ(dm_->LichtModuleQ.Count(), 3);

    const auto points = dm_->LichtPunkte.Select({}, {"Modul", "Port"});
    // 7 modules times 40 ports gives 280 light points.
    ASSERT_EQ(points.size(), 280);
    QSet<int> keys;
    for (const QSqlRecord& r : points) {
        const int m = r.value("Modul").toInt(), p = r.value("Port").toInt();
        EXPECT_EQ(r.value("Aktiv").toInt(), 0);
        // Rows are stacked by module: module 1 at y 24, module 2 at 60, each further module 36
        // lower.
        EXPECT_EQ(r.value("PosY").toInt(), 24 + 36 * (m - 1));
        EXPECT_EQ(r.value("Speed").toInt(), 2);
        EXPECT_EQ(r.value("Gruppe").toInt(), 1);
        keys.insert(r.value("Nummer").toInt());
        // Spot checks on x: ports 8 and 9 of module 1 sit at 228 and 276, 48 apart.
        if (m == 1 && p == 8) {
            EXPECT_EQ(r.value("PosX").toInt(), 228);
        }
        if (m == 1 && p == 9) {
            EXPECT_EQ(r.value("PosX").toInt(), 276);
        }
    }
    EXPECT_EQ(keys.size(), 280); // every row got its own number from the database
    EXPECT_FALSE(keys.contains(0));

    const auto groups = dm_->LichtGruppen.Select({}, {"Nummer"});
    ASSERT_EQ(groups.size(), 7);
    // Index 3 in Nummer order is the fourth group; its times 19:00-22:00 are also the single
    // LichtZeiten row that refers to group 4.
    EXPECT_EQ(groups[3].value("Beschreibung").toString(), "Abends");
    EXPECT_EQ(groups[3].value("Zeiten").toString(), "19:00-22:00");
    EXPECT_EQ(groups[6].value("Wetter").toInt(), 2);
    const auto evening = dm_->LichtZeiten.Select({{"Referenz", 4}});
    ASSERT_EQ(evening.size(), 1);
    EXPECT_EQ(evening[0].value("Ein").toTime(), QTime(19, 0));
    EXPECT_EQ(evening[0].value("Aus").toTime(), QTime(22, 0));
    EXPECT_EQ(dm_->LichtZeiten.Count(), 12);

    TFBIniFile ini(SettingsIniFile());
    // The starting rows also reach the settings database, and the connection file written for the
    // install carries the default password.
    EXPECT_EQ(ini.ReadString("Raumlicht", "WeissMorgen", ""), "0,23,61,117,196");
    EXPECT_EQ(ini.ReadString("Wizzard", "Ok6", ""), "0");
    EXPECT_EQ(TIniFile(pmSQL.RealDBIni).ReadString("Database", "Password", ""), "quillfern");

    // Both embedded databases were built quickly, then switched to forced writes for good.
    for (const QString& connection : {TDM::kConnectionName, QString("kvSettings")}) {
        SCOPED_TRACE(connection.toStdString());
        // database(connection, false) fetches the open connection without opening it again;
        // MON$FORCED_WRITES reads 1 when writes are synchronous.
        QSqlQuery q(QSqlDatabase::database(connection, false));
        ASSERT_TRUE(q.exec("SELECT MON$FORCED_WRITES FROM MON$DATABASE") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
}

TEST_F(DataModule, ASecondStartChangesNothingAndAsksNothing)
{
    Start();
    ASSERT_TRUE(started_);
    // One point is changed before the restart, so the comparison also covers a value that differs
    // from the starting rows.
    dm_->LichtPunkte.Update({{"Modul", 2}, {"Port", 5}}, {{"Aktiv", true}, {"Kommentar", QString("Kirche")}});
    // A table's format number rises with any metadata change, so equal formats after the restart
    // show that no table was altered.
    const auto formats = TableFormats(dm_->Database());
    const auto before = dm_->LichtPunkte.Select({}, {"Nummer"});

    test::ScriptedUserPrompt answers;
    Restart();
    ASSERT_TRUE(started_);
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_TRUE(dm_->Notes().isEmpty()) << dm_->Notes().join("\n").toStdString();
    // SchemaStatements counts the schema statements the last start ran; zero means the stored
    // schema already matched.
    EXPECT_EQ(dm_->SchemaStatements(), 0);
    EXPECT_EQ(TableFormats(dm_->Database()), formats);
    const auto after = dm_->LichtPunkte.Select({}, {"Nummer"});
    ASSERT_EQ(after.size(), before.size());
    // Every field of every row, taken in Nummer order, must equal what it held before the restart.
    for (int i = 0; i < after.size(); ++i)
        for (int f = 0; f < after[i].count(); ++f)
            EXPECT_EQ(after[i].value(f), before[i].value(f));
    EXPECT_EQ(dm_->LichtGruppen.Count(), 7);
    EXPECT_EQ(dm_->LichtModule.Count(), 7);
}

// Settings whose built-in default differs from the row a new installation starts with.
std::string SettingsThatDefaultRowsDecide()
{
    // Only entries 1 and 4 of the morning white steps are printed; together with the other values
    // they form one string compared in full.
    const auto steps = pmWeissStufenMorgen.Get();
    return "RegenSound=" + std::to_string(pmRegenSound.Load()) + " Com=" + std::to_string(pmRaumCom.Load()) +
           " HatWs=" + std::to_string(pmRaumHatWs.Load()) + " Weiss=" + std::to_string(pmRaumWeiss.Load()) +
           " ExtraBlitzMenge=" + std::to_string(pmUnwetterBlitzExtraMenge.Load()) +
           " WeissMorgen=" + std::to_string(steps[1]) + "," + std::to_string(steps[4]) +
           " WeissMax=" + std::to_string(pmWeissMax.Load()) + " MatrixWeissMorgen=" + pmWeissMatrixMorgen.Get();
}

TEST_F(DataModule, TheFirstSessionOfANewInstallationRunsWithTheSettingsOfItsSecond)
{
    // These are the values of a new install's starting rows, not the built-in defaults; the first
    // session must already run with them.
    const std::string rows = "RegenSound=0 Com=0 HatWs=1 Weiss=4 ExtraBlitzMenge=-1 WeissMorgen=23,196 WeissMax=196 "
                             "MatrixWeissMorgen=4,113,70,103,133,87,181,63,234,29";
    Start();
    ASSERT_TRUE(started_);
    EXPECT_EQ(SettingsThatDefaultRowsDecide(), rows);
    // The first settings dialog closed with OK writes what the session runs with.
    ASSERT_TRUE(WriteToIni());
    // After the values are written and read back on the next start, none of them may change.
    Restart();
    ASSERT_TRUE(started_);
    EXPECT_EQ(SettingsThatDefaultRowsDecide(), rows);
}

TEST_F(DataModule, AnOlderDatabaseIsEvolvedWithoutLosingAValue)
{
    // The layout database as an older version left it: columns missing, "Farbton" an integer and
    // "Logik" a native boolean (which the engine cannot turn into text in place).
    TFirebirdTarget target;
    // The old layout database is built by hand in the same embedded file the module will open,
    // under the separate connection name old.
    target.Database = KorvellDataFolder() + "KV.fdb";
    ASSERT_TRUE(CreateFirebirdDatabase(target, nullptr, true));
    {
        ASSERT_TRUE(OpenFirebird(target, "old", nullptr));
        QSqlQuery q(QSqlDatabase::database("old"));
        // Six tables with their old columns; LichtEasy still has Farbton instead of Hue, and most
        // flags use a SMALLINT domain named BOOLEAN.
        for (const char* sql : {
                 "CREATE DOMAIN \"BOOLEAN\" AS SMALLINT CHECK (VALUE IS NULL OR VALUE IN (0, 1))",
                 "CREATE TABLE \"LichtEasy\" (\"Name\" VARCHAR(100), \"Nummer\" INTEGER NOT NULL PRIMARY KEY, "
                 "\"Aktiv\" \"BOOLEAN\", \"PosX\" INTEGER, \"PosY\" INTEGER, \"Typ\" INTEGER, \"Gruppe\" INTEGER, "
                 "\"Addr\" INTEGER, \"Kommentar\" VARCHAR(255), \"Lichter\" INTEGER, \"Hsi\" INTEGER, \"Speed\" "
                 "INTEGER, "
                 "\"Sound\" \"BOOLEAN\", \"Wert3\" INTEGER, \"Wert4\" INTEGER, \"Wert5\" INTEGER, \"Farbton\" INTEGER)",
                 "CREATE TABLE \"LichtDruck\" (\"Index\" INTEGER NOT NULL PRIMARY KEY, \"Hsi\" INTEGER, \"Speed\" "
                 "INTEGER, "
                 "\"Wert3\" INTEGER, \"Wert4\" INTEGER, \"Text\" VARCHAR(255), \"TextTyp\" VARCHAR(100), "
                 "\"TextVerbrauch\" VARCHAR(100), \"TextGruppe\" VARCHAR(100), \"TextZeiten\" VARCHAR(1000), "
                 "\"Logik\" BOOLEAN, \"Text10\" VARCHAR(255))",
                 "CREATE TABLE \"LichtGruppen\" (\"Nummer\" INTEGER NOT NULL PRIMARY KEY, \"Beschreibung\" "
                 "VARCHAR(100), "
                 "\"InModul\" INTEGER, \"InPort\" INTEGER, \"Wetter\" INTEGER, \"Zeiten\" VARCHAR(1000), "
                 "\"LedModul\" INTEGER, \"LedRot\" INTEGER, \"LedGruen\" INTEGER, \"LedBlau\" INTEGER)",
                 "CREATE TABLE \"LichtDCC\" (\"Name\" VARCHAR(100), \"Nummer\" INTEGER NOT NULL PRIMARY KEY, "
                 "\"Aktiv\" \"BOOLEAN\", \"PosX\" INTEGER, \"PosY\" INTEGER, \"Typ\" INTEGER, \"Gruppe\" INTEGER, "
                 "\"DCCAddr\" INTEGER, \"DCCTyp\" INTEGER, \"Kommentar\" VARCHAR(255), \"Lichter\" INTEGER, "
                 "\"Hsi\" INTEGER, \"Speed\" INTEGER, \"Sound\" \"BOOLEAN\", \"Einschaltwert\" INTEGER)",
                 "CREATE TABLE \"SyncIP\" (\"IP\" VARCHAR(40))",
                 "CREATE TABLE \"LichtListe\" (\"ID\" INTEGER NOT NULL, \"PosX\" INTEGER, \"PosY\" INTEGER, "
                 "\"TypTyp\" INTEGER, \"Typ\" INTEGER, \"Gruppe\" INTEGER, \"Modul\" INTEGER, \"Port\" INTEGER, "
                 "\"Kommentar\" VARCHAR(120), \"Lichter\" INTEGER, \"Sound\" \"BOOLEAN\", \"Speed\" INTEGER, "
                 "\"Pfad\" VARCHAR(240), \"PortBis\" INTEGER, \"TypText\" VARCHAR(24), \"Aktiv\" \"BOOLEAN\", "
                 "\"InModul\" INTEGER, \"InPort\" INTEGER, \"Dauer\" INTEGER, \"Pause\" INTEGER, \"DCCAddr\" INTEGER, "
                 "\"DCCTyp\" INTEGER)",
             })
            ASSERT_TRUE(q.exec(sql)) << sql;
        // The rows mix set, unset and null values so that each kind must survive the conversion:
        // Farbton 120 on key 41 and none on 42; Logik true, false and null.
        for (const char* sql : {
                 "INSERT INTO \"LichtEasy\" (\"Name\", \"Nummer\", \"Aktiv\", \"Addr\", \"Farbton\", \"Kommentar\") "
                 "VALUES ('Anlage', 41, 1, 7, 120, 'Kirmes')",
                 "INSERT INTO \"LichtEasy\" (\"Name\", \"Nummer\", \"Addr\") VALUES ('Anlage', 42, 8)",
                 "INSERT INTO \"LichtDruck\" (\"Index\", \"Logik\", \"Text10\") VALUES (1, TRUE, 'a')",
                 "INSERT INTO \"LichtDruck\" (\"Index\", \"Logik\", \"Text10\") VALUES (2, FALSE, 'b')",
                 "INSERT INTO \"LichtDruck\" (\"Index\", \"Text10\") VALUES (3, 'c')",
                 "INSERT INTO \"LichtGruppen\" (\"Nummer\", \"Beschreibung\", \"Zeiten\") VALUES (9, 'Hof', "
                 "'18:00-23:00')",
                 "INSERT INTO \"LichtDCC\" (\"Name\", \"Nummer\", \"DCCAddr\", \"Einschaltwert\") VALUES ('Anlage', 3, "
                 "201, 0)",
                 "INSERT INTO \"SyncIP\" (\"IP\") VALUES ('192.168.1.44')",
                 "INSERT INTO \"LichtListe\" (\"ID\", \"Kommentar\") VALUES (5, 'Zeile')",
             })
            ASSERT_TRUE(q.exec(sql)) << sql;
    }
    // The hand-made connection is closed so the module opens the file alone.
    CloseFirebird("old");

    test::ScriptedUserPrompt answers;
    Start();
    ASSERT_TRUE(started_);
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_TRUE(dm_->Notes().isEmpty()) << dm_->Notes().join("\n").toStdString();
    // After the evolution every layout table has exactly the defined columns, in the defined
    // order.
    for (const TTableDef& def : LayoutTables()) {
        SCOPED_TRACE(def.Name);
        EXPECT_EQ(ColumnNames(dm_->Database(), def.Name), DefinedColumns(def));
    }

    const auto easy = dm_->LichtEasy.Select({}, {"Nummer"});
    ASSERT_EQ(easy.size(), 2);
    // Farbton 120 moved into Hue as 120.0; the row that had no Farbton gets a null Hue.
    EXPECT_DOUBLE_EQ(easy[0].value("Hue").toDouble(), 120.0);
    EXPECT_EQ(easy[0].value("Kommentar").toString(), "Kirmes");
    EXPECT_TRUE(easy[1].value("Hue").isNull());
    {
        QSqlDatabase db = dm_->Database();
        EXPECT_EQ(GetColumnInfo(db, "LichtEasy", "Hue").FieldType, 10);
    }

    const auto pressedAt = dm_->LichtDruck.Select({}, {"Index"});
    ASSERT_EQ(pressedAt.size(), 3);
    // The native booleans became text: true reads as "1", false as "0", and null stays null.
    EXPECT_EQ(pressedAt[0].value("Logik").toString(), "1");
    EXPECT_EQ(pressedAt[1].value("Logik").toString(), "0");
    EXPECT_TRUE(pressedAt[2].value("Logik").isNull());
    EXPECT_EQ(pressedAt[2].value("Text10").toString(), "c");

    // Existing rows keep their values; the default groups are not added to a table that has rows.
    const auto groups = dm_->LichtGruppen.Select();
    // Only the existing group 9 remains; none of the seven starting groups was added.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].value("Zeiten").toString(), "18:00-23:00");
    EXPECT_EQ(dm_->LichtDCC.Select()[0].value("DCCAddr").toInt(), 201);
    EXPECT_EQ(dm_->SyncIP.Select()[0].value("IP").toString(), "192.168.1.44");
    EXPECT_EQ(dm_->LichtListe.Select()[0].value("Kommentar").toString(), "Zeile");

    // A new row continues after the keys the table already holds.
    ASSERT_TRUE(dm_->LichtEasy.Insert({{"Name", QString("Anlage")}, {"Addr", 9}}));
    // Keys 41 and 42 already exist, and the database numbers the new row 43, one past the highest.
    EXPECT_EQ(dm_->LichtEasy.Select({{"Addr", 9}})[0].value("Nummer").toInt(), 43);

    // The evolved database is now current: another start changes nothing.
    EXPECT_GT(dm_->SchemaStatements(), 0);
    // The formats are taken after the evolution, so the restart can be shown to alter no table.
    const auto formats = TableFormats(dm_->Database());
    Restart();
    EXPECT_EQ(dm_->SchemaStatements(), 0);
    EXPECT_EQ(TableFormats(dm_->Database()), formats);
    for (const TTableDef& def : LayoutTables()) {
        SCOPED_TRACE(def.Name);
        EXPECT_EQ(ColumnNames(dm_->Database(), def.Name), DefinedColumns(def));
    }
}

TEST(DatabaseServer, AnAddressWithLeadingZerosIsReadAsDecimalAndOtherNumbersAreRefused)
{
    // Both listeners share a port, so only the address decides which one answers.
    QTcpServer ten, eight;
    ASSERT_TRUE(ten.listen(QHostAddress("127.0.0.10")));
    ASSERT_TRUE(eight.listen(QHostAddress("127.0.0.8"), ten.serverPort()));
    const int port = ten.serverPort();
    // Surrounding blanks are trimmed, and a host name is kept as written.
    EXPECT_EQ(ServerHost("127.000.000.010"), QString("127.0.0.10"));
    EXPECT_EQ(ServerHost(" localhost "), QString("localhost"));
    // A short form, a single number, hex parts, a port suffix, an empty text and inner blanks all
    // give no host, and probing any of them fails without a connection.
    for (const char* refused : {"127.10", "2130706442", "0x7f.0.0.10", "127.0.0.10:3050", "", "a b"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(ServerHost(refused).has_value());
        EXPECT_FALSE(ProbeServer(refused, port, 500));
    }
    EXPECT_TRUE(ProbeServer("127.000.000.010", port, 2000));
    // Events are processed so the listener can register the probe's connection before it is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(ten.hasPendingConnections() || ten.waitForNewConnection(2000));
    // Nothing reached the .8 listener, so the zeros were not taken as octal.
    EXPECT_FALSE(eight.hasPendingConnections());
    // The client library is never handed a text it would read otherwise.
    TFirebirdTarget target;
    // A server target with a refused address must fail inside OpenFirebird, and the error must
    // name the refused text.
    target.Embedded = false;
    target.Server = "127.10";
    target.Database = "/srv/KV.fdb";
    QString error;
    EXPECT_FALSE(OpenFirebird(target, "korvell-test-refused", &error));
    EXPECT_TRUE(error.contains("127.10")) << error.toStdString();
    // The named connection is removed even though the open failed.
    CloseFirebird("korvell-test-refused");
}

TEST_F(DataModule, AColumnCopyInterruptedByTheLastStartIsFinished)
{
    // "Farbton" (integer) becomes "Hue" (real) by copying into "Hue_neu". A start that ended in
    // the middle left either both columns (before the old one was dropped) or only the copy.
    struct Case {
        const char* name;
        const char* columns; // after the common ones
        const char* insert;
    };
    // One old table per case: either both columns with the copy half done (Hue_neu 12 beside
    // Farbton 120), or only the copy, holding 120.
    const Case cases[] = {
        {"before the drop", "\"Farbton\" INTEGER, \"Hue_neu\" REAL",
         "INSERT INTO \"LichtEasy\" (\"Nummer\", \"Addr\", \"Farbton\", \"Hue_neu\") VALUES (41, 7, 120, 12)"},
        {"after the drop", "\"Hue_neu\" REAL",
         "INSERT INTO \"LichtEasy\" (\"Nummer\", \"Addr\", \"Hue_neu\") VALUES (41, 7, 120)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing: the module and the shared settings connection are closed,
        // and the old layout file is removed before it is rebuilt.
        dm_.reset();
        TFBIniFile::CloseShared();
        TFirebirdTarget target;
        target.Database = KorvellDataFolder() + "KV.fdb";
        QFile::remove(target.Database);
        ASSERT_TRUE(CreateFirebirdDatabase(target, nullptr, true));
        {
            ASSERT_TRUE(OpenFirebird(target, "old", nullptr));
            QSqlQuery q(QSqlDatabase::database("old"));
            const QString create = QString("CREATE TABLE \"LichtEasy\" (\"Name\" VARCHAR(100), "
                                           "\"Nummer\" INTEGER NOT NULL PRIMARY KEY, \"Aktiv\" \"BOOLEAN\", "
                                           "\"PosX\" INTEGER, \"PosY\" INTEGER, \"Typ\" INTEGER, \"Gruppe\" INTEGER, "
                                           "\"Addr\" INTEGER, \"Kommentar\" VARCHAR(255), \"Lichter\" INTEGER, "
                                           "\"Hsi\" INTEGER, \"Speed\" INTEGER, \"Sound\" \"BOOLEAN\", "
                                           "\"Wert3\" INTEGER, \"Wert4\" INTEGER, \"Wert5\" INTEGER, %1)")
                                       .arg(c.columns);
            for (const QString& sql :
                 {QString("CREATE DOMAIN \"BOOLEAN\" AS SMALLINT CHECK (VALUE IS NULL OR VALUE IN (0, 1))"), create,
                  QString(c.insert)})
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        CloseFirebird("old");

        Start();
        ASSERT_TRUE(started_);
        EXPECT_TRUE(dm_->Notes().isEmpty()) << dm_->Notes().join("\n").toStdString();
        EXPECT_EQ(ColumnNames(dm_->Database(), "LichtEasy"), DefinedColumns(LayoutTable("LichtEasy")));
        const auto easy = dm_->LichtEasy.Select();
        ASSERT_EQ(easy.size(), 1);
        // Both cases end with Hue 120: while Farbton is still there, the copy is redone from it
        // and the partial 12 is overwritten; once only Hue_neu is left, its value is kept.
        EXPECT_DOUBLE_EQ(easy[0].value("Hue").toDouble(), 120.0);
    }
}

TEST_F(DataModule, AnInsertLeavesOutNullValuesSoTheDatabaseFillsTheKeys)
{
    Start();
    ASSERT_TRUE(started_);
    // A null key would be written as 0 (or refused) instead of being numbered by the database.
    for (TSqlTable* table : {&dm_->LichtPunkte, &dm_->LichtEasy, &dm_->LichtDCC, &dm_->LichtSounds}) {
        SCOPED_TRACE(table->Name().toStdString());
        for (int row = 0; row < 2; ++row)
            ASSERT_TRUE(
                table->Insert({{"Nummer", QVariant()}, {"Name", QString("Nullprobe")}, {"Kommentar", QVariant()}}));
        const auto rows = table->Select({{"Name", QString("Nullprobe")}}, {"Nummer"});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_GT(rows[0].value("Nummer").toInt(), 0);
        EXPECT_NE(rows[0].value("Nummer").toInt(), rows[1].value("Nummer").toInt());
        EXPECT_TRUE(rows[0].value("Kommentar").isNull());
    }
}

TEST_F(DataModule, AnUnreachableServerFallsBackToTheEmbeddedDatabase)
{
    // A port that was just freed has no listener, so a connection there fails at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close(); // nothing answers on this port now
    // DataStandort=2 asks for a server on that dead port; login values and a server path are set
    // so the test can check where they end up.
    WriteFile(DefaultDatabaseIniFile(), QString("[Database]\nDataStandort=2\nServer=127.0.0.1\nPort=%1\n"
                                                "Database=KV.fdb\nDataPfad=/srv/korvell\nUser=admin\nPassword=geheim\n")
                                            .arg(port)
                                            .toUtf8());
    test::ScriptedUserPrompt answers;
    Start();
    ASSERT_TRUE(started_);
    // Exactly one confirmation, strNoDB0, is shown; then the embedded file is used and receives
    // the full starting layout.
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_EQ(answers.Messages()[0].Msg, strNoDB0());
    EXPECT_EQ(answers.Messages()[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(pmSQL.RealDatabase, KorvellDataFolder() + "KV.fdb");
    EXPECT_EQ(dm_->LichtPunkte.Count(), 280);
    // The server's folder is a path on the server: it stays as configured.
    EXPECT_EQ(TIniFile(DefaultDatabaseIniFile()).ReadString("Database", "DataPfad", ""), "/srv/korvell");
    // No note may contain the configured password.
    for (const QString& note : dm_->Notes())
        EXPECT_FALSE(note.contains("geheim"));
}

TEST_F(DataModule, WhenNoDatabaseOpensTheUserIsAskedAndTheProgramEnds)
{
    // Each case scripts the answers to the questions in turn and lists the messages expected in
    // order; each message is compared by its start.
    struct Case {
        const char* Name;
        std::vector<TMsgDlgBtn> Answers;
        QStringList Expected;
    };
    // Answering yes ends after the first question; answering no leads to a second question,
    // strNoDB3, and either answer to it still ends the program.
    const Case cases[] = {
        {"yes", {mbYes}, {strNoDB1(), strNoDBEnde()}},
        {"no, no", {mbNo, mbNo}, {strNoDB1(), strNoDB3(), strNoDBEnde()}},
        {"no, yes", {mbNo, mbYes}, {strNoDB1(), strNoDB3(), strNoDBEnde()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answered " << c.Name);
        // A folder where the database file should be: it can be neither opened nor created.
        QDir().mkpath(KorvellDataFolder() + "KV.fdb");
        test::ScriptedUserPrompt answers;
        for (TMsgDlgBtn b : c.Answers)
            answers.Answer(b);
        // Whatever the answers, the start fails, Halt is set and the last message, strNoDBEnde, is
        // an error.
        Restart();
        EXPECT_FALSE(started_);
        EXPECT_TRUE(dm_->Halt());
        ASSERT_EQ(answers.Messages().size(), c.Expected.size());
        for (int i = 0; i < c.Expected.size(); ++i)
            EXPECT_TRUE(answers.Messages()[i].Msg.startsWith(c.Expected[i])) << i;
        EXPECT_EQ(answers.Messages().last().Type, TMsgDlgType::mtError);
    }
}

TEST_F(DataModule, TheQuestionAfterAFailedConnectionNamesTheDatabaseThatWasTried)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    struct Case {
        const char* name;
        QByteArray connectionFile;
    };
    const Case cases[] = {
        {"embedded", ""},
        // The server cannot be reached, so the embedded file is what failed, not the server's.
        {"unreachable server", QString("[Database]\nDataStandort=2\nServer=127.0.0.1\nPort=%1\nDatabase=Anlage.fdb\n"
                                       "[Ini]\nIniStandort=2\n")
                                   .arg(port)
                                   .toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DefaultDatabaseIniFile());
        // An empty case text means no connection file, which leaves the embedded default.
        if (!c.connectionFile.isEmpty())
            WriteFile(DefaultDatabaseIniFile(), c.connectionFile);
        // Folders in place of both candidate database files make the open fail whichever name is
        // tried.
        QDir().mkpath(KorvellDataFolder() + "KV.fdb");
        QDir().mkpath(KorvellDataFolder() + "Anlage.fdb");
        test::ScriptedUserPrompt answers;
        if (!c.connectionFile.isEmpty())
            answers.Answer(mbOK); // the settings are not valid: embedded instead
        // Two No answers are queued for the questions that follow the failed open.
        answers.Answer(mbNo);
        answers.Answer(mbNo);
        Restart();
        EXPECT_FALSE(started_);
        QString question;
        // The last message starting with strNoDB1 is the question that is checked.
        for (const auto& m : answers.Messages())
            if (m.Msg.startsWith(strNoDB1()))
                question = m.Msg;
        ASSERT_FALSE(question.isEmpty());
        // The question must quote RealDatabase, the file actually tried, and must contain no @
        // sign.
        EXPECT_TRUE(question.contains("\"" + pmSQL.RealDatabase + "\"")) << question.toStdString();
        EXPECT_FALSE(question.contains("@")) << question.toStdString();
    }
}

TEST_F(DataModule, AHostilePcNameIsStoredAndReadBackUnchanged)
{
    // Quotes and SQL keywords in the PC name must survive unchanged through the connection file,
    // the starting rows and later filters.
    const QString hostile = "Bahn'hof\"; DROP TABLE \"LichtPunkte\"; --";
    WriteFile(DefaultDatabaseIniFile(), ("[Database]\nDataName=" + hostile + "\n").toUtf8());
    Start();
    ASSERT_TRUE(started_);
    EXPECT_EQ(pmSQL.DataName, hostile);
    // All 280 starting points are stored under that exact name.
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", hostile}}), 280);
    // Using that name as a filter, together with module 1 and port 1, updates exactly one row.
    ASSERT_TRUE(dm_->LichtPunkte.Update({{"Name", hostile}, {"Modul", 1}, {"Port", 1}}, {{"Kommentar", hostile}}) == 1);
    EXPECT_EQ(dm_->LichtPunkte.Select({{"Kommentar", hostile}})[0].value("Name").toString(), hostile);
}

TEST_F(DataModule, ASecondPcOnTheSameDatabaseStartsWithAnEmptyLayoutAndLeavesTheFirstAlone)
{
    // Two connection files give two PC names on the same embedded layout database.
    WriteFile(Path("a.ini"), "[Database]\nDataName=Stellwerk\n");
    WriteFile(Path("b.ini"), "[Database]\nDataName=Bahnhof\n");
    Start({"korvell", "/CONFIG:" + Path("a.ini")});
    ASSERT_TRUE(started_);
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", QString("Stellwerk")}}), 280);
    // The stored file name is cleared so the value from the first start does not linger into the
    // second.
    pmdbIniIndividuell.clear();
    Restart({"korvell", "/config:" + Path("b.ini")});
    ASSERT_TRUE(started_);
    EXPECT_EQ(pmSQL.DataName, "Bahnhof");
    // Starting rows appear only when the layout database is new, so the second name has none,
    // while the first name's 280 rows stay.
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", QString("Bahnhof")}}), 0);
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", QString("Stellwerk")}}), 280);
}

} // namespace
} // namespace kv
