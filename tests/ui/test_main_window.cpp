// The main window on a fresh embedded layout database, offscreen: start-up, Start and Stop
// against the simulated controller on loopback, the status panels, the time and speed fields,
// the phase jumps, the language switch, the weather keys, dropped archives and the close after an
// unplugged device.

#include "hardware/zelnet/ZelnetTestSupport.h"
#include "lights/LightTypes.h"
#include "lights/RunList.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"
#include "runcontrol/WeatherHost.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/Archive.h"
#include "storage/FBIniFile.h"
#include "storage/LayoutEdits.h"
#include "support/EffectTestSupport.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "support/StorageTestEnvironment.h"
#include "support/TestLights.h"
#include "ui/help/HelpBrowser.h"
#include "ui/main/Language.h"
#include "ui/layout/LayoutView.h"
#include "ui/main/MainTexts.h"
#include "ui/main/BackupListForm.h"
#include "ui/main/MainWindow.h"
#include "ui/print/ListPreview.h"
#include "ui/roomlight/RaumlichtForm.h"
#include "weather/WetterThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace kv::test {
namespace {

// The storage tests' environment makes a core application when the tests start; a window needs a
// widgets application, and it has to be the first one of the program.
const bool kWidgetsApp = (WidgetsApp(), true);

// The program's objects on the test's database: the run control with its hardware started at
// once (no pause), the main window started up.
class MainWindowTest : public LayoutDatabaseTest {
protected:
    // The test's database comes from the base fixture; everything built here depends on it.
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        // After a fatal failure in the base setup there is no database to build on, so no window
        // is opened.
        if (HasFatalFailure())
            return;
        // The controller is off by default, so Open opens no socket unless a test asks for it.
        pmHardware.ZelnetAktiv = false;
        // pmModule is indexed from 1 to 20. Module 1 gets 40 ports and the others get none; the
        // tidy-up test starts from these 40 rows.
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = m == 1 ? 40 : 0;
        Open();
    }

    void TearDown() override
    {
        // The window and the run control are destroyed before the base fixture takes the database
        // down.
        Close();
        // Tests switch the language, and the texts the other tests compare are German, so German
        // is restored after each test.
        ApplyLanguage(langDeutsch);
        LayoutDatabaseTest::TearDown();
    }

    void Open(bool aWithController = false)
    {
        // Construction order matters: the layout source reads dm_, the run control reads the
        // source, and the window uses both.
        layout = std::make_unique<TStorageLayoutSource>(*dm_);
        control = std::make_unique<TRunControl>(*layout);
        // The hardware's delay runs its continuation at once, so start-up and start do not wait on
        // timers.
        control->Hardware().SetDelay([](int, std::function<void()> aContinue) { aContinue(); });
        if (aWithController) {
            // The enable flag is set before the simulator is attached to the control's controller
            // socket.
            pmHardware.ZelnetAktiv = true;
            controller = StartSimForSocket(control->Hardware().ControllerSocket(), port);
        }
        window = std::make_unique<TTamselForm>(*control, *layout);
        // Import and restart are replaced by recorders, so tests count file names and restarts
        // instead of importing or relaunching.
        window->SetImport([this](const QString& aFile) { imported << aFile; });
        window->SetRestart([this] { ++restarts; });
        window->show();
        window->StartUp();
    }

    void Close()
    {
        // Teardown runs in reverse of Open: the window first, then the run control, then the
        // layout source both refer to, then the simulator. The flag is cleared so the next Open
        // starts without a controller.
        window.reset();
        control.reset();
        layout.reset();
        controller.reset();
        pmHardware.ZelnetAktiv = false;
    }

    void Reopen(bool aWithController)
    {
        Close();
        Open(aWithController);
    }

    // Answers queued with Answer are given to the program's questions in order. Texts and Messages
    // record what was shown.
    ScriptedUserPrompt prompt;
    std::unique_ptr<TStorageLayoutSource> layout;
    std::unique_ptr<TRunControl> control;
    std::unique_ptr<TTamselForm> window;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    std::uint16_t port = 0;
    // File names handed to the import callback, in the order they were handed.
    QStringList imported;
    // Number of times the restart callback ran.
    int restarts = 0;
};

int LightCount()
{
    // The light total across all four run lists; the shown points are compared against it.
    return static_cast<int>(RunListeHigh.Count() + RunListeLow.Count() + RunListeEasy.Count() + RunListeDCC.Count());
}

TEST_F(MainWindowTest, StartsUpOnAFreshDatabaseWithTheDefaultLayoutTwice)
{
    // The controller simulator is attached so start-up includes finding the controller.
    Reopen(true);
    // The second round reopens on the same database, checking that a start-up that already ran
    // once leaves it fit for another.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Korvell - ") + QString::fromLatin1(Version));
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
            << "the whole window, status bar included, is on the screen";
        EXPECT_FALSE(control->Running());
        EXPECT_EQ(window->StartButton()->text(), QStringLiteral("Start"));
        EXPECT_GT(LightCount(), 0) << "the default layout has points";
        EXPECT_EQ(static_cast<int>(window->View()->Scene().Points().size()), LightCount()) << "every point is shown";
        // Commands whose dialogs come later are there and disabled; running commands are enabled.
        for (const char* name : {"actEffekte", "actNetzwerk", "actExport"})
            EXPECT_FALSE(window->Action(QString::fromLatin1(name))->isEnabled()) << name;
        for (const char* name : {"actMorgen", "actDauerlicht", "actEnde"})
            EXPECT_TRUE(window->Action(QString::fromLatin1(name))->isEnabled()) << name;
        // An action with no associated objects has not been added to any menu or tool bar.
        EXPECT_TRUE(window->Action(QStringLiteral("actDebugConvert"))->associatedObjects().isEmpty())
            << "debug commands are not in a menu without --debug";
        Reopen(true);
    }
}

