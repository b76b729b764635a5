/*
 * Exercises UdpPort over loopback. Acquire shares one object per named port and frees the binding
 * with its last holder. Listen routes each datagram to the newest listener whose filter accepts
 * it. SendTo may be called from several threads. Delivery is awaited with QTest::qWaitFor, which
 * processes Qt events while it waits, bounded at five seconds.
 */
#include "network/UdpPort.h"

#include "support/QtApp.h"

#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace kv;

namespace {

class UdpPortTest : public ::testing::Test {
protected:
    // Each test needs the Qt application in place before it acquires a port.
    void SetUp() override { test::QtApp(); }
};

// Narrows each int to a byte, so character literals such as 'p' can be mixed with hex values in
// one datagram.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> b)
{
    std::vector<std::uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<std::uint8_t>(x));
    return v;
}

} // namespace

TEST_F(UdpPortTest, OnePortHasOneOwner)
{
    std::string error;
    // Port 0 lets the system choose a free port, and the number it chose is read back through
    // LocalPort.
    auto a = UdpPort::Acquire(0, "127.0.0.1", &error);
    ASSERT_TRUE(a) << error;
    const std::uint16_t port = a->LocalPort();
    ASSERT_NE(port, 0);
    auto b = UdpPort::Acquire(port, "127.0.0.1");
    // Port 0 always makes a new socket, so `a` is not in the registry; a named port is.
    ASSERT_FALSE(b) << "the port is already bound by a";
    a.reset();
    // After a is released, the same number is acquired by name, which enters it in the registry,
    // so the next Acquire of it returns the very same object.
    auto c = UdpPort::Acquire(port, "127.0.0.1", &error);
    ASSERT_TRUE(c) << error;
    auto d = UdpPort::Acquire(port, "127.0.0.1");
    EXPECT_EQ(c.get(), d.get());
    c.reset();
    d.reset();
    // Released with the last holder: the port can be bound again.
    EXPECT_TRUE(UdpPort::Acquire(port, "127.0.0.1"));
}

TEST_F(UdpPortTest, NewestAcceptingListenerGetsTheDatagram)
{
    auto port = UdpPort::Acquire(0, "127.0.0.1");
    auto sender = UdpPort::Acquire(0, "127.0.0.1");
    ASSERT_TRUE(port && sender);

    std::vector<std::vector<std::uint8_t>> general, claimed;
    std::uint16_t senderPort = 0;
    // A null filter accepts every datagram. This listener is registered first, so it only gets
    // what the later, filtering listener declines.
    auto generalSub = port->Listen(nullptr, [&](const UdpDatagram& d) {
        general.push_back(d.Data);
        senderPort = d.SenderPort;
    });
    // Claims datagrams whose first byte is 0x21. Of the three sent, the first and the third go
    // here, and only 'p', 9 reaches the general listener.
    auto claimSub = port->Listen([](const UdpDatagram& d) { return !d.Data.empty() && d.Data[0] == 0x21; },
                                 [&](const UdpDatagram& d) { claimed.push_back(d.Data); });

    for (const auto& d : {Bytes({0x21, 0xF5}), Bytes({'p', 9}), Bytes({0x21, 0x0F, 1, 2, 3})})
        ASSERT_TRUE(sender->SendTo("127.0.0.1", port->LocalPort(), d.data(), d.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return general.size() + claimed.size() == 3; }, 5000));
    EXPECT_EQ(claimed, (std::vector<std::vector<std::uint8_t>>{Bytes({0x21, 0xF5}), Bytes({0x21, 0x0F, 1, 2, 3})}));
    EXPECT_EQ(general, (std::vector<std::vector<std::uint8_t>>{Bytes({'p', 9})}));
    EXPECT_EQ(senderPort, sender->LocalPort());

    // Once the claim ends, everything goes to the general listener again.
    claimSub.Reset();
    const auto again = Bytes({0x21, 0xF5});
    sender->SendTo("127.0.0.1", port->LocalPort(), again.data(), again.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return general.size() == 2; }, 5000));

    // Without any listener a datagram is counted and dropped.
    generalSub.Reset();
    sender->SendTo("127.0.0.1", port->LocalPort(), again.data(), again.size());
    // Unclaimed counts datagrams that no listener took. This is the first one sent with both
    // subscriptions reset, so the count reaches 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->Unclaimed() == 1; }, 5000));
    EXPECT_EQ(general.size(), 2u);
}

TEST_F(UdpPortTest, AnyThreadMaySend)
{
    auto port = UdpPort::Acquire(0, "127.0.0.1");
    auto out = UdpPort::Acquire(0, "127.0.0.1");
    ASSERT_TRUE(port && out);
    int received = 0;
    auto sub = port->Listen(nullptr, [&](const UdpDatagram&) { ++received; });
    std::vector<std::thread> threads;
    // Four threads send 50 one-byte datagrams each, so the listener expects 4 * 50 = 200 of them.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            const std::uint8_t b = 1;
            for (int i = 0; i < 50; ++i)
                out->SendTo("127.0.0.1", port->LocalPort(), &b, 1);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 200; }, 5000)) << received;
    // An unparsable destination makes SendTo fail instead of sending.
    EXPECT_FALSE(out->SendTo("not an address", 1, "x", 1));
}
