// The hardware start and stop against simulators: the USB rig with a Devo and a DCC generator (in
// process, or behind korvell-sim's HID bridge socket), the networked controller on loopback, the
// push-button interface and the DMX4ALL interface on pseudo-terminals. The 1000 ms start pause
// and the hot-plug rescan run through an injected delay.
#include "runcontrol/Hardware.h"

#include "engine/ShiftBuffers.h"
#include "hardware/tester/OutputTester.h"
#include "hardware/usb/HidBridgeBackend.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"

#include "../hardware/usb/UsbTestSupport.h"
#include "../hardware/zelnet/ZelnetTestSupport.h"
#include "sim/dmx4all/Dmx4allSim.h"
#include "sim/hsi88/Hsi88Sim.h"
#include "sim/usb/UsbSimulator.h"
#include "support/TestLights.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>

using namespace kv;
using namespace std::chrono_literals;

namespace {

constexpr const char* kDevoRemoved =
    "KV Devo wurde entfernt.  Weiterer Betrieb nicht möglich.\r\nKorvell muss jetzt neu gestartet werden";
constexpr const char* kGeneratorRemoved =
    "Vantor Generator wurde entfernt. Weiterer Betrieb nicht möglich.\r\nKorvell muss jetzt neu gestartet werden";

// Keeps what the hardware asks to run later; the test runs it when it chooses.
struct Delays {
    THardware::TDelay Hook()
    {
        return [this](int aMs, std::function<void()> aContinue) { pending.push_back({aMs, std::move(aContinue)}); };
    }
    // Runs what is waiting now (not what those calls add); answers how many ran.
    int RunAll()
    {
        auto now = std::move(pending);
        pending.clear();
        for (auto& p : now)
            p.second();
        return static_cast<int>(now.size());
    }
    std::deque<std::pair<int, std::function<void()>>> pending;
};

// Settings every test starts from, restored afterwards.
struct CleanSettings {
    CleanSettings() { Reset(); }
    ~CleanSettings() { Reset(); }
    static void Reset()
    {
        pmHardware.ZelnetAktiv = false;
        pmHardware.KVEasyAktiv = false;
        pmHardware.KVEasyAutark = false;
        pmHardware.VantorAktiv = false;
        pmHardware.GenAktiv = false;
        pmHardware.HSI88Aktiv = false;
        pmHardware.HSI88Port.Set("");
        pmHardware.KVEasySerial.Set("");
        pmHardware.GenSerial.Set("");
        pmRunStatus = false;
        pmRaumTyp = 0;
        pmRaumComName.Set("");
        pmRaumHatWs = false;
        pmRaumWeiss = 0;
        pmWeissPreset = 0;
        pmIPAddr = std::string();
    }
};

// The simulated controller on 127.0.0.2 and the network description that points at it (its
// pings answer).
struct LoopbackController {
    std::uint16_t port = test::FreeUdpPort();
    std::uint16_t discovery = test::FreeUdpPort();
    TZelnetNetwork net = PingingNetwork(discovery, port);
    std::unique_ptr<sim::ZelnetControllerSim> sim = test::StartSim("127.0.0.2", port, discovery, port);

    static TZelnetNetwork PingingNetwork(std::uint16_t aDiscovery, std::uint16_t aPort)
    {
        TZelnetNetwork n = test::LoopbackNetwork(aDiscovery, aPort);
        n.Ping = [](const std::string&, int) { return true; };
        return n;
    }
};

// The shift bus at the loopback controller, the Devo, the generator and the HSI-88 at aHsiPort,
// all switched on.
void SwitchAllSystemsOn(const std::string& aHsiPort)
{
    pmHardware.ZelnetAktiv = true;
    pmHardware.KVEasyAktiv = true;
    pmHardware.GenAktiv = true;
    pmHardware.HSI88Aktiv = true;
    pmHardware.HSI88Port.Set(aHsiPort);
    pmIPAddr = std::string("127.0.0.2");
}

bool AnyRunning(const THardware& hw)
{
    for (TLichtSystem s : {lsVIZ, lsEasy, lsDCC})
        if (const IOutputThread* t = hw.OutputThread(s); t && t->OutputState().Running)
            return true;
    return false;
}

} // namespace

