/*
 * Tests the one-time import of tables in the old file format, which runs when the data module is
 * created. Each start builds a new TDM with an IOldTableReader. Files of a table that was read are
 * removed, unreadable ones are kept with a note, and the Converted flag in the database ini file
 * is set only once every table has arrived. The old settings file is taken over on its own, and
 * only this PC's rows, named by pmSQL.DataName, are replaced.
 */
#include "support/StorageTestEnvironment.h"

#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"

#include <QFile>
#include <QSqlRecord>

namespace kv {
namespace {

using test::StorageTest;

// Stands in for a reader of the old table format: serves prepared rows per table, or fails.
class ScriptedOldTables : public IOldTableReader {
public:
    QMap<QString, QList<TOldRow>> Tables; // table name -> rows; a table not listed cannot be read
    bool ReadTable(const QString& dataFile, QList<TOldRow>& rows, QString& error) override
    {
        // The table name is the data file's base name, so "LichtPunkte.Dat" asks for
        // "LichtPunkte".
        const QString table = QFileInfo(dataFile).completeBaseName();
        if (!Tables.contains(table)) {
            error = table + ": unreadable";
            return false;
        }
        rows = Tables.value(table);
        return true;
    }
};

class OldDataImport : public StorageTest {
protected:
    // The old files are placed in the per-user folder, where the import looks for them.
    QString Old(const QString& file) const { return PerUserKorvellFolder() + file; }
    void PlaceOldFiles(const QStringList& tables)
    {
        for (const QString& t : tables) {
            // Each table comes as a .Dat file and an .idx file.
            WriteFile(Old(t + ".Dat"), "old data");
            WriteFile(Old(t + ".idx"), "old index");
        }
    }
    bool Start(std::unique_ptr<IOldTableReader> reader)
    {
        // The old data module and the shared ini file are closed, and settings are started again,
        // as at a new program start. DataModuleCreate then runs the import.
        dm_.reset();
        TFBIniFile::CloseShared();
        StartSettingsUnit({});
        dm_ = std::make_unique<TDM>(std::move(reader));
        return dm_->DataModuleCreate();
    }
    // The flag reads false until an import completes.
    bool Converted() const { return TIniFile(DefaultDatabaseIniFile()).ReadBool("Database", "Converted", false); }
    void TearDown() override
    {
        // dm_ is released before the base teardown.
        dm_.reset();
        StorageTest::TearDown();
    }
    std::unique_ptr<TDM> dm_;
};

TEST_F(OldDataImport, UnreadableTableFilesAreKeptAndTheImportIsTriedAgain)
{
    PlaceOldFiles({"LichtModule", "LichtPunkte"});
    WriteFile(Old("Tamsel.ini"), "[Hardware]\nIPAddr=192.168.0.50\nIPPort=11081\nHSI88=2\n[Raumlicht]\nTyp=3\n");
    // A null reader leaves both tables unreadable: one note each, the files kept and the import
    // not marked done.
    ASSERT_TRUE(Start(nullptr)); // the program's own reader: unavailable
    EXPECT_FALSE(Converted());
    for (const char* f : {"LichtModule.Dat", "LichtModule.idx", "LichtPunkte.Dat", "LichtPunkte.idx"})
        EXPECT_TRUE(QFile::exists(Old(f))) << f;
    EXPECT_EQ(dm_->Notes().size(), 2);
    EXPECT_EQ(dm_->LichtPunkte.Count(), 280); // the new layout is still set up

    // The settings file is plain text: it was taken over, with the keys derived from it.
    EXPECT_FALSE(QFile::exists(Old("Tamsel.ini")));
    {
        TFBIniFile ini(SettingsIniFile());
        // IPAddr and IPPort become ZelnetIP and ZelnetPort, ZelnetAktiv and HSI88Aktiv come out
        // true, and Raumlicht Typ 3 is stored as 2.
        EXPECT_EQ(ini.ReadString("Hardware2", "ZelnetIP", ""), "192.168.0.50");
        EXPECT_TRUE(ini.ReadBool("Hardware2", "ZelnetAktiv", false));
        EXPECT_EQ(ini.ReadInteger("Hardware2", "ZelnetPort", 0), 11081);
        EXPECT_TRUE(ini.ReadBool("Hardware2", "HSI88Aktiv", false));
        EXPECT_EQ(ini.ReadInteger("Raumlicht", "Typ", -1), 2);
        ini.WriteString("Hardware2", "ZelnetIP", "10.0.0.9"); // changed by the user afterwards
    }
    // The second start tries the tables again. With the old settings file gone, it leaves the
    // user's change alone.
    ASSERT_TRUE(Start(nullptr));
    EXPECT_FALSE(Converted());
    EXPECT_TRUE(QFile::exists(Old("LichtPunkte.Dat")));
    TFBIniFile ini(SettingsIniFile());
    EXPECT_EQ(ini.ReadString("Hardware2", "ZelnetIP", ""), "10.0.0.9");
}

TEST_F(OldDataImport, ReadableTablesAreCopiedForThisPcAndAsTheImportLayout)
{
    PlaceOldFiles({"LichtModule", "LichtPunkte", "LichtGruppen", "SyncIP"});
    auto reader = std::make_unique<ScriptedOldTables>();
    reader->Tables["LichtModule"] = {{{"Nummer", 1}, {"Typ", "Light Module"}, {"Ports", 40}},
                                     {{"Nummer", 2}, {"Typ", "Power Module"}, {"Ports", 24}}};
    reader->Tables["LichtPunkte"] = {{{"Nummer", 7},
                                      {"Modul", 2},
                                      {"Port", 3},
                                      {"Typ", 13},
                                      {"Gruppe", 4},
                                      {"Kommentar", "Gaslaterne"},
                                      {"Lichter", 20},
                                      {"Wert1", 515},
                                      {"Wert2", 3},
                                      {"Wert3", 1},
                                      {"Wert4", 2},
                                      {"Wert5", 0},
                                      {"Sound", true},
                                      {"PosX", 400},
                                      {"PosY", 500}}};
    reader->Tables["LichtGruppen"] = {{{"Nummer", 4},
                                       {"Beschreibung", "Abendlicht"},
                                       {"Modul", 1},
                                       {"Port", 2},
                                       {"Zeiten", "18:30-23:00"},
                                       {"Wetter", 1}}};
    // SyncIP holds one duplicate address, and the import keeps two rows.
    reader->Tables["SyncIP"] = {{{"IP", "192.168.0.7"}}, {{"IP", "192.168.0.7"}}, {{"IP", "192.168.0.8"}}};
    ASSERT_TRUE(Start(std::move(reader)));
    EXPECT_TRUE(Converted());
    EXPECT_TRUE(dm_->Notes().isEmpty()) << dm_->Notes().join("\n").toStdString();
    // The files of each table that was read are removed.
    for (const char* f : {"LichtModule.Dat", "LichtPunkte.idx", "SyncIP.Dat"})
        EXPECT_FALSE(QFile::exists(Old(f))) << f;

    const QString head = pmSQL.DataName;
    EXPECT_EQ(dm_->LichtModule.Count({{"Name", head}}), 2);
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", head}}), 80); // the port rows of modules 1 and 2
    const auto point = dm_->LichtPunkte.Select({{"Name", head}, {"Modul", 2}, {"Port", 3}});
    ASSERT_EQ(point.size(), 1);
    EXPECT_EQ(point[0].value("Aktiv").toInt(), 1);
    EXPECT_EQ(point[0].value("Typ").toInt(), 13);
    // Old Wert1 becomes Hsi and Wert2 becomes Speed, and the imported point is set active.
    EXPECT_EQ(point[0].value("Hsi").toInt(), 515);
    EXPECT_EQ(point[0].value("Speed").toInt(), 3);
    EXPECT_EQ(point[0].value("PosX").toInt(), 60 + 24 * 2); // placed as a new layout places it
    // The copy of the old point under the name "Import3" keeps its old position and comment.
    const auto copy = dm_->LichtPunkte.Select({{"Name", QString("Import3")}});
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy[0].value("PosX").toInt(), 400);
    EXPECT_EQ(copy[0].value("Kommentar").toString(), "Gaslaterne");
    const auto gruppe = dm_->LichtGruppen.Select();
    ASSERT_EQ(gruppe.size(), 1);
    // The old group's Port lands in InPort.
    EXPECT_EQ(gruppe[0].value("InPort").toInt(), 2);
    EXPECT_EQ(dm_->SyncIP.Count(), 2);
}

TEST_F(OldDataImport, AFailedTableLeavesTheImportOpenWithoutRepeatingTheTablesThatArrived)
{
    PlaceOldFiles({"LichtModule", "SyncIP"});
    auto reader = std::make_unique<ScriptedOldTables>();
    // SyncIP is not listed, so its read fails after LichtModule has arrived.
    reader->Tables["LichtModule"] = {{{"Nummer", 1}, {"Typ", "Light Module"}, {"Ports", 40}}};
    ASSERT_TRUE(Start(std::move(reader)));
    EXPECT_FALSE(Converted());
    EXPECT_FALSE(QFile::exists(Old("LichtModule.Dat")));
    EXPECT_TRUE(QFile::exists(Old("SyncIP.Dat")));
    EXPECT_TRUE(QFile::exists(Old("SyncIP.idx")));
    dm_->LichtModule.Update({{"Nummer", 1}}, {{"Ports", 24}}); // an edit after the import

    auto second = std::make_unique<ScriptedOldTables>();
    second->Tables["LichtModule"] = {{{"Nummer", 1}, {"Typ", "Light Module"}, {"Ports", 40}}};
    second->Tables["SyncIP"] = {{{"IP", "10.1.1.1"}}};
    // Both tables can now be read, but LichtModule's files are gone, so only SyncIP is imported.
    // The edited port count 24 survives and the old 40 is not read again.
    ASSERT_TRUE(Start(std::move(second)));
    EXPECT_TRUE(Converted());
    const auto module = dm_->LichtModule.Select();
    ASSERT_EQ(module.size(), 1);
    EXPECT_EQ(module[0].value("Ports").toInt(), 24);
    const auto sync = dm_->SyncIP.Select();
    ASSERT_EQ(sync.size(), 1) << dm_->Notes().join("\n").toStdString();
    EXPECT_EQ(sync[0].value("IP").toString(), "10.1.1.1");
}

TEST_F(OldDataImport, OnlyThisPcsRowsAreReplaced)
{
    PlaceOldFiles({"LichtModule", "LichtPunkte"});
    ASSERT_TRUE(Start(nullptr)); // nothing can be read yet: the import stays open
    ASSERT_FALSE(Converted());
    // Another PC keeps its layout in the same database.
    ASSERT_TRUE(dm_->LichtModule.Insert(
        {{"Name", QString("Nachbar")}, {"Nummer", 1}, {"Typ", QString("Light Module")}, {"Ports", 40}}));
    // Forty port rows for module 1 of "Nachbar", with a comment on port 3 that shows any
    // overwrite.
    ASSERT_TRUE(InsertPortRows(dm_->LichtPunkte, "Nachbar", 1));
    ASSERT_TRUE(
        dm_->LichtPunkte.Update({{"Name", QString("Nachbar")}, {"Port", 3}}, {{"Kommentar", QString("fremd")}}) == 1);

    auto reader = std::make_unique<ScriptedOldTables>();
    reader->Tables["LichtModule"] = {{{"Nummer", 1}, {"Typ", "Light Module"}, {"Ports", 40}}};
    reader->Tables["LichtPunkte"] = {{{"Nummer", 3},
                                      {"Modul", 1},
                                      {"Port", 3},
                                      {"Typ", 3},
                                      {"Gruppe", 4},
                                      {"Kommentar", "Blinker"},
                                      {"PosX", 10},
                                      {"PosY", 10}}};
    // The import replaces this PC's modules and points, while every "Nachbar" row keeps its count
    // and comment.
    ASSERT_TRUE(Start(std::move(reader)));
    EXPECT_TRUE(Converted()) << dm_->Notes().join("\n").toStdString();

    const QString head = pmSQL.DataName;
    EXPECT_EQ(dm_->LichtModule.Count({{"Name", head}}), 1);
    EXPECT_EQ(dm_->LichtModule.Count({{"Name", QString("Nachbar")}}), 1);
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", QString("Nachbar")}}), 40);
    const auto foreign = dm_->LichtPunkte.Select({{"Name", QString("Nachbar")}, {"Port", 3}});
    ASSERT_EQ(foreign.size(), 1);
    EXPECT_EQ(foreign[0].value("Kommentar").toString(), "fremd");
    EXPECT_EQ(dm_->LichtPunkte.Select({{"Name", head}, {"Modul", 1}, {"Port", 3}})[0].value("Kommentar").toString(),
              "Blinker");
}

} // namespace
} // namespace kv