TEST_F(MainWindowTest, StartRunsTheClockAndTheOutputsAndStopJoinsThemTwice)
{
    Reopen(true);
    ASSERT_TRUE(control->Hardware().ZelnetLastState()) << "the controller answered";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Each run checks only frames sent during that run.
        controller->ClearRecords();
        // The start time is 19:00, so the model clock must be at least 19 × 3,600,000 = 68,400,000
        // ms afterwards.
        window->TimeField()->setText(QStringLiteral("19:00"));
        window->DoStartStop();
        ASSERT_TRUE(control->Running());
        EXPECT_EQ(window->StartButton()->text(), QStringLiteral("Stop"));
        EXPECT_FALSE(window->StartButton()->isEnabled()) << "locked against a second press";
        // DoStartStop is called directly while the button is locked, and the run must survive it.
        window->DoStartStop(); // pressed again within the lock: nothing happens
        EXPECT_TRUE(control->Running());
        EXPECT_FALSE(window->Action(QStringLiteral("actSchnittstellen"))->isEnabled()) << "not while running";
        IOutputThread* shiftBus = control->OutputThread(lsVIZ);
        ASSERT_NE(shiftBus, nullptr);
        EXPECT_TRUE(shiftBus->OutputState().Running);
        // The fresh layout has no points: one switched on by hand goes out to the controller.
        AddLamp(RunListeLow, 1, 5)->SetOn();
        // The lamp on module 1, port 5 must show up as output 5 in the simulator's state within
        // five seconds.
        EXPECT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.Outputs.size() > 5 && s.Outputs[5]; },
                                          std::chrono::seconds(5)))
            << "the controller receives frames";
        EXPECT_GE(control->ModelTime(), 19 * 3'600'000);

        // A zero wait processes pending events, so what the start queued reaches the window before
        // the stop.
        QTest::qWait(0);
        window->StartButton()->setEnabled(true); // the lock's end, without waiting for it
        window->DoStartStop();
        EXPECT_FALSE(control->Running());
        EXPECT_FALSE(shiftBus->OutputState().Running) << "the output thread was joined";
        EXPECT_EQ(window->StartButton()->text(), QStringLiteral("Start"));
        EXPECT_TRUE(window->Action(QStringLiteral("actSchnittstellen"))->isEnabled());
        // Panel 5 is left empty after a stop.
        EXPECT_TRUE(window->PanelText(5).isEmpty());
        // The button is unlocked again so the next iteration's first press acts.
        window->StartButton()->setEnabled(true);
    }
}

TEST_F(MainWindowTest, DoublyUsedOutputsRefuseTheStartWithTheMessageAndRedPoints)
{
    // Update returns the number of rows changed. The second update moves the port-4 point to port
    // 2, so two active points share module 1, port 2.
    ASSERT_EQ(dm_->LichtPunkte.Update({{"Modul", 1}, {"Port", 2}}, {{"Aktiv", true}}), 1);
    ASSERT_EQ(dm_->LichtPunkte.Update({{"Modul", 1}, {"Port", 4}}, {{"Aktiv", true}, {"Port", 2}}), 1);
    Reopen(true);
    // Pressing twice shows the refusal repeats and the red marks stay at exactly two.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        window->StartButton()->setEnabled(true);
        window->DoStartStop();
        EXPECT_FALSE(control->Running());
        ASSERT_FALSE(prompt.Texts().isEmpty());
        EXPECT_EQ(prompt.Texts().back(), texts::strDoppelt1());
        int red = 0;
        for (const TLightPoint& p : window->View()->Scene().Points())
            red += p.Alarm ? 1 : 0;
        EXPECT_EQ(red, 2) << "both points are drawn red";
        EXPECT_EQ(window->StartButton()->text(), QStringLiteral("Start"));
    }
}

TEST_F(MainWindowTest, TheDevicePanelsShowEachEnabledSystemInItsState)
{
    struct Case {
        Setting<bool>* Enabled;
        int Panel;
        QString Text;
    };
    // The two addresses appear in the VIZ and DC panel texts.
    pmIPAddr.Set("192.0.2.7");
    pmHardware.Vantor.IP.Set("192.0.2.8");
    const std::vector<Case> cases = {
        {&pmHardware.ZelnetAktiv, 0, QStringLiteral("VIZ 192.0.2.7")},
        {&pmHardware.KVEasyAktiv, 1, QStringLiteral("Devo")},
        {&pmHardware.VantorAktiv, 2, QStringLiteral("DC 192.0.2.8")},
        {&pmHardware.GenAktiv, 3, QStringLiteral("DCC")},
        {&pmHardware.HSI88Aktiv, 4, QStringLiteral("HSI88")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Panel);
        *c.Enabled = false;
        window->DisplayHardwareStatus();
        EXPECT_TRUE(window->PanelText(c.Panel).isEmpty()) << "not enabled: empty";
        *c.Enabled = true;
        window->DisplayHardwareStatus();
        EXPECT_EQ(window->PanelText(c.Panel), c.Text);
        // An enabled system that has not been found is drawn in red.
        EXPECT_EQ(window->PanelColour(c.Panel), QColor(230, 0, 0)) << "enabled but not found: red";
        *c.Enabled = false;
    }
    // The addresses are cleared so later tests do not see them.
    pmIPAddr.Set("");
    pmHardware.Vantor.IP.Set("");

    // Found: green.
    Reopen(true);
    EXPECT_EQ(window->PanelColour(0), QColor(0, 230, 0));
}