TEST(Hardware, TheControllerSocketOpensTowardsTheConfiguredControllerAtEachStart)
{
    CleanSettings settings;
    LoopbackController loopback;
    THardware hw(loopback.net);
    const auto never = [](const std::vector<TController>&, bool) -> std::optional<std::size_t> { return {}; };

    // Nothing talks to a controller: no socket.
    std::string error;
    EXPECT_TRUE(hw.ControllerOpen(never, {}, false, &error)) << error;
    EXPECT_FALSE(hw.ControllerSocket().Exists());

    pmHardware.ZelnetAktiv = true;
    pmHardware.Zelnet.IP.Set("127.0.0.2");
    pmHardware.Zelnet.Port = loopback.port;
    const int savedLocal = pmIPLocalPort;
    pmIPLocalPort = test::FreeUdpPort();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(hw.ControllerOpen(never, {}, false, &error)) << error;
        ASSERT_TRUE(hw.ControllerSocket().Exists());
        EXPECT_EQ(hw.ControllerSocket().RemoteHost(), "127.0.0.2");
        EXPECT_EQ(hw.ControllerSocket().RemotePort(), loopback.port);
        // The link start's input request reaches the controller through it.
        EXPECT_TRUE(hw.ZelnetStart());
        EXPECT_TRUE(loopback.sim->WaitUntil([&](const sim::ZelnetSimState& s) { return s.InputRequests == round; }, 10s));
        hw.ZelnetStop();
    }
    pmIPLocalPort = savedLocal;
    pmHardware.Zelnet.IP.Set("");
    pmHardware.Zelnet.Port = 11081;
    pmIPPort = 11081;
}

