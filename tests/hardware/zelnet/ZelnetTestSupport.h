#pragma once
// Loopback set-up for the controller tests: the network description pointed at loopback, and
// simulated controllers on their own 127.x addresses (the Qt application and free ports come
// from the shared support). Nothing here sends to anything but 127.0.0.0/8.

#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "sim/zelnet/ZelnetControllerSim.h"
#include "support/Loopback.h"
#include "support/QtApp.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace kv::test {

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

// The simulated controller on 127.0.0.2 and aSocket on 127.0.0.1 talking to it, both on one free
// port, which aPort receives.
inline std::unique_ptr<sim::ZelnetControllerSim> StartSimForSocket(TControllerSocket& aSocket, std::uint16_t& aPort)
{
    aPort = FreeUdpPort();
    auto sim = StartSim("127.0.0.2", aPort, FreeUdpPort(), aPort);
    std::string error;
    if (!aSocket.Open(aPort, "127.0.0.1", &error))
        throw std::runtime_error("controller socket: " + error);
    aSocket.SetRemote("127.0.0.2", aPort);
    return sim;
}

} // namespace kv::test
