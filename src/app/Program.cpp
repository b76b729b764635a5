#include "app/Program.h"

#include "app/DemoLayout.h"
#include "app/DemoMode.h"
#include "app/Diagnostics.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "platform/Log.h"
#include "storage/ConnectionSettings.h"
#include "storage/KorvellFolders.h"
#include "ui/layout/LayoutView.h"

#include "platform/UserPrompt.h"
#include "runcontrol/BusService.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"
#include "runcontrol/UdpRemote.h"
#include "runcontrol/Zentraluhr.h"
#include "settings/ProgramSettings.h"
#include "storage/ArchiveService.h"
#include "storage/DataModule.h"
#include "storage/FirebirdDatabase.h"
#include "storage/LayoutEdits.h"
#include "storage/SettingsStore.h"
#include "storage/StartValues.h"
#include "ui/common/MessageBoxPrompt.h"
#include "ui/common/Splash.h"
#include "ui/lists/EditListForm.h"
#include "ui/times/ZeitsteuerungForm.h"
#include "ui/web/WebAccessForm.h"
#include "ui/weather/EditListSoundForm.h"
#include "ui/zelnet/SelectIPForm.h"
#include "weather/DirectSound3D.h"
#include "webpanel/WebPanel.h"
#include "ui/main/MainTexts.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTime>

