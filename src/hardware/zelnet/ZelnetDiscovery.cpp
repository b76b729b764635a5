/*
 * Finds controllers by broadcasting a discovery request on one UDP client, then asks each listed
 * controller for its status on that same client to learn its type. The client's receive filter
 * switches from discovery replies to status replies once the list of asked addresses is no longer
 * empty. TZelnetNetwork supplies the ports, addresses and timeouts, and its optional function
 * members replace the default network checks. Selection filters the discovery result by type and
 * hands two or more to a chooser. The controller ping and the configuration read each send one
 * request and wait for one matching reply.
 */
#include "hardware/zelnet/ZelnetDiscovery.h"

#include "hardware/zelnet/UDPClient.h"
#include "hardware/zelnet/ZelnetMessages.h"
#include "network/IcmpPing.h"
#include "network/LocalHost.h"
#include "network/NetAdapters.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <chrono>
#include <span>

namespace kv {
namespace {

std::span<const std::uint8_t> Bytes(const UdpDatagram& d) { return d.Data; }

bool IsDiscoveryReply(const UdpDatagram& d) { return ParseDiscoveryReply(Bytes(d)).has_value(); }

} // namespace

bool TZelnetNetwork::Connected() const
{
    // A set NetworkConnected replaces both default checks at once; LocalIP and Ping below follow
    // the same pattern.
    return NetworkConnected ? NetworkConnected() : (IsNetworkConnected() && IsWinsockEnabled());
}

std::string TZelnetNetwork::OwnIP() const { return LocalIP ? LocalIP() : MyIP.Get(); }

bool TZelnetNetwork::IcmpPing(const std::string& aIP, int aTimeoutMs) const
{
    return Ping ? Ping(aIP, aTimeoutMs) : icmpPing(aIP, aTimeoutMs);
}

std::string TZelnetNetwork::BroadcastAddress() const
{
    // An empty DiscoveryBroadcast means the address comes from CreateMultiCast again on every
    // call.
    return DiscoveryBroadcast.empty() ? CreateMultiCast() : DiscoveryBroadcast;
}

TZelnetNetwork& ZelnetNetwork()
{
    // Created on first use. The const references defaulted in the declarations all refer to this
    // one object, so a change to it reaches every later call that takes the default.
    static TZelnetNetwork net;
    return net;
}

bool qbFindController(std::vector<TController>& aIP, std::uint8_t /*aTyp*/, int aWait, const TZelnetNetwork& aNet)
{
    aIP.clear();
    if (!aNet.Connected())
        return false;

    // While collecting, only discovery replies are ours; while asking the controllers for their
    // type, any other reply from one of them.
    std::vector<std::uint32_t> asking;
    // The filter reads asking by reference, so its rule changes once the status phase fills
    // asking. While asking is empty, only replies that ParseDiscoveryReply accepts pass; after
    // that, only acknowledgements from asked senders that are not discovery replies.
    TUDPClient client(aNet.DiscoveryLocalPort, aNet.LocalAddress, [&](const UdpDatagram& d) {
        if (!asking.empty())
            return std::find(asking.begin(), asking.end(), d.SenderIP) != asking.end() && !d.Data.empty() &&
                   d.Data[0] == cmdLANAck && !IsDiscoveryReply(d);
        return IsDiscoveryReply(d);
    });
    if (!client.Ok())
        return false;
    client.SendBuff[0] = cmdLANGetIPMAC;
    if (!client.SendBuffer(1, aNet.BroadcastAddress(), aNet.DiscoveryPort))
        return false;

    using Clock = std::chrono::steady_clock;
    const auto msLeft = [](Clock::time_point until) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    };
    const auto deadline = Clock::now() + std::chrono::milliseconds(aWait);
    for (;;) {
        const auto left = msLeft(deadline);
        if (left <= 0)
            break;
        // Each wait is capped at 1000 ms so the deadline is checked at least once a second; with
        // aWait 2500 and no traffic, the waits are 1000, 1000 and 500 ms.
        const int n = client.Received(static_cast<int>(std::min<long long>(left, 1000)));
        // A receive error ends collecting, but the status phase still runs for the controllers
        // already listed.
        if (n < 0)
            break;
        if (n == 0)
            continue;
        auto found = AcceptDiscoveryReply(
            std::span<const std::uint8_t>(client.RecBuff.data(), static_cast<std::size_t>(n)), client.RecFrom);
        // A controller that answers twice (two interfaces, a repeated broadcast) is listed once.
        if (found && aIP.size() < kMaxControllers &&
            std::none_of(aIP.begin(), aIP.end(), [&](const TController& c) { return c.IP == found->IP; }))
            aIP.push_back(*found);
    }

