/*
 * Tests TFBIniFile, which keeps INI-style settings as rows of a Parameter table in the shared
 * INI.fdb database, told apart by app, head (the PC name), group and variable. A change keeps the
 * replaced value and adds a History row; a read of a missing entry answers the caller's default.
 * When the connection file disables the database, or its folder cannot be used, the same calls go
 * to the plain INI file. The fixture opens a separate connection named check on the same file, to
 * verify rows apart from the object under test, and closes it in TearDown.
 */
#include "support/StorageTestEnvironment.h"

#include "storage/ConnectionSettings.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/KorvellFolders.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <filesystem>

namespace kv {
namespace {

using test::StorageTest;

class SettingsTable : public StorageTest {
protected:
    void TearDown() override
    {
        CloseFirebird("check");
        StorageTest::TearDown();
    }

    // A second, independent look at the configuration database.
    QSqlQuery Check(const QString& sql, const QVariantList& binds = {})
    {
        // The check connection is opened on first use and reused until TearDown closes it.
        if (!QSqlDatabase::contains("check")) {
            TFirebirdTarget target;
            target.Database = SharedDataFolder() + "INI.fdb";
            QString error;
            EXPECT_TRUE(OpenFirebird(target, "check", &error)) << error.toStdString();
        }
        QSqlQuery q(QSqlDatabase::database("check"));
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        return q;
    }

    int Count(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = Check(sql, binds);
        // -1 stands for a query that returned no row, which no COUNT can give.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(SettingsTable, FirstStartCreatesTheDatabaseAndReadsDefaultsForMissingEntries)
{
    // With no connection file, CreateFirstTime creates INI.fdb on first use; a missing key returns
    // the default without being stored, so KeyExist stays false.
    auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), QString());
    ASSERT_FALSE(ini->NoSQL);
    EXPECT_TRUE(QFile::exists(SharedDataFolder() + "INI.fdb"));
    EXPECT_EQ(ini->App, "KV");
    EXPECT_EQ(ini->ReadString("Tag", "Morgen", "06:00"), "06:00");
    EXPECT_EQ(ini->ReadInteger("Timing", "HausMax", 20), 20);
    EXPECT_FALSE(ini->KeyExist("Tag", "Morgen"));
}

TEST_F(SettingsTable, ValuesRoundTripWithTheirTypesAndOddTextsStayUnchanged)
{
    // Quotes, semicolons, SQL keywords and a non-ASCII letter are used at once as group, key and
    // value.
    const QString hostile = "x'); DELETE FROM \"Parameter\"; --;\"quoted\" ä";
    {
        // Values are written through one object and read through a new one, so the round trip
        // passes through the database.
        TFBIniFile ini(SettingsIniFile());
        ASSERT_FALSE(ini.NoSQL);
        ini.WriteInteger("Timing", "GasGlimm", 9000);
        ini.WriteBool("Edit", "Grid", false);
        ini.WriteFloat("Widerstand", "Spannung", 12.5);
        // A time is a fraction of a day: 18.5/24 stands for 18:30.
        ini.WriteTime("Tag", "Abend", 18.5 / 24);
        ini.WriteDate("Log", "Datum", QDate(2024, 5, 1));
        ini.WriteDateTime("Log", "Zeit", QDateTime(QDate(2024, 5, 1), QTime(7, 8, 9)));
        ini.WriteString(hostile, hostile, hostile);
        ini.WriteString("Wetter", "Regen", "yes");
    }
    TFBIniFile ini(SettingsIniFile());
    EXPECT_EQ(ini.ReadInteger("Timing", "GasGlimm", 0), 9000);
    EXPECT_FALSE(ini.ReadBool("Edit", "Grid", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Widerstand", "Spannung", 0), 12.5);
    // The float is stored as the text 12.5 with a dot, so ReadString sees it as written.
    EXPECT_EQ(ini.ReadString("Widerstand", "Spannung", ""), "12.5");
    EXPECT_DOUBLE_EQ(ini.ReadTime("Tag", "Abend", 0), 18.5 / 24);
    EXPECT_EQ(ini.ReadDate("Log", "Datum", {}), QDate(2024, 5, 1));
    EXPECT_EQ(ini.ReadDateTime("Log", "Zeit", {}), QDateTime(QDate(2024, 5, 1), QTime(7, 8, 9)));
    EXPECT_EQ(ini.ReadString(hostile, hostile, ""), hostile);
    // A boolean stored as anything but 0 or 1 answers the caller's default.
    EXPECT_TRUE(ini.ReadBool("Wetter", "Regen", true));
    EXPECT_FALSE(ini.ReadBool("Wetter", "Regen", false));
    // Readers tolerate texts written by hand or by an older version in another language.
    ini.WriteString("Widerstand", "Strom", "20,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Widerstand", "Strom", 0), 20.5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Parameter\""), 8);
}

TEST_F(SettingsTable, AChangeKeepsTheOldValueAndAddsAHistoryRowButTheSameValueChangesNothing)
{
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Tag", "Morgen", "06:00");
    }
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Tag", "Morgen", "05:30");
    }
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Tag", "Morgen", "05:30");
        ini.InsertString("Tag", "Morgen", "07:00"); // present: untouched
    }
    // Three writes left a single row: 05:30 as the value and 06:00 as the value it replaced; the
    // repeated 05:30 and the InsertString on an existing key changed nothing.
    QSqlQuery row = Check("SELECT \"Value\", \"LastValue\", \"ID\" FROM \"Parameter\" WHERE \"Var\" = ?", {"Morgen"});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "05:30");
    EXPECT_EQ(row.value(1).toString(), "06:00");
    const int id = row.value(2).toInt();
    EXPECT_FALSE(row.next());
    // Exactly one History row exists; it refers to the Parameter row by its ID and holds 05:30.
    QSqlQuery history = Check("SELECT \"IDID\", \"LastValue\" FROM \"History\"");
    ASSERT_TRUE(history.next());
    EXPECT_EQ(history.value(0).toInt(), id);
    EXPECT_EQ(history.value(1).toString(), "05:30");
    EXPECT_FALSE(history.next());
}

