/*
 * Builds the program's main window: a scrollable layout picture, the menus, a run toolbar, an
 * editing toolbar and a row of status panels. It forwards each command to the run control, the
 * hardware, the layout tables or a dialog. Every action is created once with an object name and
 * found again by that name through Action(). Its German source text is kept in a property so
 * RetranslateUi can translate all texts again whenever the language changes. The run control's
 * signals keep the time, phase, speed, hardware and weather panels current, and the running state
 * decides which editing, list, archive and interface commands are enabled. The order of use is
 * construction, then StartUp() to start hardware, sound and weather, then OnHardwareCompleted() to
 * autorun or offer the wizard. ShutDown() ends the session once, whether it is reached through
 * close, the destructor or a restart.
 */
#include "ui/main/MainWindow.h"

#include "lights/LightTypes.h"
#include "lights/ServiceColour.h"
#include "platform/UserPrompt.h"
#include "hardware/usb/USBJedi.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/LayoutSource.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/WeatherHost.h"
#include "settings/ProgramSettings.h"
#include "storage/Archive.h"
#include "storage/ConnectionSettings.h"
#include "storage/FirebirdDatabase.h"
#include "storage/LayoutEdits.h"
#include "storage/PrintLists.h"
#include "storage/DataModule.h"
#include "storage/SettingsStore.h"
#include "ui/common/FormInfo.h"
#include "ui/common/Styles.h"
#include "ui/hardware/GeneratorOptionForm.h"
#include "ui/help/HelpBrowser.h"
#include "ui/help/HelpPages.h"
#include "ui/layout/LayoutView.h"
#include "ui/lists/ListEditor.h"
#include "ui/lists/ListPanel.h"
#include "ui/main/BackupListForm.h"
#include "ui/main/Language.h"
#include "ui/main/MainTexts.h"
#include "ui/main/WizzardForm.h"
#include "ui/print/ListPreview.h"
#include "ui/roomlight/RaumlichtForm.h"
#include "ui/times/SchaltzeitenForm.h"
#include "ui/times/TageszeitenForm.h"
#include "ui/times/ZeitsteuerungForm.h"
#include "ui/tools/InfoForm.h"
#include "ui/tools/WiderstandForm.h"
#include "ui/weather/WetterForm.h"
#include "ui/zelnet/EinschaltForm.h"
#include "weather/WetterThread.h"
#include "weather/DirectSound3D.h"

#include <QAbstractSpinBox>
#include <cmath>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kv {

namespace {

// German source texts of menus and actions, translated whenever the language changes.
constexpr const char* kSourceProperty = "kvSource";

// Colours for status panels 0 to 4 in DisplayHardwareStatus: green when a system's last state is
// true, red when it is false.
const QColor kStateGood(0, 230, 0);
const QColor kStateBad(230, 0, 0);
// Colours for status panel 5 in ShowTimeAndPhase. Phases 1 and 3 share the dawn/dusk colour, phase
// 2 uses the day colour and phase 4 the night colour.
const QColor kPhaseDawnDusk(255, 100, 50);
const QColor kPhaseDay(255, 255, 255);
const QColor kPhaseNight(120, 120, 255);

// Returns true while keyboard input goes into a text entry, so the event filter does not treat
// letters typed there as weather keys, or Escape as closing the list panel. An editable combo box
// counts as a text entry; a plain drop-down list does not.
bool TextFieldHasFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QAbstractSpinBox*>(focus))
        return true;
    auto* combo = qobject_cast<QComboBox*>(focus);
    return combo != nullptr && combo->isEditable();
}

// Converts milliseconds since midnight into a fraction of a day, the form pmStartZeit and the run
// control use. For example, 6:00 is 21,600,000 ms, which gives 0.25.
double DayFraction(int aMs) { return static_cast<double>(aMs) / 86'400'000.0; }

// Turns a day fraction back into milliseconds since midnight and ignores any whole days. For
// example, 1.75 becomes 0.75 and then 64,800,000 ms, which is 18:00.
int MsOfDay(double aFraction)
{
    // Casting to long long drops the whole days and leaves only the part of the day.
    const double f = aFraction - static_cast<double>(static_cast<long long>(aFraction));
    // Rounding can turn a fraction just below 1 into exactly 86,400,000; the modulo folds that
    // value back to 0, which is midnight.
    return static_cast<int>(std::lround(f * 86'400'000.0) % 86'400'000);
}

} // namespace

// The construction order matters. Actions must exist before the menus and toolbars look them up by
// name. The status panels must exist before RetranslateUi, because it reaches SetPanel through
// SetStartButton. RetranslateUi also needs the toolbar, the time field and the speed field already
// built.
TTamselForm::TTamselForm(TRunControl& aControl, ILayoutSource& aLayout, TMainWindowOptions aOptions,
                         QWidget* aParent)
    : QMainWindow(aParent), control_(aControl), layout_(aLayout), options_(std::move(aOptions))
{
    setObjectName(QStringLiteral("TamselForm"));
    // Lets the window accept dragged files; dragEnterEvent and dropEvent accept only a single
    // archive, and only while an importer is set.
    setAcceptDrops(true);
    InstallTypeNameTranslation();

    view_ = new TLayoutView(control_);
    scroll_ = new QScrollArea;
    // The scroll area becomes the view's parent and owns it, as QScrollArea::setWidget does.
    scroll_->setWidget(view_);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The picture and, while a list is edited, the list panel in its place.
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("pnlMitte"));
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addWidget(scroll_);
    setCentralWidget(centre);
    // Hovering and selecting both send an optional light point to ShowHintText. A value fills
    // panels 6 to 9, and an empty optional clears them.
    connect(view_, &TLayoutView::hovered, this, &TTamselForm::ShowHintText);
    connect(view_, &TLayoutView::pointSelected, this, &TTamselForm::ShowHintText);
    // modified_ marks edits to the picture that are not yet written to the tables. Export,
    // printing, list editing, tidying, interface changes, start and shutdown all save through
    // layout_.SaveLights() first, and clear the flag only when that save succeeds.
    connect(view_, &TLayoutView::modified, this, [this] { modified_ = true; });
    // A failed load is reported in panel 9, the stretching comment panel.
    connect(view_, &TLayoutView::loadFailed, this, [this](const QString& aError) { SetPanel(9, aError); });

    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildEditToolBar();
    BuildStatusBar();
    ConnectControl();
    RetranslateUi();

    // This is the size before the stored geometry is restored. RestoreMain may change it, and
    // KeepInsideScreen then shrinks and moves the window so the result fits the screen.
    resize(790, 620);
    TFormInfo().RestoreMain(*this);
    KeepInsideScreen();
    // An application-wide filter lets eventFilter see Escape and the weather letters whichever
    // child has the focus. The destructor removes the filter again.
    qApp->installEventFilter(this);
    // F1 everywhere: the help page of the window it is pressed in, in the interface's language.
    SetHelpLanguageSource([] {
        const int language = CurrentLanguage();
        // Any language other than English or Dutch falls back to the German help pages.
        return QString::fromLatin1(language == langEnglish ? "en" : language == langNederlands ? "nl" : "de");
    });
    InstallHelpKey();
}

// The filter is removed first, so no key event reaches a window being destroyed. ShutDown returns
// at once if closeEvent or a restart has already run it.
TTamselForm::~TTamselForm()
{
    qApp->removeEventFilter(this);
    ShutDown();
}

// ---- Building -------------------------------------------------------------------------------

QAction* TTamselForm::MakeAction(const char* aSource, const QString& aName, std::function<void()> aSlot)
{
    // The action's parent is the window, so Action() finds it by its object name through
    // findChild. Its text stays empty until RetranslateUi translates the stored source text.
    auto* action = new QAction(this);
    action->setObjectName(aName);
    action->setProperty(kSourceProperty, QByteArray(aSource));
    // An empty std::function tests false and leaves the action disabled. Callers that pass a no-op
    // lambda, such as the grid, mode and list buttons, get an enabled action and attach their real
    // behaviour to toggled or triggered instead.
    if (aSlot)
        connect(action, &QAction::triggered, this, [slot = std::move(aSlot)] { slot(); });
    else
        action->setEnabled(false); // its dialog comes with a later part of the program
    return action;
}

