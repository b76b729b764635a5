/*
 * Defines the program's logging categories and feeds two paths into them: lines from the plain C++
 * layers arrive through RouteSink, which picks a category by area name, and every Qt message then
 * passes through Handler, which stores a timestamped copy in the shared ring and writes it to
 * stderr. The level setting turns into filter rules for the korvell categories.
 */
#include "platform/Log.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

// The area names in CategoryOf must match these category suffixes to reach them.
Q_LOGGING_CATEGORY(lcStorage, "korvell.storage")
Q_LOGGING_CATEGORY(lcHardware, "korvell.hardware")
Q_LOGGING_CATEGORY(lcNetwork, "korvell.network")
Q_LOGGING_CATEGORY(lcRunControl, "korvell.runcontrol")
Q_LOGGING_CATEGORY(lcRoomLight, "korvell.roomlight")
Q_LOGGING_CATEGORY(lcWeather, "korvell.weather")
Q_LOGGING_CATEGORY(lcUi, "korvell.ui")
Q_LOGGING_CATEGORY(lcApp, "korvell.app")
Q_LOGGING_CATEGORY(lcDemo, "korvell.demo")
Q_LOGGING_CATEGORY(lcSettings, "korvell.settings")
Q_LOGGING_CATEGORY(lcLights, "korvell.lights")
Q_LOGGING_CATEGORY(lcEngine, "korvell.engine")

namespace kv {

namespace {

using TCategory = const QLoggingCategory& (*)();

// Linear search over a short table; an unknown area such as "audio" falls back to lcApp, and so
// does "app".
TCategory CategoryOf(std::string_view aArea)
{
    static constexpr std::pair<std::string_view, TCategory> kAreas[] = {
        {"settings", lcSettings}, {"lights", lcLights},     {"engine", lcEngine},       {"weather", lcWeather},
        {"hardware", lcHardware}, {"network", lcNetwork},   {"storage", lcStorage},     {"roomlight", lcRoomLight},
        {"ui", lcUi},             {"runcontrol", lcRunControl}, {"demo", lcDemo},
    };
    for (const auto& [area, category] : kAreas)
        if (area == aArea)
            return category;
    return lcApp;
}

void RouteSink(TLogLevel aLevel, std::string_view aArea, std::string_view aText)
{
    const TCategory category = CategoryOf(aArea);
    // A string_view need not end in a null, so the length is passed explicitly.
    const QString text = QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
    switch (aLevel) {
    // noquote keeps QDebug from quoting and escaping the text.
    case TLogLevel::Debug: qCDebug(category).noquote() << text; break;
    case TLogLevel::Info: qCInfo(category).noquote() << text; break;
    case TLogLevel::Warning: qCWarning(category).noquote() << text; break;
    }
}

void Handler(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText)
{
    // Decided on the first message only; a later change of stderr is not noticed.
    static const bool journal = StderrIsJournal();
    // The ring always gets the plain level-name form, whatever stderr receives.
    ProgramLogRing().Add(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                         FormatLogLine(aType, aContext.category, aText, false));
    // Written with fwrite rather than through Qt, since Qt itself calls this handler.
    const QByteArray line = FormatLogLine(aType, aContext.category, aText, journal).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    // A custom handler replaces Qt's, so it must end the process on a fatal message itself.
    if (aType == QtFatalMsg)
        std::abort();
}

} // namespace

void TLogRing::Add(const QString& aLine)
{
    QMutexLocker lock(&mutex_);
    // A ring of capacity 0 keeps nothing.
    if (capacity_ == 0)
        return;
    while (lines_.size() >= capacity_)
        lines_.pop_front();
    lines_.push_back(aLine);
}

QStringList TLogRing::Lines() const
{
    QMutexLocker lock(&mutex_);
    return QStringList(lines_.begin(), lines_.end());
}

bool TLogThrottle::Allow(Clock::time_point aNow, std::uint64_t* aHeldBack)
{
    std::lock_guard lock(mutex_);
    // The first occurrence always passes because logged_ starts false. With the one-minute
    // default: occurrences at 0 s, 10 s, 20 s and 70 s give true, false, false, then true with
    // *aHeldBack = 2.
    if (logged_ && aNow - last_ < interval_) {
        ++heldBack_;
        return false;
    }
    logged_ = true;
    last_ = aNow;
    if (aHeldBack)
        *aHeldBack = heldBack_;
    // Reset only when reported, so the count spans everything since the last logged occurrence.
    heldBack_ = 0;
    return true;
}

TLogRing& ProgramLogRing()
{
    static TLogRing ring(kLogRingLines);
    return ring;
}

bool StderrIsJournal()
{
    // "<device>:<inode>" of the stream the journal reads; stderr must be that very stream.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    // Rejects an unset variable (indexOf gives -1) and an empty device part.
    if (colon <= 0)
        return false;
    bool okDev = false, okIno = false;
    const qulonglong dev = stream.left(colon).toULongLong(&okDev);
    const qulonglong ino = stream.mid(colon + 1).toULongLong(&okIno);
    struct stat st {};
    // Descriptor 2 is stderr.
    if (!okDev || !okIno || ::fstat(2, &st) != 0)
        return false;
    return static_cast<qulonglong>(st.st_dev) == dev && static_cast<qulonglong>(st.st_ino) == ino;
}

QString FormatLogLine(QtMsgType aType, const char* aCategory, const QString& aText, bool aJournal)
{
    // The journal's levels: 7 debug, 6 info, 4 warning, 3 error, 2 critical.
    const char* level = "info";
    // Defaults for any message type not listed below.
    int priority = 6;
    switch (aType) {
    case QtDebugMsg: level = "debug"; priority = 7; break;
    case QtInfoMsg: level = "info"; priority = 6; break;
    case QtWarningMsg: level = "warning"; priority = 4; break;
    case QtCriticalMsg: level = "error"; priority = 3; break;
    case QtFatalMsg: level = "fatal"; priority = 2; break;
    }
    const QString category = QString::fromLatin1(aCategory != nullptr ? aCategory : "default");
    // A warning in korvell.network reads "<4>korvell.network: text" for the journal and "warning
    // korvell.network: text" otherwise.
    const QString prefix = aJournal ? QStringLiteral("<%1>").arg(priority) : QString::fromLatin1(level) + QLatin1Char(' ');
    return prefix + category + QStringLiteral(": ") + aText;
}

void InstallProgramLogging()
{
    // Installed before the sink, so routed lines already reach this handler.
    qInstallMessageHandler(Handler);
    InstallLogSink(RouteSink);
}

QString LogFilterRules(const QString& aLevel)
{
    const QString level = aLevel.trimmed().toLower();
    // Only korvell.* rules are set; other categories keep Qt's defaults, and warnings stay on at
    // every level.
    if (level == QLatin1String("debug"))
        return QStringLiteral("korvell.*.debug=true\nkorvell.*.info=true");
    if (level == QLatin1String("warning"))
        return QStringLiteral("korvell.*.debug=false\nkorvell.*.info=false");
    return QStringLiteral("korvell.*.debug=false\nkorvell.*.info=true");
}

QString ApplyLogLevel(const QString& aLevel)
{
    const QString level = aLevel.trimmed().toLower();
    // " DEBUG " becomes "debug", while "verbose" or an empty text becomes "info"; the returned
    // level is the one actually applied.
    QString effective =
        level == QLatin1String("debug") || level == QLatin1String("warning") ? level : QStringLiteral("info");
    QLoggingCategory::setFilterRules(LogFilterRules(effective));
    return effective;
}

} // namespace kv
