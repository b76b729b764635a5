#pragma once
// Chooses the HID backend of the running program: the korvell-sim bridge when the environment
// variable KORVELL_HID_BRIDGE or the given setting asks for it, else the real devices.

#include "hardware/usb/HidBackend.h"

#include <memory>
#include <string>

namespace kv {

inline constexpr const char* kHidBridgeEnv = "KORVELL_HID_BRIDGE";

// The socket korvell-sim listens on unless told otherwise: in $XDG_RUNTIME_DIR when set,
// else in /tmp with the user id in its name.
std::string DefaultHidBridgeSocket();

// `bridgeSetting`: empty for real devices, a socket path, or "1" for the default socket.
// The environment variable, when set and not empty, takes precedence with the same meaning.
std::shared_ptr<IHidBackend> CreateHidBackend(const std::string& bridgeSetting = {});

} // namespace kv
