#pragma once
// The program around the blinking layout, for the benchmarks of the main thread's share: folders
// of its own (never the user's), the three systems switched on, the simulated controller on
// loopback, the Devo and DCC generator on the in-process USB simulator, the main window shown
// (offscreen unless QT_QPA_PLATFORM names another platform) and the run control running.

#include "BlinkingLayout.h"
#include "engine/ShiftBuffers.h"
#include "hardware/zelnet/ZelnetTestSupport.h"
#include "lights/RunList.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"
#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"
#include "storage/FBIniFile.h"
#include "support/EventWait.h"
#include "support/QtApp.h"
#include "ui/main/MainWindow.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace kv::bench {

// Processor time of the calling thread, user and system.
inline double ThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline void RunEventsFor(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// How long a measurement lasts: KORVELL_SOAK_SECONDS, default 5 seconds of real time.
inline int SoakSeconds()
{
    const char* env = std::getenv("KORVELL_SOAK_SECONDS");
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 5;
}

class BlinkingProgram {
public:
    BlinkingProgram()
    {
        // The window reads and writes its settings and placement; no sound device is needed.
        for (const char* name : {"KORVELL_DATA_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "FIREBIRD_LOCK"})
            ::setenv(name, (folders_.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        test::WidgetsApp();

        ClearRunLists();
        ClearShiftBuffers();
        for (auto& m : pmModule)
            m = 0;
        for (int m = 1; m <= kModules; ++m)
            pmModule[static_cast<std::size_t>(m)] = kOutputs;
        pmHardware.ZelnetAktiv = true;
        pmHardware.KVEasyAktiv = true;
        pmHardware.KVEasyAutark = false;
        pmHardware.GenAktiv = true;
        pmRunStatus = false;

        bus_->Plug(devo_);
        bus_->Plug(generator_);
        control_ = std::make_unique<TRunControl>(layout_);
    }

    ~BlinkingProgram()
    {
        if (window_)
            window_->ShutDown();
        control_->Stop();
        window_.reset();
        controller_.reset();
        control_.reset();
        ClearRunLists();
        pmHardware.ZelnetAktiv = false;
        pmHardware.KVEasyAktiv = false;
        pmHardware.GenAktiv = false;
        TFBIniFile::CloseShared();
    }
    BlinkingProgram(const BlinkingProgram&) = delete;
    BlinkingProgram& operator=(const BlinkingProgram&) = delete;

    // Starts the devices, the window and the run, then lets the first passes (which send the whole
    // layout once) go by. Empty when everything runs, else what did not start.
    std::string Start()
    {
        std::uint16_t port = 0;
        controller_ = test::StartSimForSocket(control_->Hardware().ControllerSocket(), port);
        control_->Hardware().SetDelay([](int, std::function<void()> aContinue) { aContinue(); });
        control_->Hardware().USBStart(std::make_shared<sim::SimHidBackend>(bus_));

        window_ = std::make_unique<TTamselForm>(*control_, layout_);
        window_->show();
        window_->StartUp();
        test::ProcessEventsUntil([&] { return control_->Hardware().HardwareCompleted(); }, 10'000);
        if (!control_->Hardware().ZelnetLastState() || !control_->Hardware().EasyLastState() ||
            !control_->Hardware().DCCGenLastState())
            return "a simulated device did not start";
        if (!control_->Start(0.5, 0))
            return "the run did not start";
        return {};
    }

    TRunControl& Control() { return *control_; }
    BlinkingLayout& Layout() { return layout_; }
    sim::SimDevo& Devo() { return *devo_; }
    sim::SimDccGenerator& Generator() { return *generator_; }

private:
    QTemporaryDir folders_;
    std::shared_ptr<sim::SimHidBus> bus_ = std::make_shared<sim::SimHidBus>();
    std::shared_ptr<sim::SimDevo> devo_ = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    std::shared_ptr<sim::SimDccGenerator> generator_ =
        std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    BlinkingLayout layout_;
    std::unique_ptr<TRunControl> control_;
    std::unique_ptr<sim::ZelnetControllerSim> controller_;
    std::unique_ptr<TTamselForm> window_;
};

} // namespace kv::bench
