#pragma once
// One interface for the output threads of the three output systems (shift bus, Devo, DCC), so
// that whoever starts and stops the hardware treats them alike: start in a mode, stop (which
// wakes and joins the thread), wake early, and ask how it is doing.

#include "engine/ShiftMode.h"
#include "lights/LightTypes.h"

#include <cstdint>

namespace kv {

struct TOutputState {
    TLichtSystem System = lsUnbekannt;
    bool Running = false;
    TShiftMode Mode = smStandard;
    std::uint64_t Passes = 0; // computation passes since the thread was started
};

class IOutputThread {
public:
    virtual ~IOutputThread() = default;
    virtual TLichtSystem OutputSystem() const = 0;
    // Starts the thread in aMode; a thread still running is stopped first. Every start sends the
    // whole picture again with its first pass.
    virtual void StartOutput(TShiftMode aMode) = 0;
    // Asks the thread to end, wakes it and waits for it. Harmless when it does not run.
    virtual void StopOutput() = 0;
    // Ends the thread's current pause early (something changed that should go out now).
    virtual void WakeOutput() = 0;
    virtual TOutputState OutputState() const = 0;
};

} // namespace kv
