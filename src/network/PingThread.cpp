/*
 * Pings IP in a loop on an idle-priority thread, storing each result in Ok, passing it to the
 * handler and sleeping Pause milliseconds, which is reread every round so SetPause applies from
 * the next pause.
 */
#include "network/PingThread.h"

#include "network/IcmpPing.h"

namespace kv {

TPingThread::TPingThread(std::string aIP, int aPauseSek, ResultHandler onResult, PingFunction ping)
    : IP(std::move(aIP)), Pause(aPauseSek * 1000), Ok(false), onResult_(std::move(onResult)),
      ping_(ping ? std::move(ping) : PingFunction([](const std::string& ip, int ms) { return icmpPing(ip, ms); }))
{
    thread_.Start([this](OwnedThread& self) { Execute(self); }, ThreadPriority::Idle, "kv-ping");
}

TPingThread::~TPingThread() { thread_.Stop(); }

void TPingThread::Execute(OwnedThread& self)
{
    while (!self.StopRequested()) {
        const bool ok = ping_(IP, kPingTimeoutMs);
        Ok = ok;
        // No report after a stop request.
        if (onResult_ && !self.StopRequested())
            onResult_(ok);
        self.SleepFor(std::chrono::milliseconds(Pause.Load()));
    }
}

} // namespace kv
