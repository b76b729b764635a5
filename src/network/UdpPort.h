#pragma once
// One owner per local UDP port.
//
// Several features of the program talk on the same local port (discovery of the light
// controllers and the link between PCs on 11080; the controller link and the reading of a
// controller's configuration on 11081). On Linux a second socket bound to a port takes the
// datagrams away from the first, so each port is bound exactly once: whoever needs it acquires
// the shared owner, and the owner hands every received datagram to the newest listener whose
// filter accepts it (a short-lived claim such as a running discovery goes before the permanent
// handler).
//
// Receiving happens on the thread that acquired the port (the main thread: the socket is
// watched by its event loop). Sending is allowed from any thread.

#include "network/IPv4Text.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace kv {

struct UdpDatagram {
    std::uint32_t SenderIP = 0; // host byte order
    std::uint16_t SenderPort = 0;
    std::vector<std::uint8_t> Data;
    std::string SenderText() const { return IPv4ToText(SenderIP); }
};

class UdpPort : public QObject {
    Q_OBJECT
public:
    using Filter = std::function<bool(const UdpDatagram&)>;
    using Handler = std::function<void(const UdpDatagram&)>;

    // A listener stays registered while its subscription lives.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<UdpPort> port, int id) : port_(std::move(port)), id_(id) {}
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { Reset(); }
        void Reset();

    private:
        std::weak_ptr<UdpPort> port_;
        int id_ = 0;
    };

    // The owner of aPort on aBindAddress, bound now if nobody holds it yet. Port 0 always
    // gives a new socket on a port the system chooses. Null (and aError set) when the port
    // cannot be bound or aBindAddress is not an address for ParseIPv4. "127.000.000.001" and
    // "127.0.0.1" are the same owner.
    static std::shared_ptr<UdpPort> Acquire(std::uint16_t aPort, const std::string& aBindAddress = "0.0.0.0",
                                            std::string* aError = nullptr);
    ~UdpPort() override;

    std::uint16_t LocalPort() const { return localPort_; }
    const std::string& BindAddress() const { return bindAddress_; }

    // Sends one datagram (broadcast addresses allowed); any thread. False on failure, and for a
    // text that ParseIPv4 does not read as an address.
    bool SendTo(std::uint32_t aIP, std::uint16_t aPort, const void* aData, std::size_t aLen) const;
    bool SendTo(const std::string& aIP, std::uint16_t aPort, const void* aData, std::size_t aLen) const;

    // Registers a listener; the newest listener whose filter accepts a datagram gets it.
    [[nodiscard]] Subscription Listen(Filter aFilter, Handler aHandler);

    // Datagrams that no listener wanted (for tests and diagnostics).
    std::uint64_t Unclaimed() const { return unclaimed_; }

private:
    struct Entry {
        int Id;
        Filter Accepts;
        Handler Handle;
        bool Alive = true;
    };

    UdpPort(int fd, std::uint16_t port, std::string bindAddress);
    void ReadPending();
    void Remove(int id);

    int fd_;
    std::uint16_t localPort_;
    std::string bindAddress_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::shared_ptr<Entry>> listeners_;
    int nextId_ = 1;
    std::uint64_t unclaimed_ = 0;
    std::weak_ptr<UdpPort> self_;
};

} // namespace kv
