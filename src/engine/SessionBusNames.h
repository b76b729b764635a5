#pragma once
// Names under which Korvell meets other programs of the same user on the D-Bus session bus.
// Messages that other programs send to Korvell are methods of this interface; messages that
// Korvell sends to them are its signals, each keeping the two 32-bit parameters of the message.

namespace kv {

inline constexpr const char* kBusService = "de.quorbit.Korvell";
inline constexpr const char* kBusPath = "/de/quorbit/Korvell";
inline constexpr const char* kBusInterface = "de.quorbit.Korvell";

// To an external clock program: the model time and speed (see TClockBusSignal).
inline constexpr const char* kBusUhrSetTime = "dhUhrSetTime";

} // namespace kv
