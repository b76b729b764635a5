/*
 * Tests how the connection settings file is chosen and read. With no file, every database key
 * keeps its built-in default. A /config: argument picks a file only when that file exists. An
 * embedded setup drops server login values, while a server setup keeps them. Database files are
 * looked up in the setup's own folder before the common data folder. Each test works in the
 * fixture's scratch folders through Path, WriteFile and the folder helpers.
 */
#include "support/StorageTestEnvironment.h"

#include "storage/ConnectionSettings.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace kv {
namespace {

using test::StorageTest;

using ConnectionFile = StorageTest;

TEST_F(ConnectionFile, WithoutAFileEveryKeyTakesItsDefault)
{
    // With only the program name as argument and no default file present, no file is chosen, and
    // the empty name given to ReadDatabaseFromIni below yields pure defaults.
    EXPECT_EQ(GetDatabaseIniFile({"korvell"}), "");
    TSQLConnection sql;
    ReadDatabaseFromIni(QString(), sql);
    EXPECT_EQ(sql.DataStandort, dlEmbedded);
    EXPECT_EQ(sql.User, "SYSDBA");
    EXPECT_EQ(sql.Password, "quillfern");
    EXPECT_EQ(sql.Port, 3050);
    EXPECT_EQ(sql.DataName, GetHeadName(QString()));
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), KorvellDataFolder() + "KV.fdb");
    EXPECT_EQ(GetDatabaseINIfdbFile(sql), SharedDataFolder() + "INI.fdb");
}

TEST_F(ConnectionFile, TheCommandLineNamesTheFileAndOnlyAnExistingOneIsUsed)
{
    WriteFile(DefaultDatabaseIniFile(), "[App]\nPCName=Standard\n");
    WriteFile(Path("eigen.ini"), "[App]\nPCName=Eigen\n");
    // The chosen path is also kept in pmdbIniIndividuell; it is cleared before the next call so a
    // value left from this call cannot make that check pass.
    EXPECT_EQ(GetDatabaseIniFile({"korvell", "/config:" + Path("eigen.ini")}), Path("eigen.ini"));
    EXPECT_EQ(pmdbIniIndividuell, Path("eigen.ini"));
    pmdbIniIndividuell.clear();
    // The switch is matched in any letter case, and a named file that does not exist falls back to
    // the default connection file, which exists here.
    EXPECT_EQ(GetDatabaseIniFile({"korvell", "/CONFIG:" + Path("fehlt.ini")}), DefaultDatabaseIniFile());

    // Letters whose upper case is longer must not move the place where the file name starts.
    for (const QString& before : {QString("Straße"), QString::fromUtf8("\xef\xac\x81x"), QString("ßßß-")}) {
        SCOPED_TRACE(before.toStdString());
        pmdbIniIndividuell.clear();
        // The switch need not open the argument: the file name is taken from just after the
        // switch, whatever text comes before it.
        EXPECT_EQ(GetDatabaseIniFile({"korvell", before + "/Config:" + Path("eigen.ini")}), Path("eigen.ini"));
        EXPECT_EQ(pmdbIniIndividuell, Path("eigen.ini"));
    }
}

TEST_F(ConnectionFile, AnEmbeddedSetupForgetsServerLoginAndAServerSetupKeepsIt)
{
    // The name is expected back cut to its first kMaxDataNameLength characters.
    const QString longName(150, QLatin1Char('x'));
    WriteFile(Path("a.ini"), ("[App]\nPCName=Anlage\n[Database]\nServer=10.0.0.1\nUser=admin\nPassword=geheim\n"
                              "Parameter=ISC_DPB_SQL_ROLE_NAME=r\nDataName=" +
                              longName + "\n")
                                 .toUtf8());
    TSQLConnection sql;
    ReadDatabaseFromIni(Path("a.ini"), sql);
    // With no DataStandort key the setup is embedded, so server, parameter and login values from
    // the file are dropped and the defaults return.
    EXPECT_EQ(sql.Server, "");
    EXPECT_EQ(sql.Parameter, "");
    EXPECT_EQ(sql.User, "SYSDBA");
    EXPECT_EQ(sql.Password, "quillfern");
    EXPECT_EQ(sql.DataName, longName.left(kMaxDataNameLength));

    // DataStandort=1 makes this a server setup; Port=99999 lies outside the 0 to 65535 range of
    // TCP ports, so the default 3050 is kept.
    WriteFile(Path("b.ini"), "[Database]\nDataStandort=1\nServer=db.local\nPort=99999\nUser=admin\nPassword=geheim\n"
                             "[Ini]\nIniStandort=2\n");
    ReadDatabaseFromIni(Path("b.ini"), sql);
    EXPECT_EQ(sql.User, "admin");
    EXPECT_EQ(sql.Password, "geheim");
    EXPECT_EQ(sql.Port, 3050); // not a port
    // With IniStandort=2 the written file places this setup's server under Ini and the local
    // address under Database; because it holds the password, it must end up readable and writable
    // by its owner only.
    ASSERT_TRUE(WriteDatabaseToIni(Path("b.ini"), sql));
    const TIniFile written(Path("b.ini"));
    EXPECT_EQ(written.ReadString("Database", "Server", ""), "127.0.0.1"); // the service on this PC
    EXPECT_EQ(written.ReadString("Ini", "Server", ""), "db.local");
    EXPECT_EQ(written.ReadString("Ini", "Password", ""), "geheim");
    EXPECT_EQ(std::filesystem::status(Path("b.ini").toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ConnectionFile, DatabaseFilesAreFoundInTheirFolderOrTheCommonOne)
{
    TSQLConnection sql;
    // DataPfad is this setup's own folder, and KorvellDataFolder is the common one searched after
    // it.
    sql.DataPfad = Path("anlage");
    sql.DataDatabase = "Meine.fdb";
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), ""); // neither place has it
    WriteFile(KorvellDataFolder() + "Meine.fdb", "x");
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), KorvellDataFolder() + "Meine.fdb");
    WriteFile(Path("anlage/Meine.fdb"), "x");
    // Once both places hold the file, the setup's own folder wins.
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), Path("anlage/Meine.fdb"));
    // With ProgramData set, the common folder is used even though the own folder has the file.
    sql.ProgramData = true;
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), KorvellDataFolder() + "Meine.fdb");
}

} // namespace
} // namespace kv
