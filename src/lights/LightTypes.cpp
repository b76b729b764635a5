/*
 * Holds the type-code tables of the light catalogue and colour helpers. The name table is indexed
 * by code + 1 and read through TypSourceName. TypToText and TextToTyp pass those German source
 * names through an optional translator installed with SetTypTranslator. Fixed code lists, exposed
 * as spans, and compile-time bit sets answer which codes belong to a list, can take a speed or a
 * sound, or go to the fast list. Group tables feed the group lookup, and three HSV converters and
 * a port-successor helper complete the file.
 */
#include "lights/LightTypes.h"

#include "platform/Rounding.h"

#include <array>
#include <atomic>
#include <cmath>

namespace kv {

TTone Tones[4] = {{0, 0, 0}, {130, 130, 50}, {140, 140, 45}, {170, 170, 40}};

namespace {

// Marks a German source text for the translation tools (the user interface translates it in
// the context "LightTypes") without needing Qt here.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#endif

// Index = code + 1 (code -1 is the sound point).
constexpr std::array<const char*, kTypMax + 2> kTypNames = {
    QT_TRANSLATE_NOOP("LightTypes", "Soundpunkt"),
    QT_TRANSLATE_NOOP("LightTypes", "Glühbirne"),
    QT_TRANSLATE_NOOP("LightTypes", "Neonlampe"),
    QT_TRANSLATE_NOOP("LightTypes", "Hauslicht"),
    QT_TRANSLATE_NOOP("LightTypes", "Blinklicht"),
    QT_TRANSLATE_NOOP("LightTypes", "Lichtkette"),
    QT_TRANSLATE_NOOP("LightTypes", "Dimmer"),
    QT_TRANSLATE_NOOP("LightTypes", "Funktion"),
    QT_TRANSLATE_NOOP("LightTypes", "Einsatz Licht"),
    QT_TRANSLATE_NOOP("LightTypes", "Einsatz Blitzlicht"),
    QT_TRANSLATE_NOOP("LightTypes", "Blitzlicht"),
    QT_TRANSLATE_NOOP("LightTypes", "Baustelle"),
    QT_TRANSLATE_NOOP("LightTypes", "Schweisslicht"),
    QT_TRANSLATE_NOOP("LightTypes", "Feuer"),
    QT_TRANSLATE_NOOP("LightTypes", "Gaslaterne"),
    QT_TRANSLATE_NOOP("LightTypes", "Gasdrucklampe"),
    QT_TRANSLATE_NOOP("LightTypes", "Scheinwerfer"),
    QT_TRANSLATE_NOOP("LightTypes", "Zufall"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 1"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 2"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 3"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 4"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 5"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 6"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 7"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 8"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 9"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes 10"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes Gruppe 1"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes Gruppe 2"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes Gruppe 3"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes Gruppe 4"),
    QT_TRANSLATE_NOOP("LightTypes", "Kirmes Gruppe Zufall"),
    nullptr, // 32
    nullptr, // 33
    nullptr, // 34
    nullptr, // 35
    QT_TRANSLATE_NOOP("LightTypes", "Ampel Schlaf"),
    QT_TRANSLATE_NOOP("LightTypes", "Ampel Kreuzung"),
    QT_TRANSLATE_NOOP("LightTypes", "Stellwerk"),
    QT_TRANSLATE_NOOP("LightTypes", "Fernseher"),
    QT_TRANSLATE_NOOP("LightTypes", "Baustellenanhänger"),
    QT_TRANSLATE_NOOP("LightTypes", "Funkturm"),
    QT_TRANSLATE_NOOP("LightTypes", "Schornstein"),
    QT_TRANSLATE_NOOP("LightTypes", "Ampel einfach"),
    QT_TRANSLATE_NOOP("LightTypes", "Autoblinker"),
    QT_TRANSLATE_NOOP("LightTypes", "Bahnübergang"),
    QT_TRANSLATE_NOOP("LightTypes", "Gewitterblitz"),
    QT_TRANSLATE_NOOP("LightTypes", "Feuerwerk1"),
    QT_TRANSLATE_NOOP("LightTypes", "Feuerwerk2"),
    QT_TRANSLATE_NOOP("LightTypes", "Feuerwerk3"),
    QT_TRANSLATE_NOOP("LightTypes", "Telefonzelle"),
    QT_TRANSLATE_NOOP("LightTypes", "Zigarre"),
    QT_TRANSLATE_NOOP("LightTypes", "Haus Zimmer"),
    QT_TRANSLATE_NOOP("LightTypes", "Haus Flur"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 1"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 2"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 3"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 4"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 5"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 6"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 7"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame 8"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 1"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 2"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 3"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 4"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 5"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 6"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Gruppe 7"),
    QT_TRANSLATE_NOOP("LightTypes", "Reklame Zufall"),
    QT_TRANSLATE_NOOP("LightTypes", "Relais Bipolar"),
    QT_TRANSLATE_NOOP("LightTypes", "Kurzimpuls"),
    QT_TRANSLATE_NOOP("LightTypes", "Solarium"),
    QT_TRANSLATE_NOOP("LightTypes", "Erotikzimmer"),
    QT_TRANSLATE_NOOP("LightTypes", "Prinzessin Lillifee"),
    QT_TRANSLATE_NOOP("LightTypes", "Ampel Baustelle"),
    QT_TRANSLATE_NOOP("LightTypes", "Einsatz Frontblitzer"),
    QT_TRANSLATE_NOOP("LightTypes", "Fahrrad"),
    QT_TRANSLATE_NOOP("LightTypes", "Einsatz 4x Rundum"),
    QT_TRANSLATE_NOOP("LightTypes", "Strasse 3x Neon"),
    QT_TRANSLATE_NOOP("LightTypes", "Strasse 3x Gas"),
    QT_TRANSLATE_NOOP("LightTypes", "Einsatz Frontblitzer 2"),
};

// Each list holds a fixed set of codes in ascending order and is exposed below through a Lichter*
// span.
constexpr int kBasis[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 35, 36, 37, 38, 39,
                          40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 70, 71, 75, 76, 77, 78, 81};
constexpr int kKirmes[] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31};
constexpr int kReklame[] = {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69};
constexpr int kNetz[] = {38, 39, 40, 41, 42};
constexpr int kEasy[] = {0, 1, 2, 3, 5, 6, 9, 11, 12, 16, 38, 39, 46, 52, 53, 72, 73, 79, 80};

// Pins each list's length, so adding or dropping a code fails to compile until the count here
// matches.
static_assert(std::size(kBasis) == 43 && std::size(kKirmes) == 14 && std::size(kReklame) == 16 &&
              std::size(kNetz) == 5 && std::size(kEasy) == 19);

// A set of codes 0..N as a bit table; codes outside the set's range are not members.
template <int N>
struct CodeSet {
    std::array<bool, N + 1> bits{};
    // Ranges are inclusive at both ends, so {16, 31} marks sixteen codes; the sets below are built
    // at compile time.
    constexpr CodeSet(std::initializer_list<std::pair<int, int>> ranges)
    {
        for (auto [from, to] : ranges)
            for (int c = from; c <= to; ++c)
                bits[static_cast<std::size_t>(c)] = true;
    }
    // Negative codes, such as the sound point -1, and codes above N are never members, whatever
    // the ranges say.
    constexpr bool Contains(int code) const { return code >= 0 && code <= N && bits[static_cast<std::size_t>(code)]; }
};

// Example: GetKannSpeed(18) is true through {16, 31}, while 5 and 6 fall between {2, 4} and {7, 7}
// and are false.
constexpr CodeSet<87> kSpeedSet{{2, 4},   {7, 7},   {9, 11},  {16, 31}, {40, 42}, {44, 44},
                                {50, 69}, {71, 71}, {75, 76}, {78, 78}, {81, 81}};
constexpr CodeSet<55> kSoundSet{{7, 7}, {9, 9}, {11, 12}, {17, 31}, {45, 45}, {47, 49}};
// Only 5 and 12..15 are members; N is 255 so that any byte-sized code can be asked.
constexpr CodeSet<255> kHighSet{{5, 5}, {12, 15}};

// Read atomically by every name lookup; nullptr leaves the German source text unchanged.
std::atomic<TypTranslator> gTranslator{nullptr};

// Codes without a name give an empty string, and the translator is never called for them.
std::string CurrentName(const char* german)
{
    if (german == nullptr)
        return {};
    if (TypTranslator t = gTranslator.load())
        return t(german);
    return german;
}

} // namespace

// Views of the fixed lists; their lengths are the counts checked above.
const std::span<const int> LichterBasis{kBasis};
const std::span<const int> LichterKirmes{kKirmes};
const std::span<const int> LichterReklame{kReklame};
const std::span<const int> LichterNetz{kNetz};
const std::span<const int> LichterEasy{kEasy};

const char* const LichterGrpName[kLichterGrpCount] = {"Eisenbahn", "Haus", "Kirmes", "Reklame", "Sonstige", "Strasse"};
const int LichterGrpMenge[kLichterGrpCount] = {4, 7, 17, 17, 11, 18};
// Row g lists its codes in slots 1..LichterGrpMenge[g]. GetTypTyp skips slot 0, and unused slots
// are zero. A code may sit in several rows, such as 3 in rows 0, 3 and 5.
const int LichterTyp[kLichterGrpCount][21] = {
    {0, 3, 4, 38, 45},
    {0, 0, 1, 2, 16, 39, 52, 53},
    {0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 47, 48, 49},
    {0, 3, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69},
    {0, 5, 6, 11, 12, 16, 41, 42, 46, 51, 70, 71},
    {0, 1, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 36, 37, 40, 43, 44, 45, 50},
};

// Codes -1..kTypMax pass the range check, but the result is still nullptr for the unnamed codes
// 32..35.
const char* TypSourceName(int aTyp)
{
    if (aTyp < kTypSoundpunkt || aTyp > kTypMax)
        return nullptr;
    const int index = aTyp + 1;
    return kTypNames[static_cast<std::size_t>(index)];
}

// The store is atomic, so a lookup on another thread sees either the old or the new translator;
// nullptr turns translation off.
void SetTypTranslator(TypTranslator translator) { gTranslator.store(translator); }

std::string TypToText(int aTyp) { return CurrentName(TypSourceName(aTyp)); }
std::string EasyTypToText(int aTyp) { return TypToText(aTyp); }

// Compares against the current, possibly translated, names, so aText must be in the active
// language. Codes are tried from -1 upward and the first equal name wins. If nothing matches the
// result is 0, which is also a valid code.
int TextToTyp(const std::string& aText)
{
    for (int code = kTypSoundpunkt; code <= kTypMax; ++code) {
        const char* name = TypSourceName(code);
        if (name != nullptr && CurrentName(name) == aText)
            return code;
    }
    return 0;
}

// Only kinds 0..2 have names; any other value gives an empty string.
std::string DCCTypToText(int aDCCTyp)
{
    switch (aDCCTyp) {
    case 0: return CurrentName(QT_TRANSLATE_NOOP("LightTypes", "Zubehördecoder"));
    case 1: return CurrentName(QT_TRANSLATE_NOOP("LightTypes", "Lokdecoder"));
    case 2: return CurrentName(QT_TRANSLATE_NOOP("LightTypes", "NMRA Licht"));
    default: return {};
    }
}

bool InHighList(int aTyp) { return kHighSet.Contains(aTyp); }
bool GetKannSpeed(int aTyp) { return kSpeedSet.Contains(aTyp); }
bool GetKannSound(int aTyp) { return kSoundSet.Contains(aTyp); }
bool GetKannDauer(int aTyp) { return aTyp == 255; }
bool GetKannPause(int aTyp) { return aTyp == 255; }

namespace {

// Keeps the low eight bits: 256 becomes 0 and 300 becomes 44.
std::uint8_t ToByte(std::int64_t v) { return static_cast<std::uint8_t>(v); } // byte store wraps

// Places value v, rising t, base p and falling q in the channel order of hue sector i, from 0 (red
// to yellow) to 5 (magenta to red). Any other i clears ok, and the callers then return RGB0.
TRGB Sector(int i, std::uint8_t v, std::uint8_t t, std::uint8_t p, std::uint8_t q, bool& ok)
{
    ok = true;
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    case 5: return {v, p, q};
    default: ok = false; return RGB0;
    }
}

} // namespace