TEST(Hardware, StartStopAndStartAgainAgainstSimulators)
{
    CleanSettings settings;
    test::ScriptedUserPrompt prompt;
    test::UsbRig rig;
    auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
    auto generator = std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator");
    rig.bus->Plug(devo);
    rig.bus->Plug(generator);

    LoopbackController loopback;
    const std::uint16_t port = loopback.port;
    const TZelnetNetwork& net = loopback.net;
    auto& controller = loopback.sim;

    sim::Hsi88Sim hsiSim;
    sim::Dmx4allSim dmxSim;
    std::string error;
    ASSERT_TRUE(hsiSim.Start(&error)) << error;
    ASSERT_TRUE(dmxSim.Start(&error)) << error;

    SwitchAllSystemsOn(hsiSim.SlavePath());
    pmRaumTyp = 1;
    pmRaumComName.Set(dmxSim.SlavePath());
    pmRaumHatWs = true;
    pmRaumWeiss = 1;
    pmWeissPreset = 100;

    Delays delays;
    THardware hw(net);
    hw.SetDelay(delays.Hook());
    hw.SetHsiLine({}, THsiTimings{10, 1000, 1000, 10, 0});
    hw.SetDmx4allLine({}, TDmx4allTimings{10, 2000, 2000});
    ASSERT_TRUE(hw.ControllerSocket().Open(port, "127.0.0.1", &error)) << error;
    hw.ControllerSocket().SetRemote("127.0.0.2", port);
    QSignalSpy completed(&hw, &THardware::hardwareCompleted);

    ASSERT_TRUE(hw.DMXStart());
    EXPECT_TRUE(hw.DMXLastState());
    EXPECT_TRUE(dmxSim.WaitUntil([](const sim::Dmx4allSimState& s) { return s.Channels[1] == 100; }, 10s));
    hw.USBStart(rig.backend);
    ASSERT_NE(hw.USB(), nullptr);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        controller->ClearRecords();
        const std::size_t hsiCommands = hsiSim.State().Commands.size();
        EXPECT_FALSE(hw.StartHardware());
        EXPECT_FALSE(hw.HardwareCompleted());
        ASSERT_EQ(delays.pending.size(), 1u);
        EXPECT_EQ(delays.pending.front().first, THardware::kStartPauseMs);
        delays.RunAll();

        EXPECT_TRUE(hw.HardwareCompleted());
        ASSERT_EQ(completed.count(), round);
        EXPECT_FALSE(completed.last().at(0).toBool());
        EXPECT_TRUE(hw.ZelnetLastState());
        EXPECT_TRUE(hw.EasyLastState());
        EXPECT_TRUE(hw.DCCGenLastState());
        EXPECT_TRUE(hw.HsiLastState());
        EXPECT_FALSE(hw.VantorLastState());
        ASSERT_TRUE(Devo.Get());
        EXPECT_TRUE(Devo.Get()->IsOpen());
        EXPECT_TRUE(hw.EasyRunning());
        ASSERT_TRUE(Generator.Get());
        EXPECT_EQ(generator->TrackState(), 2); // track on
        EXPECT_TRUE(test::ProcessEventsUntil([&] {
            bool asked = false;
            controller->Inspect([&](const sim::ZelnetSimState& s) {
                for (const auto& r : s.Records)
                    asked = asked || r.Data == std::vector<std::uint8_t>{0x3F, 0x00};
            });
            return asked;
        }));
        EXPECT_TRUE(hsiSim.WaitUntil(
            [&](const sim::Hsi88SimState& s) { return s.Commands.size() >= hsiCommands + 2 && !s.TerminalMode; }, 10s));

        hw.StoppHardware();
        EXPECT_FALSE(hw.ZelnetLastState());
        EXPECT_FALSE(hw.EasyLastState());
        EXPECT_FALSE(hw.DCCGenLastState());
        EXPECT_FALSE(hw.HsiLastState());
        EXPECT_EQ(hw.Hsi88(), nullptr);
        EXPECT_FALSE(Devo.Get());
        EXPECT_EQ(devo->Mode(), std::optional<std::uint8_t>(emManuell));
        EXPECT_EQ(generator->TrackState(), 1); // track off
        EXPECT_TRUE(hw.DMXLastState());        // the room light runs on until DMXStop
    }
    EXPECT_TRUE(prompt.Messages().isEmpty());
    hw.DMXStop();
    EXPECT_FALSE(hw.DMXLastState());
    EXPECT_EQ(hw.DMX(), nullptr);
    hw.USBStop();
    EXPECT_EQ(hw.USB(), nullptr);
    EXPECT_EQ(kv::USB.load(), nullptr);
}

// What the end of the start does: the autorun, or the empty run when this PC has no start values.
TEST(Hardware, AfterTheStartAutorunOrEmptyRun)
{
    test::QtApp();
    struct Case {
        bool RunStatus;
        bool HasStartValues;
        bool Autorun;
        bool EmptyRun;
    };
    const Case cases[] = {
        {true, false, true, false},
        {false, false, false, true},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.RunStatus << c.HasStartValues);
        CleanSettings settings;
        pmRunStatus = c.RunStatus;
        pmHardware.KVEasyAktiv = true; // no gateway: the Devo does not start, its output thread can
        Delays delays;
        THardware hw;
        hw.SetDelay(delays.Hook());
        hw.SetHasStartValues([&] { return c.HasStartValues; });
        QSignalSpy autorun(&hw, &THardware::autorunRequested);
        QSignalSpy completed(&hw, &THardware::hardwareCompleted);
        hw.StartHardware();
        delays.RunAll();
        EXPECT_EQ(autorun.count(), c.Autorun ? 1 : 0);
        ASSERT_EQ(completed.count(), 1);
        EXPECT_EQ(completed.first().at(0).toBool(), c.RunStatus);
        EXPECT_EQ(hw.RunStatus(), c.RunStatus);
        EXPECT_FALSE(hw.EasyLastState());
        const IOutputThread* easy = hw.OutputThread(lsEasy);
        EXPECT_EQ(easy != nullptr, c.EmptyRun);
        if (easy) {
            EXPECT_EQ(easy->OutputState().Mode, smLeer);
        }
    }
}

