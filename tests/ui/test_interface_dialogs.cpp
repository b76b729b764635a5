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

const bool kWidgetsApp = (WidgetsApp(), true);

void CleanHardware()
{
    THardwareSettings& h = pmHardware;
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
    pmIPAddr.Set("");
    pmIPPort = 11081;
}

// Checks that reach nothing.
TSchnittPruefung Stumm()
{
    TSchnittPruefung p;
    p.Icmp = [](const std::string&, int) { return false; };
    p.Controller = [](const std::string&, int) { return false; };
    p.Hsi88 = [](const std::string&) { return false; };
    return p;
}

// The waits of the hardware test cut to a moment (the event loop keeps running).
void KurzWarten(int aMs, const std::function<bool()>& aFertig)
{
    ProcessEventsUntil([&] { return aFertig && aFertig(); }, std::min(aMs, 300));
}

QString IniText(const char* aGroup, const char* aKey)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadString(QString::fromLatin1(aGroup), QString::fromLatin1(aKey), QStringLiteral("<none>"));
}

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
    ScriptedUserPrompt prompt_;
};

// ---- Completeness ------------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, MissingEntriesNameTheSystemRetryKeepsTheDialogIgnoreClosesAndSaves)
{
    struct Fall {
        TSchnittSystem System;
        const char* Name;
        const char* Key; // its enable setting in "Hardware2"
        std::function<void(TSchnittstelleForm&)> Setze;
    };
    const std::vector<Fall> faelle = {
        {ssZelnet, "VIZ Zelnet", "ZelnetAktiv", [](TSchnittstelleForm& f) { f.ZelnetIP()->clear(); }},
        {ssVantor, "Vantor", "VantorAktiv", [](TSchnittstelleForm& f) { f.VantorPort()->setValue(0); }},
        {ssEasy, "Korvell Devo", "KVEasyAktiv", [](TSchnittstelleForm& f) { f.EasySerial()->setCurrentText({}); }},
        {ssGenerator, "DCC Generator", "GenAktiv", [](TSchnittstelleForm& f) { f.GenSerial()->setCurrentText({}); }},
        {ssHsi, "VIZ HSI-88", "HSI88Aktiv", [](TSchnittstelleForm& f) { f.HsiPort()->setCurrentIndex(0); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        CleanHardware();
        ASSERT_TRUE(WriteToIni());
        TSchnittstelleForm form(nullptr, nullptr, Stumm());
        form.SetHsiPorts({"/dev/ttyS0"});
        form.show();
        form.Aktiv(fall.System)->setChecked(true);
        fall.Setze(form);
        ASSERT_EQ(form.Unvollstaendig(), fall.System);

        const qsizetype before = prompt_.Messages().size();
        prompt_.Answer(mbRetry);
        form.accept();
        ASSERT_EQ(prompt_.Messages().size(), before + 1);
        const auto& asked = prompt_.Messages().last();
        EXPECT_TRUE(asked.Msg.startsWith(QStringLiteral("Es ist das Steuerungssystem \"%1\" konfiguriert, aber dafür "
                                                        "nötige Einstellungen fehlen.\r\n")
                                             .arg(QString::fromLatin1(fall.Name))))
            << asked.Msg.toStdString();
        EXPECT_TRUE(asked.Msg.endsWith(QStringLiteral("Bitte korrigieren Sie dies!")));
        EXPECT_EQ(asked.Buttons, mbRetry | mbIgnore);
        EXPECT_TRUE(form.isVisible()) << "Retry keeps the dialog open";
        EXPECT_EQ(IniText("Hardware2", fall.Key), QStringLiteral("0")) << "nothing saved yet";

        prompt_.Answer(mbIgnore);
        form.accept();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(IniText("Hardware2", fall.Key), QStringLiteral("1"));
    }
}

TEST_F(InterfaceDialogTest, ACompleteSetClosesAtOnceAndIsSavedWithItsChanges)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TSchnittstelleForm form(nullptr, nullptr, Stumm());
        form.SetHsiPorts({"/dev/ttyS0", "/dev/ttyS1"});
        form.show();
        for (int s = 0; s < ssAnzahl; ++s)
            form.Aktiv(static_cast<TSchnittSystem>(s))->setChecked(true);
        form.ZelnetIP()->setText(QStringLiteral("192.168.1.%1").arg(50 + round));
        form.EasySerial()->setCurrentText(QStringLiteral("42-0007"));
        form.EasyAnzahl()->setValue(100 + round);
        form.GenSerial()->setCurrentText(QStringLiteral("17-0003"));
        form.HsiPort()->setCurrentIndex(2);
        const qsizetype before = prompt_.Messages().size();
        form.accept();
        EXPECT_EQ(prompt_.Messages().size(), before);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.ZelnetGeaendert());
        EXPECT_TRUE(form.EasyGeaendert());
        EXPECT_EQ(form.GeneratorGeaendert(), round == 1);
        EXPECT_EQ(form.HsiGeaendert(), round == 1);
        EXPECT_EQ(IniText("Hardware2", "ZelnetIP"), QStringLiteral("192.168.1.%1").arg(50 + round));
        EXPECT_EQ(IniText("Hardware2", "KVEasyAnzahl"), QString::number(100 + round));
        EXPECT_EQ(IniText("Hardware2", "GenSerial"), QStringLiteral("17-0003"));
        EXPECT_EQ(IniText("Hardware2", "HSI88Port"), QStringLiteral("/dev/ttyS1"));
        EXPECT_EQ(pmHardware.KVEasySerial.Get(), "42-0007");
    }
}

