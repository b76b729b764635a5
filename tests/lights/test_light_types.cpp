/*
 * Tests the free colour and type-code helpers. These are the floating HSV-to-RGB conversion in
 * percent and fraction form, the integer triple form, the mapping between type codes and texts
 * with an optional translator, and the per-code capability predicates. They also cover the sizes
 * of the offered type lists and their group table, and MakeFolgeAdresse's step to the next
 * address. Only TranslatorReplacesTheNames changes global state, and it restores that state by
 * passing nullptr.
 */
#include "lights/LightTypes.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv;

namespace {
struct Rgb {
    int r, g, b;
};
// Compares the three channels one by one and tags each failure with what, so a failing table row
// can be found from the message.
void ExpectRgb(const TRGB& c, Rgb e, const std::string& what)
{
    EXPECT_EQ(int(c.R), e.r) << what;
    EXPECT_EQ(int(c.G), e.g) << what;
    EXPECT_EQ(int(c.B), e.b) << what;
}
} // namespace

// With integer S and V the conversion takes them as percentages and the hue in degrees. It scales
// to the last argument, 255 here, and rounds halves to even. The rows pin both hue wrap-around at
// 360 and saturation 0 giving black.
TEST(HSVtoRGB, PercentFormTable)
{
    struct Case {
        double h;
        int s, v;
        Rgb rgb;
    };
    const Case cases[] = {
        {0, 100, 100, {255, 0, 0}},    {360, 100, 100, {255, 0, 0}}, // 360 is 0
        {120, 100, 50, {0, 128, 0}},                                 // 127.5 rounds to the even 128
        {240, 100, 100, {0, 0, 255}},  {60, 100, 100, {255, 255, 0}}, {30, 100, 100, {255, 128, 0}}, // t = 127.5 -> 128
        {0, 50, 100, {255, 128, 128}},                                                               // p = 127.5 -> 128
        {0, 0, 100, {0, 0, 0}},      // saturation 0 is black in this form
        {200, 40, 30, {46, 66, 76}}, // V = 76.5 -> 76
        {300, 100, 10, {26, 0, 26}}, // 25.5 -> 26
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HSV " << c.h << "/" << c.s << "/" << c.v);
        ExpectRgb(HSVtoRGB(c.h, c.s, c.v, 255), c.rgb, "percent form");
    }
}

// With S and V given as fractions of 1, the results match the percent form. A hue of 420 leaves
// every channel at 0, and a step count of 100 makes full green 100 instead of 255.
TEST(HSVtoRGB, FractionFormAndOutOfRangeHue)
{
    ExpectRgb(HSVtoRGB(0.0, 1.0, 1.0, 255), {255, 0, 0}, "red");
    ExpectRgb(HSVtoRGB(360.0, 1.0, 1.0, 255), {255, 0, 0}, "360");
    ExpectRgb(HSVtoRGB(90.0, 0.0, 1.0, 255), {0, 0, 0}, "S = 0");
    ExpectRgb(HSVtoRGB(420.0, 1.0, 1.0, 255), {0, 0, 0}, "hue beyond 360 writes nothing");
    ExpectRgb(HSVtoRGB(120.0, 1.0, 1.0, 100), {0, 100, 0}, "other step count");
}

