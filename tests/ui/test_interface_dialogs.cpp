// The interface options and the generator options, offscreen on a fresh embedded database: the
// completeness check, the serial number lists, the reachability colours against the simulated
// controller on loopback and the simulated USB devices, the wiring test, Cancel after a test, and
// the generator's own configuration sent to the simulated generator and kept in the settings.

#include "hardware/usb/EasyCommands.h"
#include "hardware/usb/GeneratorCommands.h"
#include "hardware/usb/USBGenerator.h"
#include "runcontrol/Hardware.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/SettingsStore.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "support/StorageTestEnvironment.h"
#include "ui/hardware/GeneratorOptionForm.h"
#include "ui/hardware/SchnittstelleForm.h"

#include "../hardware/usb/UsbTestSupport.h"
#include "../hardware/zelnet/ZelnetTestSupport.h"
#include "sim/hsi88/Hsi88Sim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace kv::test {
namespace {

// The comma expression calls WidgetsApp() once while this file's statics are initialised, before
// any test body runs; the bool itself is never read afterwards.
const bool kWidgetsApp = (WidgetsApp(), true);

// Puts every hardware global these tests touch back to one baseline: all seven enable flags false,
// addresses, serials and the HSI port empty, fixed ports and receive ports 0, and a Devo count of
// 60. It runs in SetUp, in TearDown and before each completeness case, so one case's enabled
// system cannot leak into the next. The Cancel test later expects exactly this count of 60 back.
void CleanHardware()
{
    // A reference, so the writes below change the global pmHardware and not a copy of it.
    THardwareSettings& h = pmHardware;
    // The braced list of pointers lets one loop clear all seven flags; a new flag must be added
    // here or it survives between tests.
    for (auto* b :
         {&h.ZelnetAktiv, &h.KVEasyAktiv, &h.VantorAktiv, &h.GenAktiv, &h.HSI88Aktiv, &h.KVEasyAutark, &h.GenDauerLang})
        *b = false;
    h.Zelnet.IP.Set("");
    h.Zelnet.Port = 11081;
    h.Zelnet.ReceivePort = 0;
    h.Vantor.IP.Set("");
    h.Vantor.Port = 11080;
    h.Vantor.ReceivePort = 0;
    h.KVEasyAnzahl = 60;
    h.KVEasySerial.Set("");
    h.GenSerial.Set("");
    h.HSI88Port.Set("");
    // pmIPAddr and pmIPPort are globals separate from pmHardware.Zelnet; the hardware test sets
    // both, so both are reset.
    pmIPAddr.Set("");
    pmIPPort = 11081;
}

// Checks that reach nothing.
TInterfaceChecks SilentChecks()
{
    // Every probe answers false without touching a network or a port, so a form built with these
    // checks never sees a device answer; tests replace single members where they need one to
    // answer.
    TInterfaceChecks p;
    p.Icmp = [](const std::string&, int) { return false; };
    p.Controller = [](const std::string&, int) { return false; };
    p.Hsi88 = [](const std::string&) { return false; };
    return p;
}

// The waits of the hardware test cut to a moment (the event loop keeps running).
void ShortWait(int aMs, const std::function<bool()>& aDone)
{
    // Each wait is capped at 300 ms by std::min, and an empty aDone is treated as never done. For
    // example, a requested 2000 ms wait ends after 300 ms, while 100 ms stays 100 ms.
    // ProcessEventsUntil keeps dispatching events meanwhile, so replies still arrive during the
    // wait.
    ProcessEventsUntil([&] { return aDone && aDone(); }, std::min(aMs, 300));
}

QString IniText(const char* aGroup, const char* aKey)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadString(QString::fromLatin1(aGroup), QString::fromLatin1(aKey), QStringLiteral("<none>"));
}

// LayoutDatabaseTest provides the embedded database and dm_. SetUp runs the base first and then
// writes the clean hardware state to the ini, so every enable key reads "0" before a form is
// opened. TearDown cleans the globals before the base is torn down.
class InterfaceDialogTest : public LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        CleanHardware();
        ASSERT_TRUE(WriteToIni());
    }
    void TearDown() override
    {
        CleanHardware();
        LayoutDatabaseTest::TearDown();
    }
    // The scripted prompt records each message shown and answers with the button queued by
    // Answer(). Tests count prompts by comparing Messages().size() before and after an accept().
    ScriptedUserPrompt prompt_;
};

