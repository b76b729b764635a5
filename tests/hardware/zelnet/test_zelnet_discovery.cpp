// Discovery, selection, ping and the configuration read against simulated controllers on
// 127.0.0.2.. answering the loopback broadcast 127.255.255.255.
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "hardware/zelnet/ZelnetMessages.h"
#include "network/UdpPort.h"

#include "ZelnetTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <poll.h>
#include <thread>

using namespace kv;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Peers that hear the discovery request on the loopback broadcast and answer it with whatever
// the test gives them, each answer from its own sender address (127.0.0.5 unless the test says
// otherwise). They never answer a status request.
class FakePeer {
public:
    // From is the address the answering socket binds to and the key into senders_; Data goes out
    // unchanged.
    struct Answer {
        std::string From;
        Bytes Data;
    };
    FakePeer(std::uint16_t aPort, const std::vector<Bytes>& aAnswers)
        : FakePeer(aPort, [&] {
              std::vector<Answer> a;
              for (const Bytes& b : aAnswers)
                  a.push_back({"127.0.0.5", b});
              return a;
          }())
    {}
    // Binds one socket per distinct sender address, on a port the system picks, and then the
    // listening socket. The thread starts last, so Run finds every socket already bound. A bind
    // failure throws.
    FakePeer(std::uint16_t aPort, std::vector<Answer> aAnswers) : answers_(std::move(aAnswers))
    {
        for (const Answer& a : answers_)
            if (!senders_.count(a.From))
                senders_[a.From] = Bind(a.From.c_str(), 0, false);
        broadcast_ = Bind("127.255.255.255", aPort, true);
        thread_ = std::thread([this] { Run(); });
    }
    // stop_ is set and the thread joined before any socket is closed, because Run uses the sockets
    // until it sees stop_; the 20 ms poll bounds the wait.
    ~FakePeer()
    {
        stop_ = true;
        thread_.join();
        for (const auto& [from, fd] : senders_)
            ::close(fd);
        ::close(broadcast_);
    }

private:
    // Port 0 lets the system choose. SO_REUSEADDR is set before bind, the only point where it
    // takes effect.
    static int Bind(const char* address, std::uint16_t port, bool reuse)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        if (reuse)
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address, &a.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("fake peer cannot bind");
        return fd;
    }
    // Only a datagram starting with 0xF5 is answered; anything else, such as the status request
    // 0x0F, is ignored.
    void Run()
    {
        while (!stop_) {
            pollfd p{broadcast_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            std::uint8_t b[64];
            if (::recvfrom(broadcast_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &len) < 1 || b[0] != 0xF5)
                continue;
            // Each request replays the whole list in order, back to the requester's address and
            // port, each answer sent from its own sender's socket.
            for (const Answer& a : answers_)
                ::sendto(senders_.at(a.From), a.Data.data(), a.Data.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    std::vector<Answer> answers_;
    std::map<std::string, int> senders_;
    int broadcast_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The MAC is 02:00:00:00:00:aMacLast; the default 0x66 is what the expected entries compare
// against.
Bytes Reply(const TIPValue& aIP, const TIPValue& aMask, std::uint16_t aPort, std::uint8_t aMacLast = 0x66)
{
    const auto r = BuildDiscoveryReply(aIP, aMask, {0x02, 0, 0, 0, 0, aMacLast}, aPort);
    return Bytes(r.begin(), r.end());
}

class ZelnetDiscoveryTest : public ::testing::Test {
protected:
    // Each test gets fresh free ports for the controller and for discovery, and net is built from
    // them.
    void SetUp() override
    {
        test::QtApp();
        port = test::FreeUdpPort();
        discovery = test::FreeUdpPort();
        net = test::LoopbackNetwork(discovery, port);
    }
    std::uint16_t port = 0, discovery = 0;
    TZelnetNetwork net;
};

} // namespace

// The first entry is compared whole: MAC ending in 2 and type 1. The type must come from the
// status answer, since a parsed discovery reply carries type 0.
TEST_F(ZelnetDiscoveryTest, FindsEveryControllerAndItsType)
{
    auto a = test::StartSim("127.0.0.2", port, discovery, port, 1);
    auto b = test::StartSim("127.0.0.3", port, discovery, port, 1);
    auto c = test::StartSim("127.0.0.4", port, discovery, port, 252);
    std::vector<TController> found;
    ASSERT_TRUE(qbFindController(found, 0, 300, net));
    // Arrival order is not fixed, hence the sort by IP text.
    std::sort(found.begin(), found.end(), [](const TController& x, const TController& y) { return x.IP < y.IP; });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (TController{"127.0.0.2", "255.0.0.0", {0x02, 0x81, 0x7E, 0, 0, 2}, port, 1}));
    EXPECT_EQ(found[1].IP, "127.0.0.3");
    EXPECT_EQ(found[1].Typ, 1);
    EXPECT_EQ(found[2].IP, "127.0.0.4");
    EXPECT_EQ(found[2].Typ, 252);
    // Each was asked for its status on its own port.
    EXPECT_TRUE(c->WaitUntil(
        [&](const sim::ZelnetSimState& s) {
            // Looks for the one-byte status request 0x0F received on the controller port.
            return std::any_of(s.Records.begin(), s.Records.end(), [&](const sim::ZelnetSimRecord& r) {
                return r.Data == Bytes{0x0F} && r.LocalPort == port;
            });
        },
        1s));
}

TEST_F(ZelnetDiscoveryTest, SelectionShowsTheMatchingControllers)
{
    auto a = test::StartSim("127.0.0.2", port, discovery, port, 1);
    auto b = test::StartSim("127.0.0.3", port, discovery, port, 1);
    auto c = test::StartSim("127.0.0.4", port, discovery, port, 252);

    std::vector<std::string> shown;
    bool english = false;
    std::optional<std::size_t> answer;
    const TControllerChooser chooser = [&](const std::vector<TController>& list, bool aEnglish) {
        shown.clear();
        for (const TController& x : list)
            shown.push_back(x.IP);
        std::sort(shown.begin(), shown.end());
        english = aEnglish;
        // Only whether answer holds a value matters.
        if (!answer)
            return std::optional<std::size_t>();
        // Pick the controller at 127.0.0.3 wherever it is in the list.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].IP == "127.0.0.3")
                return std::optional<std::size_t>(i);
        return std::optional<std::size_t>();
    };

    std::string ip, mask;
    TMacAddress mac{};
    int chosenPort = -1;
    answer = 0;
    // Filter 0 shows every type, and true reaches the chooser as aEnglish. The chosen entry's
    // mask, MAC (last byte 3) and port are written back.
    EXPECT_EQ(qbSelectController(ip, mask, mac, true, 0, chosenPort, chooser, net), 2); // 252 is a PC station
    EXPECT_EQ(shown, (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
    EXPECT_TRUE(english);
    EXPECT_EQ(ip, "127.0.0.3");
    EXPECT_EQ(mask, "255.0.0.0");
    EXPECT_EQ(mac[5], 3);
    EXPECT_EQ(chosenPort, port);

    // Only type 1: two to choose from; the dialog is closed without a choice.
    answer.reset();
    // Filter 1 leaves out the type-252 controller. A nullopt choice clears every output, yet the
    // return is still 2.
    EXPECT_EQ(qbSelectController(ip, mask, mac, false, 1, chosenPort, chooser, net), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(ip, "");
    EXPECT_EQ(mask, "");
    EXPECT_EQ(mac, TMacAddress{});
    EXPECT_EQ(chosenPort, 0);

    // Exactly one of type 252: taken without asking.
    shown.clear();
    // With a single match the chooser is never called, so shown stays empty, and the return is 0.
    EXPECT_EQ(qbSelectController(ip, mask, mac, false, 252, chosenPort, chooser, net), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ip, "127.0.0.4");
}

TEST_F(ZelnetDiscoveryTest, WrongLengthsAreIgnoredAndOtherTrafficOnThePortStillArrives)
{
    // The link between PCs owns the discovery port for the whole run.
    auto shared = UdpPort::Acquire(discovery, "127.0.0.1");
    ASSERT_TRUE(shared);
    std::vector<Bytes> interPc;
    // Keeps every datagram handed to the port's permanent listener, in arrival order.
    auto sub = shared->Listen(nullptr, [&](const UdpDatagram& d) { interPc.push_back(d.Data); });

    auto good = BuildDiscoveryReply({127, 0, 0, 5}, {255, 0, 0, 0}, {1, 2, 3, 4, 5, 6}, 4711);
    Bytes reply(good.begin(), good.end());
    Bytes shortReply(reply.begin(), reply.end() - 1);
    Bytes longReply = reply;
    longReply.push_back(0);
    const Bytes clock{'p', 9, '1', '0', '.', '0', '.', '0', '.', '1', ';'}; // a following PC registers
    // The three unusable datagrams go out before the valid reply.
    FakePeer peer(discovery, {shortReply, longReply, clock, reply});

    std::vector<TController> found;
    ASSERT_TRUE(qbFindController(found, 0, 300, net));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].IP, "127.0.0.5"); // the address the reply carries, which is its sender's
    EXPECT_EQ(found[0].Port, 4711);
    EXPECT_EQ(found[0].Typ, 0); // nobody answered the status request

    // What discovery did not claim went to the port's permanent listener.
    ASSERT_TRUE(QTest::qWaitFor([&] { return interPc.size() >= 3; }, 2000));
    EXPECT_EQ(interPc, (std::vector<Bytes>{shortReply, longReply, clock}));
}

TEST_F(ZelnetDiscoveryTest, ForgedAndUnusableRepliesAreDropped)
{
    auto real = test::StartSim("127.0.0.3", port, discovery, port, 1);
    const TIPValue a8{255, 0, 0, 0};
    FakePeer peers(discovery,
                   std::vector<FakePeer::Answer>{
                       {"127.0.0.5", Reply({127, 0, 0, 2}, a8, 4711)},       // names a host nobody is at
                       {"127.0.0.5", Reply({127, 0, 0, 3}, a8, 9999, 0x99)}, // names the real controller
                       {"127.0.0.5", Reply({0, 1, 2, 3}, a8, 4711)},
                       {"127.0.0.5", Reply({255, 255, 255, 255}, a8, 4711)},
                       {"127.0.0.5", Reply({224, 0, 0, 1}, a8, 4711)},
                       {"127.0.0.6", Reply({127, 0, 0, 6}, a8, 0)},                      // its own address, port 0
                       {"127.0.0.7", Reply({127, 0, 0, 7}, {255, 255, 255, 248}, 4711)}, // its subnet's broadcast
                       {"127.0.0.9", Reply({127, 0, 0, 9}, a8, 4712)},                   // a plain answer of its own
                   });
    // Leaves time for the real controller's status answer, which gives it type 1.
    net.StatusWaitMs = 500;
    // A second search over the same peers must give the same two entries.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<TController> found;
        ASSERT_TRUE(qbFindController(found, 0, 300, net));
        std::sort(found.begin(), found.end(), [](const TController& x, const TController& y) { return x.IP < y.IP; });
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], (TController{"127.0.0.3", "255.0.0.0", {0x02, 0x81, 0x7E, 0, 0, 3}, port, 1}));
        EXPECT_EQ(found[1], (TController{"127.0.0.9", "255.0.0.0", {0x02, 0, 0, 0, 0, 0x66}, 4712, 0}));
    }
}

