#pragma once
// How the weather, storm and firework effect threads wait.
//
// An effect body waits only through an IEffectWait. On a real thread the owner's stop ends every
// wait at once; a test runs the same body on its own thread against a clock it moves itself, so
// an effect's whole timeline is checked without sleeping.

#include "platform/OwnedThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

class IEffectWait {
public:
    virtual ~IEffectWait() = default;
    // Waits aMs milliseconds; a wake does not shorten the wait. False when the thread is asked to
    // end: the wait then ends at once, and so does every later one.
    virtual bool Sleep(std::int64_t aMs) = 0;
    // Waits until the thread is woken; false when it is asked to end.
    virtual bool WaitForWake() = 0;
    virtual bool StopRequested() const = 0;
};

// The body of an effect thread.
class IEffectBody {
public:
    virtual ~IEffectBody() = default;
    virtual void Execute(IEffectWait& aWait) = 0;
};

// Replaces the timed waits of effect threads (tests move a TestClock instead of sleeping). It gets
// the waiting thread and answers false once that thread is asked to end.
using EffectSleep = std::function<bool(OwnedThread&, std::chrono::milliseconds)>;

// One effect thread, owned by whoever started it: runs a body at the lowest priority. Stop (and
// the destructor) ends every wait of the body at once and joins the thread; the body must stay
// alive until then.
class EffectRunner {
public:
    EffectRunner(IEffectBody& aBody, EffectSleep aSleep, std::string aName);
    ~EffectRunner();
    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    // Ends a WaitForWake of the body (timed waits go on).
    void Wake() { thread_.Wake(); }
    void RequestStop() { thread_.RequestStop(); }
    // RequestStop and join.
    void Stop() { thread_.Stop(); }
    // The body has returned.
    bool Finished() const { return !thread_.Running(); }

private:
    EffectSleep sleep_;
    OwnedThread thread_;
};

} // namespace kv
