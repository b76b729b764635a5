/*
 * Sends the room-light channels to the networked controller as one datagram. The constructor pings
 * the controller once to decide Enabled, and SetKanal tracks the highest channel written. The
 * output thread waits out the start delay, then sends on each change or runs the flash program.
 * Send snapshots the buffer, builds the frame with LdtDmxFrame, and holds the shared gate only
 * around the socket call, so the shift-bus output cannot interleave with it.
 */
#include "roomlight/RaumDMXLDT.h"

#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/ZelnetTypes.h"
#include "network/IcmpPing.h"
#include "platform/SinglePass.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"

#include <algorithm>

namespace kv {

std::vector<std::uint8_t> LdtDmxFrame(const TBlock& aBuffer, int aMaxKanal)
{
    // Buffer index 0 is unused, so the values start at index 1; aMaxKanal 3, for example, gives
    // the command, 3, then channels 1..3, five bytes in all.
    const int count = std::clamp(aMaxKanal, 0, kDmxKanaele);
    std::vector<std::uint8_t> frame;
    frame.reserve(static_cast<std::size_t>(count) + 2);
    frame.push_back(cmdLANSetDMX);
    frame.push_back(static_cast<std::uint8_t>(count & 0xFF)); // ranges above 255 keep the low byte
    frame.insert(frame.end(), aBuffer.begin() + 1, aBuffer.begin() + 1 + count);
    return frame;
}

TRaumDMXLDT::TRaumDMXLDT(TControllerSocket& aSocket, TqbSinglePass& aGate, PingFunction aPing,
                         std::chrono::milliseconds aStartDelay)
    : socket_(aSocket), gate_(aGate), startDelay_(aStartDelay)
{
    if (!aPing)
        aPing = [](const std::string& ip, int timeout) { return icmpPing(ip, timeout); };
    Enabled = aPing(pmIPAddr.Get(), 1000);
    if (!Enabled)
        SetStatus("DMX: Controller " + pmIPAddr.Get() + " antwortet nicht");
}

TRaumDMXLDT::~TRaumDMXLDT() { Stop(); }

void TRaumDMXLDT::SetKanal(int aKanal, int aWert)
{
    // MaxKanal_ starts at 3 and only grows; a channel above 512 leaves it unchanged and is also
    // ignored by the base.
    if (aKanal > MaxKanal_ && aKanal <= kDmxKanaele)
        MaxKanal_ = aKanal;
    TRaumOut::SetKanal(aKanal, aWert);
}

bool TRaumDMXLDT::Send()
{
    Changed = false;
    bool ok = true;
    if (Enabled) {
        const std::vector<std::uint8_t> frame = LdtDmxFrame(Snapshot(), MaxKanal_);
        gate_.Enter();
        ok = socket_.Send(frame.data(), frame.size());
        gate_.Leave();
        if (ok)
            sent_.fetch_add(1, std::memory_order_relaxed);
    }
    SyncMonitor();
    return ok;
}

void TRaumDMXLDT::Execute(OwnedThread& aThread)
{
    // Writes during the start delay are kept and go out with the first send.
    const Tick start = GetTickCount() + static_cast<Tick>(startDelay_.count());
    // The tick is read again on each pass because a wake can end SleepFor early.
    for (Tick now = GetTickCount(); now < start && !aThread.StopRequested(); now = GetTickCount())
        aThread.SleepFor(std::chrono::milliseconds(start - now));
    while (!aThread.StopRequested()) {
        bool failed = false;
        if (FlagBlitz) {
            Blitzen(aThread, [this] { Send(); });
            Send();
            FlagBlitz = false;
        } else if (Changed) {
            // Only a changed-values send can mark failure; a flash pass always counts as done.
            failed = !Send();
        }
        if (FlagStatusMonitor) {
            SyncMonitor();
            FlagStatusMonitor = false;
        }
        // A failed send waits for the next change; otherwise go on at once when something
        // changed while sending.
        if (failed || (!Changed && !FlagBlitz))
            aThread.SleepUntilWoken();
    }
}

} // namespace kv