// ---- Completeness ------------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, MissingEntriesNameTheSystemRetryKeepsTheDialogIgnoreClosesAndSaves)
{
    // One system per case, with the name the message must quote, its enable key, and Setze, which
    // empties the one entry that system needs.
    struct Case {
        TInterfaceSystem System;
        const char* Name;
        const char* Key; // its enable setting in "Hardware2"
        std::function<void(TSchnittstelleForm&)> Setze;
    };
    // The HSI case selects index 0, which lies before the ports passed to SetHsiPorts. In the next
    // test, index 2 stores /dev/ttyS1, the second port of the list.
    const std::vector<Case> cases = {
        {sysZelnet, "VIZ Zelnet", "ZelnetAktiv", [](TSchnittstelleForm& f) { f.ZelnetIP()->clear(); }},
        {sysVantor, "Vantor", "VantorAktiv", [](TSchnittstelleForm& f) { f.VantorPort()->setValue(0); }},
        {sysEasy, "Korvell Devo", "KVEasyAktiv", [](TSchnittstelleForm& f) { f.EasySerial()->setCurrentText({}); }},
        {sysGenerator, "DCC Generator", "GenAktiv", [](TSchnittstelleForm& f) { f.GenSerial()->setCurrentText({}); }},
        {sysHsi, "VIZ HSI-88", "HSI88Aktiv", [](TSchnittstelleForm& f) { f.HsiPort()->setCurrentIndex(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The globals are reset and written again for each case, so only this case's system is
        // enabled and its key reads "0" before the first accept.
        CleanHardware();
        ASSERT_TRUE(WriteToIni());
        TSchnittstelleForm form(nullptr, nullptr, SilentChecks());
        form.SetHsiPorts({"/dev/ttyS0"});
        form.show();
        form.EnableBox(c.System)->setChecked(true);
        c.Setze(form);
        // FirstIncomplete must name exactly the emptied system; this also shows that the baseline
        // leaves no other system incomplete.
        ASSERT_EQ(form.FirstIncomplete(), c.System);

        const qsizetype before = prompt_.Messages().size();
        prompt_.Answer(mbRetry);
        form.accept();
        // With Retry queued, one accept() shows exactly one prompt.
        ASSERT_EQ(prompt_.Messages().size(), before + 1);
        const auto& asked = prompt_.Messages().last();
        // Only the start, with the quoted system name, and the end of the message are pinned; the
        // middle part is not compared.
        EXPECT_TRUE(asked.Msg.startsWith(QStringLiteral("Es ist das Steuerungssystem \"%1\" konfiguriert, aber dafür "
                                                        "nötige Einstellungen fehlen.\r\n")
                                             .arg(QString::fromLatin1(c.Name))))
            << asked.Msg.toStdString();
        EXPECT_TRUE(asked.Msg.endsWith(QStringLiteral("Bitte korrigieren Sie dies!")));
        EXPECT_EQ(asked.Buttons, mbRetry | mbIgnore);
        EXPECT_TRUE(form.isVisible()) << "Retry keeps the dialog open";
        // After Retry the dialog stays open and the file still holds "0", so nothing was saved
        // before the user chose.
        EXPECT_EQ(IniText("Hardware2", c.Key), QStringLiteral("0")) << "nothing saved yet";

        // Ignore lets the same incomplete set close as Accepted and writes the enable key as "1".
        prompt_.Answer(mbIgnore);
        form.accept();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(IniText("Hardware2", c.Key), QStringLiteral("1"));
    }
}

TEST_F(InterfaceDialogTest, ACompleteSetClosesAtOnceAndIsSavedWithItsChanges)
{
    // Both rounds share one fixture, so round 2 compares against what round 1 saved. Round 1
    // stores IP .51 and count 101, round 2 stores .52 and 102. The generator serial and HSI port
    // repeat unchanged, so GeneratorChanged and HsiChanged hold only in round 1, while
    // ZelnetChanged and EasyChanged hold in both rounds.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TSchnittstelleForm form(nullptr, nullptr, SilentChecks());
        form.SetHsiPorts({"/dev/ttyS0", "/dev/ttyS1"});
        form.show();
        // Every system is enabled by casting 0 up to sysCount-1, which relies on TInterfaceSystem
        // being numbered from 0 without gaps.
        for (int s = 0; s < sysCount; ++s)
            form.EnableBox(static_cast<TInterfaceSystem>(s))->setChecked(true);
        form.ZelnetIP()->setText(QStringLiteral("192.168.1.%1").arg(50 + round));
        form.EasySerial()->setCurrentText(QStringLiteral("42-0007"));
        form.EasyAnzahl()->setValue(100 + round);
        form.GenSerial()->setCurrentText(QStringLiteral("17-0003"));
        form.HsiPort()->setCurrentIndex(2);
        const qsizetype before = prompt_.Messages().size();
        form.accept();
        // No new prompt means the form judged the set complete.
        EXPECT_EQ(prompt_.Messages().size(), before);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.ZelnetChanged());
        EXPECT_TRUE(form.EasyChanged());
        EXPECT_EQ(form.GeneratorChanged(), round == 1);
        EXPECT_EQ(form.HsiChanged(), round == 1);
        EXPECT_EQ(IniText("Hardware2", "ZelnetIP"), QStringLiteral("192.168.1.%1").arg(50 + round));
        EXPECT_EQ(IniText("Hardware2", "KVEasyAnzahl"), QString::number(100 + round));
        EXPECT_EQ(IniText("Hardware2", "GenSerial"), QStringLiteral("17-0003"));
        EXPECT_EQ(IniText("Hardware2", "HSI88Port"), QStringLiteral("/dev/ttyS1"));
        // The Devo serial is checked in the global pmHardware, next to the ini values above.
        EXPECT_EQ(pmHardware.KVEasySerial.Get(), "42-0007");
    }
}

// ---- Module tables -----------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, ModuleTableEditsAreWrittenByOkOnlyAndShownAgain)
{
    // Fetches the combo box in column 1 of a row of Module(false); the table rows count from 0, so
    // row 4 is module number 5.
    const auto kind = [](TSchnittstelleForm& f, int aRow) {
        return static_cast<QComboBox*>(f.Module(false)->cellWidget(aRow, 1));
    };
    const auto stored = [this](int aNumber) {
        const auto rows =
            dm_->LichtModule.Select({{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("Nummer"), aNumber}});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(QStringLiteral("Typ")).toString();
    };
    {
        TSchnittstelleForm form(nullptr, nullptr, SilentChecks());
        form.SetModuleTables(dm_.get());
        ASSERT_EQ(form.Module(false)->rowCount(), 7) << "the modules of a fresh installation";
        EXPECT_EQ(form.Module(true)->rowCount(), 3);
        EXPECT_EQ(kind(form, 0)->currentText(), QStringLiteral("Light Module"));
        kind(form, 4)->setCurrentText(QStringLiteral("Power Module"));
        form.reject();
    }
    // Passing requires that module 5 exists with an empty Typ, which shows that reject() wrote
    // nothing from the edited combo.
    EXPECT_EQ(stored(5), QString()) << "Cancel writes nothing";
    // Power first and then Light again, so the second accept must overwrite the first. A freshly
    // opened form must then show the stored kind.
    for (const char* module : {"Power Module", "Light Module"}) {
        SCOPED_TRACE(module);
        TSchnittstelleForm form(nullptr, nullptr, SilentChecks());
        form.SetModuleTables(dm_.get());
        kind(form, 4)->setCurrentText(QString::fromLatin1(module));
        form.accept();
        EXPECT_EQ(stored(5), QString::fromLatin1(module));
        TSchnittstelleForm again(nullptr, nullptr, SilentChecks());
        again.SetModuleTables(dm_.get());
        EXPECT_EQ(kind(again, 4)->currentText(), QString::fromLatin1(module));
    }
}

// ---- Serial number lists -----------------------------------------------------------------------

TEST_F(InterfaceDialogTest, OneConnectedDeviceIsSelectedOtherwiseTheStoredNumberIsShown)
{
    // With one connected Devo it is selected; with two or none the stored number stays as the
    // text, and the list holds only connected devices.
    struct Case {
        std::vector<std::string> Devos;
        QString Erwartet;
    };
    const std::vector<Case> cases = {{{"42-0001"}, QStringLiteral("42-0001")},
                                      {{"42-0001", "42-0002"}, QStringLiteral("42-9999")},
                                      {{}, QStringLiteral("42-9999")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Devos.size());
        // The stored numbers are set again for each case; the single connected generator 17-0005
        // must still win over the stored 17-9999.
        pmHardware.KVEasySerial.Set("42-9999");
        pmHardware.GenSerial.Set("17-9999");
        UsbRig rig;
        int n = 0;
        for (const std::string& serial : c.Devos)
            rig.bus->Plug(std::make_shared<sim::SimDevo>(serial, "sim:devo-" + std::to_string(++n)));
        rig.bus->Plug(std::make_shared<sim::SimDccGenerator>("17-0005", "sim:generator"));
        THardware hw;
        hw.USBStart(rig.backend);
        ASSERT_NE(hw.USB(), nullptr);
        // The scan runs before the form is built, so the form's lists are filled from the devices
        // found.
        hw.USB()->ScanDevices();
        TSchnittstelleForm form(&hw, nullptr, SilentChecks());
        EXPECT_EQ(form.EasySerial()->currentText(), c.Erwartet);
        EXPECT_EQ(form.EasySerial()->count(), static_cast<int>(c.Devos.size()));
        EXPECT_EQ(form.GenSerial()->currentText(), QStringLiteral("17-0005")) << "the one generator";
    }
}

// ---- Reachability ------------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, EnableBoxesShowWhetherTheControllerAndTheDevoAnswer)
{
    const std::uint16_t port = FreeUdpPort();
    const std::uint16_t discovery = FreeUdpPort();
    const TZelnetNetwork net = LoopbackNetwork(discovery, port);
    const auto controller = StartSim("127.0.0.2", port, discovery, port);
    TInterfaceChecks checks = SilentChecks();
    // Every loopback address answers an echo; only the simulator answers as a controller.
    checks.Icmp = [](const std::string& aIP, int) { return aIP.rfind("127.", 0) == 0; };
    checks.Controller = [&net](const std::string& aIP, int aMs) { return qbControllerPing(aIP, aMs, net); };

    UsbRig rig;
    rig.bus->Plug(std::make_shared<sim::SimDevo>("42-0001", "sim:devo"));
    THardware hw(net);
    hw.USBStart(rig.backend);
    hw.USB()->ScanDevices();

    struct Case {
        const char* IP;
        const char* Devo;
        bool MitUsb;
        TCheckColour Zelnet, Easy;
    };
    using enum TCheckColour;
    // Devo 42-7777 and an empty serial are not plugged and give red. Without USB hardware (the
    // null pointer in the last case), even the plugged 42-0001 gives yellow.
    const std::vector<Case> cases = {
        {"127.0.0.2", "42-0001", true, ccGreen, ccGreen},
        {"", "42-7777", true, ccRed, ccRed},
        {"127.0.0.3", "", true, ccYellow, ccRed},
        {"127.0.0.2", "42-0001", false, ccGreen, ccYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.IP) + " / " + c.Devo);
        pmHardware.ZelnetAktiv = true;
        pmHardware.Zelnet.IP.Set(c.IP);
        pmHardware.KVEasyAktiv = true;
        pmHardware.KVEasySerial.Set(c.Devo);
        TSchnittstelleForm form(c.MitUsb ? &hw : nullptr, nullptr, checks);
        // Overrides the entry that the single connected Devo would otherwise select, so the case's
        // own serial is checked.
        form.EasySerial()->setCurrentText(QString::fromLatin1(c.Devo)); // over the one offered
        form.show();
        // The probes finish asynchronously, so events are processed until none are pending and
        // both colours have left ccOff.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return form.ChecksPending() == 0 && form.Colour(sysZelnet) != ccOff && form.Colour(sysEasy) != ccOff;
        }));
        EXPECT_EQ(form.Colour(sysZelnet), c.Zelnet);
        EXPECT_EQ(form.Colour(sysEasy), c.Easy);
        EXPECT_EQ(form.Colour(sysGenerator), ccOff) << "disabled";
        // Unchecking turns the colour off at once, without further event processing.
        form.EnableBox(sysZelnet)->setChecked(false);
        EXPECT_EQ(form.Colour(sysZelnet), ccOff);
    }
}