// Sector conversion with S and V as fractions 0..1 and H in degrees; each channel is Round(aStufen
// × x). Hue 360 is folded to 0; a hue above 360 gives sector 6 or more and thus RGB0. Example: H
// 20, S 1, V 1, aStufen 255 gives i 0 and f = t = 1/3, so {v, t, p} is {255, 85, 0}.
TRGB HSVtoRGB(double H, double S, double V, int aStufen)
{
    if (S == 0)
        return RGB0;
    const double h = (H == 360) ? 0 : H;
    const double d = h / 60;
    const int i = static_cast<int>(std::trunc(d));
    const double f = d - i;
    const double p = V * (1 - S);
    const double q = V * (1 - S * f);
    const double t = V * (1 - S * (1 - f));
    auto c = [aStufen](double x) { return ToByte(Round(aStufen * x)); };
    bool ok = false;
    const TRGB rgb = Sector(i, c(V), c(t), c(p), c(q), ok);
    return ok ? rgb : RGB0;
}

// S and V are percents 0..100. A fractional or out-of-range hue is handed to the floating overload
// with S and V scaled to fractions, so it follows that overload's rules.
TRGB HSVtoRGB(double H, int S, int V, int aStufen)
{
    // With a whole-degree hue every component is a ratio of integers; compute it exactly.
    if (H != std::trunc(H) || H < 0 || H > 360)
        return HSVtoRGB(H, S / 100.0, V / 100.0, aStufen);
    if (S == 0)
        return RGB0;
    const int h = (H == 360) ? 0 : static_cast<int>(H);
    const int i = h / 60;
    const std::int64_t r = h % 60; // f = r / 60
    const std::int64_t st = aStufen;
    // Each channel is the real formula multiplied out with f = r/60, e.g. q = aStufen·V/100·(1 −
    // S/100·r/60) = aStufen·V·(6000 − S·r)/600000, with the products taken in 64 bits. H 20, S
    // 100, V 100, aStufen 255 gives v 255, p 0 and t 255·100·2000/600000 = 85.
    const std::uint8_t v = ToByte(RoundDiv(st * V, 100));
    const std::uint8_t p = ToByte(RoundDiv(st * V * (100 - S), 10000));
    const std::uint8_t q = ToByte(RoundDiv(st * V * (6000 - S * r), 600000));
    const std::uint8_t t = ToByte(RoundDiv(st * V * (6000 - S * (60 - r)), 600000));
    bool ok = false;
    // With h in 0..359, i is 0..5, so Sector accepts every index reaching this point.
    const TRGB rgb = Sector(i, v, t, p, q, ok);
    return ok ? rgb : RGB0;
}

