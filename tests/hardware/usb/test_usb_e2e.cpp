// End to end: the real Devo and DCC output threads compute a layout through the shift-buffer
// passes and send it through the real drivers, the HID bridge and korvell-sim's socket to the
// simulated Devo and DCC generator, whose latched LEDs and decoder outputs must follow the lights.

#include "UsbTestSupport.h"

#include "engine/ShiftBuffers.h"
#include "hardware/usb/HidBridgeBackend.h"
#include "hardware/usb/ShifterDCC.h"
#include "hardware/usb/ShifterEasy.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "sim/usb/HidBridgeServer.h"
#include "support/TestLights.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

TEST(UsbEndToEnd, LayoutReachesTheSimulatedDevicesThroughTheBridge)
{
    QtApp();
    ClearRunLists();
    ClearShiftBuffers();
    pmHardware.KVEasyAutark = false;
    pmHardware.GenDauerLang = false;

    // korvell-sim: both devices behind the bridge socket.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string socketPath = dir.filePath("korvell-sim.sock").toStdString();
    auto bus = std::make_shared<sim::SimHidBus>();
    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    auto generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    bus->Plug(devo);
    bus->Plug(generator);
    sim::HidBridgeServer server(bus, socketPath);
    ASSERT_TRUE(server.Start());

    // The program's side, as the hardware start builds it.
    auto usb = std::make_unique<TUSBJedi>(std::make_shared<HidBridgeBackend>(socketPath));
    ASSERT_TRUE(usb->ScanDevices());
    auto easy = std::make_shared<TUSBEasy>("42-0001", usb.get());
    easy->Open();
    ASSERT_NE(easy->VersionHi() | easy->VersionLo(), 0); // the Devo counts as running
    auto dcc = std::make_shared<TUSBGenerator>("17-0001", usb.get());
    dcc->Open();
    dcc->rsSetGo();
    ASSERT_TRUE(dcc->IsOpen());
    Devo.Set(easy);
    Generator.Set(dcc);

    // The layout: RGB points across blocks (including the last LED of two blocks) and one DCC
    // point of each decoder kind (including the highest accessory address).
    std::vector<TLicht*> rgb = {AddDevoPoint(1, 1, 100, 0, 100),   AddDevoPoint(19, 1, 50, 120, 100),
                                AddDevoPoint(20, 1, 100, 240, 80), AddDevoPoint(40, 1, 100, 60, 100),
                                AddDevoPoint(41, 1, 70, 30, 40),   AddDevoPoint(240, 1, 100, 300, 100)};
    TLicht* accessory = AddDccLight(1, 0, 1);
    TLicht* highest = AddDccLight(2044, 0, 1);
    TLicht* loco = AddDccLight(3, 1, 1);
    TLicht* nmra = AddDccLight(100, 2, 1);

    auto easyThread = std::make_unique<TShifterEasy>(smStandard, static_cast<int>(rgb.size()));
    auto dccThread = std::make_unique<TShifterDCC>(smStandard, 4);
    easyThread->Start();
    dccThread->Start();

    auto expectedColours = [&] {
        sim::SimDevo::Colours c{};
        for (TLicht* l : rgb)
            c[l->Addr - 1] = l->RGB.Get();
        return c;
    };

    // Switch everything on (the main thread does the switching).
    for (TLicht* l : rgb)
        l->SetOn();
    for (TLicht* l : {accessory, highest, loco, nmra})
        l->SetOn();
    ASSERT_NE(rgb[0]->RGB.Get(), TRGB{}); // the colours are computed from hue, saturation and brightness
    EXPECT_TRUE(ProcessEventsUntil([&] { return devo->Latched() == expectedColours(); }, 5000));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            auto l = generator->Loco(3);
            return generator->LastActivated(1) == 0 && generator->LastActivated(2044) == 0 && l &&
                   (l->F0F4 & 0x10) != 0 && generator->OutputActive(100, 0);
        },
        5000));

    // Some off again, one changes colour.
    rgb[2]->SetOff();
    rgb[5]->SetOff();
    rgb[1]->Hue = 200;
    rgb[1]->SetOn();
    for (TLicht* l : {accessory, loco, nmra})
        l->SetOff();
    EXPECT_TRUE(ProcessEventsUntil([&] { return devo->Latched() == expectedColours(); }, 5000));
    EXPECT_EQ(devo->Latched()[19], TRGB{});
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            auto l = generator->Loco(3);
            return generator->LastActivated(1) == 1 && generator->LastActivated(2044) == 0 && l &&
                   (l->F0F4 & 0x10) == 0 && !generator->OutputActive(100, 0);
        },
        5000));
    EXPECT_EQ(generator->Rejected(), 0);
    EXPECT_EQ(generator->BroadcastPackets(), 0);

    easyThread->Stop();
    dccThread->Stop();
    // Ending the output thread resets the device: everything dark.
    EXPECT_EQ(devo->Latched(), sim::SimDevo::Colours{});
    EXPECT_EQ(devo->Resets(), 1);

    Devo.Set(nullptr);
    Generator.Set(nullptr);
    easy.reset();
    dcc.reset();
    usb.reset();
    ClearRunLists();
    ClearShiftBuffers();
}
