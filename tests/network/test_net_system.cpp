// The helpers that read the system (adapters, neighbour table, own address, ping) and the
// Wake-on-LAN sender. Only loopback addresses are ever sent to.
#include "network/IPv4Text.h"
#include "network/IcmpPing.h"
#include "network/LocalHost.h"
#include "network/NetAdapters.h"
#include "network/NetworkSettings.h"
#include "network/PingThread.h"
#include "network/WakeOnLan.h"
#include "support/Loopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace kv;
using namespace std::chrono_literals;

// The packet starts with 0, the six address bytes, 0 and a fixed byte. From index 9 comes the
// usual wake-up pattern: six 0xFF bytes, then sixteen copies of the address at indices 15 to 110.
// A six-byte trailer fills 111 to 116.
TEST(WakeOnLan, PacketLayout)
{
    const auto p = BuildWakeUpPacket("0011223344AA");
    ASSERT_TRUE(p.has_value());
    const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAA};
    EXPECT_EQ((*p)[0], 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*p)[1 + i], mac[i]);
    EXPECT_EQ((*p)[7], 0);
    EXPECT_EQ((*p)[8], 0x74);
    for (int i = 9; i <= 14; ++i)
        EXPECT_EQ((*p)[i], 0xFF);
    for (int repeat = 0; repeat < 16; ++repeat)
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ((*p)[15 + 6 * repeat + i], mac[i]) << repeat;
    const std::uint8_t trailer[6] = {0x40, 0x00, 0x90, 0x90, 0x40, 0x00};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*p)[111 + i], trailer[i]);
}

TEST(WakeOnLan, SendsOnePacketAndNothingForShortAddresses)
{
    test::LoopbackReceiver rx;
    // An 11-digit address is refused before anything is sent, so the receiver stays empty for 50
    // ms.
    EXPECT_FALSE(WakeUpComputer("0011223344A", "127.0.0.1", rx.Port()));
    EXPECT_TRUE(rx.Receive(50).empty());

    EXPECT_TRUE(WakeUpComputer("0011223344AA", "127.0.0.1", rx.Port()));
    const auto got = rx.Receive(2000);
    ASSERT_EQ(got.size(), kWakeUpPacketSize);
    EXPECT_EQ(got[8], 0x74);
    // Index 15 is the first byte of the first address copy and index 20 is its sixth, 0x00 and
    // 0xAA.
    EXPECT_EQ(got[15], 0x00);
    EXPECT_EQ(got[20], 0xAA);
}

// The header line, the garbage line and the row with flags 0x0 and an all-zero hardware address
// are dropped. Kept hardware addresses lose their colons and become upper case.
TEST(NeighbourTable, ParsesCompleteRowsOnly)
{
    const char* text = "IP address       HW type     Flags       HW address            Mask     Device\n"
                       "192.168.1.1      0x1         0x2         a0:b1:c2:d3:e4:f5     *        eth0\n"
                       "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        eth0\n"
                       "192.168.1.9      0x1         0x2         00:11:22:33:44:55     *        wlan0\n"
                       "garbage line\n";
    const auto rows = ParseArpTable(text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].IP, "192.168.1.1");
    EXPECT_EQ(rows[0].MAC, "A0B1C2D3E4F5");
    EXPECT_EQ(rows[0].Device, "eth0");
    EXPECT_EQ(rows[1].MAC, "001122334455");

    // The process id in the file name keeps parallel test runs from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("kv-arp-" + std::to_string(::getpid()));
    std::ofstream(file) << text;
    std::vector<std::string> macs;
    EXPECT_TRUE(GetARPTable(macs, file.string()));
    EXPECT_EQ(macs, (std::vector<std::string>{"A0B1C2D3E4F5", "001122334455"}));
    std::filesystem::remove(file);
    // Once the file is removed, GetARPTable returns false.
    EXPECT_FALSE(GetARPTable(macs, file.string()));
}

// Reads the running system's adapters, so only the adapter named lo is checked.
TEST(Adapters, LoopbackIsListedWithAddressAndMask)
{
    std::vector<TAdapterInfo> list;
    ASSERT_TRUE(Get_EthernetAdapterDetail(list));
    const auto lo = std::find_if(list.begin(), list.end(), [](const TAdapterInfo& a) { return a.Name == "lo"; });
    ASSERT_NE(lo, list.end());
    EXPECT_EQ(lo->IP, "127.0.0.1");
    EXPECT_EQ(lo->Mask, "255.0.0.0");
    EXPECT_GT(lo->Index, 0);
    EXPECT_GT(lo->MTU, 0);
    EXPECT_TRUE(lo->AdminUp);
    EXPECT_EQ(lo->MAC, ""); // loopback has no hardware address
}

