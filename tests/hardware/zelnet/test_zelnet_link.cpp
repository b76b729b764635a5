// The controller socket, the reply handler and the link start against a simulated controller.
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ZelnetLink.h"
#include "settings/ProgramSettings.h"

#include "ZelnetTestSupport.h"
#include "network/AddressTextCases.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace kv;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns each Melder emission into (state, input) from its first two arguments. Report byte 0x05
// gives {1,1}, {0,2}, {1,3} and released for 4 to 8, bit k being input k + 1.
std::vector<std::pair<int, int>> Inputs(const QSignalSpy& spy)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& args : spy)
        out.emplace_back(args[0].toInt(), args[1].toInt());
    return out;
}

class ZelnetLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        port = test::FreeUdpPort();
        discovery = test::FreeUdpPort();
        net = test::LoopbackNetwork(discovery, port);
        controller = test::StartSim("127.0.0.2", port, discovery, port);
        std::string error;
        ASSERT_TRUE(socket.Open(port, "127.0.0.1", &error)) << error;
        socket.SetRemote("127.0.0.2", port);
        pmHardware.ZelnetAktiv = true;
        pmIPAddr = std::string("127.0.0.2");
    }
    void TearDown() override
    {
        pmHardware.ZelnetAktiv = false;
        pmIPAddr = std::string();
    }

    std::uint16_t port = 0, discovery = 0;
    TZelnetNetwork net;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    // gate is declared before socket, which takes its address, so the gate is built first and
    // destroyed last.
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
};

} // namespace

TEST_F(ZelnetLinkTest, ReplyHandlerFreesTheGateAndPostsEveryInput)
{
    // An acknowledgement and a report in one datagram: the ack 0x21 0x01 frees the gate, and the
    // report 0x05 yields eight inputs.
    TZelnetReplyHandler handler(&gate);
    QSignalSpy inputSpy(&handler, &TZelnetReplyHandler::Melder);
    gate.Enter();
    const Bytes reply{0x21, 0x01, 0x21, 0x3F, 0x05};
    handler.HandleDatagram(reply);
    EXPECT_FALSE(gate.Taken());
    EXPECT_EQ(Inputs(inputSpy),
              (std::vector<std::pair<int, int>>{{1, 1}, {0, 2}, {1, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}));

    inputSpy.clear();
    gate.Enter();
    handler.HandleDatagram(Bytes{0x3F, 0x05}); // does not start with 0x21
    handler.HandleDatagram(Bytes{0x21, 0x3F}); // cut off: not "all released"
    // Neither datagram freed the gate or emitted an input; only the cut-off one counts as
    // truncated.
    EXPECT_TRUE(gate.Taken());
    EXPECT_EQ(inputSpy.count(), 0);
    EXPECT_EQ(handler.TruncatedReports(), 1u);
    // Leaves the gate so it does not stay taken after the test.
    gate.Leave();
}

TEST_F(ZelnetLinkTest, AcknowledgementFromTheControllerOpensTheGate)
{
    EXPECT_EQ(socket.RemoteHost(), "127.0.0.2");
    EXPECT_EQ(socket.RemotePort(), port);
    gate.Enter();
    // 0x81 sets bits 0 and 7, which the simulator shows as outputs 1 and 8, with output 2 off.
    const Bytes frame{0x01, 1, 0x81};
    ASSERT_TRUE(socket.Send(frame.data(), frame.size()));
    // The acknowledgement arrives asynchronously, so the test waits for the gate instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gate.Taken(); }, 5000));
    const auto state = controller->State();
    ASSERT_EQ(state.ShiftFrames.size(), 1u);
    EXPECT_TRUE(state.Outputs[1]);
    EXPECT_TRUE(state.Outputs[8]);
    EXPECT_FALSE(state.Outputs[2]);
}

TEST_F(ZelnetLinkTest, InputsOnlyFromTheConfiguredController)
{
    // Spies on the socket's own reply handler, the path that received datagrams take.
    QSignalSpy inputSpy(&socket.Replies(), &TZelnetReplyHandler::Melder);
    auto stranger = test::StartSim("127.0.0.3", port, test::FreeUdpPort(), port);

    // Another host on the network claims every input is pressed, and acknowledges too.
    gate.Enter();
    ASSERT_TRUE(stranger->SendRaw("127.0.0.1", port, Bytes{0x21, 0x3F, 0xFF, 0x21, 0x01}));
    // The controller itself cuts a report short, then reports input 2.
    ASSERT_TRUE(controller->SendRaw("127.0.0.1", port, Bytes{0x21, 0x3F}));
    ASSERT_TRUE(controller->SendRaw("127.0.0.1", port, Bytes{0x21, 0x3F, 0x02}));
    // Eight emissions means exactly one report got through: input 2 pressed, the rest released.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputSpy.count() == 8; }, 5000));
    EXPECT_EQ(Inputs(inputSpy),
              (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}));
    // The stranger's datagram is dropped as a whole, so neither its report nor its acknowledgement
    // takes effect.
    EXPECT_EQ(socket.DroppedForeign(), 1u);
    EXPECT_EQ(socket.Replies().TruncatedReports(), 1u);
    EXPECT_TRUE(gate.Taken()); // the stranger's acknowledgement did not open it
    gate.Leave();
}

