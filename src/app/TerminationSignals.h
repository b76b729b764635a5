#pragma once
// SIGTERM, SIGINT and SIGHUP close the program in order (the same close as its window's), instead
// of ending it where it stands. The handler only writes a byte into a pipe; the main thread reads
// it and calls the close.

#include <functional>

namespace kv {

// Installs the handlers (replacing any installed before, such as the database engine's) and calls
// aClose on the main thread when one of the signals arrives. Call once the event loop's thread
// owns the application object.
bool CloseOnTerminationSignals(std::function<void()> aClose);

} // namespace kv