// Passing a root folder makes the adapter list read a fake per-adapter tree instead of the system
// one. The speed file is read as Mbit/s and stored as bit/s, so 100 becomes 100 000 000.
TEST(Adapters, DetailsComeFromTheSysfsFolder)
{
    const auto root = std::filesystem::temp_directory_path() / ("kv-sysfs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "lo" / "statistics");
    std::ofstream(root / "lo" / "mtu") << "1500\n";
    std::ofstream(root / "lo" / "speed") << "100\n";
    std::ofstream(root / "lo" / "address") << "02:81:7e:00:00:01\n";
    std::ofstream(root / "lo" / "operstate") << "down\n";
    std::ofstream(root / "lo" / "statistics" / "rx_bytes") << "12345\n";
    std::vector<TAdapterInfo> list;
    ASSERT_TRUE(Get_EthernetAdapterDetail(list, root.string()));
    const auto lo = std::find_if(list.begin(), list.end(), [](const TAdapterInfo& a) { return a.Name == "lo"; });
    ASSERT_NE(lo, list.end());
    EXPECT_EQ(lo->MTU, 1500);
    EXPECT_EQ(lo->Speed, 100'000'000u);
    EXPECT_EQ(lo->MAC, "02817E000001");
    EXPECT_FALSE(lo->OperUp);
    EXPECT_EQ(lo->InOctets, 12345u);
    EXPECT_EQ(lo->OutOctets, 0u); // missing files read as 0
    std::filesystem::remove_all(root);
}

TEST(Adapters, SubnetBroadcastFromTheMatchingAdapter)
{
    std::vector<TAdapterInfo> list(3);
    list[0].IP = "10.0.0.5";
    list[0].Mask = "255.0.0.0";
    list[1].IP = "192.168.1.10";
    list[1].Mask = "255.255.255.0";
    list[2].IP = "192.168.1.10"; // the last adapter with the address wins
    list[2].Mask = "255.255.240.0";
    EXPECT_EQ(CreateMultiCast("192.168.1.10", list), "192.168.15.255");
    EXPECT_EQ(CreateMultiCast("10.0.0.5", list), "10.255.255.255");
    EXPECT_EQ(CreateMultiCast("172.16.3.4", list), "172.16.255.255"); // no adapter: by class
    list[0].Mask = "";
    EXPECT_EQ(CreateMultiCast("10.0.0.5", list), "10.255.255.255");
}

// GetLocalIP uses a valid argument first, then the pmLocalIP setting, then the system's own
// address. An argument that is not an address is ignored.
TEST(LocalHost, OwnAddressIsNeverTheHostNameLoopback)
{
    const std::string ip = GetLocalIP();
    EXPECT_TRUE(ValidIP(ip)) << ip;
    EXPECT_NE(ip, "127.0.1.1");
    // Only the loopback network, or a real one: never another 127.x address.
    EXPECT_TRUE(ip == "127.0.0.1" || GetIPValue(ip)[0] != 127) << ip;
    EXPECT_EQ(GetLocalIP("10.11.12.13"), "10.11.12.13"); // the setting wins
    EXPECT_EQ(GetLocalIP("not an address"), ip);
    pmLocalIP.Set("10.1.1.1");
    EXPECT_EQ(GetLocalIP(), "10.1.1.1");
    // Clearing the setting puts later tests back on the system's own address.
    pmLocalIP.Set("");
    EXPECT_FALSE(GetLocalName().empty());
    EXPECT_FALSE(GetLoginName().empty());
    EXPECT_TRUE(IsWinsockEnabled());
}

// Loopback addresses and a text that is not an address all give an empty hardware address.
TEST(LocalHost, LoopbackHardwareAddressIsEmpty)
{
    EXPECT_EQ(GetMACAddress("127.0.0.1", 50), "");
    EXPECT_EQ(GetMACAddress("127.0.0.9", 50), "");
    EXPECT_EQ(GetMACAddress("no address", 50), "");
}

// An empty or out-of-range address fails without any socket, so these checks run before the
// possible skip.
TEST(IcmpPing, AnswersOnLoopbackWhenPingIsPossible)
{
    EXPECT_FALSE(icmpPing("", 100));
    EXPECT_FALSE(icmpPing("300.1.1.1", 100));
    if (!IcmpPingAvailable())
        GTEST_SKIP() << "neither ping sockets nor raw sockets are allowed here";
    EXPECT_TRUE(icmpPing("127.0.0.1", 2000));
}

// TPingThread gets the address, a pause, a result callback and the ping function, here a fake
// whose answer the test switches. The callback runs on the pinging thread, so results is guarded
// by m and each push wakes the waiting test.
TEST(PingThread, ReportsEveryPingAndStopsDuringItsPause)
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<bool> results;
    std::vector<std::string> pinged;
    std::atomic<bool> answer{true};
    auto pinger = std::make_unique<TPingThread>(
        "127.0.0.1", 0,
        [&](bool ok) {
            std::lock_guard lock(m);
            results.push_back(ok);
            cv.notify_all();
        },
        [&](const std::string& ip, int timeout) {
            EXPECT_EQ(timeout, 2000);
            std::lock_guard lock(m);
            pinged.push_back(ip);
            return answer.load();
        });
    {
        std::unique_lock lock(m);
        // Waiting for two results shows that with a pause of 0 the thread pings again and again.
        ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return results.size() >= 2; }));
        EXPECT_TRUE(results.back());
    }
    // After the answer turns false the test waits for a false result, and Ok is expected to have
    // followed it.
    answer = false;
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return !results.back(); }));
    }
    EXPECT_FALSE(pinger->Ok);
    pinger->SetPause(3600); // an hour: stopping must still be prompt
    // SetPause takes seconds and stores milliseconds: 3600 becomes 3 600 000.
    EXPECT_EQ(pinger->Pause, 3'600'000);
    const auto start = std::chrono::steady_clock::now();
    // Destroying the pinger must finish within three seconds even though the thread sits in an
    // hour-long pause.
    pinger.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(pinged.front(), "127.0.0.1");
}