void TTamselForm::BuildActions()
{
    // A short alias for the run control. The run, weather and room-light lambdas capture it by
    // reference.
    auto& c = control_;
    // File
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Daten exportieren"), QStringLiteral("actExport"), [this] {
        // These are the same conditions EnableArchiveCommands uses to enable the menu item,
        // checked again at the moment the action runs.
        if (!export_ || control_.Running())
            return;
        // Archives are refused when either the data or the ini storage is on a network server. The
        // same test appears in the import action and in ImportArchive.
        if (pmSQL.DataStandort == dlServerOnNetwork || pmSQL.IniStandort == dlServerOnNetwork) {
            InformUser(texts::strArcNetz().toStdString());
            return;
        }
        // Unsaved picture edits are written first, so the archive contains them.
        if (modified_ && layout_.SaveLights())
            modified_ = false;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The proposed name is the current date and time in year-month-day-hourminute form plus
        // the archive extension, placed in the user's documents folder.
        const QString proposal = QDir(folder).filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hhmm")) +
                                                       QString::fromLatin1(kArchiveExtension));
        // The dialog title reuses the action's text, so it follows the current language.
        const QString file = QFileDialog::getSaveFileName(this, Action(QStringLiteral("actExport"))->text(), proposal,
                                                          texts::strArcFilter());
        // An empty name means the dialog was cancelled. ExportArchive replaces whatever extension
        // the chosen name carries.
        if (!file.isEmpty())
            ExportArchive(file);
    });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Daten importieren"), QStringLiteral("actImport"), [this] {
        if (!import_ || control_.Running())
            return;
        if (pmSQL.DataStandort == dlServerOnNetwork || pmSQL.IniStandort == dlServerOnNetwork) {
            InformUser(texts::strArcNetz().toStdString());
            return;
        }
        // The file is only chosen here; ImportArchive does the version check and asks for both
        // confirmations.
        const QString file =
            QFileDialog::getOpenFileName(this, Action(QStringLiteral("actImport"))->text(),
                                         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                         texts::strArcFilter());
        if (!file.isEmpty())
            ImportArchive(file);
    });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Alte Daten wiederherstellen"), QStringLiteral("actRestore"), [this] {
        // Restoring needs both callbacks, one to list the backups and one to restore one of them.
        if (!backups_ || !restoreBackup_ || control_.Running())
            return;
        // The dialog receives the current list of backups and the restore function. A non-empty
        // Restored() means the data files were replaced, so RestartWithNewData restarts without
        // saving this session over them.
        TBackupListForm f(backups_(), restoreBackup_, this);
        f.exec();
        if (!f.Restored().isEmpty())
            RestartWithNewData();
    });
    // The printed lists only read the layout: they stay available while running.
    auto printList = [this](bool aModules) {
        // Without a data module there is no database to read, and nothing is printed.
        if (DM == nullptr)
            return;
        if (modified_ && layout_.SaveLights())
            modified_ = false;
        // A database error becomes an error message instead of leaving the slot as an exception.
        try {
            const QSqlDatabase db = DM->Database();
            if (aModules)
                ShowListPreview(this, ModuleCurrentListLayout(), ModuleCurrentColumns(BuildModuleCurrentRows(db, pmSQL.DataName)));
            else
                ShowListPreview(this, LightPointListLayout(), LightPointColumns(BuildLightPointRows(db)));
        } catch (const TDatabaseError& e) {
            InformUser(e.what(), TMsgDlgType::mtError);
        }
    };
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Lichtpunkte listen"), QStringLiteral("actPrintLights"),
               [printList] { printList(false); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Stromverbrauch Module"), QStringLiteral("actPrintPower"),
               [printList] { printList(true); });
    // close() goes through closeEvent, which refuses while a stop is in progress and offers to
    // save an open list editor.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Ende"), QStringLiteral("actEnde"), [this] { close(); });
    // Running
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Start"), QStringLiteral("actStart"), [this] { DoStartStop(); });
    // Phase numbers 1 to 4 follow the labels Morgen, Tag, Abend and Nacht. ShowTimeAndPhase uses
    // the same numbers for its colours.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Morgen"), QStringLiteral("actMorgen"), [&c] { c.JumpToPhase(1); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Tag"), QStringLiteral("actTag"), [&c] { c.JumpToPhase(2); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Abend"), QStringLiteral("actAbend"), [&c] { c.JumpToPhase(3); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Nacht"), QStringLiteral("actNacht"), [&c] { c.JumpToPhase(4); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Dauerlicht"), QStringLiteral("actDauerlicht"), [&c] { c.RunAtTime(QStringLiteral("Dauer")); });
    // Weather
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Start Wolken"), QStringLiteral("actWolken"), [&c] { c.DoWolken(); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Start Regen"), QStringLiteral("actRegen"), [&c] { c.DoRegen(); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Start Gewitter"), QStringLiteral("actGewitter"), [&c] { c.DoGewitter(); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Wetter Aus"), QStringLiteral("actWetterAus"), [&c] { c.DoWetterAus(); });
    // The weather phase actions use the same 1 to 4 numbering as the run phases.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Morgen"), QStringLiteral("actWetterMorgen"), [&c] { c.StartWeatherPhase(1); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Tag"), QStringLiteral("actWetterTag"), [&c] { c.StartWeatherPhase(2); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Abend"), QStringLiteral("actWetterAbend"), [&c] { c.StartWeatherPhase(3); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Nacht"), QStringLiteral("actWetterNacht"), [&c] { c.StartWeatherPhase(4); });
    // Room light
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Alles ein"), QStringLiteral("actRaumAllesEin"), [&c] { c.RoomLightAllOn(); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Alles aus"), QStringLiteral("actRaumAllesAus"), [&c] { c.RoomLightAllOff(); });
    // There are four colour pairs of on and off texts. Index i goes to RoomLightColour and into
    // the object names actRaumEin0..3 and actRaumAus0..3, which BuildMenus looks up by the same
    // pattern.
    const std::array<std::pair<const char*, const char*>, 4> colours = {{
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Weiß ein"), QT_TRANSLATE_NOOP("kv::TTamselForm", "Weiß aus")},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Rot ein"), QT_TRANSLATE_NOOP("kv::TTamselForm", "Rot aus")},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Grün ein"), QT_TRANSLATE_NOOP("kv::TTamselForm", "Grün aus")},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Blau ein"), QT_TRANSLATE_NOOP("kv::TTamselForm", "Blau aus")},
    }};
    // i is captured by value, so each action keeps its own colour index.
    for (int i = 0; i < 4; ++i) {
        MakeAction(colours[static_cast<std::size_t>(i)].first, QStringLiteral("actRaumEin%1").arg(i),
                   [&c, i] { c.RoomLightColour(i, true); });
        MakeAction(colours[static_cast<std::size_t>(i)].second, QStringLiteral("actRaumAus%1").arg(i),
                   [&c, i] { c.RoomLightColour(i, false); });
    }
    // Settings: their dialogs come with later parts of the program.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Schnittstellen"), QStringLiteral("actSchnittstellen"),
               [this] {
                   // The restart flag is not used from the menu. An accepted interface dialog
                   // already calls AfterInterfaceDialog, which asks about a restart itself.
                   bool needRestart = false;
                   OpenStepDialog(wrSchnittstelle, needRestart);
               });
    // Created without a slot, so it stays disabled.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Effekteinstellungen"), QStringLiteral("actEffekte"));
    // The switch-on values dialog needs the data module and returns at once without it.
    // UpdateMenus shows it only for the networked controller systems.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Zelnet Einschaltwerte"), QStringLiteral("actZelnetWerte"), [this] {
        if (!DM)
            return;
        TZelnetLink& link = control_.Hardware().ZelnetLink();
        // The dialog sends its messages through the link's SendUnderGate. The link is captured by
        // reference and the dialog is destroyed when this lambda ends.
        TEinschaltForm f(*DM, [&link](std::span<const std::uint8_t> m) { return link.SendUnderGate(m); }, this);
        f.exec();
    });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "DCC Generator konfigurieren"), QStringLiteral("actDccGenerator"),
               [this] {
                   TGeneratorOptionForm f(this);
                   f.exec();
               });
    // The dialogs that the set-up wizard leads through open the same way from the menu.
    const std::array<std::pair<const char*, TWizzardResult>, 4> wizardDialogs{{
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Raumlicht"), wrRaumlicht},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Wettersimulation"), wrWetter},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Tageszeiten"), wrTageszeit},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Schaltgruppen"), wrSchaltgruppe},
    }};
    // These object names pair with wizardDialogs by index, and must match the names BuildMenus
    // adds to the settings menu.
    const std::array<const char*, 4> wizardActions{"actRaumlicht", "actWetter", "actTageszeiten", "actSchaltzeiten"};
    for (std::size_t i = 0; i < wizardDialogs.size(); ++i)
        MakeAction(wizardDialogs[i].first, QString::fromLatin1(wizardActions[i]), [this, step = wizardDialogs[i].second] {
            bool needRestart = false;
            OpenStepDialog(step, needRestart);
        });
    // The time control dialog needs the data module; without it the action does nothing.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Zeitsteuerung"), QStringLiteral("actZeitsteuerung"), [this] {
        if (DM) {
            TZeitsteuerungForm f(*DM, this);
            f.exec();
        }
    });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Web-Zugang"), QStringLiteral("actWebZugang"), [this] {
        // The web access command is an optional callback; nothing happens until one is set.
        if (webAccess_)
            webAccess_();
    });
    // Both manager actions are created without slots and stay disabled.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Netzwerk Manager"), QStringLiteral("actNetzwerk"));
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Datenbank Manager"), QStringLiteral("actDatenbank"));
    // Languages (their names stay in their own language) and styles.
    auto* languages = new QActionGroup(this);
    // The language names carry no source property, so RetranslateUi leaves them as they are.
    const std::array<std::pair<const char*, int>, 3> langs = {
        {{"Deutsch", langDeutsch}, {"English", langEnglish}, {"Nederlands", langNederlands}}};
    for (const auto& [name, id] : langs) {
        // Created directly rather than through MakeAction; its parent group is a child of the
        // window, so Action() still finds it. A QActionGroup is exclusive by default, so checking
        // one language unchecks the others.
        auto* a = new QAction(QString::fromLatin1(name), languages);
        a->setObjectName(QStringLiteral("actLang%1").arg(id));
        a->setCheckable(true);
        // Only the stored language starts checked; SetLanguage moves the check later.
        a->setChecked(id == pmLanguage);
        connect(a, &QAction::triggered, this, [this, id = id] { SetLanguage(id); });
    }
    // No style starts checked; SetStyle checks the action of the style it applies.
    auto* styles = new QActionGroup(this);
    const std::array<std::pair<const char*, const char*>, 3> styleNames = {{
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Dunkelgrau (Standard)"), "Korvell"},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Schwarz"), "Korvell2"},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Systemfarben"), "SystemStyle"},
    }};
    // The object names actStyleKorvell, actStyleKorvell2 and actStyleSystemStyle are built here by
    // the same concatenation that BuildMenus lists and that SetStyle builds again.
    for (const auto& [source, style] : styleNames) {
        QAction* a = MakeAction(source, QStringLiteral("actStyle%1").arg(QLatin1String(style)),
                                [this, s = QString::fromLatin1(style)] { SetStyle(s); });
        a->setCheckable(true);
        styles->addAction(a);
    }
    // Extras and help
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Widerstand berechnen"), QStringLiteral("actWiderstand"), [this] {
        TWiderstandForm f(this);
        f.exec();
    });
    // Disabled at first; SetShutdownClocks enables it once a function is set.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Runterfahren"), QStringLiteral("actRunterfahren"), [this] {
        if (shutdownClocks_)
            shutdownClocks_();
    })->setEnabled(false); // until the display clocks are reachable (SetShutdownClocks)
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Hilfe"), QStringLiteral("actHilfe"),
               [this] { ShowHelp(QString::fromLatin1(kHelpHomePage), this); });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Webseiten"), QStringLiteral("actWebseiten"));
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Bestellen"), QStringLiteral("actBestellen"));
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Über ..."), QStringLiteral("actUeber"), [this] {
        TInfoForm f(this);
        f.exec();
    });
    // The demonstration: started (or ended) by a new start of the program, after asking.
    MakeAction(options_.Demo ? QT_TRANSLATE_NOOP("kv::TTamselForm", "Demonstration beenden")
                             : QT_TRANSLATE_NOOP("kv::TTamselForm", "Demonstration ..."),
               QStringLiteral("actDemo"), [this] {
                   // The question depends on which mode is active now: leaving the demonstration
                   // or entering it.
                   const QString question =
                       options_.Demo
                           ? QCoreApplication::translate("kv::TTamselForm", "Die Demonstration wird beendet und Korvell "
                                                                            "mit Ihrer Anlage neu gestartet.\n\nJetzt neu starten?")
                           : QCoreApplication::translate(
                                 "kv::TTamselForm",
                                 "Korvell wird beendet und als Demonstration mit einer eigenen Beispielanlage auf "
                                 "simulierten Geräten neu gestartet. Ihre Anlage und Ihre Einstellungen bleiben "
                                 "unverändert.\n\nJetzt neu starten?");
                   // Nothing happens without a mode switch callback, or unless the user answers
                   // Yes, which is not the default button.
                   if (!modeSwitch_ ||
                       AskUser({question.toStdString(), TMsgDlgType::mtConfirmation, mbYes | mbNo, mbNo}) != mbYes)
                       return;
                   // The mode switch runs before the restart sequence, which shuts down, emits
                   // restartNeeded and closes.
                   modeSwitch_();
                   OnRestartRequested();
               });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Diagnose kopieren"), QStringLiteral("actDiagnose"), [this] {
        if (!diagnostics_)
            return;
        // Copies the diagnostics text to the clipboard and confirms it in the status bar for 5000
        // ms.
        QGuiApplication::clipboard()->setText(diagnostics_());
        statusBar()->showMessage(
            QCoreApplication::translate("kv::TTamselForm", "Die Diagnose wurde in die Zwischenablage kopiert."), 5000);
    });
    // Debug commands, only with --debug; each asks first.
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "DEBUG Convert 3-4"), QStringLiteral("actDebugConvert"), [this] {
        // Each debug command runs only after strDebugAsk is confirmed. The conversion command
        // closes the program afterwards, whether or not an old-data importer was set.
        AskAndRun([this] {
            if (oldImport_)
                oldImport_();
            close();
        });
    });
    MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "DEBUG Service"), QStringLiteral("actDebugService"), [this] {
        AskAndRun([] {
            SetServiceRGB();
        });
    });
}

