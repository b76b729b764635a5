#pragma once
// The start-up's end, for scripts and the start-up benchmark: when $KORVELL_READY_FILE names a
// file, the program writes that file ("ready" and its process id) as soon as the main window is
// on the screen and the start-up steps have run, from the event loop once it has nothing else to
// do. Without the variable nothing happens.

class QWidget;

namespace kv {

// Call after the window was shown and started up. aWindow outlives the event loop's run.
void AnnounceReadyWhenShown(QWidget& aWindow);

} // namespace kv