// HSVtoRGBTriple works in integers with S and V on 0..255 and truncates. For hue 30, 255 x 255 x
// 30 = 1950750, divided by 15300 gives 127 after truncation, and 255 - 127 leaves green at 128.
TEST(HSVtoRGBTriple, IntegerFormIncludingGreyForZeroSaturation)
{
    struct Case {
        int h, s, v;
        Rgb rgb;
    };
    const Case cases[] = {
        {0, 0, 200, {200, 200, 200}}, // grey, unlike the floating form
        {0, 255, 255, {255, 0, 0}},     {360, 255, 255, {255, 0, 0}},
        {120, 255, 255, {0, 255, 0}},   {30, 255, 255, {255, 128, 0}}, // 255 - 255*255*30 div 15300 (127.5 truncated)
        {200, 128, 100, {50, 84, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HSV " << c.h << "/" << c.s << "/" << c.v);
        const tagRGBTRIPLE t = HSVtoRGBTriple(c.h, c.s, c.v);
        EXPECT_EQ(int(t.rgbtRed), c.rgb.r);
        EXPECT_EQ(int(t.rgbtGreen), c.rgb.g);
        EXPECT_EQ(int(t.rgbtBlue), c.rgb.b);
    }
    // RGBtoRGBTriple places red, green and blue into the matching fields in argument order.
    const tagRGBTRIPLE packed = RGBtoRGBTriple(1, 2, 3);
    EXPECT_EQ(packed.rgbtRed, 1);
    EXPECT_EQ(packed.rgbtGreen, 2);
    EXPECT_EQ(packed.rgbtBlue, 3);
}

// Every code from -1 to kTypMax has a name that TextToTyp maps back to the same code, except the
// gap 32..35, whose names are empty. The Easy and DCC texts come from their own tables with their
// own codes.
TEST(TypeCodes, NamesRoundTripAndGapsHaveNoName)
{
    for (int code = -1; code <= kTypMax; ++code) {
        const std::string name = TypToText(code);
        if (code >= 32 && code <= 35) {
            EXPECT_TRUE(name.empty()) << code;
            continue;
        }
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(TextToTyp(name), code) << name;
    }
    EXPECT_EQ(TypToText(-1), "Soundpunkt");
    EXPECT_EQ(TypToText(45), "Bahnübergang");
    EXPECT_EQ(TypToText(82), "");
    EXPECT_EQ(TypToText(-2), "");
    EXPECT_EQ(EasyTypToText(39), "Fernseher");
    EXPECT_EQ(DCCTypToText(0), "Zubehördecoder");
    EXPECT_EQ(DCCTypToText(2), "NMRA Licht");
    EXPECT_EQ(DCCTypToText(3), "");
}

// The translator rewrites every name on the way out, and TextToTyp compares against the translated
// text, so the untranslated name no longer parses and gives 0. Passing nullptr restores the
// built-in names, which the other tests expect.
TEST(TypeCodes, TranslatorReplacesTheNames)
{
    SetTypTranslator(
        [](const char* german) -> std::string { return std::string(german) == "Feuer" ? "Fire" : german; });
    EXPECT_EQ(TypToText(12), "Fire");
    EXPECT_EQ(TextToTyp("Fire"), 12);
    EXPECT_EQ(TextToTyp("Feuer"), 0) << "only the current texts match";
    SetTypTranslator(nullptr);
    EXPECT_EQ(TypToText(12), "Feuer");
}

// The rows sample the edges of the speed, sound and high-list code ranges, such as 26 and 31, 45
// and 49, 55 and 81. The sound point code -1 has none of the three capabilities.
TEST(TypeCodes, CapabilitySetsAndRanges)
{
    struct Case {
        int code;
        bool speed, sound, high;
    };
    const Case cases[] = {
        {0, false, false, false},  {2, true, false, false},   {5, false, false, true},   {7, true, true, false},
        {9, true, true, false},    {12, false, true, true},   {13, false, false, true},  {15, false, false, true},
        {26, true, true, false},   {31, true, true, false},   {36, false, false, false}, {45, false, true, false},
        {49, false, true, false},  {55, true, false, false},  {69, true, false, false},  {71, true, false, false},
        {81, true, false, false},  {87, false, false, false}, {88, false, false, false}, {56, true, false, false},
        {-1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.code);
        EXPECT_EQ(GetKannSpeed(c.code), c.speed);
        EXPECT_EQ(GetKannSound(c.code), c.sound);
        EXPECT_EQ(InHighList(c.code), c.high);
    }
    EXPECT_TRUE(GetKannDauer(255));
    EXPECT_TRUE(GetKannPause(255));
    EXPECT_FALSE(GetKannDauer(2));
}

// The union of names over the four pickable lists must hold each name once. 43 + 14 + 16 + 5
// entries shrink to 42 + 14 + 16 = 72, because the five network codes 38..42 already stand in
// another list and the basis code 35 has no name.
TEST(TypeCodes, OfferedListsHaveTheirSizesAndNoDuplicateNames)
{
    EXPECT_EQ(LichterBasis.size(), 43u);
    EXPECT_EQ(LichterKirmes.size(), 14u);
    EXPECT_EQ(LichterReklame.size(), 16u);
    EXPECT_EQ(LichterNetz.size(), 5u);
    EXPECT_EQ(LichterEasy.size(), 19u);
    // The "all types" picker joins four lists; 38..42 stand in two of them but appear once.
    std::set<std::string> names;
    for (auto list : {LichterBasis, LichterKirmes, LichterReklame, LichterNetz})
        for (int code : list)
            if (!TypToText(code).empty())
                names.insert(TypToText(code));
    EXPECT_EQ(names.size(), 42u + 14u + 16u); // 43 basis entries less code 35 without a name
    // For each group, counts the occupied slots 1..20 of LichterTyp and compares the count with
    // LichterGrpMenge. A zero marks an empty slot, except in group 1 slot 1, whose real code is 0.
    for (int g = 0; g < kLichterGrpCount; ++g) {
        int used = 0;
        for (int i = 1; i <= 20; ++i)
            used += LichterTyp[g][i] != 0 || (g == 1 && i == 1) ? 1 : 0; // "Haus" starts with code 0
        EXPECT_EQ(used, LichterGrpMenge[g]) << LichterGrpName[g];
    }
}

// MakeFolgeAdresse writes the address after (module, port): port 40 of module 3 continues at
// module 4 port 1, while port 39 simply becomes port 40 on the same module.
TEST(MakeFolgeAdresse, PortFortyContinuesOnTheNextModule)
{
    std::uint16_t m = 0, p = 0;
    MakeFolgeAdresse(m, p, 3, 40);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(p, 1);
    MakeFolgeAdresse(m, p, 3, 39);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(p, 40);
}
