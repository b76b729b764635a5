/*
 * Checks how the global pm settings travel to and from group/key rows of the settings database
 * through TFBIniFile. WriteToIni stores them, and a refused write keeps none of its values.
 * ReadFromIni fills them back, clamping out-of-range numbers and falling back to default rows or
 * built-in defaults. The fixture creates the store before each test, and Restart closes the shared
 * connection and creates it again, standing for the next program start. Further tests cover the
 * speed-factor texts, window message ids and whole reads of colour steps across threads.
 */
#include "support/StorageTestEnvironment.h"

#include "settings/ProgramSettings.h"
#include "storage//FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"
#include "storage/MessageDialog.h"
#include "storage/SettingsStore.h"
#include "storage/WindowMessages.h"
#include "support/ScriptedUserPrompt.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>

namespace kv {
namespace {

using test::StorageTest;

class SettingsStore : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // CreateFirstTime sets up the settings store on the file; its returned handle is released
        // at once.
        TFBIniFile::CreateFirstTime(SettingsIniFile(), QString()).reset();
    }
    void Store(const char* group, const char* key, const QString& value)
    {
        // Writes one text through its own TFBIniFile, as a hand-made row that ReadFromIni then
        // finds.
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString(group, key, value);
    }
    // The settings unit as the next start of the program finds it.
    static void Restart()
    {
        // The shared connection is closed first, so the next read goes through a newly created
        // one.
        TFBIniFile::CloseShared();
        TFBIniFile::CreateFirstTime(SettingsIniFile(), QString()).reset();
    }
};