    // Every listed controller named its sender's address, so the status replies are told apart
    // by their sender; the first reply of each counts.
    client.Discard();
    std::vector<std::size_t> askedIndex; // asking[j] is the address of aIP[askedIndex[j]]
    for (std::size_t i = 0; i < aIP.size(); ++i) {
        const TController& c = aIP[i];
        // A listed address that does not parse gets no status request, which is why askedIndex
        // maps asked positions back into aIP.
        const auto ip = ParseIPv4(c.IP);
        if (!ip)
            continue;
        client.SendBuff[0] = cmdLANGetStatus;
        // A port outside 1..65535 becomes 0 and is sent only to DiscoveryPort, so Port 70000 goes
        // straight there. A failed send to the controller's own port is also retried on
        // DiscoveryPort.
        const std::uint16_t port = c.Port > 0 && c.Port <= 65535 ? static_cast<std::uint16_t>(c.Port) : 0;
        if (port == 0 || !client.SendBuffer(1, c.IP, port))
            if (!client.SendBuffer(1, c.IP, aNet.DiscoveryPort))
                continue;
        asking.push_back(*ip);
        askedIndex.push_back(i);
    }
    std::vector<bool> answered(asking.size(), false);
    std::size_t open = asking.size();
    // One deadline is shared by all status replies, so this phase lasts at most StatusWaitMs
    // however many controllers were asked.
    const auto statusDeadline = Clock::now() + std::chrono::milliseconds(aNet.StatusWaitMs);
    while (open > 0) {
        const auto left = msLeft(statusDeadline);
        if (left <= 0)
            break;
        const int n = client.Received(static_cast<int>(left));
        if (n < 0)
            break;
        if (n == 0)
            continue;
        const auto from = std::find(asking.begin(), asking.end(), client.RecFrom);
        if (from == asking.end())
            continue;
        const auto j = static_cast<std::size_t>(from - asking.begin());
        // Only the first reply per sender counts. A first reply that ParseStatusReply rejects
        // still marks that sender answered and leaves its Typ unchanged.
        if (answered[j])
            continue;
        answered[j] = true;
        --open;
        if (const auto typ =
                ParseStatusReply(std::span<const std::uint8_t>(client.RecBuff.data(), static_cast<std::size_t>(n))))
            aIP[askedIndex[j]].Typ = *typ;
    }
    // True as soon as one controller was listed, whether or not its status reply came.
    return !aIP.empty();
}

int qbSelectController(std::string& aIP, std::string& aMask, TMacAddress& aMac, bool aEnglish, std::uint8_t aTyp,
                       int& aPort, const TControllerChooser& aChoose, const TZelnetNetwork& aNet)
{
    aIP.clear();
    aMask.clear();
    aMac = {};
    aPort = 0;
    std::vector<TController> found;
    // The boolean result is not needed here: an empty found leaves kept empty.
    qbFindController(found, aTyp, aNet.SelectWaitMs, aNet);
    std::vector<TController> kept;
    for (const TController& c : found)
        if (aTyp == iptAlle || c.Typ == aTyp)
            kept.push_back(c);

    std::optional<std::size_t> choice;
    if (kept.size() == 1)
        choice = 0;
    else if (kept.size() >= 2)
        choice = aChoose ? aChoose(kept, aEnglish) : std::nullopt;
    // A chooser index outside kept leaves every output as cleared at entry.
    if (choice && *choice < kept.size()) {
        const TController& c = kept[*choice];
        aIP = c.IP;
        aMask = c.Mask;
        aMac = c.Mac;
        aPort = c.Port;
    }
    // The count does not depend on the choice: three kept with one software station returns 2 even
    // when the chooser picked nothing.
    return static_cast<int>(
        std::count_if(kept.begin(), kept.end(), [](const TController& c) { return !IsSoftwareStation(c.Typ); }));
}

bool qbControllerPing(const std::string& aIP, int aTimeout, const TZelnetNetwork& aNet)
{
    if (!aNet.Connected() || !ValidIP(aIP) || aNet.OwnIP() == "127.0.0.1")
        return false;
    const auto ip = ParseIPv4(aIP);
    if (!ip)
        return false;
    TUDPClient client(aNet.DiscoveryLocalPort, aNet.LocalAddress, [&](const UdpDatagram& d) {
        // Only an 18-byte acknowledgement from the pinged address passes the filter, so the size
        // comparison below is met only by such a reply.
        return d.SenderIP == *ip && d.Data.size() == kDiscoveryReplySize && d.Data[0] == cmdLANAck;
    });
    client.SendBuff[0] = cmdLANGetIPMAC;
    if (!client.Ok() || !client.SendBuffer(1, aIP, aNet.DiscoveryPort))
        return false;
    return client.Received(aTimeout) == static_cast<int>(kDiscoveryReplySize);
}

std::optional<TController> ReadControllerConfig(const std::string& aIP, int aWait, const TZelnetNetwork& aNet)
{
    const auto ip = ParseIPv4(aIP);
    if (!ip)
        return std::nullopt;
    // Both the local bind and the destination use ConfigPort, while discovery binds
    // DiscoveryLocalPort.
    TUDPClient client(aNet.ConfigPort, aNet.LocalAddress,
                      [&](const UdpDatagram& d) { return d.SenderIP == *ip && IsDiscoveryReply(d); });
    client.SendBuff[0] = cmdLANGetIPMAC;
    if (!client.Ok() || !client.SendBuffer(1, aIP, aNet.ConfigPort))
        return std::nullopt;
    const int n = client.Received(aWait);
    if (n <= 0)
        return std::nullopt;
    // The reply is parsed without AcceptDiscoveryReply, so the result carries whatever address,
    // mask and port the reply names.
    return ParseDiscoveryReply(std::span<const std::uint8_t>(client.RecBuff.data(), static_cast<std::size_t>(n)));
}

} // namespace kv
