#pragma once
// The running program: the settings, the layout database (with the layout view's edits), the run
// control with the session-bus service, and the main window, created in this order and destroyed
// in the reverse one.

#include "app/ProgramOptions.h"

#include <QString>
#include <QTimer>

#include <memory>

namespace kv {

class TDM;
class TStorageLayoutSource;
class TLayoutEdits;
class TRunControl;
class TBusService;
class TUdpRemote;
class TZentraluhr;
class TSyncIPTabelle;
class TTamselForm;
class TMessageBoxPrompt;
class TSplash;
class TArchiveService;
class TDemoDevices;
class TWebPanel;

class TProgram {
public:
    explicit TProgram(TProgramOptions aOptions);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Opens the layout database and creates the main window. False when no database could be
    // opened (the user was told); the program then ends.
    bool Create();
    // Shows the window and runs the start-up steps.
    void Show();
    // Whether the closed program asked to be started again (an unplugged device).
    bool RestartWanted() const { return restart_; }
    // Whether that new start is in the other mode (into the demonstration or out of it).
    bool SwitchModeWanted() const { return switchMode_; }
    // The diagnostics text ("Diagnose kopieren").
    QString Diagnostics() const;

    TTamselForm* Window() const { return window_.get(); }
    TRunControl* Control() const { return control_.get(); }

private:
    void CreateNetwork();
    void CreateArchives();
    // (Re)starts the web panel with the settings as they are (none when it is off).
    void StartWebPanel();
    void ImportArchive(const QString& aFile);
    bool CreateDemo();
    void ConnectDemoDevices();
    void LogDemoCounts() const;

    TProgramOptions options_;
    // The demonstration's simulated devices: made before the run control, gone after it.
    std::unique_ptr<TDemoDevices> demo_;
    std::unique_ptr<TSplash> splash_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<TStorageLayoutSource> layout_;
    std::unique_ptr<TLayoutEdits> edits_;
    std::unique_ptr<TRunControl> control_;
    std::unique_ptr<TBusService> bus_;
    std::unique_ptr<TTamselForm> window_;
    // The UDP services: created after the window, destroyed before it.
    std::unique_ptr<TUdpRemote> remote_;
    std::unique_ptr<TSyncIPTabelle> uhrTabelle_;
    std::unique_ptr<TZentraluhr> uhr_;
    // The web panel: created after the run control and the window, destroyed before them.
    std::unique_ptr<TWebPanel> web_;
    std::unique_ptr<TMessageBoxPrompt> prompt_;
    std::unique_ptr<TArchiveService> archives_;
    QTimer demoLog_; // the demonstration's look at its devices and its periodic line in the log
    int demoTicks_ = 0;
    bool restart_ = false;
    bool switchMode_ = false;
    bool newData_ = false; // an import or restore replaced the files: no backup at the end
};

} // namespace kv
