/*
 * Prepares the demonstration: a folder of its own that is checked by name, emptied and rebuilt,
 * environment variables that point the program's folders into it, and the simulated devices.
 * TDemoDevices plugs the simulated Devo and DCC generator into one in-process HID bus when it is
 * constructed, and each HidBackend call wraps that same bus. Start then runs the simulated
 * networked controller on loopback ports that were free when probed. A shared atomic counter
 * collects shift frames from the controller's own thread, and SampleDevo counts changes in the
 * Devo's latched colours. Counts gathers both for DemoCountsText.
 */
#include "app/DemoMode.h"

#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"
#include "sim/zelnet/ZelnetControllerSim.h"
#include "storage/KorvellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QUdpSocket>

#include <atomic>

namespace kv {

namespace {

constexpr const char* kDemoFolderName = "Korvell-Demo";
constexpr const char* kControllerAddress = "127.0.0.2";

// A UDP port that is free on 127.0.0.1 at this moment.
std::uint16_t FreeLoopbackPort()
{
    // Binding to port 0 lets the system pick a free port. The probe closes when it goes out of
    // scope, so the port may be taken again before the simulator binds it. A result of 0 means the
    // bind failed.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.localPort();
}

} // namespace

QString DemoFolder() { return CommonDataFolder() + QLatin1String(kDemoFolderName) + QLatin1Char('/'); }

void UseDemoEnvironment(const QString& aFolder)
{
    // The subfolder names are appended directly to this path, so it must end in a separator.
    const QString folder = WithTrailingSlash(aFolder);
    qputenv("KORVELL_DATA_DIR", (folder + QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (folder + QStringLiteral("state")).toLocal8Bit());
}

bool ResetDemoFolder(const QString& aFolder, QString* aError)
{
    // A relative path is refused even when its last part is named Korvell-Demo.
    QDir dir(aFolder);
    // Only ever a demonstration folder: whatever else the path names stays untouched.
    if (dir.dirName() != QLatin1String(kDemoFolderName) || !QDir::isAbsolutePath(aFolder)) {
        if (aError)
            *aError = QStringLiteral("not a demonstration folder: %1").arg(aFolder);
        return false;
    }
    // A folder that does not exist yet is not an error. It is simply created below.
    if (dir.exists() && !dir.removeRecursively()) {
        if (aError)
            *aError = QStringLiteral("cannot empty %1").arg(aFolder);
        return false;
    }
    // mkpath also recreates the demonstration folder itself, which the removal above deleted.
    for (const char* sub : {"data", "config", "state"})
        if (!QDir().mkpath(dir.filePath(QLatin1String(sub)))) {
            if (aError)
                *aError = QStringLiteral("cannot create %1").arg(dir.filePath(QLatin1String(sub)));
            return false;
        }
    return true;
}

QString DemoCountsText(const TDemoCounts& aCounts)
{
    return QStringLiteral("demonstration devices received: controller %1 frames, Devo %2 changes (%3 updates), "
                          "DCC %4 switches")
        .arg(aCounts.ShiftFrames)
        .arg(aCounts.DevoChanges)
        .arg(aCounts.DevoLatches)
        .arg(aCounts.DccSwitches);
}

TDemoDevices::TDemoDevices()
    : bus_(std::make_shared<sim::SimHidBus>()),
      devo_(std::make_shared<sim::SimDevo>("42-0001", "sim:demo-devo")),
      generator_(std::make_shared<sim::SimDccGenerator>("17-0001", "sim:demo-generator")),
      frames_(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    // Running for hours, the devices keep only their latest records; the Devo answers after a
    // millisecond, as a real one on the USB does, so its output thread does not spin.
    devo_->SetRecordLimit(1000);
    generator_->SetRecordLimit(1000);
    devo_->SetAnswerMode(sim::AnswerMode::Slow, std::chrono::milliseconds(1));
    // Both devices hang on the one bus_, so every backend that HidBackend makes sees both of them.
    bus_->Plug(devo_);
    bus_->Plug(generator_);
}

TDemoDevices::~TDemoDevices() { Stop(); }

bool TDemoDevices::Start(QString* aError)
{
    std::string error;
    // A port found free may be taken before the simulator binds it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        sim::ZelnetSimConfig config;
        config.Address = kControllerAddress;
        config.Port = FreeLoopbackPort();
        // The configuration port is the same as the data port.
        config.ConfigPort = config.Port;
        config.DiscoveryPort = FreeLoopbackPort();
        config.BroadcastAddress.clear(); // nothing of the demonstration listens to broadcasts
        config.MaxRecords = 1000;        // it runs for hours: only the latest datagrams are kept
        // A try is skipped when a probe failed or both probes got the same port. If all five are
        // skipped, error stays empty and the reason handed back is empty.
        if (config.Port == 0 || config.DiscoveryPort == 0 || config.Port == config.DiscoveryPort)
            continue;
        auto controller = std::make_unique<sim::ZelnetControllerSim>(config);
        // The observer holds its own copy of the shared_ptr, so the counter lives as long as the
        // controller does. It is atomic because the controller's thread increments it while Counts
        // reads it.
        controller->SetShiftObserver([frames = frames_](const sim::ZelnetShiftFrame&) { ++*frames; });
        // On failure the controller is destroyed at the end of this try, and error keeps only the
        // latest reason.
        if (controller->Start(&error)) {
            controller_ = std::move(controller);
            port_ = config.Port;
            return true;
        }
    }
    if (aError)
        *aError = QString::fromStdString(error);
    return false;
}

void TDemoDevices::Stop()
{
    // Without a successful Start this does nothing. The destructor relies on that.
    if (controller_)
        controller_->Stop();
}

std::string TDemoDevices::ControllerAddress() const { return kControllerAddress; }

// Every call makes a new backend over the shared bus.
std::shared_ptr<IHidBackend> TDemoDevices::HidBackend() const { return std::make_shared<sim::SimHidBackend>(bus_); }

void TDemoDevices::SampleDevo()
{
    const sim::SimDevo::Colours now = devo_->Latched();
    // Any number of latches between two samples count as one change, and latches that leave the
    // LEDs unchanged count as none.
    if (now != lastDevo_) {
        lastDevo_ = now;
        ++devoChanges_;
    }
}

TDemoCounts TDemoDevices::Counts() const
{
    TDemoCounts counts;
    counts.DevoChanges = devoChanges_;
    counts.ShiftFrames = frames_->load();
    counts.DevoLatches = devo_->Latches();
    counts.DccSwitches = generator_->AccessorySwitches();
    return counts;
}

} // namespace kv