TEST(Hardware, WaitHardwareCompletedReturnsAfterItsBound)
{
    test::QtApp();
    CleanSettings settings;
    Delays delays;
    THardware hw;
    hw.SetDelay(delays.Hook());
    hw.StartHardware();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(hw.WaitHardwareCompleted(50));
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 50ms);
    EXPECT_LT(waited, 3s);
    EXPECT_FALSE(hw.StartHardware()); // still under way: not started twice
    EXPECT_EQ(delays.pending.size(), 1u);
    delays.RunAll();
    EXPECT_TRUE(hw.WaitHardwareCompleted(0));
}

TEST(Hardware, AStopCancelsAStartStillWaitingForItsPause)
{
    test::QtApp();
    CleanSettings settings;
    Delays delays;
    THardware hw;
    hw.SetDelay(delays.Hook());
    QSignalSpy completed(&hw, &THardware::hardwareCompleted);
    hw.StartHardware();
    hw.StoppHardware();
    delays.RunAll();
    EXPECT_EQ(completed.count(), 0);
    EXPECT_FALSE(hw.HardwareCompleted());
}

TEST(Hardware, AutarkDevoGetsAnOutputThreadOnlyInTheEmptyRun)
{
    test::QtApp();
    struct Case {
        bool Autark;
        bool Leer;
        bool DevoThread;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "autark " << c.Autark << " leer " << c.Leer);
        CleanSettings settings;
        pmHardware.KVEasyAktiv = true;
        pmHardware.KVEasyAutark = c.Autark;
        THardware hw;
        c.Leer ? hw.ShifterAllStartLeer() : hw.ShifterAllStart();
        const IOutputThread* easy = hw.OutputThread(lsEasy);
        ASSERT_EQ(easy != nullptr, c.DevoThread);
        if (easy) {
            EXPECT_EQ(easy->OutputState().Mode, c.Leer ? smLeer : smStandard);
        }
        EXPECT_EQ(hw.OutputThread(lsVIZ), nullptr);
        EXPECT_EQ(hw.OutputThread(lsDCC), nullptr);
    }
}

TEST(Hardware, ShifterAllStopStopsOneSystemOrAllThree)
{
    test::QtApp();
    CleanSettings settings;
    pmHardware.ZelnetAktiv = true;
    pmHardware.KVEasyAktiv = true;
    pmHardware.GenAktiv = true;
    struct Case {
        TLichtSystem Stop;
        std::array<bool, 3> RunningAfter; // lsVIZ, lsEasy, lsDCC
    };
    const Case cases[] = {
        {lsSound, {false, false, false}},
        {lsEasy, {true, false, true}},
        {lsUnbekannt, {false, false, false}},
        {lsDCC, {true, true, false}},
    };
    THardware hw;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Stop));
        hw.ShifterAllStart();
        hw.ShifterAllStop(c.Stop);
        const std::array<TLichtSystem, 3> systems{lsVIZ, lsEasy, lsDCC};
        for (std::size_t i = 0; i < systems.size(); ++i) {
            const IOutputThread* t = hw.OutputThread(systems[i]);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->OutputState().Running, c.RunningAfter[i]) << systems[i];
        }
    }
    hw.ShifterAllStop(lsSound);
    EXPECT_FALSE(AnyRunning(hw));
}

