// The run control on a layout from a real embedded layout database.
#include "runcontrol/BusService.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"

#include "BusCall.h"

#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/SettingsStore.h"
#include "support/StorageTestEnvironment.h"

#include <QSignalSpy>

namespace kv {
namespace {

class StorageLayout : public test::LayoutDatabaseTest {
protected:
    void TearDown() override
    {
        ClearRunLists();
        LayoutDatabaseTest::TearDown();
    }
};

TEST_F(StorageLayout, RunningLoadsTheActiveLightsAndTheGroupsAndStoppingEveryLight)
{
    ASSERT_EQ(dm_->LichtPunkte.Update({{"Modul", 1}, {"Port", 2}}, {{"Aktiv", true}}), 1);
    ASSERT_EQ(dm_->LichtPunkte.Update({{"Modul", 1}, {"Port", 3}}, {{"Aktiv", true}, {"Hsi", 9 * 256 + 1}}), 1);
    TStorageLayoutSource source(*dm_);
    QSignalSpy notes(&source, &TStorageLayoutSource::note);
    EXPECT_EQ(source.SwitchingGroups().size(), 7u); // the groups a new layout starts with

    TRunControl control(source);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        control.Start(0.5, 0);
        EXPECT_EQ(RunListeLow.Count(), 2u);
        EXPECT_TRUE(control.SwitchLight(lsVIZ, 2, true));
        EXPECT_FALSE(control.SwitchLight(lsVIZ, 4, true)); // inactive: not loaded for running
        control.Stop();
        EXPECT_EQ(RunListeLow.Count(), 280u); // every row again, for editing
    }
    EXPECT_FALSE(notes.isEmpty()); // the push-button outside the map is told
}

TEST_F(StorageLayout, UpdateIniReadsTheConnectionFileAndTheSettingsAgainAndKeepsThemWithoutTheFile)
{
    TStorageLayoutSource source(*dm_);
    TRunControl control(source);
    ASSERT_EQ(pmSQL.DataName.toStdString(), "Anlage");
    ASSERT_EQ(pmUnwetterBlitzExtraBlitz.Load(), 0);
    {
        TIniFile connection(pmSQL.RealDBIni);
        ASSERT_TRUE(connection.Load());
        connection.WriteString("Database", "DataName", "Werkstatt");
        ASSERT_TRUE(connection.Save());
        TFBIniFile settings(SettingsIniFile());
        settings.WriteInteger("Wetter", "ExtraBlitz", 3);
        ASSERT_TRUE(settings.UpdateFile());
    }
    EXPECT_EQ(pmSQL.DataName.toStdString(), "Anlage") << "read only when asked";
    // Asked by another program on the session bus (where there is one), then once more directly.
    TBusService service(control, QDBusConnection::sessionBus(), test::TestServiceName());
    const bool bus = test::WhyNoBus().empty() && service.Register() == TBusService::TState::Registered;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1 && bus)
            EXPECT_TRUE(test::CallKorvell(kBusUpdateIni, 0, 0));
        else
            control.UpdateIni();
        EXPECT_EQ(pmSQL.DataName.toStdString(), "Werkstatt");
        EXPECT_EQ(pmUnwetterBlitzExtraBlitz.Load(), 3);
    }
    // A connection file that went away leaves the connection as it is.
    ASSERT_TRUE(QFile::remove(pmSQL.RealDBIni));
    control.UpdateIni();
    EXPECT_EQ(pmSQL.DataName.toStdString(), "Werkstatt");
    pmUnwetterBlitzExtraBlitz = 0;
}

} // namespace
} // namespace kv
