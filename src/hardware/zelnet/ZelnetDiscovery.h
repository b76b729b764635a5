#pragma once
// Finding networked light controllers, choosing one, checking that one answers, and reading a
// controller's configuration. All of it runs on the main thread and keeps the event loop
// running while it waits for replies.

#include "hardware/zelnet/ZelnetTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// At most this many controllers are listed by one discovery; further replies are dropped.
inline constexpr std::size_t kMaxControllers = 64;
// How long discovery waits for the status replies of the controllers it found (all at once).
inline constexpr int kStatusWaitMs = 1000;

// Where and how the controller protocol reaches the network. The defaults are the real ones;
// tests point everything at loopback.
struct TZelnetNetwork {
    std::uint16_t DiscoveryPort = kZelnetDiscoveryPort;      // the controllers' discovery/programming port
    std::uint16_t DiscoveryLocalPort = kZelnetDiscoveryPort; // this PC's end (shared with the link between PCs)
    std::uint16_t ConfigPort = kZelnetConfigPort;            // configuration read, both ends
    std::string LocalAddress = "0.0.0.0";                    // local address the clients bind
    std::string DiscoveryBroadcast;                          // empty: the subnet broadcast (CreateMultiCast)
    std::string FactoryResetBroadcast = "255.255.255.255";
    int SelectWaitMs = 2000;                           // discovery time of the selection
    int StatusWaitMs = kStatusWaitMs;                  // status replies of the found controllers
    std::function<bool()> NetworkConnected;            // default: IsNetworkConnected and sockets work
    std::function<std::string()> LocalIP;              // default: MyIP
    std::function<bool(const std::string&, int)> Ping; // default: icmpPing

    bool Connected() const;
    std::string OwnIP() const;
    bool IcmpPing(const std::string& aIP, int aTimeoutMs) const;
    std::string BroadcastAddress() const;
};

// The process-wide network description (tests change it and restore it).
TZelnetNetwork& ZelnetNetwork();

// Discovery: asks the local network for controllers, collects the replies for aWait ms, then
// asks all of them for their type at once and waits at most StatusWaitMs for the answers, so the
// search takes at most aWait + StatusWaitMs however many replies come. Only replies that
// AcceptDiscoveryReply takes count, at most kMaxControllers of them. True when at least one
// answered. aTyp is not used for filtering here.
bool qbFindController(std::vector<TController>& aIP, std::uint8_t aTyp, int aWait,
                      const TZelnetNetwork& aNet = ZelnetNetwork());

// Shows the found controllers (index of the chosen one, or nothing when closed without a choice).
using TControllerChooser = std::function<std::optional<std::size_t>(const std::vector<TController>&, bool aEnglish)>;

// Discovery and choice: keeps the controllers of type aTyp (all for 0); two or more are offered
// to aChoose (the user interface passes its selection dialog; without a chooser nothing is
// taken), exactly one is taken. Returns the number kept minus software stations; IP and mask
// empty, MAC zero and port 0 when nothing was chosen.
int qbSelectController(std::string& aIP, std::string& aMask, TMacAddress& aMac, bool aEnglish, std::uint8_t aTyp,
                       int& aPort, const TControllerChooser& aChoose, const TZelnetNetwork& aNet = ZelnetNetwork());

// True when the controller at aIP answers the discovery request within aTimeout ms.
bool qbControllerPing(const std::string& aIP, int aTimeout, const TZelnetNetwork& aNet = ZelnetNetwork());

// Reads a controller's address, mask and MAC from aIP (configuration port); nothing when no
// reply came within aWait ms.
std::optional<TController> ReadControllerConfig(const std::string& aIP, int aWait,
                                                const TZelnetNetwork& aNet = ZelnetNetwork());

} // namespace kv