TEST_F(ZelnetLinkTest, WithoutARemoteHostNothingIsSentAndNothingAccepted)
{
    // An empty host, and then port 0, each leave no remote host; a closed socket refuses to send
    // even with a valid remote.
    socket.SetRemote("", port);
    EXPECT_FALSE(socket.HasRemoteHost());
    const Bytes frame{0x01, 0};
    EXPECT_FALSE(socket.Send(frame.data(), frame.size()));
    socket.SetRemote("127.0.0.2", 0);
    EXPECT_FALSE(socket.HasRemoteHost());
    socket.Close();
    EXPECT_FALSE(socket.Exists());
    socket.SetRemote("127.0.0.2", port);
    EXPECT_FALSE(socket.Send(frame.data(), frame.size()));
}

TEST_F(ZelnetLinkTest, EveryAddressTextReachesTheSameController)
{
    // Controllers at 127.0.0.10 and at 127.0.0.8, where an octal reading of "010" would lead.
    auto ten = test::StartSim("127.0.0.10", port, discovery, port);
    auto eight = test::StartSim("127.0.0.8", port, discovery, port);
    // Counts the shift frames a simulator has received so far.
    const auto frames = [](const sim::ZelnetControllerSim& s) { return s.State().ShiftFrames.size(); };
    // mark rises with each send, so the last frame at the right simulator is known to be this one.
    std::uint8_t mark = 0;
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        // The same socket takes one text after the other: a refused text leaves no old address.
        socket.SetRemote(c.Text, port);
        EXPECT_EQ(socket.HasRemoteHost(), c.Address.has_value());
        EXPECT_EQ(socket.RemoteHost(), c.Address ? IPv4ToText(*c.Address) : std::string());
        // The first octet sits in the top byte, so 127 there means loopback. A refused text goes
        // on too, to check that Send fails.
        const bool loopback = !c.Address || (*c.Address >> 24) == 127;
        if (!loopback)
            continue;

        // Frame counts before the send prove that the other simulator got nothing.
        const std::size_t tenBefore = frames(*ten), eightBefore = frames(*eight);
        const Bytes frame{0x01, 1, ++mark};
        gate.Enter();
        EXPECT_EQ(socket.Send(frame.data(), frame.size()), c.Address.has_value());
        if (c.Address) {
            auto& right = *c.Address == test::kOctalTrap ? *eight : *ten;
            auto& wrong = *c.Address == test::kOctalTrap ? *ten : *eight;
            ASSERT_TRUE(right.WaitUntil(
                [&](const sim::ZelnetSimState& st) {
                    return !st.ShiftFrames.empty() && st.ShiftFrames.back().Data == frame;
                },
                5s));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !gate.Taken(); }, 5000)); // its acknowledgement counts
            EXPECT_EQ(frames(wrong), (&wrong == ten.get() ? tenBefore : eightBefore)) << "sent to the other host";
        }
        // A refused send leaves the gate taken; leaving it here makes the next case start with a
        // free gate.
        if (gate.Taken())
            gate.Leave();

        // Ping and the configuration read reach the same controller, or refuse the text too.
        EXPECT_EQ(qbControllerPing(c.Text, 2000, net), c.Address.has_value());
        const auto config = ReadControllerConfig(c.Text, 2000, net);
        EXPECT_EQ(config.has_value(), c.Address.has_value());
        if (config) {
            EXPECT_EQ(config->IP, IPv4ToText(*c.Address));
        }
    }
    EXPECT_EQ(frames(*ten), 3u);   // 127.0.0.10, 127.000.000.010, 127.0.0.010
    EXPECT_EQ(frames(*eight), 2u); // 127.0.0.08, 127.0.0.8
}

