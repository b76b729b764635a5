#include "storage/ValueText.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace kv {

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
}

int ParseIntegerText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    bool good = false;
    qlonglong value = 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&good, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&good, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        value = t.toLongLong(&good, 10);
    if (negative)
        value = -value;
    if (good && (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()))
        good = false;
    if (ok)
        *ok = good;
    return good ? static_cast<int>(value) : 0;
}

QString FormatFloatText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double ParseFloatText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    const qsizetype lastDot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    if (lastComma >= 0) {
        // The later of the two marks is the decimal mark; the other one groups thousands.
        const QChar group = lastComma > lastDot ? QLatin1Char('.') : QLatin1Char(',');
        t.remove(group);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool good = false;
    const double value = t.toDouble(&good);
    if (good && !std::isfinite(value))
        good = false;
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

QTime DayFractionToTime(double dayFraction)
{
    double whole = 0;
    double frac = std::modf(dayFraction, &whole);
    if (frac < 0)
        frac += 1.0;
    qint64 ms = std::llround(frac * kMsPerDay);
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
    return DayFractionToTime(dayFraction).toString(QStringLiteral("HH:mm:ss"));
}

double ParseTimeText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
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

QDate ParseDateText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (ok)
        *ok = date.isValid();
    return date;
}

QString FormatDateTimeText(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseDateTimeText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    QDateTime value;
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "d.M.yyyy H:mm:ss",
                               "d.M.yyyy H:mm"}) {
        value = QDateTime::fromString(t, QLatin1String(format));
        if (value.isValid())
            break;
    }
    if (!value.isValid()) {
        bool dateOk = false;
        const QDate date = ParseDateText(t, &dateOk);
        if (dateOk)
            value = QDateTime(date, QTime(0, 0));
    }
    if (ok)
        *ok = value.isValid();
    return value;
}

} // namespace kv