// Output threads handed to an owner: quick stop/start cycles keep one thread per system, and
// every stop has joined its thread when it returns.
TEST(Hardware, QuickStopStartCyclesNeverLeaveTwoThreadsOnOneSystem)
{
    test::QtApp();
    CleanSettings settings;
    pmHardware.ZelnetAktiv = true;
    pmHardware.KVEasyAktiv = true;
    pmHardware.GenAktiv = true;
    std::vector<std::unique_ptr<IOutputThread>> owned;
    THardware hw;
    hw.SetOutputOwner([&](std::unique_ptr<IOutputThread> t) { owned.push_back(std::move(t)); },
                      [&](TLichtSystem s) -> IOutputThread* {
                          for (auto& t : owned)
                              if (t->OutputSystem() == s)
                                  return t.get();
                          return nullptr;
                      });
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        hw.ShifterAllStart();
        ASSERT_EQ(owned.size(), 3u);
        for (const auto& t : owned)
            EXPECT_TRUE(t->OutputState().Running) << t->OutputSystem();
        hw.ShifterAllStop(lsSound);
        for (const auto& t : owned)
            EXPECT_FALSE(t->OutputState().Running) << t->OutputSystem();
    }
    for (auto& t : owned)
        t->StopOutput();
}

TEST(Hardware, ASecondTesterStartIsIgnoredAndTheEndJoins)
{
    test::QtApp();
    CleanSettings settings;
    THardware hw;
    hw.BlinkConfigStart(lsVIZ, 1, 1, 0);
    auto* first = dynamic_cast<TTesterVIZ*>(hw.Tester());
    ASSERT_NE(first, nullptr);
    hw.BlinkConfigStart(lsVIZ, 2, 3, 0);
    hw.BlinkConfigStart(lsDCC, 2, 3, 0);
    EXPECT_EQ(hw.Tester(), first);
    EXPECT_EQ(first->Modul(), 1);
    hw.BlinkConfigChange(lsEasy, 5, 120, 100, 100); // the colour form concerns only the Devo
    EXPECT_EQ(first->Modul(), 1);
    hw.BlinkConfigChange(lsVIZ, 2, 3);
    EXPECT_EQ(first->Modul(), 2);
    EXPECT_EQ(first->Ausgang(), 3);
    hw.BlinkConfigAus(lsVIZ);
    EXPECT_EQ(hw.Tester(), nullptr);
    // Without a tester, a change starts one first.
    hw.BlinkConfigChange(lsVIZ, 4, 5);
    auto* second = dynamic_cast<TTesterVIZ*>(hw.Tester());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Modul(), 4);
    hw.BlinkConfigAus(lsVIZ);
}

// Unplugging the Devo ends its use and asks for a restart only when it was in use.
TEST(Hardware, UnpluggingTheDevo)
{
    struct Case {
        bool Active;
        bool Message;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.Active);
        CleanSettings settings;
        test::ScriptedUserPrompt prompt;
        test::UsbRig rig;
        auto devo = std::make_shared<sim::SimDevo>("42-0001", "sim:devo");
        rig.bus->Plug(devo);
        pmHardware.KVEasyAktiv = c.Active;
        Delays delays;
        THardware hw;
        hw.SetDelay(delays.Hook());
        hw.USBStart(rig.backend);
        rig.backend->Settle(); // the plug above arrives as well; the start decides the state
        test::ProcessEventsUntil([&] { return !delays.pending.empty(); }, 200);
        delays.RunAll();
        EXPECT_EQ(hw.EasyStart(), c.Active);
        EXPECT_EQ(hw.EasyLastState(), c.Active);
        QSignalSpy restart(&hw, &THardware::restartRequested);

        rig.bus->Unplug("sim:devo");
        rig.backend->Settle();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return !delays.pending.empty(); })); // the rescan
        EXPECT_EQ(prompt.Texts().contains(QString::fromUtf8(kDevoRemoved)), c.Message);
        EXPECT_EQ(restart.count(), c.Message ? 1 : 0);
        EXPECT_FALSE(hw.EasyLastState());
        EXPECT_FALSE(Devo.Get());
        // The gateway stays for the orderly close before the restart; its USBStop frees it.
        test::ProcessEventsUntil([] { return false; }, 50);
        EXPECT_NE(hw.USB(), nullptr);
        EXPECT_EQ(delays.RunAll(), 1); // the rescan after the removal
        hw.USBStop();
        EXPECT_EQ(hw.USB(), nullptr);
    }
}