TEST_F(ZelnetLinkTest, OpensFromTheSettings)
{
    // Reopens from the settings. pmIPLocalPort 0 makes the local port follow pmIPPort, and the
    // host comes from the pmIPAddr set in SetUp. pmIPPort is set back to 11081 afterwards because
    // it is program-wide.
    socket.Close();
    pmIPLocalPort = 0;
    pmIPPort = port; // local port follows the remote port when no local port is set
    std::string error;
    ASSERT_TRUE(socket.OpenFromSettings("127.0.0.1", &error)) << error;
    EXPECT_EQ(socket.LocalPort(), port);
    EXPECT_EQ(socket.RemoteHost(), "127.0.0.2");
    pmIPPort = 11081;
}

TEST_F(ZelnetLinkTest, AMessageUnderTheGateReachesTheControllerAndFreesTheGate)
{
    // Each round waits until the simulator holds the message round times, so both sends are seen
    // to arrive separately.
    TZelnetLink link(socket, gate, net);
    const Bytes message{0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(link.SendUnderGate(message));
        ASSERT_TRUE(controller->WaitUntil(
            [&](const sim::ZelnetSimState& s) {
                return std::count_if(s.Records.begin(), s.Records.end(),
                                     [&](const sim::ZelnetSimRecord& r) { return r.Data == message; }) == round;
            },
            5s));
        // The controller's acknowledgement frees the gate for the next send.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gate.Taken(); }, 5000));
    }
    // Without a controller address nothing leaves, and the gate is not left taken.
    socket.SetRemote("", port);
    EXPECT_FALSE(link.SendUnderGate(message));
    EXPECT_FALSE(gate.Taken());
}

TEST_F(ZelnetLinkTest, StartAsksForInputsAndReportsThem)
{
    // On start the link reports true, runs its pinger and sends one input request, and the
    // simulator answers with all eight inputs. The port recorded in LinkedSender must be the
    // controller port.
    TZelnetLink link(socket, gate, net);
    QSignalSpy inputSpy(&socket.Replies(), &TZelnetReplyHandler::Melder);
    QSignalSpy state(&link, &TZelnetLink::StateChanged);

    EXPECT_TRUE(link.ZelnetStart());
    EXPECT_TRUE(link.LastState());
    EXPECT_TRUE(link.PingerRunning());
    // The controller answers the input request with the current inputs (all released).
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputSpy.count() == 8; }, 5000));
    ASSERT_TRUE(controller->WaitUntil([](const sim::ZelnetSimState& s) { return s.InputRequests == 1; }, 5s));
    EXPECT_EQ(controller->State().LinkedSender->second, port);

    // Pressing input 8 on the layout.
    inputSpy.clear();
    // 0x80 is bit 7, which is input 8, so the last emission is {1, 8}.
    ASSERT_TRUE(controller->SetInputs(0x80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputSpy.count() == 8; }, 5000));
    EXPECT_EQ(Inputs(inputSpy).back(), (std::pair<int, int>{1, 8}));

    // The ping thread's answers (here: none) reach the state on the main thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.LastState(); }, 5000));
    // At least the true from the start and the false that follows it.
    EXPECT_GE(state.count(), 2);

    link.ZelnetStop();
    EXPECT_FALSE(link.LastState());
    EXPECT_FALSE(link.PingerRunning());

    pmHardware.ZelnetAktiv = false;
    // With ZelnetAktiv off the start is refused and no pinger runs.
    EXPECT_FALSE(link.ZelnetStart());
    EXPECT_FALSE(link.PingerRunning());
}

