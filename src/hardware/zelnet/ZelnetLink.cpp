/*
 * Keeps the state of the controller link. Start sends an input request under the send gate and
 * starts the ping thread, and stop ends the ping thread. Each ping result is stored and signalled
 * on the main thread through PostQueued. lastState_ is written on start, on stop and on each
 * accepted ping report, and a StateChanged signal follows every write. The start-up choice sets
 * which controller address pmIPAddr holds before the link starts.
 */
#include "hardware/zelnet/ZelnetLink.h"
#include "engine/QueuedCall.h"

#include "settings/ProgramSettings.h"

#include <QMetaObject>

namespace kv {

TZelnetLink::TZelnetLink(TControllerSocket& aSocket, TqbSinglePass& aGate, const TZelnetNetwork& aNet, QObject* aParent)
    : QObject(aParent), socket_(aSocket), gate_(aGate), net_(aNet)
{}

// The ping thread is ended and joined before the members it reports into are destroyed.
TZelnetLink::~TZelnetLink() { StopPinger(); }

bool TZelnetLink::ZelnetStart()
{
    const bool enabled = pmHardware.ZelnetAktiv;
    if (enabled) {
        const std::uint8_t request[2] = {cmdLANGetInput, 0x00};
        gate_.Enter();
        socket_.Send(request, sizeof request);
        gate_.Leave();
        StartPinger(2);
    }
    // The state is stored at once while the signal is posted, so LastState is already current when
    // StateChanged arrives.
    lastState_ = enabled;
    PostQueued(this, [this, enabled] { emit StateChanged(enabled); });
    return enabled;
}

bool TZelnetLink::SendUnderGate(std::span<const std::uint8_t> aMessage)
{
    gate_.Enter();
    const bool sent = socket_.Send(aMessage.data(), aMessage.size());
    gate_.Leave();
    return sent;
}

bool TZelnetLink::ControllerAnswers(int aTimeoutMs) const
{
    const std::string ip = pmIPAddr.Get();
    return !ip.empty() && net_.IcmpPing(ip, aTimeoutMs);
}

void TZelnetLink::ZelnetStop()
{
    lastState_ = false;
    StopPinger();
    PostQueued(this, [this] { emit StateChanged(false); });
}

bool TZelnetLink::ZelnetRunning()
{
    if (!net_.Connected() || net_.OwnIP() == "127.0.0.1" || !pmHardware.ZelnetAktiv)
        return false;
    const std::string ip = pmIPAddr.Get();
    // The controller ping runs first and the ICMP echo only after it fails, so a silent controller
    // costs up to about 2.5 s.
    return qbControllerPing(ip, 1000, net_) || net_.IcmpPing(ip, 1500);
}

void TZelnetLink::StartPinger(int aPauseSek)
{
    std::lock_guard lock(pingerMutex_);
    // An existing thread keeps the address it was created with; only its pause changes.
    if (pinger_) {
        pinger_->SetPause(aPauseSek);
        return;
    }
    TPingThread::PingFunction ping;
    // Ping is handed on only when the network description sets one; otherwise an empty function
    // goes to TPingThread.
    if (net_.Ping)
        ping = net_.Ping;
    // The ping thread reports on its own thread; the state is stored on the main thread.
    pinger_ = std::make_unique<TPingThread>(
        pmIPAddr.Get(), aPauseSek,
        [this](bool ok) {
            PostQueued(this, [this, ok] {
                if (PingerRunning()) // a report that crossed ZelnetStop changes nothing
                    SetState(ok);
            });
        },
        ping);
}

void TZelnetLink::StopPinger()
{
    std::unique_ptr<TPingThread> ending;
    {
        std::lock_guard lock(pingerMutex_);
        ending = std::move(pinger_);
    }
    ending.reset(); // joins outside the lock: the thread's last report may still be on its way
}

bool TZelnetLink::PingerRunning() const
{
    std::lock_guard lock(pingerMutex_);
    return pinger_ != nullptr;
}

void TZelnetLink::SetState(bool aOk)
{
    lastState_ = aOk;
    emit StateChanged(aOk);
}

TZelnetStartChoice ZelnetChooseAtStart(const std::function<void()>& aSaveSettings, bool aEnglish,
                                       const TControllerChooser& aChoose, const TZelnetNetwork& aNet)
{
    if (!pmHardware.ZelnetAktiv || !aNet.Connected() || aNet.OwnIP() == "127.0.0.1")
        return TZelnetStartChoice::Skipped;
    if (const std::string configured = pmHardware.Zelnet.IP.Get(); !configured.empty()) {
        pmIPAddr = configured;
        pmIPPort = pmHardware.Zelnet.Port.Load();
        return TZelnetStartChoice::Configured;
    }
    std::string ip, mask;
    TMacAddress mac{};
    int port = 0;
    // The search ends without touching pmIPAddr when no hardware controller was kept, or when ip
    // is empty because two or more were found and none was chosen. For example, two found with the
    // chooser closed returns 2 with ip empty.
    if (qbSelectController(ip, mask, mac, aEnglish, iptKorvell, port, aChoose, aNet) < 1 || ip.empty())
        return TZelnetStartChoice::NoneFound; // also when the user closed the choice without picking one
    pmIPAddr = ip;
    pmIPPort = port;
    pmHardwareTyp = 2;
    pmRaumTyp = 0;
    // Settings are saved only on this discovered path; the configured path above saves nothing.
    if (aSaveSettings)
        aSaveSettings();
    return TZelnetStartChoice::Discovered;
}

} // namespace kv
