// The program's logging: the ring of the latest lines keeps its bound, lines carry the journal's
// level prefixes only for the journal, the level setting filters the program's categories, and
// the plain C++ layers' sink reaches the category of their area.

#include "platform/Log.h"
#include "platform/LogSink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace kv::test {
namespace {

// The oldest lines are dropped first. With capacity 3 and 7 lines added, the ring keeps 5, 6 and
// 7, and capacity 0 keeps nothing.
TEST(LogRing, KeepsTheLatestLinesUpToItsBound)
{
    struct Case {
        std::size_t Capacity;
        int Added;
        QStringList Expected;
    };
    const std::vector<Case> cases = {
        {3, 0, {}},
        {3, 2, {"1", "2"}},
        {3, 3, {"1", "2", "3"}},
        {3, 7, {"5", "6", "7"}},
        {1, 4, {"4"}},
        {0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Capacity << " lines, " << c.Added << " added");
        TLogRing ring(c.Capacity);
        for (int i = 1; i <= c.Added; ++i)
            ring.Add(QString::number(i));
        EXPECT_EQ(ring.Lines(), c.Expected);
        // A second round through the ring keeps the bound as well.
        for (int i = 1; i <= c.Added; ++i)
            ring.Add(QString::number(i));
        EXPECT_LE(static_cast<std::size_t>(ring.Lines().size()), c.Capacity);
    }
    // The program-wide ring is expected to be bounded by kLogRingLines.
    EXPECT_EQ(ProgramLogRing().Capacity(), kLogRingLines);
}

// With a 60 s interval, the line at t0 passes and the lines at 1 s and 59 s are held. The line at
// exactly 60 s passes and reports those 2 held lines, so the interval's end is inclusive.
TEST(LogThrottle, OneLinePerIntervalWithTheCountHeldBack)
{
    using namespace std::chrono_literals;
    TLogThrottle throttle(60s);
    const TLogThrottle::Clock::time_point t0{};
    std::uint64_t held = 99;
    EXPECT_TRUE(throttle.Allow(t0, &held));
    EXPECT_EQ(held, 0u);
    EXPECT_FALSE(throttle.Allow(t0 + 1s));
    EXPECT_FALSE(throttle.Allow(t0 + 59s));
    EXPECT_TRUE(throttle.Allow(t0 + 60s, &held));
    EXPECT_EQ(held, 2u);
    // The next interval counts from the line logged last, and starts its count afresh.
    EXPECT_FALSE(throttle.Allow(t0 + 119s));
    // 121 s is 61 s after the line logged at 60 s, so it passes and reports the single line held
    // at 119 s.
    EXPECT_TRUE(throttle.Allow(t0 + 121s, &held));
    EXPECT_EQ(held, 1u);
}

TEST(LogFormat, JournalPrefixesOnlyForTheJournal)
{
    // The prefixes are the syslog priorities: 7 for debug, 6 for info, 4 for warning and 3 for
    // critical. A null category is printed as default.
    EXPECT_EQ(FormatLogLine(QtInfoMsg, "korvell.app", "start", true), "<6>korvell.app: start");
    EXPECT_EQ(FormatLogLine(QtWarningMsg, "korvell.hardware", "lost", true), "<4>korvell.hardware: lost");
    EXPECT_EQ(FormatLogLine(QtDebugMsg, "korvell.ui", "x", true), "<7>korvell.ui: x");
    EXPECT_EQ(FormatLogLine(QtCriticalMsg, nullptr, "y", true), "<3>default: y");
    // Outside the journal, the level is written as a word before the category instead.
    EXPECT_EQ(FormatLogLine(QtInfoMsg, "korvell.app", "start", false), "info korvell.app: start");
    EXPECT_EQ(FormatLogLine(QtWarningMsg, "korvell.app", "w", false), "warning korvell.app: w");
}

TEST(LogFormat, StderrIsTheJournalOnlyWhenTheStreamMatches)
{
    ::unsetenv("JOURNAL_STREAM");
    // StderrIsJournal compares JOURNAL_STREAM, in the form device:inode, with the device and inode
    // of descriptor 2. An unset, unparsable or mismatching value answers false.
    EXPECT_FALSE(StderrIsJournal());
    ::setenv("JOURNAL_STREAM", "garbage", 1);
    EXPECT_FALSE(StderrIsJournal());
    ::setenv("JOURNAL_STREAM", "1:1", 1); // some other stream
    EXPECT_FALSE(StderrIsJournal());
    // What systemd sets for a program whose stderr it connected to the journal: that stream.
    struct stat st {};
    ASSERT_EQ(::fstat(2, &st), 0);
    // Builds the exact device:inode pair of this process's stderr, so the check must match.
    const std::string own = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    ::setenv("JOURNAL_STREAM", own.c_str(), 1);
    EXPECT_TRUE(StderrIsJournal());
    ::unsetenv("JOURNAL_STREAM");
}

TEST(LogLevel, TheSettingFiltersTheProgramsCategories)
{
    struct Case {
        const char* Setting;
        const char* Effective;
        bool Debug, Info, Warning;
    };
    // The setting is matched without regard to case, and a trailing space is ignored. Empty or
    // unknown text falls back to info. The effective level is returned and applied to each of the
    // four categories checked.
    const std::vector<Case> cases = {
        {"debug", "debug", true, true, true},       {"info", "info", false, true, true},
        {"warning", "warning", false, false, true}, {"", "info", false, true, true},
        {"WARNING ", "warning", false, false, true}, {"loud", "info", false, true, true},
        {"debug", "debug", true, true, true}, // and back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting);
        EXPECT_EQ(ApplyLogLevel(QString::fromLatin1(c.Setting)), QString::fromLatin1(c.Effective));
        for (const auto category : {lcApp, lcHardware, lcDemo, lcLights}) {
            EXPECT_EQ(category().isDebugEnabled(), c.Debug) << category().categoryName();
            EXPECT_EQ(category().isInfoEnabled(), c.Info) << category().categoryName();
            EXPECT_EQ(category().isWarningEnabled(), c.Warning) << category().categoryName();
        }
    }
    // Restores info so that later tests start from that level.
    ApplyLogLevel(QStringLiteral("info"));
}

// Collects what Recorder formats. It is global because a Qt message handler is a plain function
// pointer and cannot capture.
QStringList gSeen;

// Formats without journal prefixes, so the expected strings do not depend on where stderr points.
void Recorder(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText)
{
    gSeen << FormatLogLine(aType, aContext.category, aText, false);
}

TEST(LogSink, ThePlainLayersReachTheirCategories)
{
    LogLine(TLogLevel::Warning, "lights", "before any sink"); // goes nowhere
    // Installs the program's handler and the sink that the InstallLogSink(nullptr) call at the end
    // undoes.
    InstallProgramLogging();
    ApplyLogLevel(QStringLiteral("info"));
    // Recorder stands in for the program's handler while lines are captured, and the previous
    // handler is restored afterwards.
    const QtMessageHandler previous = qInstallMessageHandler(Recorder);
    gSeen.clear();
    LogLine(TLogLevel::Info, "engine", "pass started");
    LogLine(TLogLevel::Warning, "lights", "unknown type 99");
    // Debug is below info, so this line is absent from the expected list. The unknown area below,
    // nowhere, lands in korvell.app.
    LogLine(TLogLevel::Debug, "settings", "filtered out at info");
    LogLine(TLogLevel::Info, "nowhere", "falls back to the program's category");
    qInstallMessageHandler(previous);
    // Removes the sink so that later tests again see logging without one.
    InstallLogSink(nullptr);
    EXPECT_EQ(gSeen, QStringList({"info korvell.engine: pass started", "warning korvell.lights: unknown type 99",
                                  "info korvell.app: falls back to the program's category"}));
}

TEST(LogHandler, TheProgramsHandlerFillsTheRing)
{
    InstallProgramLogging();
    ApplyLogLevel(QStringLiteral("info"));
    // Only the end of the last ring line is compared, because whatever the handler writes before
    // the level is not fixed here.
    qCInfo(lcApp) << "ring line";
    const QStringList lines = ProgramLogRing().Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("info korvell.app: ring line"))) << lines.last().toStdString();
    // Uninstalls the handler and the sink so that the ring stops growing in later tests.
    qInstallMessageHandler(nullptr);
    InstallLogSink(nullptr);
}

} // namespace
} // namespace kv::test