// ---- Module tables -----------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, ModuleTableEditsAreWrittenByOkOnlyAndShownAgain)
{
    const auto typ = [](TSchnittstelleForm& f, int aRow) {
        return static_cast<QComboBox*>(f.Module(false)->cellWidget(aRow, 1));
    };
    const auto stored = [this](int aNummer) {
        const auto rows =
            dm_->LichtModule.Select({{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("Nummer"), aNummer}});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(QStringLiteral("Typ")).toString();
    };
    {
        TSchnittstelleForm form(nullptr, nullptr, Stumm());
        form.SetModuleTables(dm_.get());
        ASSERT_EQ(form.Module(false)->rowCount(), 7) << "the modules of a fresh installation";
        EXPECT_EQ(form.Module(true)->rowCount(), 3);
        EXPECT_EQ(typ(form, 0)->currentText(), QStringLiteral("Light Module"));
        typ(form, 4)->setCurrentText(QStringLiteral("Power Module"));
        form.reject();
    }
    EXPECT_EQ(stored(5), QString()) << "Cancel writes nothing";
    for (const char* kind : {"Power Module", "Light Module"}) {
        SCOPED_TRACE(kind);
        TSchnittstelleForm form(nullptr, nullptr, Stumm());
        form.SetModuleTables(dm_.get());
        typ(form, 4)->setCurrentText(QString::fromLatin1(kind));
        form.accept();
        EXPECT_EQ(stored(5), QString::fromLatin1(kind));
        TSchnittstelleForm wieder(nullptr, nullptr, Stumm());
        wieder.SetModuleTables(dm_.get());
        EXPECT_EQ(typ(wieder, 4)->currentText(), QString::fromLatin1(kind));
    }
}

// ---- Serial number lists -----------------------------------------------------------------------

