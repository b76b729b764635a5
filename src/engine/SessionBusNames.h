#pragma once
// Names under which Korvell meets other programs of the same user on the D-Bus session bus.
// Messages that other programs send to Korvell are methods of this interface; messages that
// Korvell sends to them are its signals, each keeping the two 32-bit parameters of the message.

namespace kv {

inline constexpr const char* kBusService = "de.quorbit.Korvell";
inline constexpr const char* kBusPath = "/de/quorbit/Korvell";
inline constexpr const char* kBusInterface = "de.quorbit.Korvell";

// Methods other programs call (two uint32 each, as the message's parameters).
inline constexpr const char* kBusKorvell = "dhKorvell";         // switch lights, flash, fireworks
inline constexpr const char* kBusKorvellDemo = "dhKorvellDemo"; // demonstration lights
inline constexpr const char* kBusDMX = "dhDMX";                 // write a room-light channel
inline constexpr const char* kBusUpdateIni = "dhUpdateIni";     // read the settings again

// To an external clock program: the model time and speed (see TClockBusSignal).
inline constexpr const char* kBusUhrSetTime = "dhUhrSetTime";
// To another program's room-light window: a lightning has switched the storm lamps on
// (both parameters 0).
inline constexpr const char* kBusKorvellRaum = "dhKorvellRaum";

} // namespace kv
