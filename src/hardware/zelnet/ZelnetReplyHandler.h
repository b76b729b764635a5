#pragma once
// What the controller says on the controller socket: acknowledgements free the send gate,
// input reports become push-button messages for the main window.

#include "hardware/zelnet/ZelnetMessages.h"
#include "platform/SinglePass.h"

#include <QObject>

#include <cstdint>
#include <span>

namespace kv {

class TZelnetReplyHandler : public QObject {
    Q_OBJECT
public:
    explicit TZelnetReplyHandler(TqbSinglePass* aGate = nullptr, QObject* aParent = nullptr)
        : QObject(aParent), gate_(aGate)
    {}

    void SetGate(TqbSinglePass* aGate) { gate_ = aGate; }

    // One datagram from the configured controller (main thread).
    void HandleDatagram(std::span<const std::uint8_t> aData);

    std::uint64_t TruncatedReports() const { return truncated_; }

signals:
    // wmMelder: an input changed. aOn is 1 (pressed) or 0; aInput is (module << 16) or the
    // input number, here the controller's inputs 1..8.
    void Melder(int aOn, int aInput);

private:
    TqbSinglePass* gate_;
    std::uint64_t truncated_ = 0;
};

} // namespace kv
