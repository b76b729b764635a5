// The texts of stored values (settings rows and ini files): every value a parser accepts is
// written in the program's own form and read back unchanged.

#include "FuzzCheck.h"

#include "settings/ProgramSettings.h"
#include "storage/ValueText.h"

#include <cmath>

// Every parser below reads the same text, and a check on each parser's output runs only when that
// parser accepts it, except the integer, guard and colour checks, which run on every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    const QString text = fuzz::Text(data, size);
    bool ok = false;

    const int integer = ParseIntegerText(text, &ok);
    if (ok) {
        bool again = false;
        KV_FUZZ_CHECK(ParseIntegerText(QString::number(integer), &again) == integer && again);
    } else {
        KV_FUZZ_CHECK(integer == 0);
    }

    const double real = ParseFloatText(text, &ok);
    if (ok) {
        bool again = false;
        KV_FUZZ_CHECK(std::isfinite(real));
        // The comparison is exact, so the written form must keep every digit needed to read back
        // the same double.
        KV_FUZZ_CHECK(ParseFloatText(FormatFloatText(real), &again) == real && again);
    }

    const double time = ParseTimeText(text, &ok);
    if (ok) {
        bool again = false;
        KV_FUZZ_CHECK(time >= 0.0 && time < 1.0);
        const QString written = FormatTimeText(time);
        // The text written is compared rather than the double, so a time rounded once by writing
        // must stay fixed on every later round.
        KV_FUZZ_CHECK(FormatTimeText(ParseTimeText(written, &again)) == written && again);
    }

    const QDate date = ParseDateText(text, &ok);
    if (ok) {
        bool again = false;
        KV_FUZZ_CHECK(date.isValid() && date.year() >= 1 && date.year() <= 9999);
        KV_FUZZ_CHECK(ParseDateText(FormatDateText(date), &again) == date && again);
    }

    const QDateTime dateTime = ParseDateTimeText(text, &ok);
    if (ok) {
        bool again = false;
        const QString written = FormatDateTimeText(dateTime);
        KV_FUZZ_CHECK(FormatDateTimeText(ParseDateTimeText(written, &again)) == written && again);
    }

    const int guard = ParseGuardText(text.toStdString());
    // -1 marks a refusal, so only values from 0 to 0xFFFF are written and read back.
    KV_FUZZ_CHECK(guard >= -1 && guard <= 0xFFFF);
    if (guard >= 0)
        KV_FUZZ_CHECK(ParseGuardText(GuardToText(guard)) == guard);

    // Each colour step must fit in a byte; an empty list checks nothing.
    for (const int step : ParseColourSteps(text))
        KV_FUZZ_CHECK(step >= 0 && step <= 255);
    return 0;
}
