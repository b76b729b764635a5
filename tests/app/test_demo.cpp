// The demonstration: its layout has every effect kind on the system that runs it at outputs no two
// lights share; a demonstration start keeps to its own folder and a second start begins afresh;
// with the in-process simulators every simulated device receives what the running layout changes;
// and the diagnostics text names what a bug report needs but never the database password.

#include "app/DemoLayout.h"
#include "app/DemoMode.h"
#include "app/Diagnostics.h"
#include "lights/Licht.h"
#include "lights/RunList.h"
#include "platform/Log.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "sim/usb/SimDevo.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/SettingsStore.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <map>
#include <set>

namespace kv::test {
namespace {

// The picture is drawn with a painter: a widgets application from the start.
const bool kWidgetsApp = (WidgetsApp(), true);

// The effect kinds of the active lights that own their outputs, by system.
std::map<TLichtSystem, std::set<int>> LoadedKinds()
{
    std::map<TLichtSystem, std::set<int>> kinds;
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l && !l.SoundPunkt)
                kinds[l.System].insert(l.Typ);
        });
    return kinds;
}

class DemoLayoutTest : public LayoutDatabaseTest {
protected:
    void TearDown() override
    {
        ClearRunLists();
        pmHardware.KVEasyAktiv = false;
        pmHardware.GenAktiv = false;
        pmRunStatus = false;
        LayoutDatabaseTest::TearDown();
    }
};

TEST_F(DemoLayoutTest, EveryEffectKindOnItsSystemAtOutputsNoTwoLightsShare)
{
    QString error;
    const QString picture = Path("demo-layout.png");
    ASSERT_TRUE(SeedDemoLayout(*dm_, picture, &error)) << error.toStdString();
    EXPECT_TRUE(pmHardware.ZelnetAktiv && pmHardware.KVEasyAktiv && pmHardware.GenAktiv);
    EXPECT_TRUE(pmRunStatus);
    EXPECT_EQ(pmFaktor, kDemoFaktor);

    TStorageLayoutSource layout(*dm_);
    layout.LoadLights(true);
    const auto kinds = LoadedKinds();
    for (const TLichtSystem system : {lsVIZ, lsEasy, lsDCC}) {
        SCOPED_TRACE(static_cast<int>(system));
        const std::vector<int> wanted = DemoEffectKinds(system);
        ASSERT_FALSE(wanted.empty());
        ASSERT_TRUE(kinds.count(system));
        EXPECT_EQ(kinds.at(system), std::set<int>(wanted.begin(), wanted.end()));
    }
    // The shift bus shows every kind the editor offers, the Devo every one of its own list.
    for (const auto& list : {LichterBasis, LichterKirmes, LichterReklame, LichterNetz})
        for (const int typ : list)
            EXPECT_TRUE(kinds.at(lsVIZ).count(typ)) << typ;
    for (const int typ : LichterEasy)
        EXPECT_TRUE(kinds.at(lsEasy).count(typ)) << typ;

    // Devo LEDs and DCC addresses are unique too, and every light is in a group the day switches
    // (never the one switched only by hand).
    for (RunList* list : {&RunListeEasy, &RunListeDCC}) {
        std::set<std::uint32_t> addresses;
        list->ForEach([&](TLicht& l) { EXPECT_TRUE(addresses.insert(l.Addr).second) << l.Addr; });
    }
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l) {
                EXPECT_TRUE(l.Gruppe >= 2 && l.Gruppe <= 7) << l.Typ << " in group " << l.Gruppe;
            }
        });

    // The start's check of doubly used outputs passes.
    {
        TRunControl control(layout);
        layout.LoadLights(true);
        EXPECT_TRUE(control.TestDoppelteAdressen());
    }

    const QImage image(picture);
    EXPECT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1000);
}