TEST_F(ZelnetDiscoveryTest, ManyRepliesKeepTheCapAndTheTimeBudget)
{
    // More answering hosts than the list holds; none of them answers the status request.
    std::vector<FakePeer::Answer> answers;
    // Host 127.0.1.k answers from its own address with port 5000 + k and MAC last byte k.
    for (int k = 1; k <= static_cast<int>(kMaxControllers) + 6; ++k) {
        const auto last = static_cast<std::uint8_t>(k);
        answers.push_back({"127.0.1." + std::to_string(k),
                           Reply({127, 0, 1, last}, {255, 0, 0, 0}, static_cast<std::uint16_t>(5000 + k), last)});
    }
    FakePeer peers(discovery, answers);
    const int wait = 300;
    net.StatusWaitMs = 300;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<TController> found;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(qbFindController(found, 0, wait, net));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The list stops at kMaxControllers although more replies arrive.
        EXPECT_EQ(found.size(), kMaxControllers);
        // The collection and one status wait, with room for a slow, busy machine; one status wait
        // per listed reply would take 64 times as long.
        EXPECT_LT(took, wait + net.StatusWaitMs + 2000);
        std::vector<std::string> ips;
        for (const TController& c : found) {
            ips.push_back(c.IP);
            EXPECT_EQ(c.IP.rfind("127.0.1.", 0), 0u) << c.IP;
            EXPECT_EQ(c.Port, 5000 + GetIPValue(c.IP)[3]) << c.IP;
            EXPECT_EQ(c.Typ, 0);
        }
        std::sort(ips.begin(), ips.end());
        // unique returning end means no address was listed twice, even though each peer answers
        // every request it hears.
        EXPECT_EQ(std::unique(ips.begin(), ips.end()), ips.end());
    }
}