// Both devices unplugged one after the other: each message is shown, the restart asked for once.
TEST(Hardware, UnpluggingBothDevicesAsksForOneRestart)
{
    CleanSettings settings;
    test::ScriptedUserPrompt prompt;
    test::UsbRig rig;
    rig.bus->Plug(std::make_shared<sim::SimDevo>("42-0001", "sim:devo"));
    rig.bus->Plug(std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator"));
    pmHardware.KVEasyAktiv = true;
    pmHardware.GenAktiv = true;
    Delays delays;
    THardware hw;
    hw.SetDelay(delays.Hook());
    hw.USBStart(rig.backend);
    rig.backend->Settle();
    test::ProcessEventsUntil([&] { return !delays.pending.empty(); }, 200);
    delays.RunAll();
    ASSERT_TRUE(hw.EasyStart());
    ASSERT_TRUE(hw.DCCGenStart());
    QSignalSpy restart(&hw, &THardware::restartRequested);

    rig.bus->Unplug("sim:devo");
    rig.backend->Settle();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return restart.count() == 1; }));
    EXPECT_TRUE(hw.DCCGenLastState()) << "the generator is still in use";
    rig.bus->Unplug("sim:generator");
    rig.backend->Settle();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return prompt.Messages().size() == 2; }));
    EXPECT_EQ(prompt.Texts(), (QList<QString>{QString::fromUtf8(kDevoRemoved), QString::fromUtf8(kGeneratorRemoved)}));
    EXPECT_EQ(restart.count(), 1);
    EXPECT_FALSE(hw.DCCGenLastState());
    EXPECT_FALSE(Devo.Get());
    EXPECT_FALSE(Generator.Get());
    delays.RunAll();
    hw.USBStop();
}

TEST(Hardware, ABurstOfArrivalsCausesOneRescan)
{
    CleanSettings settings;
    test::UsbRig rig;
    Delays delays;
    THardware hw;
    hw.SetDelay(delays.Hook());
    hw.USBStart(rig.backend);
    const int before = rig.backend->Enumerations();
    QSignalSpy states(&hw, &THardware::statesChanged);
    rig.bus->Plug(std::make_shared<sim::SimDevo>("42-0001", "sim:devo-1"));
    rig.bus->Plug(std::make_shared<sim::SimDccGenerator>("17-0001", "sim:generator"));
    rig.bus->Plug(std::make_shared<sim::SimDevo>("42-0002", "sim:devo-2"));
    rig.backend->Settle();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return states.count() >= 3; }));
    EXPECT_TRUE(hw.EasyLastState());
    EXPECT_TRUE(hw.DCCGenLastState());
    ASSERT_EQ(delays.pending.size(), 1u);
    EXPECT_EQ(delays.pending.front().first, THardware::kRescanDelayMs);
    delays.RunAll();
    EXPECT_EQ(hw.Rescans(), 1);
    EXPECT_EQ(rig.backend->Enumerations(), before + 1);
    EXPECT_EQ(hw.USB()->DeviceList().size(), 3u);
    hw.USBStop();
}

namespace {

int ThreadsOfThisProcess()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

} // namespace

