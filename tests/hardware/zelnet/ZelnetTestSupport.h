#pragma once
// Loopback set-up for the controller tests: the Qt application, free ports, the network
// description pointed at loopback, and simulated controllers on their own 127.x addresses.
// Nothing here sends to anything but 127.0.0.0/8.

#include "hardware/zelnet/ZelnetDiscovery.h"
#include "sim/zelnet/ZelnetControllerSim.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace kv::test {

// The Qt application of the test program: the one already made (a window test makes a widgets
// application first), else a core application.
inline QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "korvell-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// A UDP port that is free on every address right now.
inline std::uint16_t FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The PC's side on 127.0.0.1, broadcasts on 127.255.255.255, a pretend LAN address for the
// checks that refuse to work on loopback, and pings that answer as the test says.
inline TZelnetNetwork LoopbackNetwork(std::uint16_t aDiscoveryPort, std::uint16_t aConfigPort)
{
    TZelnetNetwork net;
    net.DiscoveryPort = aDiscoveryPort;
    net.DiscoveryLocalPort = aDiscoveryPort;
    net.ConfigPort = aConfigPort;
    net.LocalAddress = "127.0.0.1";
    net.DiscoveryBroadcast = "127.255.255.255";
    net.FactoryResetBroadcast = "127.255.255.255";
    net.SelectWaitMs = 400;
    net.NetworkConnected = [] { return true; };
    net.LocalIP = [] { return std::string("192.0.2.10"); }; // never contacted: only compared with 127.0.0.1
    net.Ping = [](const std::string&, int) { return false; };
    return net;
}

inline std::unique_ptr<sim::ZelnetControllerSim> StartSim(const std::string& aAddress, std::uint16_t aPort,
                                                          std::uint16_t aDiscoveryPort, std::uint16_t aConfigPort,
                                                          std::uint8_t aTyp = 1)
{
    sim::ZelnetSimConfig c;
    c.Address = aAddress;
    c.Port = aPort;
    c.DiscoveryPort = aDiscoveryPort;
    c.ConfigPort = aConfigPort;
    c.Typ = aTyp;
    const auto last = static_cast<std::uint8_t>(std::stoi(aAddress.substr(aAddress.rfind('.') + 1)));
    c.Mac = {0x02, 0x81, 0x7E, 0x00, 0x00, last};
    auto sim = std::make_unique<sim::ZelnetControllerSim>(c);
    std::string error;
    if (!sim->Start(&error))
        throw std::runtime_error("simulator: " + error);
    return sim;
}

} // namespace kv::test
