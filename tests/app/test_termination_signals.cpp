// A termination signal reaches the program's close on the main thread instead of ending the
// process where it stands, also when some other library had installed its own handler.

#include "app/TerminationSignals.h"

#include "support/EventWait.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kv::test {
namespace {

TEST(TerminationSignals, EachSignalRunsTheCloseOnTheMainThread)
{
    QtApp();
    // What a library installed before is replaced.
    std::signal(SIGTERM, SIG_IGN);
    int closes = 0;
    ASSERT_TRUE(CloseOnTerminationSignals([&closes] { ++closes; }));
    int expected = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(std::raise(signal), 0);
        ++expected;
        EXPECT_TRUE(ProcessEventsUntil([&] { return closes == expected; }));
    }
}

} // namespace
} // namespace kv::test