// A device in use unplugged while running, every device simulated: the Devo and the DCC generator
// behind korvell-sim's HID bridge socket, the networked controller on loopback and the push-button
// interface on a pseudo-terminal. Only the removed device's output thread and driver stop; the
// other device and the gateway stay, so the orderly close before the restart still switches the
// lights off: the DCC decoders on the track after the Devo went, the Devo's LEDs after the
// generator went, the shift bus in both cases, each sent before its device is closed. The close
// may also run straight from restartRequested, inside the removal notification: the gateway is
// then freed once the notification returned.
TEST(Hardware, UnpluggingADeviceInUseLeavesTheOtherForTheOrderlyClose)
{
    struct Case {
        bool Devo; // the Devo is unplugged, else the generator
        const char* Message;
        TMsgDlgType Type;
        bool CloseFromTheSignal;
    };
    for (const Case c : {Case{true, kDevoRemoved, TMsgDlgType::mtError, false},
                         Case{false, kGeneratorRemoved, TMsgDlgType::mtInformation, false},
                         Case{true, kDevoRemoved, TMsgDlgType::mtError, true}}) {
        SCOPED_TRACE(testing::Message() << (c.Devo ? "Devo unplugged" : "generator unplugged")
                                        << (c.CloseFromTheSignal ? ", closed from the signal" : ""));
        CleanSettings settings;
        test::ScriptedUserPrompt prompt;
        test::QtApp();
        ClearRunLists();
        ClearShiftBuffers();
        pmModule[1] = 40;
        pmHardware.GenDauerLang = false;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        sim::UsbSimulatorOptions options;
        options.SocketPath = dir.filePath("korvell-sim.sock").toStdString();
        sim::UsbSimulator usbSim(options);
        ASSERT_TRUE(usbSim.Start());
        const auto simDevo = usbSim.Devo();
        const auto simGenerator = usbSim.Generator();

        LoopbackController loopback;
        const std::uint16_t port = loopback.port;
        const TZelnetNetwork& net = loopback.net;
        auto& controller = loopback.sim;
        sim::Hsi88Sim hsiSim;
        std::string error;
        ASSERT_TRUE(hsiSim.Start(&error)) << error;

        SwitchAllSystemsOn(hsiSim.SlavePath());

        // One light of each system, on once the output threads run.
        TLicht* lamp = test::AddLamp(RunListeLow, 1, 1, 1);
        TLicht* rgb = test::AddDevoPoint(1, 1);
        TLicht* accessory = test::AddDccLight(1, 0, 1);
        TLicht* nmra = test::AddDccLight(100, 2, 1);
        const std::vector<TLicht*> lights{lamp, rgb, accessory, nmra};

        const int threadsBefore = ThreadsOfThisProcess();
        {
            Delays delays;
            THardware hw(net);
            hw.SetDelay(delays.Hook());
            hw.SetHsiLine({}, THsiTimings{10, 1000, 1000, 10, 0});
            ASSERT_TRUE(hw.ControllerSocket().Open(port, "127.0.0.1", &error)) << error;
            hw.ControllerSocket().SetRemote("127.0.0.2", port);
            hw.USBStart(std::make_shared<HidBridgeBackend>(options.SocketPath));
            hw.StartHardware();
            ASSERT_TRUE(test::ProcessEventsUntil([&] {
                delays.RunAll();
                return hw.HardwareCompleted();
            }));
            ASSERT_TRUE(hw.EasyLastState());
            ASSERT_TRUE(hw.DCCGenLastState());
            ASSERT_TRUE(hw.ZelnetLastState());
            ASSERT_TRUE(hw.HsiLastState());

            hw.ShifterAllStart();
            for (TLicht* l : lights)
                l->SetOn();
            ASSERT_TRUE(test::ProcessEventsUntil(
                [&] {
                    return simGenerator->LastActivated(1) == 0 && simGenerator->OutputActive(100, 0) &&
                           simDevo->Latched()[0] != TRGB{};
                },
                5000));
            ASSERT_TRUE(controller->WaitUntil(
                [](const sim::ZelnetSimState& s) { return s.Outputs.size() > 1 && s.Outputs[1]; }, 5s));

            // The orderly close: the run stops with every light off, then the hardware and USB.
            auto orderlyClose = [&] {
                for (TLicht* l : lights)
                    l->SetOff();
                hw.ShifterAllStop(lsSound);
                hw.StoppHardware();
                hw.USBStop();
            };
            QSignalSpy restart(&hw, &THardware::restartRequested);
            if (c.CloseFromTheSignal)
                QObject::connect(&hw, &THardware::restartRequested, orderlyClose);
            ASSERT_TRUE(c.Devo ? usbSim.UnplugDevo() : usbSim.UnplugGenerator());
            ASSERT_TRUE(test::ProcessEventsUntil([&] { return restart.count() > 0; }, 5000));
            ASSERT_EQ(prompt.Messages().size(), 1);
            EXPECT_EQ(prompt.Messages().front().Msg, QString::fromUtf8(c.Message));
            EXPECT_EQ(prompt.Messages().front().Type, c.Type);
            EXPECT_EQ(restart.count(), 1);
            EXPECT_FALSE(hw.RunStatus());
            if (c.CloseFromTheSignal) {
                EXPECT_TRUE(test::ProcessEventsUntil([&] { return hw.USB() == nullptr; }));
            } else {
                // The removed device's thread is joined and its driver gone; the rest stays.
                const TLichtSystem removed = c.Devo ? lsEasy : lsDCC, kept = c.Devo ? lsDCC : lsEasy;
                EXPECT_EQ(hw.EasyLastState(), !c.Devo);
                EXPECT_EQ(hw.DCCGenLastState(), c.Devo);
                EXPECT_EQ(static_cast<bool>(Devo.Get()), !c.Devo);
                EXPECT_EQ(static_cast<bool>(Generator.Get()), c.Devo);
                ASSERT_NE(hw.OutputThread(removed), nullptr);
                EXPECT_FALSE(hw.OutputThread(removed)->OutputState().Running);
                EXPECT_TRUE(hw.OutputThread(kept)->OutputState().Running);
                EXPECT_TRUE(hw.OutputThread(lsVIZ)->OutputState().Running);
                EXPECT_NE(hw.USB(), nullptr);
                test::ProcessEventsUntil([] { return false; }, 50);
                EXPECT_NE(hw.USB(), nullptr) << "the gateway waits for the orderly close";
                delays.RunAll(); // the rescan after the removal, on the gateway still there
                orderlyClose();
            }
            EXPECT_EQ(hw.USB(), nullptr);
            EXPECT_EQ(prompt.Messages().size(), 1);
            for (TLichtSystem s : {lsVIZ, lsEasy, lsDCC})
                EXPECT_FALSE(hw.OutputThread(s)->OutputState().Running) << s;
            EXPECT_EQ(hw.Hsi88(), nullptr);

            if (c.Devo) {
                // The decoders were switched off on the track, then the track, then the device closed.
                EXPECT_EQ(simGenerator->LastActivated(1), std::optional<int>(1));
                EXPECT_FALSE(simGenerator->OutputActive(100, 0));
                EXPECT_EQ(simGenerator->TrackState(), 1);
                EXPECT_EQ(simGenerator->ClosedAfter(), std::vector<std::size_t>{simGenerator->ReceivedCount()});
            } else {
                // The Devo's LEDs were cleared and it was left in manual mode, then closed.
                EXPECT_EQ(simDevo->Latched(), sim::SimDevo::Colours{});
                EXPECT_GE(simDevo->Resets(), 1);
                EXPECT_EQ(simDevo->Mode(), std::optional<std::uint8_t>(emManuell));
                EXPECT_EQ(simDevo->ClosedAfter(), std::vector<std::size_t>{simDevo->ReceivedCount()});
            }
            // The shift bus's end frame: every output off.
            EXPECT_TRUE(controller->WaitUntil(
                [](const sim::ZelnetSimState& s) {
                    return !s.ShiftFrames.empty() &&
                           std::none_of(s.Outputs.begin(), s.Outputs.end(), [](bool b) { return b; });
                },
                5s));
        }
        // Every thread the hardware started has been joined.
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return ThreadsOfThisProcess() <= threadsBefore; }))
            << ThreadsOfThisProcess() << " threads, " << threadsBefore << " before";
        Devo.Set(nullptr);
        Generator.Set(nullptr);
        ClearRunLists();
        ClearShiftBuffers();
        pmModule[1] = 0;
    }
}
