#include "roomlight/OlaDasHard.h"
#include "roomlight/RaumDMX.h"

#include "DasHardTestSupport.h"
#include "OladProcess.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#if KORVELL_HAS_OLA
#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/ClientWrapper.h>
#include <ola/client/OlaClient.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#endif

using namespace kv;
using namespace kv::test;

namespace {

std::unique_ptr<TRaumDMX> MakeDriver(bool aSunlite, std::uint16_t aPort)
{
    auto backend = std::make_unique<OlaDasHard>(OlaDasHard::Options{aPort});
    if (aSunlite)
        return std::make_unique<TRaumDMXsunlite>(std::move(backend));
    return std::make_unique<TRaumDMX>(std::move(backend));
}

// Sets the OLA universe setting for one test.
class UniverseSetting {
public:
    explicit UniverseSetting(int aUniverse) : saved_(pmRaumDMXUniverse) { pmRaumDMXUniverse = aUniverse; }
    ~UniverseSetting() { pmRaumDMXUniverse = saved_; }

private:
    int saved_;
};

} // namespace

#if KORVELL_HAS_OLA

namespace {

// OLA's OlaClientWrapper always connects to olad's default port; this wrapper connects to the port
// of the test's own olad and is otherwise the same.
class PortClientWrapper : public ola::client::BaseClientWrapper {
public:
    explicit PortClientWrapper(std::uint16_t aPort) : port_(aPort) {}
    ola::client::OlaClient* GetClient() const { return client_.get(); }

private:
    void CreateClient() override
    {
        if (!client_)
            client_ = std::make_unique<ola::client::OlaClient>(m_socket.get());
    }
    bool StartupClient() override
    {
        // No close handler: every question is bounded in time, and olad's end shows as a timeout.
        return client_->Setup();
    }
    void InitSocket() override
    {
        m_socket.reset(ola::network::TCPSocket::Connect(
            ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), port_)));
        if (m_socket.get() != nullptr)
            m_socket->SetNoDelay();
    }

    std::uint16_t port_;
    std::unique_ptr<ola::client::OlaClient> client_;
};

// Blocking questions to olad on top of the callback client; each waits at most a few seconds.
class OlaReader {
public:
    explicit OlaReader(std::uint16_t aPort) : wrapper_(aPort) {}
    bool Setup() { return wrapper_.Setup(); }

    // The alias of the dummy plugin's device once olad has loaded it.
    std::optional<unsigned> DummyDevice()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            devices_.clear();
            Client().FetchDeviceInfo(ola::OLA_PLUGIN_DUMMY, ola::NewSingleCallback(this, &OlaReader::OnDevices));
            if (!Run())
                return std::nullopt;
            for (const ola::client::OlaDevice& device : devices_)
                if (!device.OutputPorts().empty())
                    return device.Alias();
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // olad is still loading plugins
        }
        return std::nullopt;
    }
    bool PatchOutput(unsigned aDevice, unsigned aPort, unsigned aUniverse)
    {
        Client().Patch(aDevice, aPort, ola::client::OUTPUT_PORT, ola::client::PATCH, aUniverse,
                       ola::NewSingleCallback(this, &OlaReader::OnSet));
        return Run() && ok_;
    }
    // The universe's current values (empty when olad does not know the universe).
    std::optional<std::vector<std::uint8_t>> FetchDmx(unsigned aUniverse)
    {
        Client().FetchDMX(aUniverse, ola::NewSingleCallback(this, &OlaReader::OnDmx));
        if (!Run())
            return std::nullopt;
        return dmx_;
    }
    // Fetches until the universe holds aExpected (the stream and this connection are separate, so
    // olad may answer before it has taken the last frame); bounded.
    std::vector<std::uint8_t> WaitForDmx(unsigned aUniverse, const std::vector<std::uint8_t>& aExpected)
    {
        std::vector<std::uint8_t> last;
        for (int attempt = 0; attempt < 100; ++attempt) {
            last = FetchDmx(aUniverse).value_or(std::vector<std::uint8_t>{});
            if (last == aExpected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return last;
    }

private:
    ola::client::OlaClient& Client() { return *wrapper_.GetClient(); }
    ola::io::SelectServer& Loop() { return *wrapper_.GetSelectServer(); }

    bool Run()
    {
        done_ = false;
        const auto timeout = Loop().RegisterSingleTimeout(5000, ola::NewSingleCallback(this, &OlaReader::OnTimeout));
        Loop().Run();
        if (done_)
            Loop().RemoveTimeout(timeout);
        return done_;
    }
    void Done()
    {
        done_ = true;
        Loop().Terminate();
    }
    void OnTimeout() { Loop().Terminate(); }
    void OnDevices(const ola::client::Result& aResult, const std::vector<ola::client::OlaDevice>& aDevices)
    {
        if (aResult.Success())
            devices_ = aDevices;
        Done();
    }
    void OnSet(const ola::client::Result& aResult)
    {
        ok_ = aResult.Success();
        Done();
    }
    void OnDmx(const ola::client::Result& aResult, const ola::client::DMXMetadata&, const ola::DmxBuffer& aData)
    {
        dmx_.clear();
        if (aResult.Success())
            for (unsigned i = 0; i < aData.Size(); ++i)
                dmx_.push_back(aData.Get(i));
        Done();
    }

    PortClientWrapper wrapper_;
    bool done_ = false;
    bool ok_ = false;
    std::vector<ola::client::OlaDevice> devices_;
    std::vector<std::uint8_t> dmx_;
};

constexpr unsigned kUniverse = 7;

} // namespace