TEST_F(SettingsStore, EveryWriteIsStoredAndAFailedOneKeepsNothingOfItsSequence)
{
    for (int round = 1; round <= 3; ++round) {
        pmGasGlimm = 1000 * round;
        pmStatistikIP.Set("10.0.0." + std::to_string(round));
        EXPECT_TRUE(WriteToIni()) << round;
    }
    Restart();
    ReadFromIni();
    EXPECT_EQ(pmGasGlimm, 3000);
    EXPECT_EQ(pmStatistikIP.Get(), "10.0.0.3");

    // A value the table cannot hold makes the database refuse that write.
    pmGasGlimm = 4444;
    // 2500 characters are more than the table takes, so this WriteToIni fails and reports one
    // error naming the key MatrixWeissMorgen.
    pmWeissMatrixMorgen.Set(std::string(2500, '7'));
    test::ScriptedUserPrompt answers;
    EXPECT_FALSE(WriteToIni());
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_EQ(answers.Messages()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(answers.Messages()[0].Msg.contains("MatrixWeissMorgen")) << answers.Messages()[0].Msg.toStdString();
    // Reads 3000, not 4444: the value written in the same failed WriteToIni call was not kept.
    ReadFromIni();
    EXPECT_EQ(pmGasGlimm, 3000);

    pmGasGlimm = 5555;
    EXPECT_TRUE(WriteToIni());
    // The following successful write adds no second message.
    EXPECT_EQ(answers.Messages().size(), 1);
    Restart();
    ReadFromIni();
    EXPECT_EQ(pmGasGlimm, 5555);
}

TEST_F(SettingsStore, ANewInstallationReadsTheDefaultRowsAndTheBuiltInDefaults)
{
    {
        TFBIniFile ini(SettingsIniFile());
        WriteDefaultSettingsRows(ini);
        ini.WriteString("Raumlicht", "Weiss", "7"); // present rows stay as they are
        WriteDefaultSettingsRows(ini);
    }
    // Values set beforehand that reading must replace, each from a default row or a built-in
    // default.
    pmRaumWeiss = -1;
    pmGasGlimm = 1;
    pmRegenSound = true;
    ReadFromIni();
    EXPECT_EQ(pmRaumWeiss, 7);
    EXPECT_EQ(pmRaumBlau, 3);
    EXPECT_FALSE(pmRegenSound); // a default row
    EXPECT_EQ(pmUnwetterBlitzExtraMenge, -1);
    EXPECT_EQ(pmGasGlimm, defGasGlimm); // no row: the built-in default
    EXPECT_EQ(pmRemotePort, 11090);
    EXPECT_EQ(pmWeissStufenAbend.Get(), (TColourStepValues{196, 182, 86, 42, 9}));
    EXPECT_EQ(pmBlauMin, 178); // from the first and last dawn step
    EXPECT_EQ(pmBlauMax, 0);
    EXPECT_DOUBLE_EQ(pmAbend, 0.75);
    EXPECT_EQ(pmZeitModell.Get(), (TColorTriple{0, 255, 0}));
    EXPECT_EQ(pmZeitSystem.Get(), (TColorTriple{255, 0, 0}));
}

TEST_F(SettingsStore, OutOfRangeValuesAreLimited)
{
    // The cases run in order on the same store, and each one reads all settings again. Numbers are
    // clamped into the key's range. A text that is no number falls back to a per-key value, such
    // as 1 for OLAUniversum and 255 for RGB-H.
    struct Case {
        const char* Group;
        const char* Key;
        const char* Stored;
        Relaxed<int>* Var;
        int Expected;
    } cases[] = {
        {"Timing", "HausMax", "50", &pmHausMax, 20},
        {"Timing", "HausMax", "15", &pmHausMax, 15},
        {"Timing", "HausMin", "11", &pmHausMin, 10},
        {"Language", "Lang", "0", &pmLanguage, 1},
        {"Language", "Lang", "3", &pmLanguage, 3},
        {"Hardware2", "KVEasyAnzahl", "0", &pmHardware.KVEasyAnzahl, 1},
        {"Hardware2", "KVEasyAnzahl", "999", &pmHardware.KVEasyAnzahl, 240},
        {"Edit", "Faktor", "13", &pmFaktor, 12},
        {"Timing", "NeonMin", "viel", &pmNeonMin, defNeonMin},
        {"Timing", "Ampel1Fuss", "-4", &pmAmpel1Fuss, 0},
        {"Raumlicht", "OLAUniversum", "7", &pmRaumDMXUniverse, 7},
        {"Raumlicht", "OLAUniversum", "-1", &pmRaumDMXUniverse, 0},
        {"Raumlicht", "OLAUniversum", "x", &pmRaumDMXUniverse, 1},
        {"Service", "RGB-H", "400", &pmServiceHue, 360},
        {"Service", "RGB-H", "x", &pmServiceHue, 255},
        {"Service", "RGB-S", "-1", &pmServiceSaturation, 0},
        {"Service", "RGB-V", "70", &pmServiceValue, 70},
        {"Service", "RGB-V", "101", &pmServiceValue, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Group << "/" << c.Key << "=" << c.Stored);
        Store(c.Group, c.Key, c.Stored);
        ReadFromIni();
        EXPECT_EQ(*c.Var, c.Expected);
    }
    // The derived pmwAmpel1Fuss follows the clamped 0.
    EXPECT_EQ(pmwAmpel1Fuss, 0);
}

// Each step is limited to 0..255, and text gives 0, so "300,-5,x,10,20" reads as 255,0,0,10,20. A
// short list is filled with zeros up to five steps, and a missing key gives all zeros. Min and max
// come from the first and last step, 255 and 20.
TEST_F(SettingsStore, ColourStepsAreNumbersLimitedToAByte)
{
    Store("Raumlicht", "WeissMorgen", "300,-5,x,10,20");
    Store("Raumlicht", "RotMorgen", "7,8");
    ReadFromIni();
    EXPECT_EQ(pmWeissStufenMorgen.Get(), (TColourStepValues{255, 0, 0, 10, 20}));
    EXPECT_EQ(pmWeissMin, 255);
    EXPECT_EQ(pmWeissMax, 20);
    EXPECT_EQ(pmRotStufenMorgen.Get(), (TColourStepValues{7, 8, 0, 0, 0}));
    EXPECT_EQ(pmGruenStufenMorgen.Get(), (TColourStepValues{0, 0, 0, 0, 0}));
}

TEST_F(SettingsStore, SpecialRulesOfReading)
{
    Store("Hardware2", "ZelnetAktiv", "1");
    Store("Hardware2", "VantorAktiv", "1");
    Store("Hardware", "Typ", "5");
    Store("Hardware2", "ZelnetIP", "192.168.100.200-extra");
    Store("Zeitsteuerung", "ColorModell", QString::number(0x102030));
    Store("Timing", "Ampel2Strasse1", "12");
    ReadFromIni();
    // With ZelnetAktiv also set, VantorAktiv is read as false.
    EXPECT_FALSE(pmHardware.VantorAktiv);
    EXPECT_EQ(pmHardwareTyp, 2);
    // Text after the dotted address is cut off.
    EXPECT_EQ(pmHardware.Zelnet.IP.Get(), "192.168.100.200");
    // The stored number 0x102030 is split lowest byte first: 0x30, 0x20, 0x10.
    EXPECT_EQ(pmZeitModell.Get(), (TColorTriple{0x30, 0x20, 0x10}));
    // A stored 12 becomes 12000 in the derived pmw value.
    EXPECT_EQ(pmwAmpel2Strasse1, 12000);
}

TEST_F(SettingsStore, TheControllerGuardValuesAreReadWrittenAndEnableProgrammingOnlyTogether)
{
    struct Case {
        const char* Guard;
        const char* GuardEnd;
        int Expected;
        int ExpectedEnd;
    } cases[] = {
        {"", "", -1, -1},          {"a55a", "", 0xA55A, -1}, {"$A55A", "0x1234", 0xA55A, 0x1234},
        {"12345", "12", -1, 0x12}, {"XYZ", "-1", -1, -1},    {"A55A", "1234", 0xA55A, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Guard) + " / " + c.GuardEnd);
        Store("Hardware2", "ZelnetGuard", c.Guard);
        Store("Hardware2", "ZelnetGuardEnd", c.GuardEnd);
        ReadFromIni();
        EXPECT_EQ(pmZelnetGuard, c.Expected);
        EXPECT_EQ(pmZelnetGuardEnd, c.ExpectedEnd);
        EXPECT_EQ(ZelnetGuardsSet(), c.Expected >= 0 && c.ExpectedEnd >= 0);
    }
    // Written back in their own form; read again by the next start.
    pmZelnetGuard = 0x00FF;
    pmZelnetGuardEnd = 0xBEEF;
    ASSERT_TRUE(WriteToIni());
    {
        TFBIniFile ini(SettingsIniFile());
        // Written back as four upper-case hex digits, without a prefix.
        EXPECT_EQ(ini.ReadString("Hardware2", "ZelnetGuard", ""), "00FF");
        EXPECT_EQ(ini.ReadString("Hardware2", "ZelnetGuardEnd", ""), "BEEF");
    }
    pmZelnetGuard = -1;
    pmZelnetGuardEnd = -1;
    Restart();
    ReadFromIni();
    EXPECT_EQ(pmZelnetGuard, 0x00FF);
    EXPECT_EQ(pmZelnetGuardEnd, 0xBEEF);
    EXPECT_TRUE(ZelnetGuardsSet());
    // Reset to -1, as the guards are global and would otherwise stay set for later tests.
    pmZelnetGuard = -1;
    pmZelnetGuardEnd = -1;
}