TEST_F(MainWindowTest, AHoveredPointShowsItsAddressTypeAndComment)
{
    TLicht* lamp = AddLamp(RunListeLow, 3, 12, 1);
    lamp->SetPosition(100, 60);
    lamp->SetKommentar("Bahnhof");
    // Type 13 is shown as "Gaslaterne" in German; the language test relies on the same mapping.
    lamp->Typ = 13;
    TLicht* rgb = AddDevoPoint(7);
    rgb->SetPosition(200, 60);
    window->View()->Refresh();

    struct Case {
        QPoint At;
        QString Address, Type, Comment;
    };
    const std::vector<Case> cases = {
        {{100, 60}, QStringLiteral("VIZ 3 - 12"), QStringLiteral("Gaslaterne"), QStringLiteral("Bahnhof")},
        {{202, 58}, QStringLiteral("RGB 7"), QStringLiteral("Glühbirne"), QString()},
        {{400, 400}, QString(), QString(), QString()},
    };
    // A point switched on the main thread draws itself into the picture at once.
    ASSERT_TRUE(window->View()->PointAt(100, 60).has_value());
    EXPECT_FALSE(window->View()->PointAt(100, 60)->On);
    lamp->SetOn();
    EXPECT_TRUE(window->View()->PointAt(100, 60)->On);
    lamp->SetOff();
    EXPECT_FALSE(window->View()->PointAt(100, 60)->On);
    // Repaint requests from the output threads bring the states in; a point added since then
    // brings a whole new snapshot.
    SetLightCanvas(nullptr);
    lamp->SetOn();
    window->View()->Refresh({KeyOf(*lamp)}, false);
    EXPECT_TRUE(window->View()->PointAt(100, 60)->On);
    // The new point at (300, 60) is not in the old snapshot, yet a refresh naming only the first
    // lamp's key makes it appear.
    AddLamp(RunListeLow, 3, 13)->SetPosition(300, 60);
    window->View()->Refresh({KeyOf(*lamp)}, false);
    EXPECT_TRUE(window->View()->PointAt(300, 60).has_value());
    // The canvas is restored so the lamp's switch-off draws itself again.
    SetLightCanvas(window->View());
    lamp->SetOff();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address.toStdString());
        QTest::mouseMove(window->View(), c.At);
        // Hovering alone is not relied on; the hint is also shown directly for whatever point lies
        // under the position. Panels 6, 7 and 9 hold address, type and comment.
        window->ShowHintText(window->View()->PointAt(c.At.x(), c.At.y()));
        EXPECT_EQ(window->PanelText(6), c.Address);
        EXPECT_EQ(window->PanelText(7), c.Type);
        EXPECT_EQ(window->PanelText(9), c.Comment);
    }
}

TEST_F(MainWindowTest, TidyingUpFitsTheRowsToAModuleMadeSmallerAndStartReleasesTheModes)
{
    Reopen(true); // the shift bus on: its rows are loaded and arranged
    TLayoutEdits edits(*dm_);
    // The edits object is local, but the window lives until TearDown, so the pointer is cleared at
    // the end before edits is destroyed.
    window->SetLayoutEdits(&edits);
    // Counts module 1's rows and its highest port. SetUp's 40 ports give {40, 40}.
    auto portsOfModule1 = [] {
        int count = 0, highest = 0;
        RunListeLow.ForEach([&](TLicht& l) {
            if (l.GetModul() == 1) {
                ++count;
                highest = std::max(highest, static_cast<int>(l.GetPort()));
            }
        });
        return std::pair{count, highest};
    };
    EXPECT_EQ(portsOfModule1(), (std::pair{40, 40}));
    // The module row is found by Name and Nummer 1, and its type is set to "Power Module". The
    // tidy-up must then trim module 1 to 24 ports.
    ASSERT_EQ(dm_->LichtModule.Update({{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("Nummer"), 1}},
                                      {{QStringLiteral("Typ"), QStringLiteral("Power Module")}}),
              1);
    // A second tidy-up finds nothing more to remove, and the shown points still match the lists.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        window->Action(QStringLiteral("actAufraeumen"))->trigger();
        EXPECT_EQ(portsOfModule1(), (std::pair{24, 24})) << "ports 25 to 40 are gone";
        EXPECT_EQ(window->View()->Scene().Points().size(), static_cast<std::size_t>(LightCount()));
    }

    // A selected point shows its consumption class while editing.
    ASSERT_FALSE(window->View()->Scene().Points().empty());
    const TLightPoint first = window->View()->Scene().Points().front();
    // Clicking at the point's stored coordinates selects it, and panel 8 shows its consumption
    // class.
    QTest::mouseClick(window->View(), Qt::LeftButton, {}, QPoint(first.Key.X, first.Key.Y));
    EXPECT_EQ(window->PanelText(8), ConsumptionClassText(first.Verbrauch));

    // A start leaves text edit mode, unchecks and disables the editing commands, and turns the
    // view's edit mode off.
    window->Action(QStringLiteral("actText"))->setChecked(true);
    EXPECT_EQ(window->View()->EditMode(), TEditMode::emText);
    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    EXPECT_FALSE(window->Action(QStringLiteral("actText"))->isChecked());
    EXPECT_FALSE(window->Action(QStringLiteral("actText"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("actAufraeumen"))->isEnabled());
    EXPECT_EQ(window->View()->EditMode(), TEditMode::emOff);
    // Stopping through the control is enough to enable the editing commands again.
    control->Stop(); // the button stays locked for a moment after a start
    EXPECT_TRUE(window->Action(QStringLiteral("actText"))->isEnabled());
    window->SetLayoutEdits(nullptr);
}