TEST_F(InterfaceDialogTest, OneConnectedDeviceIsSelectedOtherwiseTheStoredNumberIsShown)
{
    struct Fall {
        std::vector<std::string> Devos;
        QString Erwartet;
    };
    const std::vector<Fall> faelle = {{{"42-0001"}, QStringLiteral("42-0001")},
                                      {{"42-0001", "42-0002"}, QStringLiteral("42-9999")},
                                      {{}, QStringLiteral("42-9999")}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Devos.size());
        pmHardware.KVEasySerial.Set("42-9999");
        pmHardware.GenSerial.Set("17-9999");
        UsbRig rig;
        int n = 0;
        for (const std::string& serial : fall.Devos)
            rig.bus->Plug(std::make_shared<sim::SimDevo>(serial, "sim:devo-" + std::to_string(++n)));
        rig.bus->Plug(std::make_shared<sim::SimDccGenerator>("17-0005", "sim:generator"));
        THardware hw;
        hw.USBStart(rig.backend);
        ASSERT_NE(hw.USB(), nullptr);
        hw.USB()->ScanDevices();
        TSchnittstelleForm form(&hw, nullptr, Stumm());
        EXPECT_EQ(form.EasySerial()->currentText(), fall.Erwartet);
        EXPECT_EQ(form.EasySerial()->count(), static_cast<int>(fall.Devos.size()));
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
    TSchnittPruefung pruefung = Stumm();
    // Every loopback address answers an echo; only the simulator answers as a controller.
    pruefung.Icmp = [](const std::string& aIP, int) { return aIP.rfind("127.", 0) == 0; };
    pruefung.Controller = [&net](const std::string& aIP, int aMs) { return qbControllerPing(aIP, aMs, net); };

    UsbRig rig;
    rig.bus->Plug(std::make_shared<sim::SimDevo>("42-0001", "sim:devo"));
    THardware hw(net);
    hw.USBStart(rig.backend);
    hw.USB()->ScanDevices();

    struct Fall {
        const char* IP;
        const char* Devo;
        bool MitUsb;
        TPruefFarbe Zelnet, Easy;
    };
    using enum TPruefFarbe;
    const std::vector<Fall> faelle = {
        {"127.0.0.2", "42-0001", true, pfGruen, pfGruen},
        {"", "42-7777", true, pfRot, pfRot},
        {"127.0.0.3", "", true, pfGelb, pfRot},
        {"127.0.0.2", "42-0001", false, pfGruen, pfGelb},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.IP) + " / " + fall.Devo);
        pmHardware.ZelnetAktiv = true;
        pmHardware.Zelnet.IP.Set(fall.IP);
        pmHardware.KVEasyAktiv = true;
        pmHardware.KVEasySerial.Set(fall.Devo);
        TSchnittstelleForm form(fall.MitUsb ? &hw : nullptr, nullptr, pruefung);
        form.EasySerial()->setCurrentText(QString::fromLatin1(fall.Devo)); // over the one offered
        form.show();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return form.PruefungenOffen() == 0 && form.Farbe(ssZelnet) != pfAus && form.Farbe(ssEasy) != pfAus;
        }));
        EXPECT_EQ(form.Farbe(ssZelnet), fall.Zelnet);
        EXPECT_EQ(form.Farbe(ssEasy), fall.Easy);
        EXPECT_EQ(form.Farbe(ssGenerator), pfAus) << "disabled";
        form.Aktiv(ssZelnet)->setChecked(false);
        EXPECT_EQ(form.Farbe(ssZelnet), pfAus);
    }
}

TEST_F(InterfaceDialogTest, TheHsi88BoxIsGreenOnlyWhenATestReaderGetsDataFromThePort)
{
    sim::Hsi88Sim hsi;
    std::string error;
    ASSERT_TRUE(hsi.Start(&error)) << error;
    TSchnittPruefung pruefung = Stumm();
    pruefung.Hsi88 = [](const std::string& aPort) { return ProbeHsi88(aPort, {}, THsiTimings{10, 1000, 1000, 10, 0}); };
    struct Fall {
        std::string Port;
        TPruefFarbe Farbe;
    };
    const std::vector<Fall> faelle = {{hsi.SlavePath(), TPruefFarbe::pfGruen},
                                      {"/dev/korvell-no-such-port", TPruefFarbe::pfGelb},
                                      {"", TPruefFarbe::pfRot},
                                      {hsi.SlavePath(), TPruefFarbe::pfGruen}};
    for (std::size_t i = 0; i < faelle.size(); ++i) {
        const Fall& fall = faelle[i];
        SCOPED_TRACE(std::to_string(i) + ": " + fall.Port);
        pmHardware.HSI88Aktiv = true;
        pmHardware.HSI88Port.Set(fall.Port);
        TSchnittstelleForm form(nullptr, nullptr, pruefung);
        form.show();
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return form.PruefungenOffen() == 0 && form.Farbe(ssHsi) != TPruefFarbe::pfAus; }, 10000));
        EXPECT_EQ(form.Farbe(ssHsi), fall.Farbe);
    }
}

// ---- Hardware test -----------------------------------------------------------------------------

