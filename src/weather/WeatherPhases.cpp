/*
 * Holds the arithmetic behind the room-light day programs. It converts a phase's span of the model
 * day into real seconds at a chosen clock speed, shares a dawn or dusk curve's duration among its
 * four steps, and turns five levels into the step records of a colour run. It also maps a time of
 * day onto a phase program. The curve text is parsed leniently: a bad field counts as 0 instead of
 * failing. Only the settings read by one overload are outside state.
 */
#include "weather/WeatherPhases.h"

#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// The clock's speed indexes as divisors of a phase's model duration.
constexpr std::array<int, 13> kDivisor{1, 3, 6, 20, 40, 60, 100, 200, 300, 400, 500, 600, 1200};

// An index outside the table, negative or 13 and above, falls back to divisor 1, which is real
// time.
int Divisor(int aFaktor) noexcept
{
    return aFaktor >= 0 && aFaktor < static_cast<int>(kDivisor.size()) ? kDivisor[static_cast<std::size_t>(aFaktor)]
                                                                         : 1;
}

// One comma-separated field as a whole number; an empty, padded-out or non-numeric field is 0.
int FieldValue(std::string_view aField) noexcept
{
    while (!aField.empty() && aField.front() == ' ')
        aField.remove_prefix(1);
    while (!aField.empty() && aField.back() == ' ')
        aField.remove_suffix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(aField.data(), aField.data() + aField.size(), v);
    return ec == std::errc{} && end == aField.data() + aField.size() ? v : 0;
}

// Splits at every comma, so n commas give n + 1 fields: '5,,7' gives 5, 0, 7, and an empty text
// gives one 0.
std::vector<int> Fields(std::string_view aText)
{
    std::vector<int> fields;
    for (;;) {
        const auto comma = aText.find(',');
        fields.push_back(FieldValue(aText.substr(0, comma)));
        if (comma == std::string_view::npos)
            return fields;
        aText.remove_prefix(comma + 1);
    }
}

} // namespace

int BerechneSekunden(int aFaktor, double aVon, double aBis) noexcept
{
    // Example: from 0.75 to 0.25 wraps to 0.25 + 0.2499 = 0.4999 of a day, which is 43191.36 s. At
    // index 3 (divisor 20) that is 2159.568, rounded to 2160. Equal aVon and aBis take the wrap
    // branch and give nearly a whole day.
    const double span = aBis > aVon ? aBis - aVon : aBis + (0.9999 - aVon);
    return static_cast<int>(Round(span * 86400.0 / Divisor(aFaktor)));
}

TAnteile GetAnteilMatrixProzent(std::string_view aKurve)
{
    TAnteile anteile{25, 25, 25, 25};
    if (aKurve.empty())
        return anteile;
    const std::vector<int> f = Fields(aKurve);
    // A missing field counts as 0. The x values sit at the even indexes 0, 2, 4, 6 and 8.
    const auto x = [&](std::size_t i) { return i < f.size() ? f[i] : 0; };
    // The first and last point at the same time give no duration to share: equal shares.
    if (x(8) == x(0))
        return anteile;
    // Example: x values 0, 10, 30, 60, 100 give factor 1 and shares 10, 20, 30, 40. Each share is
    // rounded on its own, so the four need not add up to exactly 100.
    const double factor = 100.0 / (x(8) - x(0));
    for (std::size_t k = 0; k < 4; ++k)
        anteile[k] = static_cast<int>(Round((x(2 * k + 2) - x(2 * k)) * factor));
    return anteile;
}

bool StufenToLauf(const std::array<int, 5>& aStufen, TLauf& aLauf, const TAnteile& aAnteile, double aMsek) noexcept
{
    bool allDark = true;
    for (int s : aStufen)
        allDark = allDark && s == 0;
    if (allDark)
        return false;
    for (std::size_t k = 0; k < 4; ++k) {
        const int von = aStufen[k];
        const int bis = aStufen[k + 1];
        TStufen& step = aLauf[k + 1];
        step.VonStufe = von;
        step.BisStufe = bis;
        step.Typ = bis > von ? TRichtung::rRauf : bis < von ? TRichtung::rRunter : TRichtung::rGleich;
        // A step of one level or none changes once: it gets its whole share.
        const int diff = std::abs(bis - von);
        // A step of two or more levels divides its share by one less than its level difference.
        // Example: 0 to 5 with share 25 of 60000 ms gives 15000 / 4 = 3750 ms per pause.
        const int n = diff <= 1 ? 1 : diff - 1;
        const std::int64_t pause = Round((aMsek / 100.0 * aAnteile[k]) / n);
        // The pause is never below 10 ms and is clamped to the int32 range.
        step.Pause = static_cast<std::int32_t>(pause < 10 ? 10 : std::min<std::int64_t>(pause, INT32_MAX));
    }
    return true;
}

TRaumPhasen GetAktuellePhaseAdjusted(double aZeit, double aMorgen, double aTag, double aAbend, double aNacht) noexcept
{
    // g1 and g2 are a third of the dawn and of the dusk. Example: dawn from 0.25 to 0.31 gives g1
    // = 0.02, so from 0.29 on the day program already applies.
    const double g1 = (aTag - aMorgen) / 3.0;
    const double g2 = (aNacht - aAbend) / 3.0;
    constexpr double kLastSecond = 86399.0 / 86400.0;
    if (aMorgen <= aZeit && aZeit < aTag - g1)
        return rpMorgen;
    if (aTag - g1 <= aZeit && aZeit < aAbend)
        return rpTag;
    if (aAbend <= aZeit && aZeit < aNacht - g2)
        return rpAbend;
    // Night runs across midnight, from the last third of dusk up to 86399/86400 and from 0 up to
    // the dawn start. A time that fits no range gives rpNichts.
    if ((aNacht - g2 <= aZeit && aZeit <= kLastSecond) || (0.0 <= aZeit && aZeit < aMorgen))
        return rpNacht;
    return rpNichts;
}

TRaumPhasen GetAktuellePhaseAdjusted(double aZeit) noexcept
{
    return GetAktuellePhaseAdjusted(aZeit, pmMorgen, pmTag, pmAbend, pmNacht);
}

} // namespace kv