void TTamselForm::BuildMenus()
{
    // Creates a top-level menu with an empty title. The title comes from the stored source text
    // when RetranslateUi runs.
    auto menu = [this](const char* aSource, const QString& aName) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(aName);
        m->setProperty(kSourceProperty, QByteArray(aSource));
        return m;
    };
    // Adds an action by its object name. The name has to match one given in BuildActions.
    auto add = [this](QMenu* aMenu, const char* aName) { aMenu->addAction(Action(QString::fromLatin1(aName))); };

    fileMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Datei"), QStringLiteral("menuDatei"));
    // The file menu is grouped as archive commands, then printing, then Ende, with separators
    // between the groups.
    for (const char* n : {"actExport", "actImport", "actRestore"})
        add(fileMenu_, n);
    fileMenu_->addSeparator();
    for (const char* n : {"actPrintLights", "actPrintPower"})
        add(fileMenu_, n);
    fileMenu_->addSeparator();
    add(fileMenu_, "actEnde");

    runMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Betrieb"), QStringLiteral("menuBetrieb"));
    add(runMenu_, "actStart");
    runMenu_->addSeparator();
    for (const char* n : {"actMorgen", "actTag", "actAbend", "actNacht", "actDauerlicht"})
        add(runMenu_, n);

    weatherMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Wetter"), QStringLiteral("menuWetter"));
    for (const char* n : {"actWolken", "actRegen", "actGewitter", "actWetterAus"})
        add(weatherMenu_, n);
    weatherMenu_->addSeparator();
    for (const char* n : {"actWetterMorgen", "actWetterTag", "actWetterAbend", "actWetterNacht"})
        add(weatherMenu_, n);

    roomMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Raumlicht"), QStringLiteral("menuRaumlicht"));
    add(roomMenu_, "actRaumAllesEin");
    add(roomMenu_, "actRaumAllesAus");
    roomMenu_->addSeparator();
    // The room colour actions are added in on/off pairs per colour, using the names built in
    // BuildActions.
    for (int i = 0; i < 4; ++i) {
        roomMenu_->addAction(Action(QStringLiteral("actRaumEin%1").arg(i)));
        roomMenu_->addAction(Action(QStringLiteral("actRaumAus%1").arg(i)));
    }

    settingsMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Einstellungen"), QStringLiteral("menuEinstellungen"));
    // The settings menu lists the dialogs in a fixed order, followed by the two managers and the
    // language and style submenus.
    for (const char* n : {"actSchnittstellen", "actEffekte", "actZelnetWerte", "actDccGenerator", "actRaumlicht",
                          "actWetter", "actTageszeiten", "actSchaltzeiten", "actZeitsteuerung", "actWebZugang"})
        add(settingsMenu_, n);
    settingsMenu_->addSeparator();
    add(settingsMenu_, "actNetzwerk");
    add(settingsMenu_, "actDatenbank");
    settingsMenu_->addSeparator();
    // The submenus are children of the settings menu, so RetranslateUi's recursive findChildren
    // reaches them, and their source texts give their titles.
    languageMenu_ = settingsMenu_->addMenu(QString());
    languageMenu_->setObjectName(QStringLiteral("menuSprache"));
    languageMenu_->setProperty(kSourceProperty, QByteArray(QT_TRANSLATE_NOOP("kv::TTamselForm", "Sprache")));
    for (int id : {langDeutsch, langEnglish, langNederlands})
        languageMenu_->addAction(Action(QStringLiteral("actLang%1").arg(id)));
    styleMenu_ = settingsMenu_->addMenu(QString());
    styleMenu_->setObjectName(QStringLiteral("menuStil"));
    styleMenu_->setProperty(kSourceProperty, QByteArray(QT_TRANSLATE_NOOP("kv::TTamselForm", "Darstellung")));
    for (const char* n : {"actStyleKorvell", "actStyleKorvell2", "actStyleSystemStyle"})
        add(styleMenu_, n);

    extrasMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Extras"), QStringLiteral("menuExtras"));
    add(extrasMenu_, "actWiderstand");
    add(extrasMenu_, "actRunterfahren");
    // The debug actions exist in every run, but only the debug option puts them in a menu.
    if (options_.Debug) {
        extrasMenu_->addSeparator();
        add(extrasMenu_, "actDebugConvert");
        add(extrasMenu_, "actDebugService");
    }

    helpMenu_ = menu(QT_TRANSLATE_NOOP("kv::TTamselForm", "Hilfe"), QStringLiteral("menuHilfe"));
    for (const char* n : {"actHilfe", "actWebseiten", "actBestellen"})
        add(helpMenu_, n);
    helpMenu_->addSeparator();
    add(helpMenu_, "actDemo");
    add(helpMenu_, "actDiagnose");
    helpMenu_->addSeparator();
    add(helpMenu_, "actUeber");
}

void TTamselForm::BuildToolBar()
{
    // The toolbar title is set in RetranslateUi.
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("toolBarBetrieb"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The start button's text comes from SetStartButton. DoStartStop also uses its enabled state
    // as a lock against a second press.
    startButton_ = new QToolButton;
    startButton_->setObjectName(QStringLiteral("btnStart"));
    startButton_->setMinimumWidth(80);
    QFont bold = startButton_->font();
    bold.setBold(true);
    startButton_->setFont(bold);
    connect(startButton_, &QToolButton::clicked, this, &TTamselForm::DoStartStop);
    toolBar_->addWidget(startButton_);
    toolBar_->addSeparator();

    auto* timeLabel = new QLabel;
    timeLabel->setObjectName(QStringLiteral("lblZeit"));
    timeLabel->setProperty(kSourceProperty, QByteArray(QT_TRANSLATE_NOOP("kv::TTamselForm", "Zeit")));
    timeLabel->setContentsMargins(6, 0, 4, 0);
    toolBar_->addWidget(timeLabel);
    // Five characters hold hh:mm. The width is the rendered width of "00:00" plus 20 pixels of
    // padding.
    timeField_ = new QLineEdit;
    timeField_->setObjectName(QStringLiteral("edtZeit"));
    timeField_->setMaxLength(5);
    timeField_->setFixedWidth(timeField_->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 20);
    timeField_->setAlignment(Qt::AlignCenter);
    // The field starts with the stored start time, which is a day fraction, converted through
    // MsOfDay.
    timeField_->setText(TimeFieldText(MsOfDay(pmStartZeit)));
    // textEdited fires only for the user's own typing, not for setText. OnTime relies on this when
    // it updates the field.
    connect(timeField_, &QLineEdit::textEdited, this, &TTamselForm::OnTimeEdited);
    toolBar_->addWidget(timeField_);
    // setText does not emit textEdited, so the Jetzt action calls OnTimeEdited itself to store the
    // current time and, while running, apply it.
    nowAction_ = MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Jetzt"), QStringLiteral("actJetzt"), [this] {
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        timeField_->setText(now);
        OnTimeEdited(now);
    });
    toolBar_->addAction(nowAction_);
    toolBar_->addSeparator();

    auto* speedLabel = new QLabel;
    speedLabel->setObjectName(QStringLiteral("lblGeschw"));
    speedLabel->setProperty(kSourceProperty, QByteArray(QT_TRANSLATE_NOOP("kv::TTamselForm", "Geschw.")));
    speedLabel->setContentsMargins(6, 0, 4, 0);
    toolBar_->addWidget(speedLabel);
    speedField_ = new QComboBox;
    speedField_->setObjectName(QStringLiteral("cbGeschw"));
    // There are thirteen speed entries. Index 0 to 12 is the factor passed to the run control, and
    // OnSpeed and OnSpeedChosen ignore any other value.
    for (int i = 0; i <= 12; ++i)
        speedField_->addItem(GetFaktorText(i));
    faktorZeit_ = pmFaktor;
    speedField_->setCurrentIndex(faktorZeit_);
    // activated fires only when the user chooses an entry, so OnSpeed's setCurrentIndex does not
    // call OnSpeedChosen again.
    connect(speedField_, &QComboBox::activated, this, &TTamselForm::OnSpeedChosen);
    toolBar_->addWidget(speedField_);
    toolBar_->addSeparator();

    for (const char* n : {"actMorgen", "actTag", "actAbend", "actNacht", "actDauerlicht"})
        toolBar_->addAction(Action(QString::fromLatin1(n)));
    toolBar_->addSeparator();

    // The no-op slot keeps the action enabled; the setting itself follows toggled. Snapping only
    // writes pmGrid.
    QAction* grid = MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Objekte am Raster ausrichten"), QStringLiteral("actGrid"),
                               [] {});
    grid->setCheckable(true);
    grid->setChecked(pmGrid);
    connect(grid, &QAction::toggled, this, [](bool on) { pmGrid = on; });
    QAction* showGrid = MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Raster anzeigen"), QStringLiteral("actShowGrid"), [] {});
    showGrid->setCheckable(true);
    showGrid->setChecked(pmShowGrid);
    connect(showGrid, &QAction::toggled, this, [this](bool on) {
        pmShowGrid = on;
        view_->SetShowGrid(on);
    });
    toolBar_->addAction(grid);
    toolBar_->addAction(showGrid);
    // Applies the stored grid visibility once, because toggled fires only on later changes.
    view_->SetShowGrid(pmShowGrid);

    // Hidden except while DoStartStop is stopping a run. closeEvent refuses to close the window
    // while it is visible.
    stopProgress_ = new QProgressBar;
    stopProgress_->setObjectName(QStringLiteral("pbStop"));
    stopProgress_->setRange(0, 100);
    stopProgress_->setMaximumWidth(160);
    stopProgress_->setVisible(false);
    toolBar_->addWidget(stopProgress_);
}