TEST_F(ZelnetDiscoveryTest, NoNetworkMeansNoSearch)
{
    auto a = test::StartSim("127.0.0.2", port, discovery, port, 1);
    // With NetworkConnected false every call refuses, and the simulator receives nothing at all.
    net.NetworkConnected = [] { return false; };
    // Starts non-empty to show that the refusing search still empties the list.
    std::vector<TController> found{TController{}};
    EXPECT_FALSE(qbFindController(found, 0, 300, net));
    EXPECT_TRUE(found.empty());
    std::string ip = "x", mask = "y";
    TMacAddress mac{1};
    int p = 5;
    // An empty chooser suffices because nothing is searched; ip and the port are reset anyway.
    EXPECT_EQ(qbSelectController(ip, mask, mac, false, 0, p, {}, net), 0);
    EXPECT_EQ(ip, "");
    EXPECT_EQ(p, 0);
    EXPECT_FALSE(qbControllerPing("127.0.0.2", 300, net));
    EXPECT_EQ(a->State().Received, 0u);
}

TEST_F(ZelnetDiscoveryTest, PingAndConfigurationRead)
{
    auto a = test::StartSim("127.0.0.2", port, discovery, port, 1);
    EXPECT_TRUE(qbControllerPing("127.0.0.2", 1000, net));
    EXPECT_FALSE(qbControllerPing("127.0.0.9", 200, net));
    EXPECT_FALSE(qbControllerPing("127.0.0", 200, net));
    net.LocalIP = [] { return std::string("127.0.0.1"); };
    // With a loopback local IP the ping fails, even to the answering simulator.
    EXPECT_FALSE(qbControllerPing("127.0.0.2", 200, net));

    const auto config = ReadControllerConfig("127.0.0.2", 1000, net);
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->IP, "127.0.0.2");
    EXPECT_EQ(config->Mask, "255.0.0.0");
    EXPECT_EQ(config->Mac[5], 2);
    EXPECT_FALSE(ReadControllerConfig("127.0.0.9", 200, net).has_value());
}

TEST_F(ZelnetDiscoveryTest, APingCountsOnlyTheAnswerOfThePingedAddress)
{
    // Another controller sends a well-formed reply to this PC's port while 127.0.0.9, where
    // nobody listens, is pinged: that reply is not an answer to the ping.
    auto stranger = test::StartSim("127.0.0.3", port, test::FreeUdpPort(), port, 1);
    // Keeps the discovery local port open between calls, so the stranger's reply is queued there
    // before the ping starts.
    auto held = UdpPort::Acquire(net.DiscoveryLocalPort, net.LocalAddress); // the reply waits in it
    ASSERT_TRUE(held);
    const auto reply = BuildDiscoveryReply({127, 0, 0, 3}, {255, 0, 0, 0}, {0x02, 0x81, 0x7E, 0, 0, 3}, port);
    ASSERT_TRUE(stranger->SendRaw("127.0.0.1", net.DiscoveryLocalPort, reply));
    EXPECT_FALSE(qbControllerPing("127.0.0.9", 300, net));

    ASSERT_TRUE(stranger->SendRaw("127.0.0.1", net.DiscoveryLocalPort, reply));
    EXPECT_TRUE(qbControllerPing("127.0.0.3", 1000, net)) << "its own answer (or this reply) counts";
}