// Every file below aFolder with a hash of its content.
std::map<QString, QByteArray> Tree(const QString& aFolder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

class DemoStartTest : public StorageTest {
protected:
    void TearDown() override
    {
        dm_.reset();
        ClearRunLists();
        pmHardware.ZelnetAktiv = pmHardware.KVEasyAktiv = pmHardware.GenAktiv = false;
        pmRunStatus = false;
        StorageTest::TearDown();
    }

    // What the program does on "--demo" up to the seeded layout.
    void StartDemo(const QString& aFolder)
    {
        dm_.reset();
        TFBIniFile::CloseShared();
        TFBIniFile::Connection() = TFBIniConnection{};
        pmSQL = TSQLConnection{};
        UseDemoEnvironment(aFolder);
        QString error;
        ASSERT_TRUE(ResetDemoFolder(aFolder, &error)) << error.toStdString();
        StartSettingsUnit({});
        dm_ = std::make_unique<TDM>();
        ASSERT_TRUE(dm_->DataModuleCreate());
        ASSERT_TRUE(SeedDemoLayout(*dm_, CommonDataFolder() + QStringLiteral("demo-layout.png"), &error))
            << error.toStdString();
    }

    std::unique_ptr<TDM> dm_;
};

TEST_F(DemoStartTest, KeepsToItsOwnFolderAndStartsAfreshTheSecondTime)
{
    // The user's own installation: a layout with its settings and a connection file.
    WriteFile(Path("common/Quorbit/Korvell/db.ini"), "[Database]\nDataName=Anlage\n");
    StartSettingsUnit({});
    {
        TDM own;
        ASSERT_TRUE(own.DataModuleCreate());
    }
    TFBIniFile::CloseShared();
    WriteFile(Path("config/Quorbit/Korvell/Tamsel.ini"), "[Edit]\nFaktor=3\n");
    const std::map<QString, QByteArray> before = Tree(Path("common/Quorbit")), settingsBefore = Tree(Path("config"));
    ASSERT_FALSE(before.empty());

    const QString folder = DemoFolder();
    EXPECT_EQ(folder, Path("common/Korvell-Demo/"));
    StartDemo(folder);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("data/Quorbit/Korvell/KV.fdb")));
    EXPECT_EQ(CommonDataFolder(), folder + QStringLiteral("data/"));
    EXPECT_EQ(SettingsFolder(), folder + QStringLiteral("config/Quorbit/Korvell/"));
    EXPECT_EQ(PerUserDataFolder(), folder + QStringLiteral("state/"));
    const int lights = static_cast<int>(dm_->LichtPunkte.Count());

    // Something left by the first demonstration: the second start empties the folder first and
    // seeds the same layout once, not twice.
    WriteFile(folder + QStringLiteral("data/left-over.txt"), "x");
    StartDemo(folder);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("data/left-over.txt")));
    EXPECT_EQ(static_cast<int>(dm_->LichtPunkte.Count()), lights);
    dm_.reset();
    TFBIniFile::CloseShared();

    EXPECT_EQ(Tree(Path("common/Quorbit")), before);
    EXPECT_EQ(Tree(Path("config")), settingsBefore);
}