void TTamselForm::BuildEditToolBar()
{
    // The editing toolbar gets a row of its own under the run toolbar.
    addToolBarBreak(); // a row of its own under the run toolbar
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("toolBarEdit"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The three modes exclude each other; none may be down.
    auto* modes = new QActionGroup(this);
    // ExclusiveOptional lets the checked mode be pressed again to uncheck it, which leaves no mode
    // on.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::array<std::pair<const char*, TEditMode>, 3> modeActions = {{
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Licht"), TEditMode::emLicht},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Text"), TEditMode::emText},
        {QT_TRANSLATE_NOOP("kv::TTamselForm", "Linie"), TEditMode::emLine},
    }};
    const std::array<const char*, 3> modeNames = {"actLicht", "actText", "actLinie"};
    for (std::size_t i = 0; i < modeActions.size(); ++i) {
        // The no-op slot only keeps the action enabled; the edit mode is changed through toggled.
        QAction* a = MakeAction(modeActions[i].first, QString::fromLatin1(modeNames[i]), [] {});
        a->setCheckable(true);
        modes->addAction(a);
        // Switching from Licht to Text unchecks Licht (toggled false) and checks Text (toggled
        // true). SetEditMode ignores the "off" for a mode the view has already left, so the result
        // is the same in either signal order.
        connect(a, &QAction::toggled, this,
                [this, mode = static_cast<int>(modeActions[i].second)](bool on) { SetEditMode(mode, on); });
        bar->addAction(a);
    }
    // When the view ends text mode itself, the button is unchecked. Its toggled(false) then
    // reaches SetEditMode, which switches the view off only if the view is still in text mode.
    connect(view_, &TLayoutView::editModeEnded, this, [this] { Action(QStringLiteral("actText"))->setChecked(false); });

    QAction* erase = MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Löschen"), QStringLiteral("actLoeschen"),
                                [this] { view_->DeleteIrgendeinObject(); });
    erase->setEnabled(false);
    // Delete follows whether the view has something to delete, but stays disabled while running.
    connect(view_, &TLayoutView::deleteEnabledChanged, erase,
            [this, erase](bool on) { erase->setEnabled(on && !control_.Running()); });
    bar->addAction(erase);
    bar->addSeparator();

    auto* finderLabel = new QLabel;
    finderLabel->setObjectName(QStringLiteral("lblFinder"));
    finderLabel->setProperty(kSourceProperty, QByteArray(QT_TRANSLATE_NOOP("kv::TTamselForm", "Finder")));
    finderLabel->setContentsMargins(6, 0, 4, 0);
    bar->addWidget(finderLabel);
    finderField_ = new QLineEdit;
    finderField_->setObjectName(QStringLiteral("edtFinder"));
    finderField_->setMaximumWidth(140);
    // Return passes the text to the view's Finder and empties the field for the next search.
    connect(finderField_, &QLineEdit::returnPressed, this, [this] {
        view_->Finder(finderField_->text());
        finderField_->clear();
    });
    bar->addWidget(finderField_);
    bar->addSeparator();

    QAction* tidy = MakeAction(QT_TRANSLATE_NOOP("kv::TTamselForm", "Lichtpunkte aufräumen"),
                               QStringLiteral("actAufraeumen"), [this] { LichtpunkteAufraeumen(); });
    tidy->setEnabled(false); // needs the layout tables (SetLayoutEdits)
    bar->addAction(tidy);
    bar->addSeparator();
    // The list editors open inside the window; they come with a later part of the program.
    for (const auto& [source, name] : std::array<std::pair<const char*, const char*>, 5>{{
             {QT_TRANSLATE_NOOP("kv::TTamselForm", "VIZ Licht"), "actListeVIZ"},
             {QT_TRANSLATE_NOOP("kv::TTamselForm", "RGB Licht"), "actListeRGB"},
             {QT_TRANSLATE_NOOP("kv::TTamselForm", "DC Licht"), "actListeDC"},
             {QT_TRANSLATE_NOOP("kv::TTamselForm", "DCC Licht"), "actListeDCC"},
             {QT_TRANSLATE_NOOP("kv::TTamselForm", "Sound"), "actListeSound"},
         }}) {
        // The no-op slot keeps a valid action, which is then disabled at once. EnableListButtons
        // enables each button when a factory is registered for its system.
        QAction* list = MakeAction(source, QString::fromLatin1(name), [] {});
        list->setCheckable(true);
        list->setEnabled(false); // enabled once an editor is set for its system
        bar->addAction(list);
    }
    // Maps each button to its light system. This has to agree with ListAction below.
    const std::array<std::pair<const char*, TLichtSystem>, 5> lists = {{{"actListeVIZ", lsVIZ},
                                                                        {"actListeRGB", lsEasy},
                                                                        {"actListeDC", lsVantor},
                                                                        {"actListeDCC", lsDCC},
                                                                        {"actListeSound", lsSound}}};
    for (const auto& [name, listSystem] : lists)
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, system = listSystem](bool on) {
            if (on)
                OpenList(system);
            else
                CloseList(false); // the button closes its panel as "Abbrechen" does
        });
}

void TTamselForm::SetListEditor(TLichtSystem aSystem, TListEditorFactory aFactory)
{
    // A new factory replaces any earlier one for the same system. An open panel keeps the editor
    // it was created with.
    listEditors_[aSystem] = std::move(aFactory);
    EnableListButtons();
}

namespace {
// Gives the object name of a system's list button, and nullptr for any system without one.
const char* ListAction(TLichtSystem aSystem)
{
    switch (aSystem) {
    case lsVIZ: return "actListeVIZ";
    case lsEasy: return "actListeRGB";
    case lsVantor: return "actListeDC";
    case lsDCC: return "actListeDCC";
    case lsSound: return "actListeSound";
    default: return nullptr;
    }
}
} // namespace

// Each button is checked only while its own panel is open. It is enabled when stopped, when a
// factory exists and when no panel is open or the open panel is its own. For example, with the RGB
// panel open only the RGB button stays enabled, and checked, so it can close the panel.
void TTamselForm::EnableListButtons()
{
    for (const TLichtSystem system : {lsVIZ, lsEasy, lsVantor, lsDCC, lsSound}) {
        QAction* a = Action(QString::fromLatin1(ListAction(system)));
        if (a == nullptr)
            continue;
        const bool open = listPanel_ != nullptr;
        a->setChecked(open && listSystem_ == system);
        a->setEnabled(!control_.Running() && listEditors_.count(system) != 0 &&
                      (!open || listSystem_ == system));
    }
}

// Every menu pointer that is null is skipped. Unchecking the three modes also switches the view's
// edit mode off through their toggled signals.
void TTamselForm::SetEditingControlsEnabled(bool aEnabled)
{
    // What must not be used while a list is edited: the start, the file, run, settings and
    // extras menus, the editing modes of the picture and the finder.
    for (QMenu* m : {fileMenu_, runMenu_, weatherMenu_, roomMenu_, settingsMenu_, extrasMenu_, debugMenu_})
        if (m != nullptr)
            m->setEnabled(aEnabled);
    startButton_->setEnabled(aEnabled);
    Action(QStringLiteral("actStart"))->setEnabled(aEnabled);
    for (const char* n : {"actLicht", "actText", "actLinie"}) {
        Action(QString::fromLatin1(n))->setChecked(false);
        Action(QString::fromLatin1(n))->setEnabled(aEnabled);
    }
    // Delete and tidy come back only when they also have something to act on: a deletable object,
    // or the layout tables.
    Action(QStringLiteral("actLoeschen"))->setEnabled(aEnabled && view_->DeleteEnabled());
    Action(QStringLiteral("actAufraeumen"))->setEnabled(aEnabled && edits_ != nullptr);
    finderField_->setEnabled(aEnabled);
}

// Refuses when a panel is already open, while running, or without a usable factory.
// EnableListButtons then restores the button's check state, which triggered has already flipped.
bool TTamselForm::OpenList(TLichtSystem aSystem)
{
    const auto factory = listEditors_.find(aSystem);
    if (listPanel_ != nullptr || control_.Running() || factory == listEditors_.end() || !factory->second) {
        EnableListButtons();
        return false;
    }
    // The editor reads the rows from the tables: unsaved edits of the picture go there first.
    if (modified_) {
        // If saving fails the list does not open, because the editor would read rows without the
        // latest picture edits.
        if (!layout_.SaveLights()) {
            EnableListButtons();
            return false;
        }
        modified_ = false;
    }
    // The factory may return no editor; the open is then refused the same way.
    std::unique_ptr<IListEditor> editor = factory->second();
    if (!editor) {
        EnableListButtons();
        return false;
    }
    control_.StopBlinkTest(lsUnbekannt);
    listSystem_ = aSystem;
    // The panel takes ownership of the editor. CloseList deletes the panel again.
    listPanel_ = new TListPanel(std::move(editor));
    // closed is emitted from within the panel's own button handling. Deleting the panel there
    // would destroy the sender during its own signal, so the close is deferred by a zero timer.
    connect(listPanel_, &TListPanel::closed, this, [this](bool aApplied) {
        // Leave the button's own signal first: the panel is deleted after it.
        QTimer::singleShot(0, this, [this, aApplied] { CloseList(aApplied); });
    });
    // The scroll area is hidden and the panel is added to the same layout, so it takes the
    // picture's place.
    scroll_->hide();
    centralWidget()->layout()->addWidget(listPanel_);
    SetEditingControlsEnabled(false);
    EnableListButtons();
    listPanel_->show();
    // The editor is activated only after the panel is shown.
    listPanel_->Editor().Activate();
    return true;
}

