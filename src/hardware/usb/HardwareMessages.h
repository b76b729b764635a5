#pragma once
// Message boxes of the hardware drivers go through this small interface, so the user interface
// decides how they are shown and tests can answer them. Called on the main thread only.

#include <QString>

namespace kv {

enum class THardwareMessageKind { Error, Warning, Information };

class IHardwareMessages {
public:
    virtual ~IHardwareMessages() = default;
    virtual void ShowHardwareMessage(const QString& text, THardwareMessageKind kind) = 0;
};

// The user interface installs its implementation at start and removes it (nullptr) at the end.
void SetHardwareMessages(IHardwareMessages* messages);
IHardwareMessages* HardwareMessages();
// Shows through the installed implementation; without one the text goes to the Qt warning log.
void ShowHardwareMessage(const QString& text, THardwareMessageKind kind);

} // namespace kv
