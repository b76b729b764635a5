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

// The light of the loaded lists at a shift-bus place, or nullptr.
TLicht* LightAt(int aModul, int aPort)
{
    TLicht* found = nullptr;
    RunListeLow.ForEach([&](TLicht& l) {
        if (!found && l.Owner == &l && l.GetModul() == aModul && l.GetPort() == aPort)
            found = &l;
    });
    return found;
}

TEST_F(StorageLayout, EditsSavedBeforeTheStartAreWhatTheDoubleUseCheckSees)
{
    ASSERT_EQ(dm_->LichtPunkte.Update({{"Modul", 1}, {"Port", 2}}, {{"Aktiv", true}}), 1);
    TStorageLayoutSource source(*dm_);
    TRunControl control(source);
    QSignalSpy refused(&control, &TRunControl::duplicateOutputsFound);
    source.LoadLights(false);
    // Edited, not yet saved: the inactive light of port 4 is moved onto port 2 and made active.
    TLicht* moved = LightAt(1, 4);
    ASSERT_NE(moved, nullptr);
    int typ = 0, gruppe = 0, verbrauch = 0;
    std::uint16_t modul = 0, port = 0;
    moved->GetConfig(typ, gruppe, modul, port, verbrauch);
    moved->SetConfig(typ, gruppe, modul, std::uint16_t{2}, verbrauch);
    moved->SetAktiv(true);
    const int x = moved->GetX(), y = moved->GetY(); // its row is found by its place on the picture
    ASSERT_TRUE(source.SaveLights());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(control.Start(0.5, 0));
        EXPECT_EQ(refused.count(), round);
        EXPECT_EQ(RunListeLow.Count(), 280u) << "loaded for editing again";
        int marked = 0;
        RunListeLow.ForEach([&](TLicht& l) {
            if (l.stAlarm) {
                ++marked;
                EXPECT_EQ(l.GetPort(), 2);
            }
        });
        EXPECT_EQ(marked, 2);
    }
    // Moved back and saved: the start goes ahead.
    TLicht* back = nullptr;
    RunListeLow.ForEach([&](TLicht& l) {
        if (!back && l.GetX() == x && l.GetY() == y)
            back = &l;
    });
    ASSERT_NE(back, nullptr);
    back->SetConfig(typ, gruppe, modul, port, verbrauch);
    ASSERT_TRUE(source.SaveLights());
    EXPECT_TRUE(control.Start(0.5, 0));
    EXPECT_EQ(RunListeLow.Count(), 2u);
    control.Stop();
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
