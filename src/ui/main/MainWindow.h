#pragma once
// TTamselForm: Korvell's main window. It carries the menus, the toolbar with Start/Stop, the time
// and speed fields, the layout picture and the status bar with its eleven panels, and it runs the
// program's start-up steps (the devices, the sound engine, the weather) and its orderly close.
//
// It reaches the engine only through the run-control object: commands go to its slots, and what
// happens comes back through its signals (queued when a worker thread sends them). The layout
// source is the one the run control loads from; the window asks it to save unsaved edits.
//
// Texts are German in the source; a language switch at run time sets every caption again
// (changeEvent), and texts built from data are translated when they are shown.

#include "lights/LightCanvas.h"
#include "lights/LightTypes.h"
#include "runcontrol/LightSnapshot.h"
#include "ui/hardware/SchnittstelleForm.h"
#include "ui/main/WizzardForm.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace kv {

class TRunControl;
class ILayoutSource;
class TLayoutView;
class TLayoutEdits;
class IListEditor;
class TListPanel;

// Makes the list editor of one system for the window's list panel.
using TListEditorFactory = std::function<std::unique_ptr<IListEditor>()>;

struct TMainWindowOptions {
    // "--debug": the debug commands (they import and terminate) are shown; they ask first.
    bool Debug = false;
    // Arguments that are no longer supported, shown once each at start.
    QStringList UnsupportedOptions;
    // "--demo": the demonstration runs; the Help menu offers to end it instead of starting one.
    bool Demo = false;
};

class TTamselForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPanels = 11;
    static constexpr int kStartLockMs = 3000;
    // The time an autorun waits after the hardware came up.
    static constexpr int kAutorunMs = 1000;

    TTamselForm(TRunControl& aControl, ILayoutSource& aLayout, TMainWindowOptions aOptions = {},
                QWidget* aParent = nullptr);
    ~TTamselForm() override;

    // The start-up steps that bring the program to life: the room light, USB and the hardware
    // start, the sound engine and the weather, then the layout for editing. Called once, after the
    // window exists.
    void StartUp();
    // The orderly close: stop running, stop the hardware, save the placement, the settings and
    // unsaved edits, stop the room light, USB, the push-buttons, the weather and the sound, then the
    // backup. Runs once; closing the window calls it.
    void ShutDown();

    // ---- Call points of later parts ----
    // Imports an archive (after the two questions were answered yes).
    void SetImport(std::function<void(const QString&)> aImport);
    // Makes the automatic backup at the end of the close.
    void SetBackup(std::function<void()> aBackup) { backup_ = std::move(aBackup); }
    // Writes an archive ("Daten exportieren"); false with the reason when it failed.
    void SetExport(std::function<bool(const QString& aFile, QString* aError)> aExport);
    // The automatic backups (oldest first) and the restore of one ("Alte Daten wiederherstellen").
    void SetBackupRestore(std::function<QStringList()> aList,
                          std::function<bool(const QString& aName, QString* aError)> aRestore);
    // Starts the program again once this one has closed (default: the same binary, same arguments).
    void SetRestart(std::function<void()> aRestart) { restart_ = std::move(aRestart); }
    // "Demonstration" in the Help menu: once the user agreed, aSwitch tells the program to start
    // again in the other mode, and the window closes for the restart.
    void SetModeSwitch(std::function<void()> aSwitch) { modeSwitch_ = std::move(aSwitch); }
    // "Diagnose kopieren" in the Help menu: aCollect gives the text for the clipboard.
    void SetDiagnostics(std::function<QString()> aCollect) { diagnostics_ = std::move(aCollect); }
    // What "Web-Zugang" opens (the web panel's settings and pairing code).
    void SetWebAccess(std::function<void()> aOpen) { webAccess_ = std::move(aOpen); }
    // Sends the shutdown command to the display clocks ("Runterfahren").
    void SetShutdownClocks(std::function<void()> aShutdown);
    // Imports the old table files (debug command); the program terminates afterwards.
    void SetOldImport(std::function<void()> aImport) { oldImport_ = std::move(aImport); }
    // Closes the splash window (the first activation, the end of the hardware start or the autorun).
    void SetSplashCloser(std::function<void()> aClose) { closeSplash_ = std::move(aClose); }

    // ---- Commands (menus, keys and buttons call these) ----
    void DoStartStop();
    // A dropped archive: one ".kvarc" file while stopped asks twice and imports; anything else,
    // and any drop while no import is set, is ignored. True when the import was called.
    bool DropFiles(const QStringList& aFiles);
    // An archive to import (dropped or chosen): refused on a server installation, when it is no
    // archive or one of version 2; else asks twice and imports. True when the import was called.
    bool ImportArchive(const QString& aFile);
    // Writes the archive aFile ("<name>.kvArc") after saving the layout; a failure is reported.
    bool ExportArchive(const QString& aFile);
    // After an archive import or a restored backup: closes without writing anything of this
    // session over the new files, and starts again.
    void RestartWithNewData();
    // The set-up wizard after the hardware came up on a new installation (off unless enabled:
    // tests and tools start without it).
    void SetWizzard(bool aEnabled);
    void StartWizzard();
    bool WizzardOpen() const { return wizzardOpen_; }
    static constexpr int kWizzardDelayMs = 100;
    // Where the layout view stores labels, lines and moved points, and where the points are
    // arranged (nullptr: nothing is stored, arranging is not offered).
    void SetLayoutEdits(TLayoutEdits* aEdits);
    // "Lichtpunkte aufräumen": fits the rows to the modules, arranges every point in a tidy grid
    // and loads the layout again. Only while editing; false when nothing was done.
    bool LichtpunkteAufraeumen();
    // "Schnittstellen": the interface options (only while stopped); after OK the changes are
    // applied (AfterInterfaceDialog).
    // Fits the layout to the module tables and restarts the systems whose settings changed; a
    // changed controller whose room light runs through it asks for a program restart.
    void AfterInterfaceDialog(const TInterfaceChanges& aChanges);
    // The list editor a list button opens in the window's list panel (lsVIZ "VIZ Licht", lsEasy
    // "RGB Licht", lsVantor "DC Licht", lsDCC "DCC Licht", lsSound "Sound"). A button without one
    // stays disabled.
    void SetListEditor(TLichtSystem aSystem, TListEditorFactory aFactory);
    // Opens the list of aSystem in place of the picture (the lights are saved first). False when
    // it cannot open (running, no editor, the lights could not be saved).
    bool OpenList(TLichtSystem aSystem);
    // Closes the open list panel; aApplied: the list was saved, the layout is loaded again.
    void CloseList(bool aApplied);
    TListPanel* ListPanel() const { return listPanel_; }
    TLichtSystem OpenListSystem() const { return listSystem_; }
    // Marks the layout as edited (the layout view does this).
    void SetModified(bool aModified) { modified_ = aModified; }
    bool Modified() const { return modified_; }

    // ---- State, for the status bar and tests ----
    QString PanelText(int aPanel) const;
    QColor PanelColour(int aPanel) const;
    QAction* Action(const QString& aObjectName) const;
    QLineEdit* TimeField() const { return timeField_; }
    QComboBox* SpeedField() const { return speedField_; }
    QToolButton* StartButton() const { return startButton_; }
    TLayoutView* View() const { return view_; }
    bool ShutDownDone() const { return shutDown_; }
    // Shows the devices' states in panels 0..4.
    void DisplayHardwareStatus();
    // Shows a point's address, type name and comment in panels 6, 7 and 9 (nullopt clears them).
    void ShowHintText(const std::optional<TLightPoint>& aPoint);