TEST_F(MainWindowTest, TheTimeFieldTakesOnlyAValidFiveCharacterTime)
{
    // pmStartZeit is a fraction of a day. 07:30 is 0.3125, and 0.3125 × 86,400,000 + 0.5 gives
    // 27,000,000 ms after truncation, which TimeFieldText turns back into "07:30".
    const double before = pmStartZeit;
    struct Case {
        QString Text;
        bool Taken;
    };
    // The rejected inputs are hour 25, a four-character "7:30", letters, and minute 60.
    const std::vector<Case> cases = {
        {QStringLiteral("25:99"), false}, {QStringLiteral("7:30"), false},  {QStringLiteral("ab:cd"), false},
        {QStringLiteral("12:60"), false}, {QStringLiteral("07:30"), true},  {QStringLiteral("23:59"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // The setting is reset before each case, so a rejected input is compared against a known
        // value.
        pmStartZeit = before;
        window->TimeField()->clear();
        // Characters are typed one by one, so the field also sees every partial text before the
        // full one.
        QTest::keyClicks(window->TimeField(), c.Text);
        if (c.Taken)
            EXPECT_EQ(TimeFieldText(static_cast<int>(pmStartZeit * 86'400'000.0 + 0.5)), c.Text);
        else
            EXPECT_EQ(pmStartZeit, before);
    }

    // Running, an edit sets the clock; the clock's own updates do not set it back.
    window->TimeField()->setText(QStringLiteral("10:00"));
    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    window->TimeField()->clear();
    // 21:30 is 21 × 3,600,000 + 30 × 60,000 = 77,400,000 ms. The running clock must reach it.
    QTest::keyClicks(window->TimeField(), QStringLiteral("21:30"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return control->ModelTime() >= 21 * 3'600'000 + 30 * 60'000; }));
    // The signal stands in for the clock's own update to 21:45. The field shows it, but the model
    // time must stay below 22:00, proving that setting the text from the clock does not feed back.
    emit control->timeChanged(21 * 3'600'000 + 45 * 60'000);
    EXPECT_EQ(window->TimeField()->text(), QStringLiteral("21:45"));
    EXPECT_LT(control->ModelTime(), 22 * 3'600'000) << "the display did not move the clock";
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, TheSpeedFieldAndTheClockAgree)
{
    // setCurrentIndex emits no activated signal, so the test emits it by hand. Index 3 stands for
    // factor 3.
    window->SpeedField()->setCurrentIndex(3);
    emit window->SpeedField()->activated(3);
    EXPECT_EQ(pmFaktor, 3);
    window->DoStartStop();
    ASSERT_TRUE(control->Running()); // (the clock may take the phase's own speed on its first step)
    window->SpeedField()->setCurrentIndex(5);
    emit window->SpeedField()->activated(5);
    // The running clock picks up the new speed on its own step, so the test waits for it.
    EXPECT_TRUE(ProcessEventsUntil([&] { return control->Speed() == 5; })) << "running, the clock follows the field";
    // A speed reported by the clock moves the field to the matching index, 7.
    emit control->speedChanged(7);
    EXPECT_EQ(window->SpeedField()->currentIndex(), 7) << "and the field follows the clock";
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, APhaseJumpStartsTheRunAtThePhaseWithItsSpeed)
{
    // The morning duration is set to 4 for this test only and restored when the scope ends.
    ScopedSetting<int> speed(pmMorgenDauer, 4);
    window->Action(QStringLiteral("actMorgen"))->trigger();
    ASSERT_TRUE(control->Running());
    EXPECT_TRUE(ProcessEventsUntil([&] { return control->Speed() == 4; })) << "the clock takes the speed on its next step";
    EXPECT_EQ(window->SpeedField()->currentIndex(), 4);
    EXPECT_EQ(window->StartButton()->text(), QStringLiteral("Stop"));
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, APhaseChangeKeepsTheLastTimeInThePanel)
{
    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    // 7 × 3,600,000 + 5 × 60,000 = 25,500,000 ms, shown as 07:05. Each phase change keeps that
    // time and appends the phase's name.
    emit control->timeChanged(7 * 3'600'000 + 5 * 60'000);
    emit control->phaseChanged(2);
    EXPECT_EQ(window->PanelText(5), QStringLiteral(" 07:05 Tag")) << "not the phase number as a time";
    EXPECT_EQ(window->PanelColour(5), QColor(255, 255, 255));
    emit control->phaseChanged(4);
    EXPECT_EQ(window->PanelText(5), QStringLiteral(" 07:05 Nacht"));
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, ALanguageSwitchChangesCaptionsMessagesTypeNamesAndWeatherKeys)
{
    struct Case {
        int Language;
        const char* Ende;
        const char* TypeName;
        const char* Message;
        QChar Gewitter;
    };
    // The last case returns to English, checking that a switch away and back takes effect each
    // time. Each language has its own thunderstorm key.
    const std::vector<Case> cases = {
        {langEnglish, "Exit", "Gas street lamp", "Room light driver cannot be started", QChar('T')},
        {langNederlands, "Afsluiten", "Gaslantaarn", "Ruimteverlichting-driver kan niet worden gestart", QChar('O')},
        {langDeutsch, "Ende", "Gaslaterne", "Raumlicht Treiber kann nicht gestartet werden", QChar('G')},
        {langEnglish, "Exit", "Gas street lamp", "Room light driver cannot be started", QChar('T')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        window->Action(QStringLiteral("actLang%1").arg(c.Language))->trigger();
        // Events queued by the switch are processed before the texts are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(pmLanguage, c.Language);
        EXPECT_EQ(window->Action(QStringLiteral("actEnde"))->text(), QString::fromUtf8(c.Ende));
        EXPECT_EQ(QString::fromStdString(TypToText(13)), QString::fromUtf8(c.TypeName));
        EXPECT_EQ(texts::strRaumError(), QString::fromUtf8(c.Message));
        EXPECT_EQ(WeatherKeysFor(CurrentLanguage()).Gewitter, c.Gewitter);
    }
}

TEST_F(MainWindowTest, TheHelpCommandAndF1OpenTheHelpInTheInterfacesLanguage)
{
    // Starting in German makes the help open on the German index.
    window->Action(QStringLiteral("actLang%1").arg(langDeutsch))->trigger();
    QAction* help = window->Action(QStringLiteral("actHilfe"));
    ASSERT_TRUE(help->isEnabled());
    help->trigger();
    auto* browser = window->findChild<THelpBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Source().toString(), QStringLiteral("qrc:/help/de/index.html"));
    // The interface in English: the open page follows, and F1 in the main window shows its page.
    window->Action(QStringLiteral("actLang%1").arg(langEnglish))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->Source().toString(), QStringLiteral("qrc:/help/en/index.html"));
    // F1 reuses the open browser, so there is still exactly one, and it shows the start page.
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(window->findChildren<THelpBrowser*>().size(), 1);
    EXPECT_EQ(browser->Source().toString(), QStringLiteral("qrc:/help/en/start.html"));
    // German is restored and the browser closed, so neither reaches later tests.
    window->Action(QStringLiteral("actLang%1").arg(langDeutsch))->trigger();
    browser->close();
}

TEST_F(MainWindowTest, WeatherKeysActOnlyWhileRunningAndNotWhileTyping)
{
    // Each weather command reaches the spy as one peerCommand emission.
    QSignalSpy commands(control.get(), &TRunControl::peerCommand);
    window->activateWindow();
    // The window is made active and the view focused, so key clicks go to the view's handler.
    QApplication::setActiveWindow(window.get());
    window->View()->setFocus();
    QTest::keyClick(window->View(), Qt::Key_G);
    EXPECT_EQ(commands.count(), 0) << "stopped: nothing";

    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    commands.clear();
    window->View()->setFocus();
    QTest::keyClick(window->View(), Qt::Key_G);
    ASSERT_EQ(commands.count(), 1) << "G starts a thunderstorm";
    // In German the thunderstorm key is G, and it is sent as command 'U'.
    EXPECT_EQ(commands.front().at(0).value<char>(), 'U');

    // Keys typed into the time field are text and must not start weather.
    window->TimeField()->setFocus();
    QTest::keyClick(window->TimeField(), Qt::Key_G);
    QTest::keyClick(window->TimeField(), Qt::Key_R);
    EXPECT_EQ(commands.count(), 1) << "typing into a text field starts no weather";
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, ADroppedArchiveWhileStoppedAsksTwiceAndWhileRunningDoesNothing)
{
    const QString archive = Path("2026-12-01-1200.kvArc");
    WriteFile(Path("export/db.ini"), "[Database]\n");
    ASSERT_TRUE(WriteArchive(archive, {Path("export/db.ini")}, "Anlage", "pc"));
    // A stopped window asks two questions. Two queued yes answers let the archive through to the
    // import callback.
    prompt.Answer(mbYes);
    prompt.Answer(mbYes);
    EXPECT_TRUE(window->DropFiles({archive}));
    EXPECT_EQ(prompt.Messages().size(), 2);
    EXPECT_EQ(imported, QStringList{archive});

    // Yes then No: the second answer refuses, and nothing more is imported.
    prompt.Answer(mbYes);
    prompt.Answer(mbNo);
    EXPECT_FALSE(window->DropFiles({archive})) << "the second question answered no";
    EXPECT_EQ(imported.size(), 1);

    // The cases that follow must ask no question; only the two messages below may be added to this
    // count.
    const qsizetype asked = prompt.Messages().size();
    EXPECT_FALSE(window->DropFiles({archive, archive})) << "two files";
    // With the import callback cleared, the drop has nowhere to go.
    window->SetImport({});
    EXPECT_FALSE(window->DropFiles({archive})) << "no import to hand it to: nothing is asked";
    window->SetImport([this](const QString& aFile) { imported << aFile; });
    EXPECT_FALSE(window->DropFiles({Path("layout.zip")})) << "not an archive";
    // A file named like an archive that is none, and an archive of version 2: a message, no question.
    WriteFile(Path("junk.kvArc"), "junk");
    WriteFile(Path("v2.kvArc"), qCompress(QByteArray::fromHex("C9000000")).mid(4));
    EXPECT_FALSE(window->DropFiles({Path("junk.kvArc")}));
    EXPECT_FALSE(window->DropFiles({Path("v2.kvArc")}));
    // Each of the two files adds exactly one message. The junk file's message names it, and the
    // version-2 archive's message mentions Korvell 2.
    ASSERT_EQ(prompt.Messages().size(), asked + 2);
    EXPECT_TRUE(prompt.Texts()[asked].contains("junk")) << prompt.Texts()[asked].toStdString();
    EXPECT_TRUE(prompt.Texts()[asked + 1].contains("Korvell 2"));
    EXPECT_EQ(imported.size(), 1);
    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    // While running, a drop asks nothing and the import command is disabled.
    EXPECT_FALSE(window->DropFiles({archive})) << "running";
    EXPECT_FALSE(window->Action("actImport")->isEnabled());
    EXPECT_EQ(prompt.Messages().size(), asked + 2);
    window->StartButton()->setEnabled(true);
    window->DoStartStop();
}

TEST_F(MainWindowTest, DebugCommandsNeedTheOptionAndAskFirst)
{
    TMainWindowOptions options;
    options.Debug = true;
    // This second window shares the fixture's control and layout. Only the debug option puts the
    // convert command into a menu.
    TTamselForm debugWindow(*control, *layout, options);
    int oldImports = 0;
    debugWindow.SetOldImport([&] { ++oldImports; });
    QAction* convert = debugWindow.Action(QStringLiteral("actDebugConvert"));
    ASSERT_EQ(convert->associatedObjects().size(), 1) << "with --debug it is in the extras menu";

    // No, then Yes: only the second trigger calls the callback, after one question per trigger.
    prompt.Answer(mbNo);
    convert->trigger();
    EXPECT_EQ(oldImports, 0) << "answered no";
    prompt.Answer(mbYes);
    convert->trigger();
    EXPECT_EQ(oldImports, 1);
    EXPECT_EQ(prompt.Messages().size(), 2);
}

// "Demonstration ..." asks; No keeps the program, Yes tells the program to start again in the other
// mode and closes in order. In a demonstration the same item ends it. "Diagnose kopieren" puts
// the program's text into the clipboard.
TEST_F(MainWindowTest, TheDemonstrationIsStartedAndEndedByARestartAfterAsking)
{
    // Both modes use a separate window on the same control. The menu item's text depends on the
    // mode.
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        TMainWindowOptions options;
        options.Demo = demo;
        TTamselForm other(*control, *layout, options);
        int switches = 0, restartsHere = 0;
        other.SetModeSwitch([&] { ++switches; });
        other.SetRestart([&] { ++restartsHere; });
        QAction* item = other.Action(QStringLiteral("actDemo"));
        ASSERT_EQ(item->associatedObjects().size(), 1) << "in the help menu";
        EXPECT_EQ(item->text(), demo ? QStringLiteral("Demonstration beenden") : QStringLiteral("Demonstration ..."));

        prompt.Answer(mbNo);
        item->trigger();
        EXPECT_EQ(switches, 0) << "answered no";
        // After No the window has not shut down; after Yes it switches mode, restarts once and
        // shuts down.
        EXPECT_FALSE(other.ShutDownDone());
        prompt.Answer(mbYes);
        item->trigger();
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(restartsHere, 1);
        EXPECT_TRUE(other.ShutDownDone());
    }
    // Two questions per mode, one per trigger.
    EXPECT_EQ(prompt.Messages().size(), 4);

    // The copy command puts exactly the diagnostics callback's text into the clipboard.
    window->SetDiagnostics([] { return QStringLiteral("Korvell 4.1 (build 1)\n"); });
    window->Action(QStringLiteral("actDiagnose"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Korvell 4.1 (build 1)\n"));
}

TEST_F(MainWindowTest, ShuttingDownTheDisplayClocksNeedsThemReachable)
{
    QAction* shutdown = window->Action(QStringLiteral("actRunterfahren"));
    // The command is enabled only while a callback is set, and clearing it with {} disables it
    // again.
    EXPECT_FALSE(shutdown->isEnabled());
    int sent = 0;
    window->SetShutdownClocks([&] { ++sent; });
    ASSERT_TRUE(shutdown->isEnabled());
    shutdown->trigger();
    EXPECT_EQ(sent, 1);
    window->SetShutdownClocks({});
    EXPECT_FALSE(shutdown->isEnabled());
}

TEST_F(MainWindowTest, AnUnpluggedDeviceClosesInOrderAndRestarts)
{
    window->DoStartStop();
    ASSERT_TRUE(control->Running());
    // The hardware's restart request stands for the unplugged device.
    emit control->Hardware().restartRequested();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->ShutDownDone());
    EXPECT_FALSE(control->Running()) << "the run stopped first";
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(pmRunStatus) << "the restart does not start running by itself";
}

// After the interfaces dialog: a changed controller that also carries the room light asks for a
// restart (No keeps the program, Yes closes and restarts it); a Devo configured now for which no
// USB device is found is reported.
TEST_F(MainWindowTest, AfterTheInterfacesDialogARestartIsAskedAndAMissingUsbDeviceIsReported)
{
    // The two globals are saved here and restored at the end. With these values, a controller
    // change asks for a restart.
    const int raumTyp = pmRaumTyp;
    const int hardwareTyp = pmHardwareTyp;
    pmHardwareTyp = 2;
    pmRaumTyp = 4;
    const QString frage = QStringLiteral("Diese Änderung wird leider erst nach einem Neustart von Korvell wirksam.\r\n\n"
                                         "Jetzt beenden?");
    TInterfaceChanges zelnet;
    zelnet.Zelnet = true;
    prompt.Answer(mbNo);
    window->AfterInterfaceDialog(zelnet);
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_EQ(prompt.Texts().last(), frage);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(window->ShutDownDone());

    // With room type 0, the USB case asks no restart, and its error is the last text shown.
    pmRaumTyp = 0;
    TInterfaceChanges usb;
    usb.NewUsb = true;
    window->AfterInterfaceDialog(usb);
    EXPECT_EQ(prompt.Texts().last(), QStringLiteral("USB Fehler beim Erkennen von Korvell Devo oder DCC-Generator"));

    // With the room type back and Yes answered, the window shuts down and restarts once.
    pmRaumTyp = 4;
    prompt.Answer(mbYes);
    window->AfterInterfaceDialog(zelnet);
    EXPECT_EQ(prompt.Texts().last(), frage);
    EXPECT_TRUE(window->ShutDownDone());
    EXPECT_EQ(restarts, 1);
    pmRaumTyp = raumTyp;
    pmHardwareTyp = hardwareTyp;
}

// The settings menu opens the times, room-light, weather, interface and generator dialogs modally;
// Esc closes them.
TEST_F(MainWindowTest, SettingsMenuOpensTheTimesRoomLightAndWeatherDialogs)
{
    for (const char* name : {"actTageszeiten", "actSchaltzeiten", "actZeitsteuerung", "actRaumlicht", "actWetter",
                             "actSchnittstellen", "actDccGenerator"}) {
        SCOPED_TRACE(name);
        QAction* action = window->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        QString opened;
        // The single-shot callback runs inside the modal dialog's own event loop. It records the
        // dialog's name and closes it with Esc; if no dialog opened, the name stays empty and the
        // check fails.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        action->trigger();
        EXPECT_FALSE(opened.isEmpty());
    }
}

// After the room-light dialog a change asks for the restart; after the weather dialog the weather
// thread runs exactly when there is weather or a room light. The switch-on values command is there
// only for a networked controller.
TEST_F(MainWindowTest, TheRoomLightAndWeatherDialogsAreFollowedUp)
{
    // The callback queued here sets preset field 0 and accepts the dialog. The two runs use
    // different values, so each counts as a change.
    const auto okWithNewStartValue = [](int aValue) {
        QTimer::singleShot(0, [aValue] {
            auto* form = qobject_cast<TRaumlichtForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->PresetField(0)->setValue(aValue);
            form->accept();
        });
    };
    prompt.Answer(mbNo);
    okWithNewStartValue(20);
    window->Action(QStringLiteral("actRaumlicht"))->trigger();
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains(QStringLiteral("Neustart")));
    EXPECT_EQ(restarts, 0);
    prompt.Answer(mbYes);
    okWithNewStartValue(30);
    window->Action(QStringLiteral("actRaumlicht"))->trigger();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(window->ShutDownDone());
    // The window shut down after the accepted restart, so a fresh one is needed for the weather
    // part.
    Reopen(false);

    const auto escape = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                QTest::keyClick(w, Qt::Key_Escape);
        });
    };
    const auto weatherRuns = [this] {
        return control->Weather().Wetter() != nullptr && control->Weather().Wetter()->Running();
    };
    // Weather is stopped first, so a running thread afterwards can only come from the dialog's
    // follow-up. Clouds alone keep it running even when the dialog is escaped.
    control->WetterStop();
    pmWolken = true;
    escape();
    window->Action(QStringLiteral("actWetter"))->trigger();
    EXPECT_TRUE(weatherRuns());
    pmWolken = false;
    pmRegen = false;
    pmUnwetter = false;
    // With no weather and no room light, the follow-up leaves the thread stopped.
    pmRaumTyp = 0;
    escape();
    window->Action(QStringLiteral("actWetter"))->trigger();
    EXPECT_FALSE(weatherRuns());

    // The switch-on values command is visible only after a reopen with the controller attached.
    EXPECT_FALSE(window->Action(QStringLiteral("actZelnetWerte"))->isVisible());
    Reopen(true);
    EXPECT_TRUE(window->Action(QStringLiteral("actZelnetWerte"))->isVisible());
}

// Export writes "<name>.kvArc" whatever the extension given; a restored backup restarts the program
// without writing this session's settings or layout over the restored files.
TEST_F(MainWindowTest, ExportAndARestoredBackupRestartWithoutSaving)
{
    QStringList exported;
    bool exportOk = true;
    // The callback records each file name and writes an error text only when failing.
    window->SetExport([&](const QString& aFile, QString* aError) {
        exported << aFile;
        if (!exportOk)
            *aError = QStringLiteral("disk full");
        return exportOk;
    });
    EXPECT_TRUE(window->Action("actExport")->isEnabled());
    // The ".zip" extension is replaced, so the callback receives "mein.kvArc".
    EXPECT_TRUE(window->ExportArchive(Path("mein.zip")));
    EXPECT_EQ(exported, QStringList{Path("mein.kvArc")});
    exportOk = false;
    EXPECT_FALSE(window->ExportArchive(Path("mein")));
    ASSERT_FALSE(prompt.Texts().isEmpty());
    // The failed export shows the callback's error text.
    EXPECT_TRUE(prompt.Texts().back().contains("disk full"));

    QStringList restored;
    // Two backup names are offered. The form shows each as day, month, year and time, with the
    // newer in row 1.
    window->SetBackupRestore([] { return QStringList{"2026-12-13-2200", "2026-12-14-0530"}; },
                             [&](const QString& aName, QString*) {
                                 restored << aName;
                                 return true;
                             });
    ASSERT_TRUE(window->Action("actRestore")->isEnabled());
    // Language 1 is stored as the value before; 3 is set only in memory and must not reach the
    // settings file.
    pmLanguage = 1;
    const int languageBefore = pmLanguage;
    prompt.Answer(mbYes);
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TBackupListForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Table()->rowCount(), 2);
        EXPECT_EQ(form->Table()->item(1, 0)->text(), "14.12.2026 05:30");
        // The restore is run with the newest row chosen, and the callback receives that backup's
        // name.
        form->Wiederherstellen(); // the newest is chosen
    });
    pmLanguage = 3; // a setting of this session that must not reach the restored files
    window->Action("actRestore")->trigger();
    EXPECT_EQ(restored, QStringList{"2026-12-14-0530"});
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(window->ShutDownDone());
    TFBIniFile ini(SettingsIniFile());
    // ReadInteger falls back to the value before when the key is missing. Either way, 3 must not
    // appear.
    EXPECT_NE(ini.ReadInteger("Language", "Lang", languageBefore), 3) << "the settings were not written";
    pmLanguage = languageBefore;
}