TEST(DemoFolder, OnlyADemonstrationFolderIsEmptied)
{
    QTemporaryDir dir;
    const QString other = dir.path() + QStringLiteral("/Quorbit");
    QDir().mkpath(other);
    QFile marker(other + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QString error;
    for (const QString& wrong : {other, other + QStringLiteral("/"), QStringLiteral("Korvell-Demo"), QString()}) {
        EXPECT_FALSE(ResetDemoFolder(wrong, &error)) << wrong.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(ResetDemoFolder(dir.path() + QStringLiteral("/Korvell-Demo/"), &error));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/Korvell-Demo/data")).exists());
}

TEST_F(DemoLayoutTest, EverySimulatedDeviceReceivesTheRunningLayoutsChanges)
{
    QString error;
    ASSERT_TRUE(SeedDemoLayout(*dm_, Path("demo-layout.png"), &error)) << error.toStdString();
    TDemoDevices devices;
    ASSERT_TRUE(devices.Start(&error)) << error.toStdString();
    {
        TStorageLayoutSource layout(*dm_);
        TRunControl control(layout);
        THardware& hw = control.Hardware();
        hw.SetDelay([](int, std::function<void()> aContinue) { aContinue(); });
        pmIPAddr = devices.ControllerAddress();
        std::string socketError;
        ASSERT_TRUE(hw.ControllerSocket().Open(devices.ControllerPort(), "127.0.0.1", &socketError)) << socketError;
        hw.ControllerSocket().SetRemote(devices.ControllerAddress(), devices.ControllerPort());
        hw.USBStart(devices.HidBackend());
        hw.StartHardware();
        ASSERT_TRUE(ProcessEventsUntil([&] { return hw.HardwareCompleted(); }, 10'000));
        EXPECT_TRUE(hw.EasyLastState());
        EXPECT_TRUE(hw.DCCGenLastState());
        ASSERT_TRUE(control.Start(kDemoStartZeit, kDemoFaktor));
        devices.SampleDevo();
        const TDemoCounts start = devices.Counts();
        // The always-on group's effects change at once on every system.
        EXPECT_TRUE(ProcessEventsUntil(
            [&] {
                devices.SampleDevo();
                const TDemoCounts now = devices.Counts();
                return now.ShiftFrames > start.ShiftFrames && now.DevoChanges > start.DevoChanges + 1 &&
                       now.DccSwitches > start.DccSwitches;
            },
            20'000))
            << DemoCountsText(devices.Counts()).toStdString();
        control.Stop();
        hw.StoppHardware();
        hw.USBStop();
    }
    devices.Stop();
    const QString text = DemoCountsText(devices.Counts());
    EXPECT_TRUE(text.contains(QStringLiteral("controller"))) << text.toStdString();
}

TEST(DemoDevices, KeepOnlyTheirLatestRecordsWhileRunningForHours)
{
    TDemoDevices devices;
    sim::SimDevo& devo = devices.Devo();
    // Reports the Devo does not know: each is recorded (and refused), nothing else happens.
    for (int i = 0; i < 5000; ++i) {
        const std::uint8_t report[] = {0x00, 0xEE, static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)};
        devo.ReceiveOutputReport(report, sizeof report);
    }
    const auto received = devo.Received();
    EXPECT_GE(received.size(), 1000u);
    EXPECT_LE(received.size(), 2000u);
    // The latest one is kept.
    ASSERT_GE(received.back().size(), 4u);
    EXPECT_EQ(received.back()[2], 4999 & 0xFF);
    EXPECT_EQ(received.back()[3], 4999 >> 8);
}

TEST_F(StorageTest, DiagnosticsNameTheirPartsButNeverTheDatabasePassword)
{
    WriteFile(Path("common/Quorbit/Korvell/db.ini"),
              "[Database]\nDataName=Anlage\nDataStandort=2\nUser=modellbahner\nPassword=GeheimesWort42\n"
              "Server=anlage-pc\nPort=3051\n");
    TSQLConnection sql;
    ReadDatabaseFromIni(Path("common/Quorbit/Korvell/db.ini"), sql);
    ASSERT_EQ(sql.Password, QStringLiteral("GeheimesWort42"));

    TDiagnosticsParts parts = ProgramDiagnostics();
    for (const int kind : {int{dlEmbedded}, int{dlServiceOnThisPC}, int{dlServerOnNetwork}}) {
        SCOPED_TRACE(kind);
        sql.DataStandort = kind;
        parts.Database = DescribeDatabase(sql);
        parts.Devices = {QStringLiteral("Devo RGB interface: on, running")};
        parts.StatusTexts = {QStringLiteral("VIZ 127.0.0.2"), QString()};
        parts.LogLines = {QStringLiteral("info korvell.app: Korvell 4.1 starting")};
        const QString text = DiagnosticsText(parts);
        EXPECT_FALSE(text.contains(QStringLiteral("GeheimesWort42")));
        EXPECT_FALSE(text.contains(QStringLiteral("modellbahner")));
        for (const QString& part : {QStringLiteral("Korvell 4.1 (build"), QStringLiteral("Qt 6."),
                                    QStringLiteral("System: "), QStringLiteral("Database: "),
                                    QStringLiteral("Devo RGB interface: on, running"), QStringLiteral("VIZ 127.0.0.2"),
                                    QStringLiteral("info korvell.app: Korvell 4.1 starting")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
    sql.DataStandort = dlServerOnNetwork;
    EXPECT_TRUE(DescribeDatabase(sql).contains(QStringLiteral("anlage-pc:3051")));
    sql.DataStandort = dlEmbedded;
    EXPECT_TRUE(DescribeDatabase(sql).startsWith(QStringLiteral("embedded")));
}

} // namespace
} // namespace kv::test
