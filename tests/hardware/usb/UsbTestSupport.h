#pragma once
// Shared pieces of the USB tests: a Qt application for queued notifications, a recorder of
// message boxes, and a rig of simulated bus, in-process backend and gateway.

#include "support/ScriptedUserPrompt.h"
#include "hardware/usb/USBJedi.h"
#include "sim/usb/SimDccGenerator.h"
#include "sim/usb/SimDevo.h"
#include "sim/usb/SimHidBackend.h"
#include "sim/usb/SimHidBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kv::test {

inline QCoreApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "korvell-usb-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Runs the main thread's queued calls until the condition holds (or the time-out passes).
inline bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    TestApp();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}


struct UsbRig {
    UsbRig()
    {
        TestApp();
        bus = std::make_shared<sim::SimHidBus>();
        backend = std::make_shared<sim::SimHidBackend>(bus);
    }
    // Creates the gateway (one enumeration) after the devices of the test were plugged.
    TUSBJedi& Gateway()
    {
        if (!usb)
            usb = std::make_unique<TUSBJedi>(backend);
        return *usb;
    }
    std::shared_ptr<sim::SimHidBus> bus;
    std::shared_ptr<sim::SimHidBackend> backend;
    std::unique_ptr<TUSBJedi> usb;
};

// Bytes 0..64 of a report as a vector, for comparisons with what a simulator received.
inline std::vector<std::uint8_t> Bytes65(const THIDBuffer& b)
{
    return std::vector<std::uint8_t>(b.begin(), b.begin() + 65);
}

} // namespace kv::test