// On a new installation the wizard opens the dialog of the chosen step from the main window and
// comes back until it is ended; the menu's dialogs open the same way.
TEST_F(MainWindowTest, TheWizardOpensTheChosenDialogAndComesBack)
{
    ASSERT_TRUE(MustShowWizzard());
    QStringList seen;
    // Each modal window in turn: the wizard (choose step 2), the day phases (Esc), the wizard
    // again (Esc ends it).
    std::function<void()> next;
    int round = 0;
    // Polls every 10 ms until a modal window is up. Round 1 chooses step 2 in the wizard, and
    // later rounds press Esc. After round 3 no further poll is queued.
    next = [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            QTimer::singleShot(10, next);
            return;
        }
        seen << w->objectName();
        ++round;
        if (round == 1)
            static_cast<TWizzardForm*>(w)->Button(2)->click();
        else
            QTest::keyClick(w, Qt::Key_Escape);
        if (round < 3)
            QTimer::singleShot(10, next);
    };
    QTimer::singleShot(0, next);
    // StartWizzard returns only after the wizard has ended, while the queued rounds run inside its
    // modal loops.
    window->StartWizzard();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "WizzardForm");
    EXPECT_EQ(seen[2], "WizzardForm");
    EXPECT_NE(seen[1], "WizzardForm");
    EXPECT_FALSE(window->WizzardOpen());
    EXPECT_EQ(restarts, 0);
}