namespace kv {

TProgram::TProgram(TProgramOptions aOptions) : options_(std::move(aOptions)) {}

TProgram::~TProgram()
{
    // The window closes first (its close stops the run and the devices), then what it used.
    if (window_)
        window_->ShutDown();
    // The display clocks go dark, the apps hear "AX"; then the ports close.
    if (uhr_)
        uhr_->ProgramEnd();
    if (window_)
        window_->SetShutdownClocks({});
    TZeitsteuerungForm::SetDisplayTest({});
    TZeitsteuerungForm::SetDisplayReset({});
    if (window_)
        window_->SetWebAccess({});
    web_.reset();
    remote_.reset();
    uhr_.reset();
    uhrTabelle_.reset();
    InstallUserPrompt(nullptr);
    window_.reset();
    prompt_.reset();
    bus_.reset();
    control_.reset();
    edits_.reset();
    layout_.reset();
    // The automatic backup, once nothing uses the databases any more; an import or a restore made
    // its own backup of what it replaced.
    if (archives_ && !newData_)
        archives_->Backup();
    archives_.reset();
    dm_.reset();
    if (demo_) {
        LogDemoCounts();
        demo_->Stop();
    }
}

bool TProgram::Create()
{
    splash_ = std::make_unique<TSplash>(TSplashMode::smStart, QString::fromLatin1(Version));
    splash_->show();
    QApplication::processEvents();

    // Messages of the start-up are message boxes (the splash hides itself before each one).
    prompt_ = std::make_unique<TMessageBoxPrompt>();
    InstallUserPrompt(prompt_.get());

    dm_ = std::make_unique<TDM>();
    if (!dm_->DataModuleCreate() || dm_->Halt()) {
        qCWarning(lcStorage) << "no layout database could be opened";
        splash_->Close();
        return false;
    }
    qCInfo(lcStorage).noquote() << "layout database opened:" << DescribeDatabase(pmSQL);
    qCInfo(lcApp).noquote() << "log level" << ApplyLogLevel(QString::fromStdString(pmLogLevel.Get()));
    if (options_.Demo && !CreateDemo()) {
        splash_->Close();
        return false;
    }
    layout_ = std::make_unique<TStorageLayoutSource>(*dm_);
    edits_ = std::make_unique<TLayoutEdits>(*dm_);
    control_ = std::make_unique<TRunControl>(*layout_);
    QObject::connect(layout_.get(), &TStorageLayoutSource::note, control_.get(),
                     [c = control_.get()](const QString& aText) { c->ShowStatus(9, aText); });
    // With no switch-on values of this PC the outputs start empty after the hardware came up.
    control_->Hardware().SetHasStartValues([this] {
        try {
            return TStartValues(*dm_).HasStartValues();
        } catch (...) {
            return true; // unknown: leave the outputs as the controller keeps them
        }
    });
    bus_ = std::make_unique<TBusService>(*control_);
    QObject::connect(control_.get(), &TRunControl::raumFormMessage, bus_.get(),
                     [b = bus_.get()] { b->SendKorvellRaum(); });

    TMainWindowOptions windowOptions;
    windowOptions.Debug = options_.Debug;
    windowOptions.Demo = options_.Demo;
    windowOptions.UnsupportedOptions = options_.Unsupported;
    window_ = std::make_unique<TTamselForm>(*control_, *layout_, windowOptions);
    window_->SetLayoutEdits(edits_.get());
    for (const TLichtSystem system : {lsVIZ, lsEasy, lsVantor, lsDCC})
        window_->SetListEditor(system, [this, system]() -> std::unique_ptr<IListEditor> {
            return std::make_unique<TEditListForm>(*dm_, system, &control_->Hardware());
        });
    window_->SetListEditor(lsSound, [this]() -> std::unique_ptr<IListEditor> {
        return std::make_unique<TEditListSoundForm>(*dm_, dsEngine());
    });
    // From now on the message boxes are centred over the window.
    auto prompt = std::make_unique<TMessageBoxPrompt>(window_.get());
    InstallUserPrompt(prompt.get());
    prompt_ = std::move(prompt);
    window_->SetSplashCloser([this] {
        if (splash_)
            splash_->Close();
    });
    window_->SetRestart([this] { restart_ = true; });
    window_->SetModeSwitch([this] { switchMode_ = true; });
    window_->SetDiagnostics([this] { return Diagnostics(); });
    if (demo_) {
        window_->View()->SetPicture(QImage(CommonDataFolder() + QStringLiteral("demo-layout.png")));
        window_->setWindowTitle(window_->windowTitle() + QStringLiteral(" – Demonstration"));
        ConnectDemoDevices();
    } else {
        CreateNetwork();
    }
    CreateArchives();
    window_->SetWizzard(!demo_);
    return true;
}

bool TProgram::CreateDemo()
{
    // The folder is fresh: the data module has just made the databases of a new installation.
    QString error;
    if (pmSQL.DataStandort != dlEmbedded || pmSQL.IniStandort != dlEmbedded) {
        qCCritical(lcDemo) << "the demonstration runs on embedded databases only";
        return false;
    }
    demo_ = std::make_unique<TDemoDevices>();
    if (!demo_->Start(&error) || !SeedDemoLayout(*dm_, CommonDataFolder() + QStringLiteral("demo-layout.png"), &error)) {
        qCCritical(lcDemo).noquote() << "the demonstration could not be prepared:" << error;
        InformUser(error.toStdString(), TMsgDlgType::mtError);
        return false;
    }
    qCInfo(lcDemo).noquote() << "demonstration layout in" << CommonDataFolder() << "with the simulated controller on"
                             << QString::fromStdString(demo_->ControllerAddress()) << "port" << demo_->ControllerPort();
    return true;
}

void TProgram::ConnectDemoDevices()
{
    // The simulated controller instead of the configured or discovered one, and the simulated USB
    // devices instead of the real ones; no UDP service of the program is opened, so the
    // demonstration talks to nothing on the network.
    pmIPAddr = demo_->ControllerAddress();
    pmIPPort = demo_->ControllerPort();
    std::string error;
    TControllerSocket& socket = control_->Hardware().ControllerSocket();
    if (socket.Open(demo_->ControllerPort(), "127.0.0.1", &error))
        socket.SetRemote(demo_->ControllerAddress(), demo_->ControllerPort());
    else
        control_->ShowStatus(9, QString::fromStdString(error));
    control_->Hardware().USBStart(demo_->HidBackend());
    // A look at the Devo's LEDs five times a second, a line in the log every ten seconds.
    QObject::connect(&demoLog_, &QTimer::timeout, &demoLog_, [this] {
        demo_->SampleDevo();
        if (++demoTicks_ % 50 == 0)
            LogDemoCounts();
    });
    demoLog_.start(200);
}

void TProgram::LogDemoCounts() const
{
    if (demo_)
        qCInfo(lcDemo).noquote() << DemoCountsText(demo_->Counts());
}

QString TProgram::Diagnostics() const
{
    TDiagnosticsParts parts = ProgramDiagnostics();
    parts.Demo = options_.Demo;
    parts.Database = DescribeDatabase(pmSQL);
    if (control_)
        parts.Devices = DescribeDevices(control_->Hardware());
    if (window_)
        for (int i = 0; i < TTamselForm::kPanels; ++i)
            parts.StatusTexts << window_->PanelText(i);
    parts.LogLines = ProgramLogRing().Lines();
    return DiagnosticsText(parts);
}

void TProgram::CreateArchives()
{
    archives_ = std::make_unique<TArchiveService>(*dm_);
    window_->SetExport([this](const QString& aFile, QString* aError) { return archives_->Export(aFile, aError); });
    window_->SetImport([this](const QString& aFile) { ImportArchive(aFile); });
    window_->SetBackupRestore([this] { return BackupNames(archives_->BackupFolder()); },
                              [this](const QString& aName, QString* aError) {
                                  newData_ = archives_->RestoreBackup(aName, aError);
                                  return newData_;
                              });
}

void TProgram::ImportArchive(const QString& aFile)
{
    QString error;
    QStringList skipped;
    const QString name = QFileInfo(aFile).completeBaseName();
    switch (archives_->Import(aFile, &error, &skipped)) {
    case TArchiveImport::Done: {
        newData_ = true;
        QString text = texts::strArcStart();
        if (!skipped.isEmpty())
            text += QStringLiteral("\r\n\n") + texts::strArcSkipped(skipped);
        InformUser(text.toStdString());
        window_->RestartWithNewData();
        break;
    }
    case TArchiveImport::Version2: InformUser(texts::strArcConv2().toStdString(), TMsgDlgType::mtError); break;
    case TArchiveImport::NoArchive:
    case TArchiveImport::Failed:
        InformUser((texts::strArc21(name) + QStringLiteral("\r\n") + error).toStdString(), TMsgDlgType::mtWarning);
        break;
    }
}

void TProgram::CreateNetwork()
{
    // The networked light controller: the configured one or one found on the network, and the
    // socket that every frame, DMX value and input report to and from it goes through.
    std::string error;
    if (!control_->Hardware().ControllerOpen(ChooseControllerByDialog, [] { WriteToIni(); }, pmLanguage == langEnglish,
                                             &error))
        control_->ShowStatus(9, QString::fromStdString(error));
    // The UDP services: after the run control and the window they show into, before the start.
    remote_ = std::make_unique<TUdpRemote>(*control_, *layout_);
    uhrTabelle_ = std::make_unique<TSyncIPTabelle>(dm_->SyncIP);
    uhr_ = std::make_unique<TZentraluhr>(*control_, uhrTabelle_.get());
    uhr_->PhaseName = [](int aPhase) { return GetTagesphaseStr(aPhase); };
    uhr_->SystemText = GetTagesphaseStr(5);
    QObject::connect(uhr_.get(), &TZentraluhr::zentraluhrMessage, bus_.get(), &TBusService::SendZentraluhr);
    QObject::connect(bus_.get(), &TBusService::zentraluhr, uhr_.get(), &TZentraluhr::SetVonZentraluhr);
    TTamselForm* w = window_.get();
    const auto showTime = [w](const QString& aText) { w->TimeField()->setText(aText); };
    const auto showSpeed = [w](int aFaktor) {
        if (aFaktor >= 0 && aFaktor < w->SpeedField()->count())
            w->SpeedField()->setCurrentIndex(aFaktor);
    };
    const auto noteTitle = [w](const QString& aNote) {
        w->setWindowTitle(TUdpRemote::TitleWithNote(w->windowTitle(), aNote));
    };
    QObject::connect(remote_.get(), &TUdpRemote::timeFieldText, w, showTime);
    QObject::connect(remote_.get(), &TUdpRemote::speedFieldIndex, w, showSpeed);
    QObject::connect(remote_.get(), &TUdpRemote::titleNote, w, noteTitle);
    QObject::connect(uhr_.get(), &TZentraluhr::timeFieldText, w, showTime);
    QObject::connect(uhr_.get(), &TZentraluhr::speedFieldIndex, w, showSpeed);
    QObject::connect(uhr_.get(), &TZentraluhr::titleNote, w, noteTitle);
    w->SetShutdownClocks([u = uhr_.get()] {
        if (TRaspberryUhr* clocks = u->Raspberry())
            clocks->SendRaspiUhrShutdown();
    });
    // The clock-display dialog shows a chosen colour on the clocks, and gives them back their
    // system display when it closes.
    TZeitsteuerungForm::SetDisplayTest([u = uhr_.get()](TColorTriple aFarbe, int aHintergrund) {
        if (TRaspberryUhr* clocks = u->Raspberry())
            clocks->SendRaspiUhrTest(aFarbe, aHintergrund, QTime::currentTime().msecsSinceStartOfDay());
    });
    TZeitsteuerungForm::SetDisplayReset([u = uhr_.get()] {
        if (TRaspberryUhr* clocks = u->Raspberry()) {
            clocks->SendRaspiUhrZeit(false, u->SystemText.toStdString(), 0);
            clocks->SendRaspiUhrStop();
        }
    });
    // The web panel, after the run control it drives; "Web-Zugang" changes its settings and
    // starts it again with them.
    StartWebPanel();
    w->SetWebAccess([this, w] {
        TWebAccessForm form([](int aPort, bool aNetwork) { return TWebPanel::PageAddress(aPort, aNetwork); }, w);
        if (form.exec() != QDialog::Accepted)
            return;
        WriteToIni();
        StartWebPanel();
    });
}

void TProgram::StartWebPanel()
{
    web_.reset();
    if (!pmWebEnabled)
        return;
    TLayoutEdits* edits = edits_.get();
    auto drawing = [edits] {
        web::TWebPicture picture;
        if (edits == nullptr)
            return picture;
        try {
            picture.Lines = edits->Lines();
            picture.Labels = edits->Labels();
        } catch (const TDatabaseError&) {
            // The points are shown without the drawing; the next request tries again.
            picture = {};
        }
        return picture;
    };
    web_ = std::make_unique<TWebPanel>(*control_, *layout_, std::move(drawing), TWebPanelConfig::FromSettings());
    // A start from a browser never saves the window's unsaved edits; it waits until they are saved.
    web_->SetStartGuard([w = window_.get()] { return !w->Modified(); });
}

void TProgram::Show()
{
    window_->show();
    // The demonstration leaves the session-bus name to a normal program that may be running.
    if (!demo_)
        bus_->Register();
    if (uhr_)
        uhr_->ProgramStart();
    window_->StartUp();
}

} // namespace kv
