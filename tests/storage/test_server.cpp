// Two PCs sharing one layout through a Firebird server. Started by run_server_test.sh, which
// runs a private server on loopback and passes its address in the environment.
#include "support/StorageTestEnvironment.h"

#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "storage//ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/LoadSave.h"
#include "storage/MessageDialog.h"
#include "storage/SettingsStore.h"
#include "support/ScriptedUserPrompt.h"
#include "support/TestLights.h"

#include <QFile>
#include <QSqlQuery>

namespace kv {
namespace {

using test::StorageTest;

// Reads the server address, port, password and data folder from the environment in SetUp, and
// skips every test when no server is given.
class ServerLayout : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        server_ = qEnvironmentVariable("KORVELL_FB_SERVER");
        if (server_.isEmpty())
            GTEST_SKIP() << "no Firebird server given; run this test through tests/storage/run_server_test.sh";
        port_ = qEnvironmentVariable("KORVELL_FB_PORT").toInt();
        password_ = qEnvironmentVariable("KORVELL_FB_PASSWORD");
        data_ = qEnvironmentVariable("KORVELL_FB_DATA");
    }
    // Lights, sounds and the Zelnet flag are global, so they are cleared here for the tests that
    // follow.
    void TearDown() override
    {
        TLoadSave::ClearLichterSounds();
        pmHardware.ZelnetAktiv = false;
        dm_.reset();
        StorageTest::TearDown();
    }
    // The connection file of one PC: both databases on the server.
    QString PcConfig(const QString& pc)
    {
        const QString file = Path(pc + ".ini");
        // Both databases lie on the given server in the same folder: KV.fdb for the layout and
        // INI.fdb for settings. The PC name fills both PCName and DataName through %1.
        WriteFile(file, QString("[App]\nPCName=%1\n[Database]\nDataStandort=2\nServer=%2\nPort=%3\nUser=SYSDBA\n"
                                "Password=%4\nDatabase=KV.fdb\nDataPfad=%5\nDataName=%1\n"
                                "[Ini]\nIniStandort=2\nIniPfad=%5\nDatabase=INI.fdb\n")
                            .arg(pc, server_)
                            .arg(port_)
                            .arg(password_, data_)
                            .toUtf8());
        return file;
    }
    // Starts the program again as another PC. The old data module, the loaded lights and the
    // shared settings connection are dropped and pmdbIniIndividuell is cleared. Then the settings
    // unit reads the new config, and a new data module is created.
    void StartAs(const QString& pc)
    {
        dm_.reset();
        TLoadSave::ClearLichterSounds();
        TFBIniFile::CloseShared();
        pmdbIniIndividuell.clear();
        StartSettingsUnit({"korvell", "/CONFIG:" + PcConfig(pc)});
        dm_ = std::make_unique<TDM>();
        // On failure, the data module's notes are printed.
        ASSERT_TRUE(dm_->DataModuleCreate()) << dm_->Notes().join("\n").toStdString();
        pmHardware.ZelnetAktiv = true;
    }

    QString server_, password_, data_;
    int port_ = 0;
    std::unique_ptr<TDM> dm_;
};

TEST_F(ServerLayout, TwoPcsShareOneDatabaseAndEachSeesOnlyItsOwnLayout)
{
    test::ScriptedUserPrompt answers;
    StartAs("Stellwerk");
    EXPECT_TRUE(answers.Messages().isEmpty()); // the server answered: no fallback
    EXPECT_EQ(dm_->Database().hostName(), server_);
    EXPECT_FALSE(QFile::exists(pmSQL.RealDatabase)); // nothing embedded was made
    // After its first start, Stellwerk has 280 light-point rows of its own.
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Name", QString("Stellwerk")}}), 280);
    {
        TFBIniFile ini(SettingsIniFile());
        EXPECT_FALSE(ini.NoSQL);
        // Written as Stellwerk. Bahnhof reads 0 for it below, and Stellwerk reads 7000 after its
        // second start.
        ini.WriteInteger("Timing", "GasGlimm", 7000);
    }
    {
        TLoadSave io(*dm_);
        io.LoadLichter(false);
        // One loaded light is activated, given a comment and saved. The query below finds it as
        // Stellwerk's only active row.
        TLicht* first = test::FindAt(RunListeLow, 60, 24);
        ASSERT_NE(first, nullptr);
        first->SetAktiv(true);
        first->SetKommentar("Stellwerk Ausfahrt");
        io.SaveLichter();
    }

    StartAs("Bahnhof");
    EXPECT_TRUE(answers.Messages().isEmpty());
    {
        TLoadSave io(*dm_);
        io.LoadLichter(false);
        EXPECT_EQ(RunListeLow.Count(), 0u); // another PC's layout stays out of sight
    }
    // Inserted straight into the table, so Bahnhof has one active point of its own.
    ASSERT_TRUE(dm_->LichtPunkte.Insert({{"Name", QString("Bahnhof")},
                                         {"Aktiv", true},
                                         {"Modul", 1},
                                         {"Port", 1},
                                         {"PosX", 300},
                                         {"PosY", 300},
                                         {"Kommentar", QString("Bahnhof Gleis 1")}}));
    {
        TFBIniFile ini(SettingsIniFile());
        EXPECT_EQ(ini.ReadInteger("Timing", "GasGlimm", 0), 0); // settings are per PC as well
    }

    // Both PCs at once: a second connection sees the first PC's change while the second is open.
    TFirebirdTarget target;
    target.Embedded = false;
    target.Server = server_;
    target.Port = port_;
    target.Password = password_;
    target.Database = data_ + "/KV.fdb";
    QString error;
    ASSERT_TRUE(OpenFirebird(target, "stellwerk", &error)) << error.toStdString();
    {
        QSqlQuery q(QSqlDatabase::database("stellwerk"));
        ASSERT_TRUE(
            q.exec("SELECT \"Name\", \"Kommentar\" FROM \"LichtPunkte\" WHERE \"Aktiv\" = 1 ORDER BY \"Name\""));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Bahnhof");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), "Stellwerk Ausfahrt");
        EXPECT_FALSE(q.next());
    }
    CloseFirebird("stellwerk");

    StartAs("Stellwerk");
    TLoadSave io(*dm_);
    // Loading again as Stellwerk gives one light in RunListeLow.
    io.LoadLichter(true);
    ASSERT_EQ(RunListeLow.Count(), 1u);
    TFBIniFile ini(SettingsIniFile());
    EXPECT_EQ(ini.ReadInteger("Timing", "GasGlimm", 0), 7000);
}

} // namespace
} // namespace kv