// Both printed lists open their preview, after the edits made in memory are saved; they only
// read, so they stay available while running.
TEST_F(MainWindowTest, ThePrintedListsSaveTheEditsFirstAndShowTheirPreview)
{
    Reopen(true); // the shift bus on: its rows are loaded
    // Module 1, port 1 gets type 2, is made active and draws 20 mA. Marking the window modified
    // checks that printing saves first and clears the flag.
    RunListeLow.ForEach([](TLicht& l) {
        if (l.GetModul() == 1 && l.GetPort() == 1) {
            l.Typ = 2;
            l.Aktiv = true;
            l.Verbrauch = 20;
        }
    });
    window->SetModified(true);
    struct Case {
        const char* Action;
        const char* Title;
        QStringList FirstRow;
    };
    // The light list's first row starts with "1 / 1" and the point's type name. The power list's
    // first row shows module 1 with "  20 mA".
    const Case cases[] = {
        {"actPrintLights", "Liste Lichtpunkte",
         {"1 / 1", QString::fromStdString(TypToText(2)), "LED normal"}},
        {"actPrintPower", "Stromverbrauch Module", {"1", "  20 mA", ""}},
    };
    // The second pass repeats both lists while running.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            window->DoStartStop();
            ASSERT_TRUE(control->Running());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Action << " pass " << pass);
            QAction* action = window->Action(QString::fromLatin1(c.Action));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled());
            QString title;
            QStringList firstRow;
            // Reads the preview's title and the first three columns of its first row, then rejects
            // it so the trigger returns.
            QTimer::singleShot(0, [&] {
                if (auto* preview = qobject_cast<TListPreview*>(QApplication::activeModalWidget())) {
                    title = preview->Layout().Title;
                    if (!preview->Rows().isEmpty())
                        firstRow = preview->Rows().front().mid(0, 3);
                    preview->reject();
                }
            });
            action->trigger();
            EXPECT_EQ(title, QString::fromLatin1(c.Title));
            EXPECT_EQ(firstRow.join(u'|').toStdString(), c.FirstRow.join(u'|').toStdString());
            EXPECT_FALSE(window->Modified());
        }
    }
    // The start button is still locked, so the run is stopped through the control.
    control->Stop();
}

} // namespace
} // namespace kv::test
