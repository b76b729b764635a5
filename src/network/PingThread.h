#pragma once
// A worker that pings one address again and again and reports each answer, used to watch the
// networked light controller while the program runs.

#include "platform/OwnedThread.h"
#include "platform/Relaxed.h"

#include <functional>
#include <string>

namespace kv {

class TPingThread {
public:
    using PingFunction = std::function<bool(const std::string& aIP, int aTimeoutMs)>;
    // Called on the ping thread after every ping; the receiver forwards it to the main thread.
    using ResultHandler = std::function<void(bool aOk)>;

    static constexpr int kPingTimeoutMs = 2000;

    // Starts pinging at idle priority with aPauseSek seconds between pings. `ping` defaults to
    // icmpPing; tests pass their own.
    TPingThread(std::string aIP, int aPauseSek, ResultHandler onResult, PingFunction ping = {});
    // Wakes the thread from its pause and waits for it to end.
    ~TPingThread();
    TPingThread(const TPingThread&) = delete;
    TPingThread& operator=(const TPingThread&) = delete;

    // The pause before the next ping after the current one.
    void SetPause(int aPauseSek) { Pause = aPauseSek * 1000; }

    const std::string IP;
    Relaxed<int> Pause; // milliseconds
    Relaxed<bool> Ok;   // the last ping was answered

private:
    void Execute(OwnedThread& self);

    ResultHandler onResult_;
    PingFunction ping_;
    OwnedThread thread_;
};

} // namespace kv
