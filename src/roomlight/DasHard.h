#pragma once
// The USB DMX interfaces are reached through one command entry, shaped like the interface makers'
// DMX library: a command number, an integer parameter and a pointer to a data block, answering an
// integer. The room-light drivers TRaumDMX and TRaumDMXsunlite speak only these commands; the
// backend behind them is OLA on Linux (OlaDasHard) and a recording double in the tests.
//
// A command may throw; the drivers decide what an exception means at each step.

#include <string>

namespace kv {

// The command numbers of the DMX library's command set.
inline constexpr int DHC_OPEN = 1; // answers > 0 when an interface was opened
inline constexpr int DHC_CLOSE = 2;
inline constexpr int DHC_DMXOUTOFF = 3;
inline constexpr int DHC_DMXOUT = 4;   // parameter 512, block = the 512 channel values, channel 1 first
inline constexpr int DHC_PORTREAD = 5; // parameter 0, no block
inline constexpr int DHC_INIT = 9;

class IDasHard {
public:
    virtual ~IDasHard() = default;

    // Loads the library and looks up its command entry; false when either is missing.
    virtual bool Load() = 0;
    // Runs one command. Only valid after Load answered true and before Release.
    virtual int DasHardCommand(int aCommand, int aParam, unsigned char* aBloc) = 0;
    // Releases the library; a second call does nothing.
    virtual void Release() = 0;
    // Why the interface is not usable, as a German text for the status bar ("" when it is).
    virtual std::string Problem() const = 0;
};

} // namespace kv
