/*
 * Converts stored values between text and numbers, times, dates and colour steps. Writing uses one
 * fixed form: C-locale numbers, "HH:mm:ss" times and ISO dates. Reading accepts variants such as a
 * decimal comma, hex prefixes and German dates. Times are kept as a day fraction.
 * DayFractionToTime and TimeToDayFraction convert it, rounded to milliseconds. Both date parsers
 * share SplitDate.
 */
#include "storage/ValueText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include <cmath>
#include <limits>

namespace kv {

namespace {
// One day in milliseconds. It is the scale between a day fraction and a QTime.
constexpr qint64 kMsPerDay = 86'400'000;
}

namespace {

// A digit counts only below the base: 'a' in base 10 gives -1, while '7' in base 16 gives 7.
int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    return digit < base ? digit : -1;
}

} // namespace

int ParseIntegerText(const QString& text, bool* ok)
{
    // Blanks around the number are ignored; inside it only the sign, the prefix and digits count.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    int base = 10;
    // "$1F" reads as 31. A "0x" with nothing after it leaves no digits, so the parse fails.
    if (i < t.size() && t[i] == QLatin1Char('$')) {
        base = 16;
        i += 1;
    } else if (i + 1 < t.size() && t[i] == QLatin1Char('0') &&
               (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // The magnitude is refused as soon as it leaves the range of an int of that sign, so nothing
    // ever overflows, however long the text.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    qint64 magnitude = 0;
    // Text that is empty, or only a sign or prefix, has no digits and is refused.
    bool good = i < t.size();
    for (; good && i < t.size(); ++i) {
        const int digit = DigitValue(t[i], base);
        good = digit >= 0;
        // A bad digit adds 0 instead of -1. The loop stops at once because good is false.
        magnitude = magnitude * base + std::max(digit, 0);
        good = good && magnitude <= limit;
    }
    if (ok)
        *ok = good;
    return good ? static_cast<int>(negative ? -magnitude : magnitude) : 0;
}

// QString::number is not localised, so the shortest text that reads back to the same double always
// uses a dot.
QString FormatFloatText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

double ParseFloatText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    const qsizetype lastDot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    // "1.234,5" has its comma last, so the dots are removed, giving 1234.5. "1,234.5" has its dot
    // last, so the commas are removed. "2,5" becomes 2.5. Text without a comma is left as it is.
    if (lastComma >= 0) {
        // The later of the two marks is the decimal mark; the other one groups thousands.
        const QChar group = lastComma > lastDot ? QLatin1Char('.') : QLatin1Char(',');
        t.remove(group);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool good = false;
    const double value = t.toDouble(&good);
    // Infinite or NaN results are refused.
    if (good && !std::isfinite(value))
        good = false;
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

QTime DayFractionToTime(double dayFraction)
{
    double whole = 0;
    // Only the fraction counts, so whole days are dropped. A negative fraction wraps: -0.25
    // becomes 0.75, which is 18:00.
    double frac = std::modf(dayFraction, &whole);
    if (frac < 0)
        frac += 1.0;
    qint64 ms = std::llround(frac * kMsPerDay);
    // Rounding just below one day, for example 0.9999999999, gives 86400000 ms, which wraps to
    // midnight.
    if (ms >= kMsPerDay)
        ms = 0;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

double TimeToDayFraction(const QTime& time)
{
    return time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay : 0.0;
}

QString FormatTimeText(double dayFraction)
{
    // Milliseconds are not written.
    return DayFractionToTime(dayFraction).toString(QStringLiteral("HH:mm:ss"));
}

double ParseTimeText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid one wins. "7:5" fails the earlier formats
    // and is read by "H:m" as 07:05.
    for (const char* format : {"H:mm:ss.zzz", "H:mm:ss", "H:mm", "H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid()) {
            if (ok)
                *ok = true;
            return TimeToDayFraction(time);
        }
    }
    if (ok)
        *ok = false;
    return 0.0;
}

QString FormatDateText(const QDate& date) { return date.toString(Qt::ISODate); }

namespace {

// A date as the whole text: "yyyy-MM-dd" or "d.M.yyyy", years 1..9999; a time may follow.
struct DateTimeParts {
    QDate Date;
    QString Rest; // what follows the date after one blank or "T"
    bool Ok = false;
};

DateTimeParts SplitDate(const QString& t)
{
    // The whole text must match. A time may follow after one blank or "T" in ISO form, but only
    // after one blank in the German form.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](.*))?$"));
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: (.*))?$"));
    DateTimeParts parts;
    QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch()) {
        // QDate turns an impossible date such as 2023-02-30 into an invalid one, which is refused
        // below.
        parts.Date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if ((m = german.match(t)).hasMatch()) {
        parts.Date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else {
        return parts;
    }
    parts.Rest = m.captured(4);
    // When a separator is present, something must follow it: "2024-01-05T" fails. With no
    // separator the group does not take part, capturedStart answers -1, and Rest stays a null
    // string.
    parts.Ok = parts.Date.isValid() && parts.Date.year() >= 1 && (m.capturedLength(4) > 0 || m.capturedStart(4) < 0);
    return parts;
}

} // namespace

QDate ParseDateText(const QString& text, bool* ok)
{
    const DateTimeParts parts = SplitDate(text.trimmed());
    // A date alone is required: any text after it fails here.
    const bool good = parts.Ok && parts.Rest.isNull();
    if (ok)
        *ok = good;
    return good ? parts.Date : QDate();
}

QString FormatDateTimeText(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseDateTimeText(const QString& text, bool* ok)
{
    // A date alone is its midnight; a time that follows must be a valid time of day.
    const DateTimeParts parts = SplitDate(text.trimmed());
    QDateTime value;
    if (parts.Ok && parts.Rest.isNull()) {
        value = QDateTime(parts.Date, QTime(0, 0));
    } else if (parts.Ok) {
        // Text after the date that fits none of these formats leaves the QDateTime invalid, so ok
        // is false.
        for (const char* format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
            const QTime time = QTime::fromString(parts.Rest, QLatin1String(format));
            if (time.isValid()) {
                value = QDateTime(parts.Date, time);
                break;
            }
        }
    }
    if (ok)
        *ok = value.isValid();
    return value;
}

std::array<int, 5> ParseColourSteps(const QString& text)
{
    std::array<int, 5> steps{0, 0, 0, 0, 0};
    // Empty or blank text gives five zeros.
    if (text.trimmed().isEmpty())
        return steps;
    const QStringList pieces = text.split(QLatin1Char(','));
    // Pieces beyond the fifth are ignored.
    for (int i = 0; i < 5 && i < pieces.size(); ++i) {
        bool ok = false;
        const int value = ParseIntegerText(pieces[i], &ok);
        // Each piece is read as an integer, so hex also works: "10,300,x,$FF" gives {10, 255, 0,
        // 255, 0}.
        steps[i] = ok ? std::clamp(value, 0, 255) : 0;
    }
    return steps;
}

} // namespace kv