TEST_F(InterfaceDialogTest, TheHsi88BoxIsGreenOnlyWhenATestReaderGetsDataFromThePort)
{
    sim::Hsi88Sim hsi;
    std::string error;
    ASSERT_TRUE(hsi.Start(&error)) << error;
    TInterfaceChecks checks = SilentChecks();
    checks.Hsi88 = [](const std::string& aPort) { return ProbeHsi88(aPort, {}, THsiTimings{10, 1000, 1000, 10, 0}); };
    struct Case {
        std::string Port;
        TCheckColour Colour;
    };
    // The last case repeats the first after the yellow and red cases, so a good port turns green
    // again after failed probes. The index in the trace tells the two apart.
    const std::vector<Case> cases = {{hsi.SlavePath(), TCheckColour::ccGreen},
                                      {"/dev/korvell-no-such-port", TCheckColour::ccYellow},
                                      {"", TCheckColour::ccRed},
                                      {hsi.SlavePath(), TCheckColour::ccGreen}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.Port);
        pmHardware.HSI88Aktiv = true;
        pmHardware.HSI88Port.Set(c.Port);
        TSchnittstelleForm form(nullptr, nullptr, checks);
        form.show();
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return form.ChecksPending() == 0 && form.Colour(sysHsi) != TCheckColour::ccOff; }, 10000));
        EXPECT_EQ(form.Colour(sysHsi), c.Colour);
    }
}

