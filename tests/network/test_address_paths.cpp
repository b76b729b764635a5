// Every network helper that takes an address text sends to the host ParseIPv4 reads from it, or
// refuses the text as ParseIPv4 does: sockets, their bind address, Wake-on-LAN, ping, the own
// address and the subnet broadcast. Two receivers on 127.0.0.10 and 127.0.0.8 show where a
// datagram went; 127.0.0.8 is where an octal reading of "010" would send it.
#include "network/IPv4Text.h"
#include "network/IcmpPing.h"
#include "network/LocalHost.h"
#include "network/NetAdapters.h"
#include "network/UdpPort.h"
#include "network/WakeOnLan.h"

#include "network/AddressTextCases.h"
#include "support/Loopback.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace kv;

namespace {

class AddressPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::QtApp();
        ten = std::make_unique<test::LoopbackReceiver>(test::Ip(127, 0, 0, 10), 0);
        eight = std::make_unique<test::LoopbackReceiver>(test::kOctalTrap, ten->Port());
    }
    // Checks that exactly one datagram went to the expected receiver, or none anywhere.
    void ExpectArrival(const std::optional<std::uint32_t>& aAddress, bool aSent)
    {
        if (!aAddress) {
            EXPECT_FALSE(aSent);
            EXPECT_EQ(ten->Take(0) + eight->Take(0), 0);
            return;
        }
        ASSERT_TRUE(aSent);
        test::LoopbackReceiver& right = *aAddress == test::kOctalTrap ? *eight : *ten;
        test::LoopbackReceiver& wrong = *aAddress == test::kOctalTrap ? *ten : *eight;
        EXPECT_EQ(right.Take(5000), 1);
        EXPECT_EQ(wrong.Take(0), 0) << "sent to the other host";
    }
    static bool OnLoopback(const test::AddressTextCase& c) { return !c.Address || (*c.Address >> 24) == 127; }

    std::unique_ptr<test::LoopbackReceiver> ten, eight;
};

} // namespace

TEST_F(AddressPathsTest, SocketsSendWhereTheTextSays)
{
    auto sender = UdpPort::Acquire(0, "127.0.0.1");
    ASSERT_TRUE(sender);
    const std::uint8_t byte = 1;
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        if (!OnLoopback(c))
            continue;
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        ExpectArrival(c.Address, sender->SendTo(c.Text, ten->Port(), &byte, 1));
        // The bind address of a port is read the same way; the same address is the same owner.
        std::string error;
        auto bound = UdpPort::Acquire(0, c.Text, &error);
        EXPECT_EQ(bound != nullptr, c.Address.has_value()) << error;
        if (!bound)
            continue;
        EXPECT_EQ(bound->BindAddress(), IPv4ToText(*c.Address));
        const std::uint16_t port = bound->LocalPort();
        bound.reset();
        auto named = UdpPort::Acquire(port, c.Text, &error);
        auto plain = UdpPort::Acquire(port, IPv4ToText(*c.Address), &error);
        ASSERT_TRUE(named && plain) << error;
        EXPECT_EQ(named.get(), plain.get());
    }
}

TEST_F(AddressPathsTest, WakeUpPacketGoesWhereTheTextSays)
{
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        if (!OnLoopback(c))
            continue;
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        ExpectArrival(c.Address, WakeUpComputer("0A0B0C0D0E0F", c.Text, ten->Port()));
    }
}

TEST_F(AddressPathsTest, PingAnswersForEveryAddressTheTextStandsFor)
{
    if (!IcmpPingAvailable())
        GTEST_SKIP() << "neither ping sockets nor raw sockets are allowed here";
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        if (!OnLoopback(c))
            continue;
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        EXPECT_EQ(icmpPing(c.Text, 2000), c.Address.has_value());
    }
}

TEST_F(AddressPathsTest, OwnAddressAndItsBroadcastFromASettingsText)
{
    for (const test::AddressTextCase& c : test::AddressTextCases()) {
        if (!c.Address)
            continue;
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        const std::string plain = IPv4ToText(*c.Address);
        EXPECT_EQ(GetLocalIP(c.Text), plain);
        std::vector<TAdapterInfo> adapters(1);
        adapters[0].IP = plain;
        adapters[0].Mask = "255.255.255.0";
        EXPECT_EQ(CreateMultiCast(c.Text, adapters), IPv4ToText((*c.Address & 0xFFFFFF00u) | 0xFF));
    }
}