// The panel fields are cleared before the panel is deleted, so any further call, such as a
// deferred close after Escape, returns at the first check.
void TTamselForm::CloseList(bool aApplied)
{
    if (listPanel_ == nullptr)
        return;
    const TLichtSystem system = listSystem_;
    TListPanel* panel = listPanel_;
    listPanel_ = nullptr;
    listSystem_ = lsUnbekannt;
    panel->hide();
    // Deleting the panel also deletes the editor it owns.
    delete panel; // ends the editor's tester
    if (aApplied) {
        // The lists changed the tables: arrange where the editor adds points, then load again.
        if (edits_ != nullptr && (system == lsDCC || system == lsSound)) {
            try {
                const TModuleChains modules = edits_->LoadModule();
                edits_->LichtpunkteNeuArrangieren(modules);
            } catch (const TDatabaseError& e) {
                SetPanel(9, QString::fromStdString(e.what()));
            }
        }
        modified_ = false;
    }
    // After an apply or a cancel alike, the lights are loaded again from the tables and the view
    // is rebuilt from them.
    layout_.LoadLights(false);
    view_->Reload();
    scroll_->show();
    // Editing controls come back only if no run started meanwhile.
    SetEditingControlsEnabled(!control_.Running());
    EnableListButtons();
}

// aMode holds a TEditMode value as an int. "Off" clears the view's mode only when that mode is
// still the current one, so unchecking a button the view has already left changes nothing.
void TTamselForm::SetEditMode(int aMode, bool aOn)
{
    if (aOn)
        view_->SetEditMode(static_cast<TEditMode>(aMode));
    else if (static_cast<int>(view_->EditMode()) == aMode)
        view_->SetEditMode(TEditMode::emOff);
}

// Passing an empty function disables the shutdown action again.
void TTamselForm::SetShutdownClocks(std::function<void()> aShutdown)
{
    shutdownClocks_ = std::move(aShutdown);
    Action(QStringLiteral("actRunterfahren"))->setEnabled(static_cast<bool>(shutdownClocks_));
}

// The window keeps the edits pointer without deleting it. Null disables tidying and passes null to
// the view as well.
void TTamselForm::SetLayoutEdits(TLayoutEdits* aEdits)
{
    edits_ = aEdits;
    view_->SetEdits(aEdits);
    Action(QStringLiteral("actAufraeumen"))->setEnabled(aEdits != nullptr && !control_.Running());
}

// Loads the module chains, matches the lights to the modules, then rearranges the points. It
// returns the rearrangement's result, and false when no tables are set, while running or after a
// database error. The picture is reloaded in every case that gets past the first check.
bool TTamselForm::LichtpunkteAufraeumen()
{
    if (edits_ == nullptr || control_.Running())
        return false;
    // Edits made in memory go to their rows first: the rows are what gets arranged.
    if (modified_ && layout_.SaveLights())
        modified_ = false;
    bool arranged = false;
    try {
        const TModuleChains modules = edits_->LoadModule();
        edits_->AbgleichLichterMitModulen(modules);
        arranged = edits_->LichtpunkteNeuArrangieren(modules);
    } catch (const TDatabaseError& e) {
        SetPanel(9, QString::fromStdString(e.what()));
    }
    layout_.LoadLights(false);
    view_->Reload();
    return arranged;
}

// aNeedRestart is reset first, and each case returns whether its dialog was accepted. Unknown
// steps return false.
bool TTamselForm::OpenStepDialog(TWizzardResult aStep, bool& aNeedRestart)
{
    aNeedRestart = false;
    switch (aStep) {
    case wrSchnittstelle: {
        // The interface dialog is refused while running, because it changes hardware that is in
        // use.
        if (control_.Running())
            return false;
        TSchnittstelleForm f(&control_.Hardware(), this);
        f.SetModuleTables(DM);
        if (f.exec() != QDialog::Accepted)
            return false;
        const TInterfaceChanges changes = f.Changes();
        // A new USB device, or the Zelnet change under the same hardware and room-light settings
        // AfterInterfaceDialog tests, reports a needed restart.
        aNeedRestart = changes.NewUsb || (changes.Zelnet && pmHardwareTyp == 2 && pmRaumTyp == 4);
        // Runs only after an accepted dialog, so a cancelled dialog leaves the hardware untouched.
        AfterInterfaceDialog(changes);
        return true;
    }
    case wrRaumlicht: {
        TRaumlichtForm f(control_, this);
        // UpdateMenus runs even after a cancel, and whether a restart is needed comes from the
        // dialog's Changed().
        const bool accepted = f.exec() == QDialog::Accepted;
        UpdateMenus();
        aNeedRestart = f.Changed();
        // Within the wizard the question waits until the wizard is left.
        if (aNeedRestart && !wizzardOpen_ &&
            AskUser({(texts::strNeustart21() + QStringLiteral("\r\n\n") + texts::strNeustart23()).toStdString(),
                     TMsgDlgType::mtInformation, mbYes | mbNo, mbYes}) == mbYes)
            OnRestartRequested();
        return accepted;
    }
    case wrWetter: {
        TWetterForm f(this);
        const bool accepted = f.exec() == QDialog::Accepted;
        UpdateMenus();
        // The weather thread is started or stopped to match the new settings, whether or not the
        // dialog was accepted.
        AfterWeatherSettings();
        return accepted;
    }
    case wrTageszeit: {
        TTageszeitenForm f(this);
        return f.exec() == QDialog::Accepted;
    }
    case wrSchaltgruppe: {
        if (!DM)
            return false;
        TSchaltzeitenForm f(*DM, this);
        return f.exec() == QDialog::Accepted;
    }
    default: return false;
    }
}

void TTamselForm::SetWizzard(bool aEnabled) { wizzardEnabled_ = aEnabled; }

// Does nothing if the wizard is already open, while running, during shutdown, or when
// MustShowWizzard says no. While wizzardOpen_ is true, the step dialogs defer their restart
// questions.
void TTamselForm::StartWizzard()
{
    if (wizzardOpen_ || control_.Running() || shutDown_ || !MustShowWizzard())
        return;
    wizzardOpen_ = true;
    TWizzardForm form(this);
    TWizzardSteps steps;
    // Shows the wizard form modally and returns the page the user left it on.
    steps.Show = [&form] {
        form.exec();
        return form.Result();
    };
    steps.Open = [this](TWizzardResult aStep, bool& aNeedRestart) { return OpenStepDialog(aStep, aNeedRestart); };
    // The import step triggers the import action, so its checks and file dialog apply as they do
    // from the menu.
    steps.Import = [this] { Action(QStringLiteral("actImport"))->trigger(); };
    // Lets the wizard notice that the program began to shut down while a step was open.
    steps.Terminating = [this] { return shutDown_; };
    const TWizzardOutcome outcome = RunWizzard(steps);
    wizzardOpen_ = false;
    // Restarts only when the wizard ended normally with a restart pending and the program is not
    // already closing. The user is informed rather than asked.
    if (outcome.Last == wrNormal && outcome.NeedRestart && !shutDown_) {
        InformUser((texts::strNeustart21() + QStringLiteral("\r\n\n") + texts::strNeustart()).toStdString());
        OnRestartRequested();
    }
}

// Applies an accepted interface dialog in this order: rearrange points, offer a restart, set the
// controller address, then the USB check, then restart each changed subsystem, then reload the
// picture.
void TTamselForm::AfterInterfaceDialog(const TInterfaceChanges& aChanges)
{
    // The module tables may have changed: the points follow them.
    if (edits_ != nullptr) {
        // Unsaved edits are saved first, because the matching and rearranging work on the table
        // rows.
        if (modified_ && layout_.SaveLights())
            modified_ = false;
        try {
            const TModuleChains modules = edits_->LoadModule();
            edits_->AbgleichLichterMitModulen(modules);
            edits_->LichtpunkteNeuArrangieren(modules);
        } catch (const TDatabaseError& e) {
            SetPanel(9, QString::fromStdString(e.what()));
        }
    }
    EnableListButtons();
    THardware& hw = control_.Hardware();
    // The room light behind the controller keeps its socket until the program starts again.
    if (aChanges.Zelnet && pmHardwareTyp == 2 && pmRaumTyp == 4 && !wizzardOpen_) {
        TUserMessage m;
        m.Text = (texts::strNeustart21() + QStringLiteral("\r\n\n") + texts::strNeustart23()).toStdString();
        m.Type = TMsgDlgType::mtInformation;
        m.Buttons = mbYes | mbNo;
        m.DefaultButton = mbNo;
        if (AskUser(m) == mbYes) {
            OnRestartRequested();
            return;
        }
    }
    // The controller socket gets the stored address and port only if it exists.
    if (aChanges.Zelnet && hw.ControllerSocket().Exists())
        hw.ControllerSocket().SetRemote(pmIPAddr.Get(), static_cast<std::uint16_t>(pmIPPort.Load()));
    if (aChanges.NewUsb) {
        // The gateway notices devices plugged in later; a device only configured now is looked for.
        if (hw.USB() == nullptr)
            hw.USBStart();
        else
            hw.USB()->ScanDevices();
        if (hw.USB() == nullptr || hw.USB()->SerialList().isEmpty())
            InformUser(QCoreApplication::translate("kv::TTamselForm",
                                                   "USB Fehler beim Erkennen von Korvell Devo oder DCC-Generator")
                           .toStdString(),
                       TMsgDlgType::mtError);
    }
    // Each changed subsystem is restarted by a stop followed by a start.
    if (aChanges.Easy) {
        hw.EasyStop();
        hw.EasyStart();
    }
    if (aChanges.Vantor) {
        hw.VantorStop();
        hw.VantorStart();
    }
    if (aChanges.Generator) {
        hw.DCCGenStop();
        hw.DCCGenStart();
    }
    if (aChanges.Hsi) {
        hw.HsiStop();
        hw.HsiStart();
    }
    layout_.LoadLights(false);
    view_->Reload();
    UpdateMenus();
    // The hardware panels are refreshed only when the dialog reported some change.
    if (aChanges.Any())
        DisplayHardwareStatus();
}

void TTamselForm::BuildStatusBar()
{
    // Panels: 0 shift bus, 1 Devo, 2 second network system, 3 DCC, 4 HSI-88, 5 time and phase,
    // 6 address, 7 type, 8 consumption, 9 comment and driver reports, 10 weather or room light.
    static constexpr std::array<int, kPanels> kWidths = {120, 60, 120, 60, 60, 150, 90, 130, 90, 200, 150};
    // Each panel starts hidden and has a minimum width in pixels. Only panel 9 gets stretch 1, so
    // it takes the width left over.
    for (int i = 0; i < kPanels; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setMinimumWidth(kWidths[static_cast<std::size_t>(i)]);
        label->setContentsMargins(4, 0, 4, 0);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(label, i == 9 ? 1 : 0);
        label->hide(); // shown once it has a text
        panels_[static_cast<std::size_t>(i)] = label;
    }
}