TEST(OlaDasHard, WithoutOladTheDriversStayDisabledAndSayWhy)
{
    const std::uint16_t port = FreeLoopbackPort(); // nothing listens there
    ASSERT_NE(port, 0);
    for (const bool sunlite : {false, true}) {
        SCOPED_TRACE(sunlite ? "DMX Sunlite" : "DMX USB");
        const auto dmx = MakeDriver(sunlite, port);
        EXPECT_FALSE(dmx->IsEnabled());
        EXPECT_EQ(dmx->Status(), "DMX: olad läuft nicht (RPC-Port " + std::to_string(port) + ")");
    }
}

TEST(OlaDasHard, ChannelsReachTheUniverseThroughOlad)
{
    OladProcess olad;
    const std::string why = olad.Start({"dummy"});
    if (!why.empty())
        GTEST_SKIP() << "olad cannot be started here: " << why;

    // olad drops a universe that has no port: the dummy device's output holds it.
    OlaReader reader(olad.Port());
    ASSERT_TRUE(reader.Setup());
    const std::optional<unsigned> dummy = reader.DummyDevice();
    ASSERT_TRUE(dummy.has_value()) << olad.LogTail();
    ASSERT_TRUE(reader.PatchOutput(*dummy, 0, kUniverse)) << olad.LogTail();

    UniverseSetting universe(kUniverse);
    StepSleep sleep;
    auto dmx = MakeDriver(false, olad.Port());
    struct OpenSleepFirst { // a failed check must not leave the driver's thread asleep in the test
        StepSleep& Sleep;
        ~OpenSleepFirst() { Sleep.Open(); }
    } openSleepFirst{sleep};
    ASSERT_TRUE(dmx->IsEnabled()) << dmx->Status();
    EXPECT_EQ(dmx->Status(), "");
    dmx->SetSleep(sleep.Fn());
    dmx->Start();
    ASSERT_TRUE(sleep.WaitForSleep(1));

    dmx->SetKanal(1, 10);
    dmx->SetKanal(2, 300); // arrives as 44
    dmx->SetKanal(512, 255);
    sleep.Step();
    ASSERT_TRUE(sleep.WaitForSleep(2));
    std::vector<std::uint8_t> expected(512, 0);
    expected[0] = 10;
    expected[1] = 44;
    expected[511] = 255;
    EXPECT_EQ(reader.WaitForDmx(kUniverse, expected), expected);

    // The second frame replaces the first.
    dmx->SetKanal(1, 0);
    dmx->SetKanal(3, 128);
    sleep.Step();
    ASSERT_TRUE(sleep.WaitForSleep(3));
    expected[0] = 0;
    expected[2] = 128;
    EXPECT_EQ(reader.WaitForDmx(kUniverse, expected), expected);

    // olad goes away under a running driver: the failed sends are swallowed and the thread goes on.
    olad.Stop();
    dmx->SetKanal(4, 1);
    sleep.Step();
    ASSERT_TRUE(sleep.WaitForSleep(4));
    dmx->SetKanal(4, 2);
    sleep.Step();
    ASSERT_TRUE(sleep.WaitForSleep(5));
    EXPECT_TRUE(dmx->IsEnabled());
}

#else

TEST(OlaDasHard, BuiltWithoutOlaTheDriversSayWhy)
{
    EXPECT_FALSE(OlaDasHard::Available());
    for (const bool sunlite : {false, true}) {
        SCOPED_TRACE(sunlite ? "DMX Sunlite" : "DMX USB");
        const auto dmx = MakeDriver(sunlite, FreeLoopbackPort());
        EXPECT_FALSE(dmx->IsEnabled());
        EXPECT_EQ(dmx->Status(), "DMX: Korvell wurde ohne OLA gebaut (libola-dev fehlt)");
    }
}

#endif
