/*
 * Picks the backend from the environment variable or from the setting, and derives the default
 * bridge socket path.
 */
#include "hardware/usb/HidBackendFactory.h"

#include "hardware/usb/HidBridgeBackend.h"
#include "hardware/usb/HidapiBackend.h"

#include <cstdlib>
#include <unistd.h>

namespace kv {

std::string DefaultHidBridgeSocket()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0')
        return std::string(runtime) + "/korvell-sim.sock";
    return "/tmp/korvell-sim-" + std::to_string(getuid()) + ".sock";
}

std::shared_ptr<IHidBackend> CreateHidBackend(const std::string& bridgeSetting)
{
    std::string choice = bridgeSetting;
    if (const char* env = std::getenv(kHidBridgeEnv); env != nullptr && *env != '\0')
        choice = env;
    if (choice.empty() || choice == "0")
        return std::make_shared<HidapiBackend>();
    // Any value without a slash, such as "1", selects the default socket; "0" or empty has already
    // chosen the real devices.
    if (choice.find('/') == std::string::npos)
        choice = DefaultHidBridgeSocket();
    return std::make_shared<HidBridgeBackend>(choice);
}

} // namespace kv
