#pragma once
// The one Qt application object of a test program, created on first use (sockets deliver
// their datagrams through its event loop).

#include <QCoreApplication>

namespace kv::test {

inline QCoreApplication& QtTestApp()
{
    static int argc = 1;
    static char name[] = "korvell-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

} // namespace kv::test