void TTamselForm::ConnectControl()
{
    // Running, time, phase, speed, weather and status signals go to the matching handlers.
    // statusText can write to any panel by number.
    connect(&control_, &TRunControl::runningChanged, this, &TTamselForm::SetStartButton);
    connect(&control_, &TRunControl::timeChanged, this, &TTamselForm::OnTime);
    connect(&control_, &TRunControl::phaseChanged, this, &TTamselForm::OnPhase);
    connect(&control_, &TRunControl::speedChanged, this, &TTamselForm::OnSpeed);
    connect(&control_, &TRunControl::weatherStatus, this, &TTamselForm::OnWeatherStatus);
    connect(&control_, &TRunControl::statusText, this, &TTamselForm::SetPanel);
    // The view is the receiver, so the repaint connection ends if the view is destroyed.
    connect(&control_, &TRunControl::lightsToRepaint, view_,
            [this](const QList<TLightKey>& aKeys, bool aAll) { view_->Refresh(aKeys, aAll); });
    // DoStartStop relies on this: a start that is refused because of duplicate outputs shows up
    // here as a redraw and an error message.
    connect(&control_, &TRunControl::duplicateOutputsFound, this, [this] {
        view_->Refresh(); // the points involved are drawn red
        InformUser(texts::strDoppelt1().toStdString(), TMsgDlgType::mtError);
    });
    connect(&control_, &TRunControl::outputStateChanged, this, &TTamselForm::DisplayHardwareStatus);
    // Panel 10 shows the room-light error only when a room light is configured. The menus are
    // updated in either case.
    connect(&control_, &TRunControl::roomLightStateChanged, this, [this](bool aEnabled, const QString&) {
        if (pmRaumTyp != 0)
            SetPanel(10, aEnabled ? QString() : texts::strRaumError());
        UpdateMenus();
    });
    THardware& hw = control_.Hardware();
    connect(&hw, &THardware::statesChanged, this, &TTamselForm::DisplayHardwareStatus);
    connect(&hw, &THardware::hardwareCompleted, this, &TTamselForm::OnHardwareCompleted);
    // The connection is queued, so the restart runs after the hardware code that emitted it has
    // returned, not inside it.
    connect(&hw, &THardware::restartRequested, this, &TTamselForm::OnRestartRequested, Qt::QueuedConnection);
}

// ---- Texts ----------------------------------------------------------------------------------

void TTamselForm::RetranslateUi()
{
    // Translates an object's stored source text in this window's context. It returns empty for
    // objects without one, and those keep their current text, such as the language names and the
    // status panels.
    const auto tr = [](const QObject* o) {
        const QByteArray source = o->property(kSourceProperty).toByteArray();
        return source.isEmpty() ? QString() : QCoreApplication::translate("kv::TTamselForm", source.constData());
    };
    // findChildren searches recursively, so it reaches actions inside groups, menus under the menu
    // bar, and labels in the toolbars.
    for (QAction* a : findChildren<QAction*>()) {
        const QString text = tr(a);
        if (!text.isEmpty())
            a->setText(text);
    }
    for (QMenu* m : findChildren<QMenu*>()) {
        const QString text = tr(m);
        if (!text.isEmpty())
            m->setTitle(text);
    }
    for (QLabel* l : findChildren<QLabel*>()) {
        const QString text = tr(l);
        if (!text.isEmpty())
            l->setText(text);
    }
    toolBar_->setWindowTitle(QCoreApplication::translate("kv::TTamselForm", "Betrieb"));
    const TWeatherKeys keys = WeatherKeysFor(CurrentLanguage());
    // The weather shortcuts depend on the language, so they are set again on each retranslation.
    Action(QStringLiteral("actGewitter"))->setShortcut(QKeySequence(QString(keys.Gewitter)));
    Action(QStringLiteral("actRegen"))->setShortcut(QKeySequence(QString(keys.Regen)));
    Action(QStringLiteral("actWolken"))->setShortcut(QKeySequence(QString(keys.Wolken)));
    for (const char* n : {"actGewitter", "actRegen", "actWolken"})
        Action(QString::fromLatin1(n))->setShortcutContext(Qt::WidgetShortcut); // shown only; the filter acts
    speedField_->setToolTip(QCoreApplication::translate("kv::TTamselForm", "Geschwindigkeit der Modellzeit"));
    timeField_->setToolTip(QCoreApplication::translate("kv::TTamselForm", "Startzeit (hh:mm)"));
    // The start text, the time/phase panel and the caption are built from translated strings, so
    // they are rebuilt here.
    SetStartButton(control_.Running());
    ShowTimeAndPhase();
    UpdateCaption();
}

// Limits the window to the screen's available area minus the frame. For example, with 1366x728
// available and frame margins of 8, 31, 8 and 8, there is room for 1350x689: a 790x620 window
// keeps its size, while a 1600x900 window is shrunk to 1350x689.
void TTamselForm::KeepInsideScreen()
{
    // A stored or default size larger than a small (or highly scaled) screen would put the status
    // bar below its edge.
    const QScreen* s = screen();
    if (s == nullptr || isMaximized())
        return;
    const QRect avail = s->availableGeometry();
    const QRect inner = geometry();
    const QRect outer0 = frameGeometry(); // the same as inner until the window manager framed it
    // The margins are the differences between frame and inner geometry. They are zero until the
    // window manager adds the frame.
    const QMargins frame(inner.left() - outer0.left(), inner.top() - outer0.top(), outer0.right() - inner.right(),
                         outer0.bottom() - inner.bottom());
    const QSize room = avail.size().shrunkBy(frame);
    if (width() > room.width() || height() > room.height())
        resize(std::min(width(), room.width()), std::min(height(), room.height()));
    QRect outer = frameGeometry();
    // The frame is pushed up and left until it ends inside the available area.
    if (outer.bottom() > avail.bottom())
        outer.moveBottom(avail.bottom());
    if (outer.right() > avail.right())
        outer.moveRight(avail.right());
    // The max() calls are applied last, so the top-left corner wins when the frame still does not
    // fit. This keeps the title bar reachable.
    move(std::max(outer.left(), avail.left()), std::max(outer.top(), avail.top()));
}

// The caption is fixed apart from the version and does not depend on the language.
void TTamselForm::UpdateCaption() { setWindowTitle(QStringLiteral("Korvell - ") + QString::fromLatin1(Version)); }

void TTamselForm::showEvent(QShowEvent* aEvent)
{
    QMainWindow::showEvent(aEvent);
    // shownOnce_ limits the fitting to the first show; later shows keep whatever size the user
    // chose.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Only a shown window knows its frame: fit it once more, and again when the window manager
    // has framed it.
    KeepInsideScreen();
    // The zero timer runs after the pending events are handled, by which time the frame size may
    // be known.
    QTimer::singleShot(0, this, [this] { KeepInsideScreen(); });
}

void TTamselForm::changeEvent(QEvent* aEvent)
{
    // LanguageChange arrives when a translator is installed or removed. SetLanguage covers the
    // case where none arrives.
    if (aEvent->type() == QEvent::LanguageChange)
        RetranslateUi();
    QMainWindow::changeEvent(aEvent);
}

// ---- Start-up and close ---------------------------------------------------------------------

void TTamselForm::StartUp()
{
    // Runs once. ApplyLanguage comes first, so all later messages use the chosen language.
    if (startedUp_)
        return;
    startedUp_ = true;
    ApplyLanguage(pmLanguage);
    // Each unsupported command-line option gets its own error message.
    for (const QString& option : options_.UnsupportedOptions)
        InformUser(texts::strNoOption().arg(option).toStdString(), TMsgDlgType::mtError);
    // A message box runs its own event loop, during which the window may have been closed.
    if (shutDown_)
        return;

    THardware& hw = control_.Hardware();
    // DMX and USB are started before the rest of the hardware.
    hw.DMXStart();
    hw.USBStart();
    hw.StartHardware();
    // A room light is configured but DMX is not ready: panel 10 shows the error.
    if (pmRaumTyp != 0 && !hw.DMXReady())
        SetPanel(10, texts::strRaumError());

    // Without the sound engine, clouds, rain and storms are switched off. The weather thread below
    // then starts only for a room light.
    if (!StartSoundEngine()) {
        InformUser(texts::strNoDirectX1().toStdString(), TMsgDlgType::mtError);
        pmWolken = false;
        pmRegen = false;
        pmUnwetter = false;
    }
    // The program may have been closed while a question was open.
    if (shutDown_)
        return;
    if (pmWolken || pmRegen || pmUnwetter || pmRaumTyp != 0)
        control_.WetterStart();

    // The lights are loaded and drawn only after the hardware and weather have started.
    layout_.LoadLights(false);
    view_->Reload();
    UpdateMenus();
    // The splash screen closes on hardware completion, or after kCompletedWaitMs at the latest;
    // CloseSplash ignores the second call.
    DisplayHardwareStatus();
    // The hardware start reports its end; should it never do, the window is released anyway.
    QTimer::singleShot(THardware::kCompletedWaitMs, this, [this] { CloseSplash(); });
}

void TTamselForm::OnHardwareCompleted(bool aRunStatus)
{
    DisplayHardwareStatus();
    // The room-light error is shown in panel 10 and as a message. The splash is closed first so
    // the message box is not hidden behind it.
    if (pmRaumTyp != 0 && !control_.Hardware().DMXReady()) {
        SetPanel(10, texts::strRaumError());
        CloseSplash();
        InformUser(texts::strRaumError().toStdString(), TMsgDlgType::mtError);
    }
    // A PC that follows another one's clock never starts by itself.
    if (aRunStatus && pmRemoteIP.Get().empty()) {
        // The timer checks again when it fires, because the user may have started the run or
        // closed the window meanwhile.
        QTimer::singleShot(kAutorunMs, this, [this] {
            if (!control_.Running() && !shutDown_)
                DoStartStop();
            CloseSplash();
        });
        return;
    }
    CloseSplash();
    // A new installation: the set-up wizard, once the window is up.
    if (wizzardEnabled_ && !control_.Running() && MustShowWizzard())
        QTimer::singleShot(kWizzardDelayMs, this, [this] { StartWizzard(); });
}

// Can be called any number of times: the splash callback runs only on the first call, whichever
// timer or handler makes it.
void TTamselForm::CloseSplash()
{
    if (splashClosed_)
        return;
    splashClosed_ = true;
    if (closeSplash_)
        closeSplash_();
}