TEST_F(SettingsStore, WrittenSettingsAreReadBackAndTheClockDisplayIsLeftToItsDialog)
{
    pmGasGlimm = 6543;
    pmBahnSchneiden = false;
    pmNacht = 21.25 / 24;
    pmStatistikIP.Set("10.1.2.3");
    pmRaumComName.Set("/dev/ttyUSB1");
    pmBlauStufenAbend.Set({1, 2, 3, 4, 5});
    pmZeitTyp = 2;
    pmMainWin.Width = 1024;
    WriteToIni();
    {
        TFBIniFile ini(SettingsIniFile());
        // pmNacht is a fraction of a day: 21.25/24 is stored as the time 21:15:00.
        EXPECT_EQ(ini.ReadString("Tag", "Nacht", ""), "21:15:00");
        EXPECT_EQ(ini.ReadString("Raumlicht", "BlauAbend", ""), "1,2,3,4,5");
        EXPECT_EQ(ini.ReadString("Raumlicht", "ComName", ""), "/dev/ttyUSB1");
        // Zeitsteuerung/Typ is not written, and pmZeitTyp reads 0 below, though it was 2.
        EXPECT_FALSE(ini.KeyExist("Zeitsteuerung", "Typ"));
        EXPECT_FALSE(ini.KeyExist("Service", "RGB-H")); // set by hand only
        EXPECT_TRUE(ini.KeyExist("Hardware2", "VantorAktiv"));
    }
    pmGasGlimm = 1;
    pmBahnSchneiden = true;
    pmNacht = 0;
    pmStatistikIP.Set("");
    pmRaumComName.Set("");
    pmBlauStufenAbend.Set({});
    pmMainWin.Width = 1;
    ReadFromIni();
    EXPECT_EQ(pmGasGlimm, 6543);
    EXPECT_FALSE(pmBahnSchneiden);
    EXPECT_DOUBLE_EQ(pmNacht, 21.25 / 24);
    EXPECT_EQ(pmStatistikIP.Get(), "10.1.2.3");
    EXPECT_EQ(pmRaumComName.Get(), "/dev/ttyUSB1");
    pmRaumComName.Set("");
    EXPECT_EQ(pmBlauStufenAbend.Get(), (TColourStepValues{1, 2, 3, 4, 5}));
    EXPECT_EQ(pmZeitTyp, 0);
    EXPECT_EQ(pmMainWin.Width, 1024);
}

