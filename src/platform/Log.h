#pragma once
// The program's logging: one Qt logging category per subsystem, the message handler that writes
// every line to stderr (with the journal's level prefixes when the journal catches stderr) and
// keeps the latest lines in a bounded ring for the diagnostics, and the level filter.

#include "platform/LogSink.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)    // korvell.storage
Q_DECLARE_LOGGING_CATEGORY(lcHardware)   // korvell.hardware
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)    // korvell.network
Q_DECLARE_LOGGING_CATEGORY(lcRunControl) // korvell.runcontrol
Q_DECLARE_LOGGING_CATEGORY(lcRoomLight)  // korvell.roomlight
Q_DECLARE_LOGGING_CATEGORY(lcWeather)    // korvell.weather
Q_DECLARE_LOGGING_CATEGORY(lcUi)         // korvell.ui
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // korvell.app
Q_DECLARE_LOGGING_CATEGORY(lcDemo)       // korvell.demo
Q_DECLARE_LOGGING_CATEGORY(lcSettings)   // korvell.settings (through the plain sink)
Q_DECLARE_LOGGING_CATEGORY(lcLights)     // korvell.lights (through the plain sink)
Q_DECLARE_LOGGING_CATEGORY(lcEngine)     // korvell.engine (through the plain sink)

namespace kv {

// The latest lines, at most a fixed number; the oldest go first. Safe from any thread.
class TLogRing {
public:
    explicit TLogRing(std::size_t aCapacity) : capacity_(aCapacity) {}
    void Add(const QString& aLine);
    QStringList Lines() const;
    std::size_t Capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable QMutex mutex_;
    std::deque<QString> lines_;
};

inline constexpr std::size_t kLogRingLines = 200;

// Lets a repeated event (a dropped datagram) into the log at most once per interval, and counts
// the occurrences held back in between. Safe from any thread.
class TLogThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit TLogThrottle(std::chrono::milliseconds aInterval = std::chrono::minutes(1)) : interval_(aInterval) {}
    // True when this occurrence is to be logged; aHeldBack then receives how many were not logged
    // since the last one that was.
    bool Allow(std::uint64_t* aHeldBack = nullptr) { return Allow(Clock::now(), aHeldBack); }
    bool Allow(Clock::time_point aNow, std::uint64_t* aHeldBack = nullptr);

private:
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    bool logged_ = false;
    Clock::time_point last_{};
    std::uint64_t heldBack_ = 0;
};

// The ring the program's message handler fills.
TLogRing& ProgramLogRing();

// Whether stderr is the stream the journal reads ($JOURNAL_STREAM names its device and inode).
bool StderrIsJournal();

// One line as written: "<N>" (the journal's level) or the level's name, the category, the text.
QString FormatLogLine(QtMsgType aType, const char* aCategory, const QString& aText, bool aJournal);

// Installs the message handler (stderr or the journal, and the ring) and routes the plain C++
// layers' sink into the categories of their areas.
void InstallProgramLogging();

// The filter rules of a level setting: "debug", "info" (also for an empty or unknown text) or
// "warning", for the program's categories only.
QString LogFilterRules(const QString& aLevel);
// Applies them; answers the level in effect.
QString ApplyLogLevel(const QString& aLevel);

} // namespace kv