// ---- Hardware test -----------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, TestLightsTheControllerAndTheDevoAndCancelPutsEverySettingBack)
{
    const std::uint16_t port = FreeUdpPort();
    const std::uint16_t discovery = FreeUdpPort();
    TZelnetNetwork net = LoopbackNetwork(discovery, port);
    // Every echo succeeds, so the test's reachability step never blocks on the network.
    net.Ping = [](const std::string&, int) { return true; };
    const auto controller = StartSim("127.0.0.2", port, discovery, port);
    UsbRig rig;
    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    auto generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    rig.bus->Plug(devo);
    rig.bus->Plug(generator);
    THardware hw(net);
    std::string error;
    ASSERT_TRUE(hw.ControllerSocket().Open(port, "127.0.0.1", &error)) << error;
    hw.USBStart(rig.backend);
    hw.USB()->ScanDevices();

    pmHardware.ZelnetAktiv = true;
    pmHardware.Zelnet.IP.Set("127.0.0.2");
    pmHardware.Zelnet.Port = port;
    pmHardware.KVEasyAktiv = true;
    pmHardware.KVEasySerial.Set("42-0001");
    pmHardware.GenAktiv = true;
    pmHardware.GenSerial.Set("17-0001");
    pmIPAddr.Set("127.0.0.2");
    pmIPPort = port;
    ASSERT_TRUE(WriteToIni());
    // The snapshot is taken after the ini write, so both the globals and the stored copy can be
    // compared against it after Cancel.
    const THardwareSnapshot before = THardwareSnapshot::Take();

    TSchnittstelleForm form(&hw, nullptr, SilentChecks());
    // Cuts the hardware test's waits to at most 300 ms each.
    form.SetWait(ShortWait);
    form.show();
    // These edits are never accepted; the test runs with them (count 120), but Cancel must bring
    // back 60 and an unset HSI flag.
    form.EasyAnzahl()->setValue(120);
    form.ZelnetReceivePort()->setValue(4711);
    form.GenDauerLang()->setChecked(true);
    form.EnableBox(sysHsi)->setChecked(true);
    // Two rounds show the test can run again; the simulator records are cleared each time, so each
    // round's checks see only its own traffic.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        controller->ClearRecords();
        generator->ClearReceived();
        form.Test();
        // Test() returns only when finished, so running state, buttons and caption must already be
        // restored.
        EXPECT_FALSE(form.TestRunning());
        EXPECT_TRUE(form.TestButton()->isEnabled());
        EXPECT_TRUE(form.OkButton()->isEnabled());
        EXPECT_EQ(form.TestButton()->text(), QStringLiteral("Test"));
        EXPECT_EQ(pmHardware.KVEasyAnzahl, 120) << "the test runs with the controls";
        bool lit = false;
        // A frame counts as lit when any byte after its first is non-zero; for example {1, 0, 4}
        // counts and {1, 0, 0} does not.
        controller->Inspect([&](const sim::ZelnetSimState& s) {
            for (const auto& f : s.ShiftFrames)
                lit = lit || (f.Data.size() > 1 &&
                              std::any_of(f.Data.begin() + 1, f.Data.end(), [](std::uint8_t b) { return b != 0; }));
        });
        EXPECT_TRUE(lit) << "the wiring test switched outputs on";
        EXPECT_EQ(devo->Mode(), std::optional<std::uint8_t>(emLauflicht));
        EXPECT_GE(generator->ReceivedCount(), 3u) << "track off, locos halt, track on";
        EXPECT_EQ(generator->TrackState(), 2) << "the track is on again";
    }

    // reject() must undo the test's changes in the globals and must not have written them to the
    // file.
    form.reject();
    EXPECT_TRUE(THardwareSnapshot::Take() == before) << "Cancel after a test leaves every setting as it was";
    EXPECT_EQ(pmHardware.KVEasyAnzahl, 60);
    EXPECT_EQ(IniText("Hardware2", "KVEasyAnzahl"), QStringLiteral("60"));
    EXPECT_EQ(IniText("Hardware2", "HSI88Aktiv"), QStringLiteral("0"));
    // Reloading from the ini shows that the stored copy matches the snapshot as well.
    ReadFromIni();
    EXPECT_TRUE(THardwareSnapshot::Take() == before) << "and so does the stored copy";
}