TEST_F(InterfaceDialogTest, TestLightsTheControllerAndTheDevoAndCancelPutsEverySettingBack)
{
    const std::uint16_t port = FreeUdpPort();
    const std::uint16_t discovery = FreeUdpPort();
    TZelnetNetwork net = LoopbackNetwork(discovery, port);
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
    const THardwareSnapshot vorher = THardwareSnapshot::Take();

    TSchnittstelleForm form(&hw, nullptr, Stumm());
    form.SetWarten(KurzWarten);
    form.show();
    form.EasyAnzahl()->setValue(120);
    form.ZelnetReceivePort()->setValue(4711);
    form.GenDauerLang()->setChecked(true);
    form.Aktiv(ssHsi)->setChecked(true);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        controller->ClearRecords();
        generator->ClearReceived();
        form.Test();
        EXPECT_FALSE(form.TestLaeuft());
        EXPECT_TRUE(form.TestButton()->isEnabled());
        EXPECT_TRUE(form.OkButton()->isEnabled());
        EXPECT_EQ(form.TestButton()->text(), QStringLiteral("Test"));
        EXPECT_EQ(pmHardware.KVEasyAnzahl, 120) << "the test runs with the controls";
        bool lit = false;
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

    form.reject();
    EXPECT_TRUE(THardwareSnapshot::Take() == vorher) << "Cancel after a test leaves every setting as it was";
    EXPECT_EQ(pmHardware.KVEasyAnzahl, 60);
    EXPECT_EQ(IniText("Hardware2", "KVEasyAnzahl"), QStringLiteral("60"));
    EXPECT_EQ(IniText("Hardware2", "HSI88Aktiv"), QStringLiteral("0"));
    ReadFromIni();
    EXPECT_TRUE(THardwareSnapshot::Take() == vorher) << "and so does the stored copy";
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
    ASSERT_TRUE(hw.DCCGenStart());

    struct Fall {
        bool Autostart, NoStop;
        int Liste, Delay, Pause, Ignore;
        bool Legacy;
    };
    const std::vector<Fall> faelle = {{true, true, 0, 10, 7, 3, false}, {false, false, 2, 200, 12, 5, true}};
    TGeneratorOptionForm erst;
    EXPECT_EQ(erst.ShortDelay()->currentText(), QStringLiteral("Normal")) << "defaults of a fresh installation";
    EXPECT_EQ(erst.ShortStart()->value(), 10);
    EXPECT_EQ(erst.ShortIgnore()->value(), 2);
    EXPECT_TRUE(erst.DCCLegacy()->isChecked());
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Delay);
        generator->ClearReceived();
        {
            TGeneratorOptionForm form;
            form.Autostart()->setChecked(fall.Autostart);
            form.NoStop()->setChecked(fall.NoStop);
            form.ShortDelay()->setCurrentIndex(fall.Liste);
            form.ShortStart()->setValue(fall.Pause);
            form.ShortIgnore()->setValue(fall.Ignore);
            form.DCCLegacy()->setChecked(fall.Legacy);
            form.accept();
        }
        const auto expected =
            Bytes65(GenSetConfigReport(fall.Autostart, fall.NoStop, fall.Delay, fall.Pause, fall.Ignore, fall.Legacy));
        const auto received = generator->Received();
        EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end()) << "SetConfig sent";
        EXPECT_EQ(IniText("Generator", "Autostart"), fall.Autostart ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(IniText("Generator", "NoStop"), fall.NoStop ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(IniText("Generator", "ShortDelay"), QString::number(fall.Delay));
        EXPECT_EQ(IniText("Generator", "ShortStart"), QString::number(fall.Pause));
        EXPECT_EQ(IniText("Generator", "ShortIgnore"), QString::number(fall.Ignore));
        EXPECT_EQ(IniText("Generator", "DCCLegacy"), fall.Legacy ? QStringLiteral("1") : QStringLiteral("0"));

        TGeneratorOptionForm wieder;
        EXPECT_EQ(wieder.Autostart()->isChecked(), fall.Autostart);
        EXPECT_EQ(wieder.NoStop()->isChecked(), fall.NoStop);
        EXPECT_EQ(wieder.ShortDelay()->currentIndex(), fall.Liste);
        EXPECT_EQ(wieder.ShortStart()->value(), fall.Pause);
        EXPECT_EQ(wieder.ShortIgnore()->value(), fall.Ignore);
        EXPECT_EQ(wieder.DCCLegacy()->isChecked(), fall.Legacy);
    }
}

} // namespace
} // namespace kv::test
