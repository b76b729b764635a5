#pragma once
// The one Qt application object of a test program, made on first use and kept until the process
// ends. Queued calls, sockets, timers and the SQL drivers work through it.

#include <QApplication>
#include <QCoreApplication>

namespace kv::test {

// The application already made (a window test makes a widgets application first), else a new
// core application.
QCoreApplication& QtApp();

// A widgets application on the offscreen platform (unless the environment names another). It has
// to be the first application of the program: a core application cannot become one later.
QApplication& WidgetsApp();

} // namespace kv::test