TEST_F(SettingsTable, EachPcReadsOnlyItsOwnRows)
{
    // Head is taken from the connection's PCName when the object is built, so rows written under
    // one name are not read under another.
    TFBIniFile::Connection().PCName = "Stellwerk";
    {
        TFBIniFile ini(SettingsIniFile());
        EXPECT_EQ(ini.Head, "Stellwerk");
        ini.WriteInteger("Language", "Lang", 2);
    }
    TFBIniFile::Connection().PCName = "Bahnhof";
    TFBIniFile ini(SettingsIniFile());
    EXPECT_EQ(ini.ReadInteger("Language", "Lang", 1), 1);
    // ChangeAppHead moves the Stellwerk rows to head Stellwerk2, and after UpdateFile the check
    // connection counts one such row.
    ini.ChangeAppHead("KV", "Stellwerk", "Stellwerk2", "KV");
    ini.UpdateFile();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Parameter\" WHERE \"Head\" = ?", {"Stellwerk2"}), 1);
}

TEST_F(SettingsTable, DuplicateRowsOfAnOlderDatabaseReadTheLatestAndChangeTogether)
{
    // An older configuration database: the table without its unique key, one setting twice.
    TFirebirdTarget target;
    // The old table has no unique key, so the same setting can be present twice, here with IDs 1
    // and 2.
    target.Database = SharedDataFolder() + "INI.fdb";
    ASSERT_TRUE(CreateFirebirdDatabase(target, nullptr, true));
    {
        ASSERT_TRUE(OpenFirebird(target, "check", nullptr));
        QSqlQuery q(QSqlDatabase::database("check"));
        ASSERT_TRUE(q.exec("CREATE TABLE \"Parameter\" (\"App\" VARCHAR(32), \"Head\" VARCHAR(100), "
                           "\"Group\" VARCHAR(64), \"Var\" VARCHAR(64), \"Value\" VARCHAR(255), \"ID\" INTEGER, "
                           "\"LastValue\" VARCHAR(255), \"LastChange\" TIMESTAMP)"));
        // GetHeadName with no name gives the head the reader below uses by default, so both rows
        // belong to it.
        const QString head = GetHeadName(QString());
        ASSERT_TRUE(
            q.exec(QString("INSERT INTO \"Parameter\" VALUES ('KV', '%1', 'Tag', 'Nacht', '21:00', 1, NULL, NULL)")
                       .arg(head)));
        ASSERT_TRUE(
            q.exec(QString("INSERT INTO \"Parameter\" VALUES ('KV', '%1', 'Tag', 'Nacht', '22:00', 2, NULL, NULL)")
                       .arg(head)));
        CloseFirebird("check");
    }
    {
        TFBIniFile ini(SettingsIniFile());
        ASSERT_FALSE(ini.NoSQL);
        // Of the two duplicates, the read returns the later one, ID 2 with 22:00.
        EXPECT_EQ(ini.ReadString("Tag", "Nacht", ""), "22:00");
        ini.WriteString("Tag", "Nacht", "23:00");
        ini.WriteString("Tag", "Abend", "19:00"); // a new row gets its key from the database
    }
    // The write changed both duplicates, and the new Abend row got an ID above the existing 2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Parameter\" WHERE \"Value\" = '23:00'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Parameter\" WHERE \"Var\" = 'Abend' AND \"ID\" > 2"), 1);
    TFBIniFile ini(SettingsIniFile());
    EXPECT_EQ(ini.ReadString("Tag", "Nacht", ""), "23:00");
}