void TTamselForm::closeEvent(QCloseEvent* aEvent)
{
    // Closing is refused while a stop is in progress.
    if (stopProgress_->isVisible()) {
        aEvent->ignore();
        return;
    }
    // An open list editor is offered for saving, with Yes as the default, and then closed without
    // apply, so the picture reloads before shutdown.
    if (listPanel_ != nullptr) {
        if (AskUser({texts::strSpeichern().toStdString(), TMsgDlgType::mtInformation, mbYes | mbNo, mbYes}) == mbYes)
            listPanel_->Editor().Save();
        CloseList(false);
    }
    ShutDown();
    aEvent->accept();
}

void TTamselForm::ShutDown()
{
    // Runs once, whether reached from closeEvent, the destructor or OnRestartRequested.
    if (shutDown_)
        return;
    shutDown_ = true;
    const bool wasRunning = control_.Running();
    THardware& hw = control_.Hardware();
    // Stopping the run switches every light off and lets each output system send that once more
    // (the DCC queue included) before its thread ends; only then do the devices close.
    if (wasRunning)
        control_.Stop();
    // The hardware stops after the run has stopped, so the final all-off state has been sent.
    hw.StoppHardware();

    // After an import or a restore the files are new: nothing of this session goes into them.
    if (!newData_) {
        TFormInfo().SaveMain(*this);
        WriteEditorToIni();
        // The stored run status is true only if the program was running and is not restarting.
        pmRunStatus = wasRunning && !restarting_;
        WriteToIni();
        if (modified_ && layout_.SaveLights())
            modified_ = false;
    }

    // The devices and threads stop after the settings are written. The backup runs last, and is
    // skipped after new data was imported or restored.
    hw.DMXStop();
    hw.USBStop();
    hw.HsiStop();
    control_.WetterStop();
    StopSoundEngine();
    if (backup_ && !newData_)
        backup_();
}

void TTamselForm::AfterWeatherSettings()
{
    // The weather thread reads its values as it goes; it only has to run exactly when there is
    // weather or a room light to drive.
    TWetterThread* wetter = control_.Weather().Wetter();
    const bool running = wetter != nullptr && wetter->Running();
    if (!(pmWolken || pmRegen || pmUnwetter || pmRaumTyp != 0)) {
        if (wetter)
            control_.WetterStop();
    } else if (!running) {
        control_.WetterStart();
    }
}

void TTamselForm::OnRestartRequested()
{
    // A device in use was unplugged (the message has been shown), or the user chose to restart
    // for a change. Close as always (outputs off, save, backup), then start again.
    if (restarting_ || shutDown_)
        return;
    restarting_ = true;
    ShutDown();
    // After the shutdown, the restartNeeded signal and the restart callback run. close() then
    // reaches closeEvent, whose ShutDown call returns at once.
    emit restartNeeded();
    if (restart_)
        restart_();
    close();
}

// ---- Running ---------------------------------------------------------------------------------

void TTamselForm::DoStartStop()
{
    // A disabled button means a start or stop was just made, or a list is being edited, so the
    // menu action is refused as well.
    if (!startButton_->isEnabled())
        return;
    // One press only: the button stays disabled for a moment so a double click cannot stop again.
    startButton_->setEnabled(false);
    // The re-enabling timer belongs to the button, so it cannot fire after the button is gone.
    QTimer::singleShot(kStartLockMs, startButton_, [b = startButton_] { b->setEnabled(true); });

    if (!control_.Running()) {
        if (modified_ && layout_.SaveLights())
            modified_ = false;
        // An empty or invalid time field falls back to the stored start time.
        const std::optional<int> start = ParseTimeField(timeField_->text());
        const double startZeit = start ? DayFraction(*start) : static_cast<double>(pmStartZeit);
        // The speed is read from the field at the moment of starting.
        faktorZeit_ = speedField_->currentIndex();
        control_.Start(startZeit, faktorZeit_); // a refusal arrives as duplicateOutputsFound
    } else {
        // The progress bar is painted by processing events, with user input excluded, so no click
        // is handled while the blocking Stop runs.
        stopProgress_->setValue(10);
        stopProgress_->setVisible(true);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        control_.Stop();
        stopProgress_->setVisible(false);
    }
    // The controls are updated here as well as through runningChanged, so they are correct even if
    // the control emits nothing.
    SetStartButton(control_.Running());
    DisplayHardwareStatus();
    view_->Refresh();
}

void TTamselForm::SetStartButton(bool aRunning)
{
    startButton_->setText(aRunning ? QCoreApplication::translate("kv::TTamselForm", "Stop")
                                   : QCoreApplication::translate("kv::TTamselForm", "Start"));
    // The menu's Start action mirrors the button's translated text.
    Action(QStringLiteral("actStart"))->setText(startButton_->text());
    EnableArchiveCommands(aRunning);
    // Starting releases the editing modes; objects are edited only while stopped.
    view_->SetRunning(aRunning);
    for (const char* n : {"actLicht", "actText", "actLinie"}) {
        Action(QString::fromLatin1(n))->setChecked(false);
        Action(QString::fromLatin1(n))->setEnabled(!aRunning);
    }
    Action(QStringLiteral("actLoeschen"))->setEnabled(!aRunning && view_->DeleteEnabled());
    Action(QStringLiteral("actAufraeumen"))->setEnabled(!aRunning && edits_ != nullptr);
    Action(QStringLiteral("actSchnittstellen"))->setEnabled(!aRunning);
    // Starting disables the list buttons and the archive commands; stopping enables them again
    // where their conditions allow.
    EnableListButtons();
    if (!aRunning) {
        // After a stop the phase and the time text are cleared, so ShowTimeAndPhase leaves panel 5
        // empty until the next run.
        aktuellePhase_ = 0;
        lastTimeText_.clear();
        SetPanel(5, QString());
        SetPanelColour(5, QColor());
    }
}

void TTamselForm::UpdateMenus()
{
    // The weather and room-light menus are hidden through their menu actions when nothing is
    // configured for them.
    weatherMenu_->menuAction()->setVisible(pmWolken || pmRegen || pmUnwetter);
    roomMenu_->menuAction()->setVisible(pmRaumTyp != 0);
    // The switch-on values belong to a networked controller.
    Action(QStringLiteral("actZelnetWerte"))->setVisible(pmHardware.ZelnetAktiv || pmHardware.VantorAktiv);
}

void TTamselForm::OnTime(int aNowTime)
{
    // The run control sends milliseconds since midnight; the text shown is also kept for the next
    // phase change.
    lastTimeText_ = TimeFieldText(aNowTime);
    timeField_->setText(lastTimeText_); // setText is not an edit: the clock is not set back
    ShowTimeAndPhase();
}

void TTamselForm::OnPhase(int aPhase)
{
    aktuellePhase_ = aPhase;
    // The phase message carries no time: the panel keeps the last time it showed.
    ShowTimeAndPhase();
}

void TTamselForm::ShowTimeAndPhase()
{
    // Nothing is shown while stopped with no phase. Otherwise panel 5 shows the last time text and
    // the phase name, coloured by phase. Phase 0, or any other number, uses the default colour.
    if (!control_.Running() && aktuellePhase_ == 0)
        return;
    SetPanel(5, QStringLiteral(" ") + lastTimeText_ + QStringLiteral(" ") + GetTagesphaseStr(aktuellePhase_));
    switch (aktuellePhase_) {
    case 1:
    case 3:
        SetPanelColour(5, kPhaseDawnDusk);
        break;
    case 2:
        SetPanelColour(5, kPhaseDay);
        break;
    case 4:
        SetPanelColour(5, kPhaseNight);
        break;
    default:
        SetPanelColour(5, QColor());
    }
}

void TTamselForm::OnSpeed(int aFaktor)
{
    // Only 0 to 12 match an entry in the speed field. Unlike a user's choice, a speed reported by
    // the run control is not stored in pmFaktor.
    if (aFaktor < 0 || aFaktor > 12)
        return;
    faktorZeit_ = aFaktor;
    speedField_->setCurrentIndex(aFaktor);
}

void TTamselForm::OnSpeedChosen(int aIndex)
{
    // The user's choice is stored for the next session. While running it applies at once;
    // otherwise DoStartStop reads the field at the next start.
    if (aIndex < 0 || aIndex > 12)
        return;
    faktorZeit_ = aIndex;
    pmFaktor = aIndex;
    if (control_.Running())
        control_.SetSpeed(aIndex);
}

void TTamselForm::OnTimeEdited(const QString& aText)
{
    const std::optional<int> ms = ParseTimeField(aText);
    QPalette palette = timeField_->palette();
    // The text turns red only for an entry of five or more characters that does not parse. An
    // entry still being typed, such as "12:3", keeps the normal colour.
    palette.setColor(QPalette::Text, ms || aText.size() < 5 ? QApplication::palette().color(QPalette::Text)
                                                            : QColor(220, 40, 40));
    timeField_->setPalette(palette);
    if (!ms)
        return;
    // A valid time becomes the stored start time and, while running, the current model time as
    // well.
    pmStartZeit = DayFraction(*ms);
    if (control_.Running())
        control_.SetModelTime(DayFraction(*ms));
}

void TTamselForm::OnWeatherStatus(int aCode)
{
    // Code 0 enables the weather menu and code 1 disables it. Any other code only changes the
    // panel text.
    SetPanel(10, WeatherStatusText(aCode));
    if (aCode == 0)
        weatherMenu_->setEnabled(true);
    else if (aCode == 1)
        weatherMenu_->setEnabled(false);
}

// ---- Status bar ------------------------------------------------------------------------------

void TTamselForm::SetPanel(int aPanel, const QString& aText)
{
    // A panel number outside the range is ignored.
    if (aPanel < 0 || aPanel >= kPanels)
        return;
    QLabel* label = panels_[static_cast<std::size_t>(aPanel)];
    label->setText(aText);
    // Empty panels are not shown: a row of empty frames looks broken.
    label->setVisible(!aText.isEmpty());
}

void TTamselForm::SetPanelColour(int aPanel, const QColor& aColour)
{
    auto* label = panels_[static_cast<std::size_t>(aPanel)];
    // The colour is remembered for PanelColour. An invalid colour removes the style sheet and
    // returns the label to its default text colour.
    panelColours_[static_cast<std::size_t>(aPanel)] = aColour;
    label->setStyleSheet(aColour.isValid() ? QStringLiteral("QLabel { color: %1; }").arg(aColour.name())
                                           : QString());
}

QString TTamselForm::PanelText(int aPanel) const
{
    // Out-of-range panels give an empty text here, and an invalid colour in PanelColour.
    return aPanel >= 0 && aPanel < kPanels ? panels_[static_cast<std::size_t>(aPanel)]->text() : QString();
}

