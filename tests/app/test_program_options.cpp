// The command line: the debug switch, the start delays within their range, and the options that
// are no longer supported.

#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

TEST(ProgramOptions, DelaysAndUnsupportedOptions)
{
    struct Case {
        QStringList Arguments;
        bool Debug;
        int Msg;
        int Sleep;
        QStringList Unsupported;
    };
    const std::vector<Case> cases = {
        {{}, false, 0, 0, {}},
        {{"--debug"}, true, 0, 0, {}},
        {{"/MSG:5"}, false, 5, 0, {}},
        {{"/MSG:5", "/SLEEP:3"}, false, 5, 0, {}}, // the wait with the event loop wins
        {{"/MSG:500", "/SLEEP:3"}, false, 0, 3, {}},
        {{"/msg:abc", "/SLEEP:0"}, false, 0, 0, {}},
        {{"/SLEEP:121"}, false, 0, 0, {}},
        {{"/IP:192.168.0.3"}, false, 0, 0, {"/IP:192.168.0.3"}},
        {{"x/plan:a", "/IP:"}, false, 0, 0, {"x/plan:a", "/IP:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TProgramOptions o = ParseProgramOptions(c.Arguments);
        EXPECT_EQ(o.Debug, c.Debug);
        EXPECT_EQ(o.MsgSeconds, c.Msg);
        EXPECT_EQ(o.SleepSeconds, c.Sleep);
        EXPECT_EQ(o.Unsupported, c.Unsupported);
    }
}

TEST(ProgramOptions, DemoOptionAndTheArgumentsOfAModeSwitch)
{
    EXPECT_TRUE(ParseProgramOptions({"--demo"}).Demo);
    EXPECT_TRUE(ParseProgramOptions({"--debug", "--demo"}).Demo);
    EXPECT_FALSE(ParseProgramOptions({"--demonstration", "-demo", "/DEMO"}).Demo);
    EXPECT_FALSE(ParseProgramOptions({}).Demo);

    // Into the demonstration and back: other arguments stay, "--demo" is there once or not at all.
    EXPECT_EQ(ArgumentsForMode({"--debug"}, true), QStringList({"--debug", "--demo"}));
    EXPECT_EQ(ArgumentsForMode({"--demo", "--debug", "--demo"}, true), QStringList({"--debug", "--demo"}));
    EXPECT_EQ(ArgumentsForMode({"--demo", "--debug"}, false), QStringList({"--debug"}));
    EXPECT_EQ(ArgumentsForMode({}, false), QStringList());
}

} // namespace
} // namespace kv::test