// Byte-scaled variant: H is in whole degrees and S and V are in 0..255, so 15300 is 255 × 60, and
// integer division truncates. Zero saturation gives the grey V, V, V. Example: H 20, S 255, V 255
// gives p 0 and t 255 − 255·255·40/15300 = 85, so the triple is 255, 85, 0.
tagRGBTRIPLE HSVtoRGBTriple(int H, int S, int V)
{
    if (S == 0)
        return RGBtoRGBTriple(V, V, V);
    const int h = (H == 360) ? 0 : H;
    const int f = h % 60;
    const int i = h / 60;
    const int p = V - (V * S) / 255;
    const int q = V - (V * S * f) / 15300;
    const int t = V - (V * S * (60 - f)) / 15300;
    // A hue above 360 gives i of 6 or more and a black triple; 360 itself was folded to sector 0.
    switch (i) {
    case 0: return RGBtoRGBTriple(V, t, p);
    case 1: return RGBtoRGBTriple(q, V, p);
    case 2: return RGBtoRGBTriple(p, V, t);
    case 3: return RGBtoRGBTriple(p, q, V);
    case 4: return RGBtoRGBTriple(t, p, V);
    case 5: return RGBtoRGBTriple(V, p, q);
    default: return RGBtoRGBTriple(0, 0, 0);
    }
}

tagRGBTRIPLE RGBtoRGBTriple(int R, int G, int B)
{
    tagRGBTRIPLE t;
    // Each cast keeps only the low eight bits of its int.
    t.rgbtRed = static_cast<std::uint8_t>(R);
    t.rgbtGreen = static_cast<std::uint8_t>(G);
    t.rgbtBlue = static_cast<std::uint8_t>(B);
    return t;
}

// Gives the address after (aModul, aPort). Port 40 rolls over to port 1 of the next module, and
// any other port just advances: (3, 40) gives (4, 1) and (3, 12) gives (3, 13).
void MakeFolgeAdresse(std::uint16_t& xModul, std::uint16_t& xPort, std::uint16_t aModul, std::uint16_t aPort)
{
    if (aPort == 40) {
        xModul = static_cast<std::uint16_t>(aModul + 1);
        xPort = 1;
    } else {
        xModul = aModul;
        xPort = static_cast<std::uint16_t>(aPort + 1);
    }
}

} // namespace kv