signals:
    // The orderly close after an unplugged device has run; the program starts again.
    void restartNeeded();

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void dragEnterEvent(QDragEnterEvent* aEvent) override;
    void dropEvent(QDropEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildEditToolBar();
    void BuildStatusBar();
    void SetEditMode(int aMode, bool aOn);
    void ConnectControl();
    QAction* MakeAction(const char* aSource, const QString& aName, std::function<void()> aSlot = {});
    void RetranslateUi();
    void UpdateCaption();
    void KeepInsideScreen();
    void SetStartButton(bool aRunning);
    void UpdateMenus();
    void SetPanel(int aPanel, const QString& aText);
    void SetPanelColour(int aPanel, const QColor& aColour);
    void ShowTimeAndPhase();
    void OnTime(int aNowTime);
    void OnPhase(int aPhase);
    void OnSpeed(int aFaktor);
    void OnWeatherStatus(int aCode);
    void OnHardwareCompleted(bool aRunStatus);
    void OnRestartRequested();
    // Opens a settings dialog of the set-up wizard's steps; true when it closed with accepted
    // input. aNeedRestart: its changes take effect after a new start only.
    bool OpenStepDialog(TWizzardResult aStep, bool& aNeedRestart);
    void AfterWeatherSettings();
    void EnableArchiveCommands(bool aRunning);
    void OnTimeEdited(const QString& aText);
    void OnSpeedChosen(int aIndex);
    void SetLanguage(int aLanguage);
    void SetStyle(const QString& aStyle);
    void ExecuteImport(const QString& aFile);
    bool WeatherKey(int aKey);
    void AskAndRun(const std::function<void()>& aCommand);
    void CloseSplash();
    void EnableListButtons();
    void SetEditingControlsEnabled(bool aEnabled);

    TRunControl& control_;
    ILayoutSource& layout_;
    TMainWindowOptions options_;
    TLayoutView* view_ = nullptr;
    std::function<void()> modeSwitch_;
    std::function<QString()> diagnostics_;
    TLayoutEdits* edits_ = nullptr;
    QLineEdit* finderField_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TListPanel* listPanel_ = nullptr;
    TLichtSystem listSystem_ = lsUnbekannt;
    std::map<TLichtSystem, TListEditorFactory> listEditors_;
    QToolButton* startButton_ = nullptr;
    QLineEdit* timeField_ = nullptr;
    QComboBox* speedField_ = nullptr;
    QProgressBar* stopProgress_ = nullptr;
    std::array<QLabel*, kPanels> panels_{};
    std::array<QColor, kPanels> panelColours_{};
    QMenu* fileMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QMenu* weatherMenu_ = nullptr;
    QMenu* roomMenu_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* styleMenu_ = nullptr;
    QMenu* extrasMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* debugMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* nowAction_ = nullptr;

    std::function<void()> webAccess_;
    bool modified_ = false;
    bool startedUp_ = false;
    bool shutDown_ = false;
    bool restarting_ = false;
    bool splashClosed_ = false;
    bool shownOnce_ = false;
    int aktuellePhase_ = 0;
    QString lastTimeText_;
    int faktorZeit_ = 0;

    std::function<void(const QString&)> import_;
    std::function<void()> backup_;
    std::function<bool(const QString&, QString*)> export_;
    std::function<QStringList()> backups_;
    std::function<bool(const QString&, QString*)> restoreBackup_;
    bool wizzardEnabled_ = false;
    bool wizzardOpen_ = false;
    bool newData_ = false; // an import or restore replaced the files: nothing is saved at the close
    std::function<void()> restart_;
    std::function<void()> oldImport_;
    std::function<void()> shutdownClocks_;
    std::function<void()> closeSplash_;
};

} // namespace kv
