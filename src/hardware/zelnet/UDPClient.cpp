/*
 * Connects a TUDPClient to its shared port. The filter passes a datagram when there is no claim or
 * the claim accepts it, and the handler queues it in pending_ and ends any running wait. Received
 * returns from the queue at once, or runs a local event loop until a datagram or the timeout ends
 * it, then copies the oldest into RecBuff.
 */
#include "hardware/zelnet/UDPClient.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace kv {

TUDPClient::TUDPClient(std::uint16_t aPort, const std::string& aLocalAddress, UdpPort::Filter aClaim)
    : claim_(std::move(aClaim))
{
    port_ = UdpPort::Acquire(aPort, aLocalAddress, &error_);
    // When acquiring fails, error_ holds the reason, port_ stays null, Ok is false and nothing
    // subscribes.
    if (!port_)
        return;
    subscription_ = port_->Listen([this](const UdpDatagram& d) { return !claim_ || claim_(d); },
                                  [this](const UdpDatagram& d) {
                                      pending_.push_back(d);
                                      if (waiting_)
                                          waiting_->quit();
                                  });
}

TUDPClient::~TUDPClient()
{
    if (waiting_)
        waiting_->quit();
}

bool TUDPClient::SendBuffer(std::size_t aLen, const std::string& aHost, std::uint16_t aPort)
{
    // An aLen above the 1023 bytes of SendBuff returns false without sending.
    return port_ && aLen <= SendBuff.size() && port_->SendTo(aHost, aPort, SendBuff.data(), aLen);
}

int TUDPClient::Received(int aWait)
{
    if (!port_) {
        RecFlag = -1;
        return RecFlag;
    }
    // An aWait of 0 or less only looks at what is already queued.
    if (pending_.empty() && aWait > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(aWait);
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    if (pending_.empty()) {
        RecFlag = 0;
        return RecFlag;
    }
    const UdpDatagram d = std::move(pending_.front());
    pending_.pop_front();
    // The buffer is zeroed before the copy; a datagram over 8192 bytes is cut off, and RecFlag
    // gives the count copied.
    RecBuff.fill(0);
    const std::size_t n = std::min(d.Data.size(), RecBuff.size());
    std::copy_n(d.Data.begin(), n, RecBuff.begin());
    RecFrom = d.SenderIP;
    RecFlag = static_cast<int>(n);
    return RecFlag;
}

void WaitProcessingEvents(int aMs)
{
    // A value of 0 or less returns at once without running a loop.
    if (aMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace kv