// ---- Generator options -------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, GeneratorOptionsGoToTheGeneratorAndIntoTheSettings)
{
    UsbRig rig;
    auto generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    rig.bus->Plug(generator);
    THardware hw;
    hw.USBStart(rig.backend);
    hw.USB()->ScanDevices();
    pmHardware.GenAktiv = true;
    pmHardware.GenSerial.Set("17-0001");
    // The generator must be started before its options form can send SetConfig to it.
    ASSERT_TRUE(hw.DCCGenStart());

    struct Case {
        bool Autostart, NoStop;
        int Liste, Delay, Pause, Ignore;
        bool Legacy;
    };
    // Liste is the combo index, and Delay is the value expected in the report and in the ini for
    // it: index 0 gives 10 and index 2 gives 200.
    const std::vector<Case> cases = {{true, true, 0, 10, 7, 3, false}, {false, false, 2, 200, 12, 5, true}};
    // Built before any accept, so it shows the defaults of a fresh installation.
    TGeneratorOptionForm firstTime;
    EXPECT_EQ(firstTime.ShortDelay()->currentText(), QStringLiteral("Normal")) << "defaults of a fresh installation";
    EXPECT_EQ(firstTime.ShortStart()->value(), 10);
    EXPECT_EQ(firstTime.ShortIgnore()->value(), 2);
    EXPECT_TRUE(firstTime.DCCLegacy()->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Delay);
        generator->ClearReceived();
        {
            // The form is scoped so that it is accepted and destroyed before the checks run.
            TGeneratorOptionForm form;
            form.Autostart()->setChecked(c.Autostart);
            form.NoStop()->setChecked(c.NoStop);
            form.ShortDelay()->setCurrentIndex(c.Liste);
            form.ShortStart()->setValue(c.Pause);
            form.ShortIgnore()->setValue(c.Ignore);
            form.DCCLegacy()->setChecked(c.Legacy);
            form.accept();
        }
        // The expected report is built from the case's values and must appear among everything the
        // simulated generator received.
        const auto expected =
            Bytes65(GenSetConfigReport(c.Autostart, c.NoStop, c.Delay, c.Pause, c.Ignore, c.Legacy));
        const auto received = generator->Received();
        EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end()) << "SetConfig sent";
        EXPECT_EQ(IniText("Generator", "Autostart"), c.Autostart ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(IniText("Generator", "NoStop"), c.NoStop ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(IniText("Generator", "ShortDelay"), QString::number(c.Delay));
        EXPECT_EQ(IniText("Generator", "ShortStart"), QString::number(c.Pause));
        EXPECT_EQ(IniText("Generator", "ShortIgnore"), QString::number(c.Ignore));
        EXPECT_EQ(IniText("Generator", "DCCLegacy"), c.Legacy ? QStringLiteral("1") : QStringLiteral("0"));

        // A new form must read the saved values back, including the index restored from the stored
        // delay.
        TGeneratorOptionForm again;
        EXPECT_EQ(again.Autostart()->isChecked(), c.Autostart);
        EXPECT_EQ(again.NoStop()->isChecked(), c.NoStop);
        EXPECT_EQ(again.ShortDelay()->currentIndex(), c.Liste);
        EXPECT_EQ(again.ShortStart()->value(), c.Pause);
        EXPECT_EQ(again.ShortIgnore()->value(), c.Ignore);
        EXPECT_EQ(again.DCCLegacy()->isChecked(), c.Legacy);
    }
}

} // namespace
} // namespace kv::test