TEST_F(ZelnetLinkTest, RunningNeedsAnAnswer)
{
    TZelnetLink link(socket, gate, net);
    EXPECT_TRUE(link.ZelnetRunning()); // the controller answers the discovery request

    pmIPAddr = std::string("127.0.0.9"); // nobody there, and ICMP (injected) does not answer either
    EXPECT_FALSE(link.ZelnetRunning());

    bool pinged = false;
    // net.Ping is tried with the address and 1500 ms once no other answer came, and its true is
    // enough.
    net.Ping = [&](const std::string& ip, int timeout) {
        pinged = ip == "127.0.0.9" && timeout == 1500;
        return true;
    };
    EXPECT_TRUE(link.ZelnetRunning());
    EXPECT_TRUE(pinged);

    net.LocalIP = [] { return std::string("127.0.0.1"); }; // no network of its own
    EXPECT_FALSE(link.ZelnetRunning());
}

TEST_F(ZelnetLinkTest, StartChoiceTakesTheConfiguredOrTheDiscoveredController)
{
    // saves counts calls of the save callback; never fails the test if a chooser is asked, since
    // at most one controller answers here.
    int saves = 0;
    const auto save = [&] { ++saves; };
    const TControllerChooser never = [](const std::vector<TController>&, bool) -> std::optional<std::size_t> {
        ADD_FAILURE() << "one controller is taken without asking";
        return std::nullopt;
    };
    pmIPAddr = std::string();
    pmHardware.Zelnet.IP = std::string("127.0.0.7");
    pmHardware.Zelnet.Port = 4000;
    // A configured IP wins: it and the configured port are copied into pmIPAddr and pmIPPort
    // without saving.
    EXPECT_EQ(ZelnetChooseAtStart(save, false, never, net), TZelnetStartChoice::Configured);
    EXPECT_EQ(pmIPAddr.Get(), "127.0.0.7");
    EXPECT_EQ(pmIPPort, 4000);
    EXPECT_EQ(saves, 0);

    pmHardware.Zelnet.IP = std::string();
    pmHardwareTyp = 5;
    pmRaumTyp = 3;
    // Without a configured IP, discovery finds the fixture's simulator and its address and port
    // are taken. pmHardwareTyp becomes 2, pmRaumTyp becomes 0, and the settings are saved once.
    EXPECT_EQ(ZelnetChooseAtStart(save, false, never, net), TZelnetStartChoice::Discovered);
    EXPECT_EQ(pmIPAddr.Get(), "127.0.0.2");
    EXPECT_EQ(pmIPPort, port);
    EXPECT_EQ(pmHardwareTyp, 2);
    EXPECT_EQ(pmRaumTyp, 0);
    EXPECT_EQ(saves, 1);

    pmHardware.ZelnetAktiv = false;
    // When inactive, or with a loopback local IP, the start is skipped without saving.
    EXPECT_EQ(ZelnetChooseAtStart(save, false, never, net), TZelnetStartChoice::Skipped);
    pmHardware.ZelnetAktiv = true;
    net.LocalIP = [] { return std::string("127.0.0.1"); };
    EXPECT_EQ(ZelnetChooseAtStart(save, false, never, net), TZelnetStartChoice::Skipped);
    EXPECT_EQ(saves, 1);
    // Restores the program-wide settings the test changed.
    pmIPPort = 11081;
    pmHardwareTyp = 2;
    pmHardware.Zelnet.Port = 0;
}
