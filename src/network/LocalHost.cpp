/*
 * Finds the PC's host name, user name and IPv4 address, resolves texts to addresses, and binds the
 * address checks of IPv4Text to the stored MyIP. GetLocalIP tries its sources in a fixed order and
 * takes the first non-empty answer; each discovered source skips 127.x.y.z, so loopback is
 * reported only as the last resort. ResolveIPv4 reads numeric text itself and hands only host
 * names to the resolver.
 */
#include "network/LocalHost.h"

#include "network/IPv4Text.h"
#include "network/NetworkSettings.h"
#include "settings/ProgramSettings.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kv {
namespace {

bool IsLoopback(in_addr a) { return (ntohl(a.s_addr) >> 24) == 127; }

std::string ToText(in_addr a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// The source address the kernel would use toward the outside world. A UDP connect only looks
// up the route; nothing is sent.
std::string OutwardAddress()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(9);
    inet_pton(AF_INET, "198.51.100.1", &probe.sin_addr); // documentation range: never answered
    std::string result;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&probe), sizeof probe) == 0) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // A zero or loopback source address leaves the result empty, so GetLocalIP moves on to the
        // next source.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 && local.sin_addr.s_addr != 0 &&
            !IsLoopback(local.sin_addr))
            result = ToText(local.sin_addr);
    }
    ::close(fd);
    return result;
}

// First IPv4 address of an interface that is up; loopback only when `loopback` is set.
std::string FirstInterfaceAddress(bool loopback)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::string result;
    // The loop stops at the first match, so the order in which getifaddrs lists interfaces decides
    // which address wins.
    for (ifaddrs* i = list; i && result.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
        if (IsLoopback(a) == loopback)
            result = ToText(a);
    }
    ::freeifaddrs(list);
    return result;
}

std::string HostNameAddress()
{
    for (const std::uint32_t a : ResolveIPv4(GetLocalName()))
        if ((a >> 24) != 127)
            return IPv4ToText(a);
    return {};
}

} // namespace

std::string GetLocalName()
{
    // One byte more than the 128 passed to gethostname and zero-filled, so the name stays
    // terminated even when it is cut short.
    char name[129] = {};
    if (::gethostname(name, 128) != 0)
        return {};
    return name;
}

std::string GetLoginName()
{
    std::string name;
    // The reentrant lookup: getpwuid's shared result could be overwritten by another thread.
    passwd entry{};
    passwd* pw = nullptr;
    // When this buffer is too small or no entry exists, the USER variable is used instead.
    std::vector<char> strings(16384);
    if (::getpwuid_r(::geteuid(), &entry, strings.data(), strings.size(), &pw) == 0 && pw && pw->pw_name)
        name = pw->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    if (name.size() > 512)
        name.resize(512);
    return name;
}

std::string GetLocalIP() { return GetLocalIP(pmLocalIP.Get()); }

std::string GetLocalIP(std::string_view aPreferred)
{
    if (const auto preferred = ParseIPv4(aPreferred))
        return IPv4ToText(*preferred);
    // The unary + turns the capture-less lambda into a function pointer, so all three sources
    // share one type in the list.
    for (auto source : {OutwardAddress, +[] { return FirstInterfaceAddress(false); }, HostNameAddress}) {
        std::string ip = source();
        if (!ip.empty())
            return ip;
    }
    return FirstInterfaceAddress(true).empty() ? std::string() : std::string("127.0.0.1");
}

std::vector<std::uint32_t> ResolveIPv4(std::string_view aText)
{
    if (const auto ip = ParseIPv4(aText))
        return {*ip};
    std::vector<std::uint32_t> result;
    if (!IsHostName(aText))
        return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    // A failed lookup gives an empty list, the same as a text that is not a host name.
    if (::getaddrinfo(std::string(aText).c_str(), nullptr, &hints, &answer) != 0)
        return result;
    for (addrinfo* a = answer; a; a = a->ai_next)
        result.push_back(ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
    ::freeaddrinfo(answer);
    return result;
}

bool IsNetworkConnected()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (ifaddrs* i = list; i && !connected; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        const unsigned flags = i->ifa_flags;
        // The first IPv4 interface that is up, running and not loopback ends the search.
        connected = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return connected;
}

bool IsWinsockEnabled()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// MyIP is read at each call, so these checks follow its current value.
bool ValidIPInput(std::string_view aIP) { return ValidIPInput(aIP, MyIP.Get()); }
bool ValidIPClass(std::string_view aIP) { return ValidIPClass(aIP, MyIP.Get()); }
std::string GetNetworkIP() { return GetNetworkIP(MyIP.Get()); }

} // namespace kv
