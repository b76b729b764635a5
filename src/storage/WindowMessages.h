#pragma once
// The messages other programs on this PC exchange with Korvell. Each one has a fixed name; on
// the D-Bus session bus the name is the method (incoming) or signal (outgoing) of the service
// below, with the message's two 32-bit parameters. Inside the program each name is registered
// once at start as an event type, stored in its wm… variable.

#include <QString>

namespace kv {

inline constexpr const char* kDBusService = "de.quorbit.Korvell";
inline constexpr const char* kDBusPath = "/de/quorbit/Korvell";
inline constexpr const char* kDBusInterface = "de.quorbit.Korvell";

inline constexpr const char* kMessageNames[] = {"dhKVMelder",   "dhUpdateIni",   "dhUhrSetTime", "dhKorvell",
                                                "dhZentraluhr", "dhKorvellDemo", "dhDMX",        "dhKVMenu"};

// The registered numbers (0 before RegisterWindowMessages).
extern int wmMelder, wmUpdateIni, wmUhrSetTime, wmKorvell, wmZentraluhr, wmKorvellDemo, wmDMX, wmKVMenu;

// Registers every name once; later calls keep the numbers.
void RegisterWindowMessages();

// The number of a name (0 when unknown) and the name of a number (empty when unknown).
int WindowMessageId(const QString& name);
QString WindowMessageName(int id);

} // namespace kv
