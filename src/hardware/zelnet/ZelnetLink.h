#pragma once
// Start, stop and check of the link to the networked light controller, and the ping thread
// that watches it while the program runs. The last known state is what the status bar shows
// (ZelnetLastState).

#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "network/PingThread.h"
#include "platform/Relaxed.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace kv {

// What the start-up choice of the controller did.
enum class TZelnetStartChoice {
    Skipped,    // controller disabled, no network, or this PC only has 127.0.0.1
    Configured, // the configured controller address became the active one
    Discovered, // a controller found on the network became the active one (settings saved)
    NoneFound,  // nothing found or nothing chosen: the active address is unchanged
};

// At program start (main thread): when the controller is enabled and the PC is on a network,
// the configured controller (pmHardware.Zelnet) becomes pmIPAddr/pmIPPort; without one the
// network is searched for light controllers (type 1) and the chosen one is taken, with
// pmHardwareTyp 2 and pmRaumTyp 0, and the settings are saved through aSaveSettings.
TZelnetStartChoice ZelnetChooseAtStart(const std::function<void()>& aSaveSettings, bool aEnglish,
                                       const TControllerChooser& aChoose, const TZelnetNetwork& aNet = ZelnetNetwork());

class TZelnetLink : public QObject {
    Q_OBJECT
public:
    TZelnetLink(TControllerSocket& aSocket, TqbSinglePass& aGate, const TZelnetNetwork& aNet = ZelnetNetwork(),
                QObject* aParent = nullptr);
    ~TZelnetLink() override;

    // When the controller is enabled (pmHardware.ZelnetAktiv): asks it for its inputs (the
    // input request under the gate) and starts the ping thread with a 2 s pause. The result,
    // also the new state, is whether the controller is enabled. Any thread.
    bool ZelnetStart();
    // State off; the ping thread ends.
    void ZelnetStop();
    // The PC is on a network, has an address other than 127.0.0.1, the controller is enabled
    // and answers the controller ping within 1000 ms or an ICMP echo within 1500 ms. Main thread.
    bool ZelnetRunning();

    // Sends one message to the controller under the send gate, so it never interleaves with an
    // output thread's frame. No answer is awaited: false only when nothing could be sent (no
    // socket or no controller address). Any thread.
    bool SendUnderGate(std::span<const std::uint8_t> aMessage);
    // The controller's address (pmIPAddr) answers an ICMP echo within aTimeoutMs. Blocks.
    bool ControllerAnswers(int aTimeoutMs) const;

    // ZelnetLastState
    bool LastState() const { return lastState_; }

    // The ping thread of the run control: created for the controller's address (pmIPAddr)
    // when missing, else its pause is changed.
    void StartPinger(int aPauseSek);
    void StopPinger();
    bool PingerRunning() const;

signals:
    // The state changed or a ping was answered or missed (main thread): repaint the status bar.
    void StateChanged(bool aOk);

private:
    void SetState(bool aOk);

    TControllerSocket& socket_;
    TqbSinglePass& gate_;
    const TZelnetNetwork& net_;
    Relaxed<bool> lastState_{false};
    mutable std::mutex pingerMutex_;
    std::unique_ptr<TPingThread> pinger_;
};

} // namespace kv