TEST_F(SettingsStore, EditorDefaultsAndToolbarPlacement)
{
    Store("Light", "Verbrauch", "35");
    Store("Mixed", "Gruppe", "4");
    Store("Mixed", "Kommentar", "Neu");
    // Volume 150 is read as 100, and Speed, with no row, reads 2.
    Store("Sound", "Volume", "150");
    LoadDefaults();
    EXPECT_EQ(pmDefaultLicht.Verbrauch, 35);
    EXPECT_EQ(pmDefaultLicht.Speed, 2);
    EXPECT_EQ(pmDefaultSound.Gruppe, 4);
    EXPECT_EQ(pmDefaultSound.Kommentar.Get(), "Neu");
    EXPECT_EQ(pmDefaultSound.Volume, 100);
    pmEditorToolbar.FloatLeft = 321;
    // The toolbar position makes a round trip through its own write and read calls.
    WriteEditorToIni();
    pmEditorToolbar.FloatLeft = 0;
    ReadEditorFromIni();
    EXPECT_EQ(pmEditorToolbar.FloatLeft, 321);
}

TEST_F(SettingsStore, TheInstallersLanguageIsTakenOverOnceAndOnlyItsEntryLeavesTheFile)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool fileStays;
    };
    const Case cases[] = {
        {"the language alone", "[Language]\nLang=2\n", false},
        {"other entries beside it", "[Language]\nLang=2\nRegion=AT\n[Setup]\nPfad=/opt/kv\n", true},
    };
    // Tamsel.ini in the data folder overrides the stored Lang=1 with 2 on the first read, and then
    // its entry goes. The whole file is removed when Lang was its only entry; otherwise only that
    // key is.
    const QString file = KorvellDataFolder() + "Tamsel.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store("Language", "Lang", "1");
        WriteFile(file, c.content);
        ReadFromIni();
        EXPECT_EQ(pmLanguage, 2);
        EXPECT_EQ(QFileInfo::exists(file), c.fileStays);
        if (c.fileStays) {
            const TIniFile old(file);
            EXPECT_FALSE(old.ValueExists("Language", "Lang"));
            EXPECT_EQ(old.ReadString("Language", "Region", ""), "AT");
            EXPECT_EQ(old.ReadString("Setup", "Pfad", ""), "/opt/kv");
        }
        // The user chooses another language later: the next start keeps it.
        Store("Language", "Lang", "3");
        Restart();
        ReadFromIni();
        EXPECT_EQ(pmLanguage, 3);
        QFile::remove(file);
    }
}

TEST(SpeedFactor, IndexAndTextConvertBothWays)
{
    // Indexes 0 to 12 have texts, while 13 and -1 give an empty text. An unknown text gives index
    // 0, the same as "1x".
    EXPECT_EQ(GetFaktorText(0), "1x");
    EXPECT_EQ(GetFaktorText(12), "Test");
    EXPECT_EQ(GetFaktorText(13), "");
    EXPECT_EQ(GetFaktorText(-1), "");
    EXPECT_EQ(GetFaktorNum("600x"), 11);
    EXPECT_EQ(GetFaktorNum("Test"), 12);
    EXPECT_EQ(GetFaktorNum("7x"), 0);
}

TEST(WindowMessageNames, AreRegisteredOnceWithDistinctNumbers)
{
    // A second registration keeps the numbers of the first.
    RegisterWindowMessages();
    const int first = wmKVMenu;
    RegisterWindowMessages();
    EXPECT_EQ(wmKVMenu, first);
    QList<int> ids;
    for (const char* name : kMessageNames) {
        SCOPED_TRACE(name);
        const int id = WindowMessageId(name);
        EXPECT_GT(id, 0);
        EXPECT_FALSE(ids.contains(id));
        EXPECT_EQ(WindowMessageName(id), name);
        ids.append(id);
    }
    EXPECT_EQ(WindowMessageId("dhUnbekannt"), 0);
}

TEST(SharedSettings, AReaderSeesEachColourStepSetWhole)
{
    const TColourStepValues a{1, 1, 1, 1, 1}, b{2, 2, 2, 2, 2};
    TColourSteps steps(a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    // The reader counts any value that is neither a nor b while the main thread switches between
    // them 20000 times. The test expects no such mixed set.
    std::thread reader([&] {
        while (!stop.load()) {
            const auto v = steps.Get();
            if (v != a && v != b)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        steps.Set(i % 2 ? a : b);
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
} // namespace kv