TEST_F(SettingsTable, WithoutTheDatabaseTheSettingsLiveInThePlainIniFileAcrossStarts)
{
    // Enabled=0 under Ini in the connection file turns the database off, so the object keeps its
    // values in the plain INI file.
    WriteFile(Path("common/Quorbit/Korvell/db.ini"), "[Ini]\nEnabled=0\n");
    {
        auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), QString());
        ASSERT_TRUE(ini->NoSQL);
        ini->WriteInteger("Timing", "HausMax", 15);
        ini->WriteTime("Tag", "Abend", 0.75);
    }
    EXPECT_TRUE(QFile::exists(SettingsIniFile()));
    TFBIniFile::CloseShared(); // the next start
    auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), QString());
    EXPECT_TRUE(ini->NoSQL);
    // Values written before the simulated restart are read back from the INI file with their
    // types.
    EXPECT_EQ(ini->ReadInteger("Timing", "HausMax", 20), 15);
    EXPECT_DOUBLE_EQ(ini->ReadTime("Tag", "Abend", 0), 0.75);
}

TEST_F(SettingsTable, AnUnusableDatabaseFolderFallsBackToTheIniFile)
{
    // A file sits where the shared folder should be, so INI.fdb cannot be created there.
    WriteFile(Path("common/Quorbit/Gemeinsam"), "a file where the folder should be");
    auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), QString());
    EXPECT_TRUE(ini->NoSQL);
    ini->WriteString("TCP", "Master", "10.0.0.2");
    // UpdateFile writes the pending values out, so the INI file exists afterwards.
    ini->UpdateFile();
    EXPECT_TRUE(QFile::exists(SettingsIniFile()));
}

TEST_F(SettingsTable, APlainIniFileIsImportedOnceWhenTheConnectionFileAsksForIt)
{
    // Converted=0 asks for a one-time import of the plain INI file into the database.
    WriteFile(Path("common/Quorbit/Korvell/db.ini"), "[Ini]\nConverted=0\n");
    WriteFile(SettingsIniFile(), "[Hardware]\nIPAddr=192.168.1.20\n[Tag]\nAbend=18:30\n");
    {
        auto ini = TFBIniFile::CreateFirstTime(SettingsIniFile(), Path("common/Quorbit/Korvell/db.ini"));
        ASSERT_FALSE(ini->NoSQL);
        EXPECT_EQ(ini->ReadString("Hardware", "IPAddr", ""), "192.168.1.20");
    }
    // After the import the flag reads true, so a later start does not import again, and the
    // rewritten connection file stays readable and writable by its owner only.
    EXPECT_TRUE(TIniFile(Path("common/Quorbit/Korvell/db.ini")).ReadBool("Ini", "Converted", false));
    EXPECT_EQ(std::filesystem::status(Path("common/Quorbit/Korvell/db.ini").toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SettingsTable, DocumentationRowsAreWrittenAndRead)
{
    TFBIniFile ini(SettingsIniFile());
    // A second SetDoku on the same key replaces the text; a key with no documentation reads as an
    // empty text.
    ini.SetDoku("Timing", "GasGlimm", 17, "Glimmdauer der Gaslaterne in ms");
    ini.SetDoku("Timing", "GasGlimm", 18, "Glimmdauer der Gaslaterne in Millisekunden");
    EXPECT_EQ(ini.GetDoku("Timing", "GasGlimm"), "Glimmdauer der Gaslaterne in Millisekunden");
    EXPECT_EQ(ini.GetDoku("Timing", "Fehlt"), "");
}

} // namespace
} // namespace kv
