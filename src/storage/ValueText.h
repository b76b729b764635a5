#pragma once
// The one text format of stored values. Settings rows and ini files may be shared by PCs with
// different languages, so values are written in one fixed form (C locale numbers, ISO times and
// dates) and read tolerantly (a decimal comma, times without seconds, German dates).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>

namespace kv {

// Decimal integer with optional sign, or hexadecimal with "$" or "0x". Blanks around are ignored.
int ParseIntegerText(const QString& text, bool* ok);

QString FormatFloatText(double value);
double ParseFloatText(const QString& text, bool* ok);

// A time of day as a day fraction (0 = midnight, 0.5 = noon), written "HH:mm:ss".
QString FormatTimeText(double dayFraction);
// Reads "H:mm", "H:mm:ss", "H:mm:ss.zzz"; answers the day fraction.
double ParseTimeText(const QString& text, bool* ok);
QTime DayFractionToTime(double dayFraction);
double TimeToDayFraction(const QTime& time);

QString FormatDateText(const QDate& date);             // "yyyy-MM-dd"
QDate ParseDateText(const QString& text, bool* ok);    // ISO or "d.M.yyyy"
QString FormatDateTimeText(const QDateTime& dateTime); // "yyyy-MM-dd HH:mm:ss"
QDateTime ParseDateTimeText(const QString& text, bool* ok);

// Five colour steps from their text "a,b,c,d,e": each piece a number (0 when not), limited to
// 0..255; missing pieces are 0.
std::array<int, 5> ParseColourSteps(const QString& text);

} // namespace kv
