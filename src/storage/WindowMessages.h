#pragma once
// The messages other programs on this PC exchange with Korvell. Each one has a fixed name; on
// the D-Bus session bus the name is the method (incoming) or signal (outgoing) of the service
// below, with the message's two 32-bit parameters. Inside the program each name is registered
// once at start as an event type, stored in its wm… variable.

#include "engine/SessionBusNames.h"

#include <QString>

namespace kv {

inline constexpr const char* kDBusService = kBusService;
inline constexpr const char* kDBusPath = kBusPath;
inline constexpr const char* kDBusInterface = kBusInterface;

inline constexpr const char* kMessageNames[] = {"dhKVMelder",   kBusUpdateIni,   kBusUhrSetTime, kBusKorvell,
                                                "dhZentraluhr", kBusKorvellDemo, kBusDMX,        "dhKVMenu"};

// The registered numbers (0 before RegisterWindowMessages).
extern int wmMelder, wmUpdateIni, wmUhrSetTime, wmKorvell, wmZentraluhr, wmKorvellDemo, wmDMX, wmKVMenu;

// Registers every name once; later calls keep the numbers.
void RegisterWindowMessages();

// The number of a name (0 when unknown) and the name of a number (empty when unknown).
int WindowMessageId(const QString& name);
QString WindowMessageName(int id);

} // namespace kv