QColor TTamselForm::PanelColour(int aPanel) const
{
    return aPanel >= 0 && aPanel < kPanels ? panelColours_[static_cast<std::size_t>(aPanel)] : QColor();
}

// Searches all children recursively for the object name and returns nullptr when there is none.
QAction* TTamselForm::Action(const QString& aObjectName) const { return findChild<QAction*>(aObjectName); }

void TTamselForm::DisplayHardwareStatus()
{
    const THardware& hw = control_.Hardware();
    // A system that is not active hides its panel. An active one shows its text in green or red by
    // its last state.
    const auto show = [this](int aPanel, bool aEnabled, const QString& aText, bool aGood) {
        SetPanel(aPanel, aEnabled ? aText : QString());
        SetPanelColour(aPanel, aEnabled ? (aGood ? kStateGood : kStateBad) : QColor());
    };
    show(0, pmHardware.ZelnetAktiv, QStringLiteral("VIZ ") + QString::fromStdString(pmIPAddr.Get()),
         hw.ZelnetLastState());
    show(1, pmHardware.KVEasyAktiv, QStringLiteral("Devo"), hw.EasyLastState());
    show(2, pmHardware.VantorAktiv, QStringLiteral("DC ") + QString::fromStdString(pmHardware.Vantor.IP.Get()),
         hw.VantorLastState());
    show(3, pmHardware.GenAktiv, QStringLiteral("DCC"), hw.DCCGenLastState());
    show(4, pmHardware.HSI88Aktiv, QStringLiteral("HSI88"), hw.HsiLastState());
}

void TTamselForm::ShowHintText(const std::optional<TLightPoint>& aPoint)
{
    // With no point, panels 6, 7 and 9 are cleared. Panel 8 keeps its text while running.
    if (!aPoint) {
        for (int p : {6, 7, 9})
            SetPanel(p, QString());
        if (!control_.Running())
            SetPanel(8, QString());
        return;
    }
    const TLightPoint& p = *aPoint;
    const QString typeName = QString::fromStdString(TypToText(p.Typ));
    // A sound point has no address to show, only its type.
    if (p.Typ == kTypSoundpunkt) {
        SetPanel(6, QString());
        SetPanel(7, typeName);
    } else {
        // Only VIZ, RGB and DCC points show an address; points of other systems leave panel 6
        // empty.
        switch (p.Key.System) {
        case lsVIZ:
            SetPanel(6, QStringLiteral("VIZ %1 - %2").arg(p.Modul).arg(p.Port));
            break;
        case lsEasy:
            SetPanel(6, QStringLiteral("RGB %1").arg(p.Addr));
            break;
        case lsDCC:
            SetPanel(6, QStringLiteral("DCC %1").arg(p.Addr));
            break;
        default:
            SetPanel(6, QString());
        }
        SetPanel(7, typeName);
    }
    SetPanel(9, QString::fromStdString(p.Kommentar));
    // While running, or for a sound point, panels 5 and 8 are left alone. Otherwise panel 5 is
    // cleared to make room for the consumption.
    if (control_.Running() || p.Typ == kTypSoundpunkt)
        return;
    SetPanel(5, QString());
    // Values between the classes leave the panel as it was.
    if (const QString consumption = ConsumptionClassText(p.Verbrauch); !consumption.isEmpty())
        SetPanel(8, consumption);
}

// ---- Language and style ----------------------------------------------------------------------

void TTamselForm::SetLanguage(int aLanguage)
{
    // If the language cannot be applied, nothing is stored and no check moves. On success the
    // whole ini is written at once.
    if (!ApplyLanguage(aLanguage))
        return;
    pmLanguage = aLanguage;
    WriteToIni();
    if (QAction* a = Action(QStringLiteral("actLang%1").arg(aLanguage)))
        a->setChecked(true);
    // Removing a translation sends no change event when none was installed: set the texts now.
    RetranslateUi();
}

void TTamselForm::SetStyle(const QString& aStyle)
{
    // An unknown style name finds no action, so no check changes.
    ApplyStyle(*qApp, aStyle);
    if (QAction* a = Action(QStringLiteral("actStyle") + aStyle))
        a->setChecked(true);
}

// ---- Keys, drops, debug ----------------------------------------------------------------------

bool TTamselForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Escape closes an open list without applying only in the active window. It is left alone
    // while any text field or combo box has the focus.
    if (aEvent->type() == QEvent::KeyPress && listPanel_ != nullptr && isActiveWindow() &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape && !TextFieldHasFocus() &&
        qobject_cast<QComboBox*>(QApplication::focusWidget()) == nullptr) {
        CloseList(false); // a cell being edited takes its own Escape first
        return true;
    }
    // The weather letters act only while running, with no modifier or with Shift, and never while
    // typing in a text field. A handled key is consumed.
    if (aEvent->type() == QEvent::KeyPress && isActiveWindow() && control_.Running() && !TextFieldHasFocus()) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier)
            if (WeatherKey(key->key()))
                return true;
    }
    return QMainWindow::eventFilter(aWatched, aEvent);
}

bool TTamselForm::WeatherKey(int aKey)
{
    const TWeatherKeys keys = WeatherKeysFor(CurrentLanguage());
    // Qt key codes for letters equal the upper-case character code. Comparing with the upper-case
    // key character therefore matches both "g" and Shift+G. The checks are made in the order
    // storm, rain, clouds.
    const auto is = [aKey](QChar c) { return aKey == c.toUpper().unicode(); };
    if (is(keys.Gewitter))
        control_.DoGewitter();
    else if (is(keys.Regen))
        control_.DoRegen();
    else if (is(keys.Wolken))
        control_.DoWolken();
    else
        return false;
    return true;
}

void TTamselForm::dragEnterEvent(QDragEnterEvent* aEvent)
{
    // A drag is accepted only with an importer and URLs present. Otherwise the drop is not
    // offered.
    if (import_ && aEvent->mimeData()->hasUrls())
        aEvent->acceptProposedAction();
}

void TTamselForm::dropEvent(QDropEvent* aEvent)
{
    QStringList files;
    // Only local files are collected. Other URLs are dropped silently, which can leave the list
    // empty.
    for (const QUrl& url : aEvent->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    aEvent->acceptProposedAction();
    // The drop is finished first; the questions come after it.
    QTimer::singleShot(0, this, [this, files] { DropFiles(files); });
}

// Exactly one file with the suffix kvarc is accepted, in any case, so "Anlage.KVARC" is imported.
// Two files, or an empty list, return false.
bool TTamselForm::DropFiles(const QStringList& aFiles)
{
    // Without an import there is nothing to ask about: two questions answered yes and then
    // nothing happening would look like a failed import.
    if (!import_ || aFiles.size() != 1 || control_.Running())
        return false;
    if (QFileInfo(aFiles.front()).suffix().toLower() != QLatin1String("kvarc"))
        return false;
    return ImportArchive(aFiles.front());
}

bool TTamselForm::ImportArchive(const QString& aFile)
{
    // The same checks as the menu import are repeated, because the wizard and drops reach this
    // function directly.
    if (!import_ || control_.Running())
        return false;
    if (pmSQL.DataStandort == dlServerOnNetwork || pmSQL.IniStandort == dlServerOnNetwork) {
        InformUser(texts::strArcNetz().toStdString());
        return false;
    }
    // The base name keeps inner dots: "plan.v2.kvarc" gives "plan.v2" for the messages.
    const QString name = QFileInfo(aFile).completeBaseName();
    // Archives of version 3 or 4 are imported. Version 2 gets a conversion message, and any other
    // value a message naming the file.
    switch (GetArchivVersion(aFile)) {
    case 3:
    case 4: break;
    case 2: InformUser(texts::strArcConv2().toStdString(), TMsgDlgType::mtError); return false;
    default: InformUser(texts::strArc21(name).toStdString()); return false;
    }
    // Two confirmations are needed, one to replace the data and one about the licence, before the
    // importer runs.
    if (!ConfirmByUser(texts::strArcReplace1(name).toStdString()))
        return false;
    if (!ConfirmByUser(texts::strArcLic1().toStdString()))
        return false;
    ExecuteImport(aFile);
    return true;
}

bool TTamselForm::ExportArchive(const QString& aFile)
{
    if (!export_)
        return false;
    // The archive always carries its own extension, whatever the name was given with.
    const QFileInfo info(aFile);
    // The extension is replaced: "/x/plan.zip" becomes "/x/plan" plus the archive extension.
    const QString file = info.dir().filePath(info.completeBaseName() + QString::fromLatin1(kArchiveExtension));
    QString error;
    if (export_(file, &error))
        return true;
    // The exporter's error text follows the file message on a new line.
    InformUser((texts::strArc11(file) + QStringLiteral("\r\n") + error).toStdString(), TMsgDlgType::mtError);
    return false;
}

void TTamselForm::RestartWithNewData()
{
    // newData_ makes ShutDown skip saving the window, the editor, the settings, the lights and the
    // backup, so the restored or imported files stay as they are.
    newData_ = true;
    OnRestartRequested();
}

void TTamselForm::SetImport(std::function<void(const QString&)> aImport)
{
    import_ = std::move(aImport);
    // Setting an archive callback refreshes the enabled state of the archive commands for the
    // current run state.
    EnableArchiveCommands(control_.Running());
}

void TTamselForm::SetExport(std::function<bool(const QString&, QString*)> aExport)
{
    export_ = std::move(aExport);
    EnableArchiveCommands(control_.Running());
}

void TTamselForm::SetBackupRestore(std::function<QStringList()> aList,
                                   std::function<bool(const QString&, QString*)> aRestore)
{
    backups_ = std::move(aList);
    restoreBackup_ = std::move(aRestore);
    EnableArchiveCommands(control_.Running());
}

void TTamselForm::EnableArchiveCommands(bool aRunning)
{
    // Archives and backups replace the databases: never while running.
    Action(QStringLiteral("actExport"))->setEnabled(!aRunning && export_ != nullptr);
    Action(QStringLiteral("actImport"))->setEnabled(!aRunning && import_ != nullptr);
    Action(QStringLiteral("actRestore"))->setEnabled(!aRunning && backups_ != nullptr && restoreBackup_ != nullptr);
}

// Calls the importer without a null check; ImportArchive checks import_ before reaching this
// point.
void TTamselForm::ExecuteImport(const QString& aFile) { import_(aFile); }

void TTamselForm::AskAndRun(const std::function<void()>& aCommand)
{
    // The command runs only after the user confirms the debug question.
    if (ConfirmByUser(texts::strDebugAsk().toStdString()))
        aCommand();
}

} // namespace kv
