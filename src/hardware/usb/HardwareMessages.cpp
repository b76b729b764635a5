/*
 * Keeps the installed message sink in an atomic pointer and forwards each message to it, or else
 * to the Qt warning log.
 */
#include "hardware/usb/HardwareMessages.h"

#include <QtGlobal>

#include <atomic>

namespace kv {

namespace {
std::atomic<IHardwareMessages*> gMessages{nullptr};
}

void SetHardwareMessages(IHardwareMessages* messages) { gMessages.store(messages); }
IHardwareMessages* HardwareMessages() { return gMessages.load(); }

void ShowHardwareMessage(const QString& text, THardwareMessageKind kind)
{
    if (auto* m = gMessages.load()) {
        m->ShowHardwareMessage(text, kind);
        return;
    }
    // The text is passed as an argument, so a % in it is not read as a format.
    qWarning("%s", qUtf8Printable(text));
}

} // namespace kv
