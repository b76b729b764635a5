/*
 * Unit tests for the base light TLicht and its slave TLichtSlave. They cover the defaults after
 * construction, speed and brightness scaling with round-half-to-even, shift-bus positions over a
 * module chain, configuration round trips, hit testing, switching flags with the icons they draw,
 * cutting text by characters, and the sound point. Drawing is observed through RecordingCanvas,
 * which registers itself as the global light canvas for its lifetime, so it must be created before
 * the light whose drawing a test records. Random draws come from ScriptedRandom, whose recorded
 * requests show the range each call asked for. Sound comes from RecordingSoundFactory, which lists
 * loads and calls.
 */
#include "lights/Licht.h"
#include "lights/LightCanvas.h"
#include "lights/LightFactory.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"
#include "support/EffectTestSupport.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kv;
using test::ModuleChain;

namespace {

// Records every icon draw and ellipse fill in call order. The constructor installs it through
// SetLightCanvas and the destructor clears the global again, so lights destroyed while it lives
// still record their final draw.
struct RecordingCanvas : ILightCanvas {
    struct Draw {
        LightIcon icon;
        LightRect rect;
    };
    // Every DrawIcon call in order. LastIcon reads the back of this vector, which is undefined
    // when it is empty, so call it only after a light has drawn something.
    std::vector<Draw> draws;
    // Colour and bounding box of every FillEllipse call, in order.
    std::vector<std::pair<std::uint32_t, LightRect>> ellipses;
    RecordingCanvas() { SetLightCanvas(this); }
    ~RecordingCanvas() override { SetLightCanvas(nullptr); }
    void DrawIcon(LightIcon aIcon, const LightRect& aRect) override { draws.push_back({aIcon, aRect}); }
    void FillEllipse(std::uint32_t aColor, const LightRect& aBox) override { ellipses.emplace_back(aColor, aBox); }
    LightIcon LastIcon() const { return draws.back().icon; }
};

} // namespace

// Owner pointing at the light itself marks a light that drives itself; a slave's Owner points at
// another light instead (see SlaveOutputsWhileLitAndNotStarting).
TEST(LightBase, CreateSetsTheDocumentedDefaults)
{
    TLicht l;
    EXPECT_EQ(l.Owner, &l);
    EXPECT_EQ(l.System.Load(), lsUnbekannt);
    EXPECT_FALSE(l.Aktiv);
    EXPECT_EQ(l.Helligkeit, 255);
    EXPECT_EQ(l.Verbrauch, 20);
    EXPECT_EQ(l.SoundVolume, 99);
    EXPECT_EQ(l.EffektSpeed.Load(), spNormal);
    EXPECT_TRUE(l.RGB.Get() == RGB0);
    EXPECT_FALSE(l.GetOn());
}

// SetGeschwindigkeit multiplies a duration by the speed's factor and rounds halves to the even
// integer. The 1000 ms rows fix the factors 0.4, 0.7, 1.0, 1.4 and 1.8. For example, spSchnell on
// 15 gives 10.5, which goes to 10, while on 5 it gives 3.5, which goes to 4.
TEST(LightBase, SetGeschwindigkeitScalesExactlyWithTiesToEven)
{
    struct Case {
        TEffektSpeed speed;
        int in, out;
    };
    const Case cases[] = {
        {spSehrSchnell, 1000, 400}, {spSchnell, 1000, 700},      {spNormal, 1000, 1000},
        {spLangsam, 1000, 1400},    {spSehrLangsam, 1000, 1800}, {spSchnell, 5, 4}, // 3.5 -> 4
        {spSehrSchnell, 5, 2},                                                      // 2.0
        {spLangsam, 5, 7},                                                          // 7.0
        {spSehrSchnell, 15, 6},                                                     // 6.0
        {spSchnell, 15, 10},                                                        // 10.5 -> 10
        {spLangsam, 25, 35},                                                        // 35.0
        {spSehrLangsam, 25, 45},                                                    // 45.0
        {spSehrLangsam, 5, 9},                                                      // 9.0
        {spLangsam, 15, 21},                                                        // 21.0
        {spSchnell, 25, 18},                                                        // 17.5 -> 18
        {spSchnell, 35, 24},                                                        // 24.5 -> 24
    };
    // Each row gets a fresh light so that no speed carries over from one row to the next; the
    // trace names the failing row.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << int(c.speed) << ", " << c.in);
        TLicht l;
        l.EffektSpeed = c.speed;
        EXPECT_EQ(l.SetGeschwindigkeit(c.in), c.out);
    }
}

TEST(LightBase, ProzentToStufeAndBrightnessScaling)
{
    struct Case {
        int in, out;
    };
    // ProzentToStufe maps 0..100 onto 0..255 with the same ties-to-even rounding: 50 gives 127.5
    // -> 128, 10 gives 25.5 -> 26, 1 gives 2.55 -> 3 and 99 gives 252.45 -> 252.
    for (const Case c : {Case{100, 255}, {50, 128}, {0, 0}, {10, 26}, {30, 76}, {1, 3}, {99, 252}}) {
        SCOPED_TRACE(testing::Message() << c.in << "%");
        EXPECT_EQ(TLicht::ProzentToStufe(c.in), c.out);
    }

    // SetRGBHelligkeit scales each channel of the stored colour by the percentage and rounds each
    // channel on its own.
    TLicht l;
    l.RGB = TRGB{255, 101, 3};
    l.SetRGBHelligkeit(50); // 127.5 -> 128, 50.5 -> 50, 1.5 -> 2
    EXPECT_TRUE(l.RGB.Get() == (TRGB{128, 50, 2}));
}

// On lsEasy, SetOn writes the configured colour (full red here) scaled by the brightness.
// Brightness 1 and 2 light at the full 255, while 3 gives 255 x 3 % = 7.65 -> 8 and 50 gives 128.
// SetOff writes black again.
TEST(LightBase, DevoBrightnessBelowThreeLightsFullAndFiftyHalves)
{
    struct Case {
        int helligkeit;
        TRGB rgb;
    };
    const Case cases[] = {{1, {255, 0, 0}}, {2, {255, 0, 0}}, {3, {8, 0, 0}}, {50, {128, 0, 0}}, {100, {255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brightness " << c.helligkeit);
        TLicht l;
        l.System = lsEasy;
        l.SetConfigEasy(0, 3, std::uint16_t{7}, 20, c.helligkeit, 0, 100);
        l.SetOn();
        EXPECT_TRUE(l.RGB.Get() == c.rgb);
        l.SetOff();
        EXPECT_TRUE(l.RGB.Get() == RGB0);
    }
}

// The expected value depends on exactly one scripted draw; a second request would consume a value
// the script does not have.
TEST(LightBase, SetDMXHelligkeitDrawsOnceAndScalesExactly)
{
    TLicht l;
    l.Helligkeit = 50;
    ScriptedRandom script{10};
    // (10 + Round(20 * 2.55)) / 100 * 50 = (10 + 51) / 2 = 30.5 -> 30
    EXPECT_EQ(l.SetDMXHelligkeit(20, 60), 30);
    // The only request is 40, the width between the two arguments 20 and 60, so the drawn 10 is an
    // offset within that span.
    EXPECT_EQ(script.Requests(), (std::vector<int>{40}));
}

// ModuleChain{40, 40, 24} lays out modules of 40, 40 and 24 ports. GetShiftPos(module, port) adds
// the ports of all earlier modules to the port: module 3 port 5 is 40 + 40 + 5 = 85, and module 4
// port 1 is 40 + 40 + 24 + 1 = 105.
TEST(LightBase, ShiftPositionFollowsTheModuleChain)
{
    ModuleChain chain{40, 40, 24};
    EXPECT_EQ(TLicht::GetShiftPos(3, 5), 85);
    EXPECT_EQ(TLicht::GetShiftPos(1, 7), 7);
    EXPECT_EQ(TLicht::GetShiftPos(4, 1), 105);
    EXPECT_EQ(TLicht::GetShiftPos(99, 1), 105) << "positions past the chain add nothing more";

    // SetConfig takes (type, group, module, port, consumption) and stores ShiftPos =
    // GetShiftPos(2, 3) = 40 + 3 = 43. A zero module or a zero port leaves ShiftPos at 0.
    TLicht l;
    l.SetConfig(3, 4, std::uint16_t{2}, std::uint16_t{3}, 15);
    EXPECT_EQ(l.ShiftPos, 43u);
    EXPECT_EQ(l.Gruppe, 4);
    EXPECT_EQ(l.Verbrauch, 15);
    l.SetConfig(3, 4, std::uint16_t{0}, std::uint16_t{3}, 15);
    EXPECT_EQ(l.ShiftPos, 0u) << "module 0 never reaches the bus";
    l.SetConfig(3, 4, std::uint16_t{2}, std::uint16_t{0}, 15);
    EXPECT_EQ(l.ShiftPos, 0u);
}

// For the codes tried, GetConfigDCC reports a type outside 0..100 as 0, so 101, -3 and a plain -1
// all read back as 0. A sound point keeps its -1. The address and DCC type come back unchanged in
// every row.
TEST(LightBase, GetConfigHidesUnknownCodesButKeepsTheSoundPoint)
{
    struct Case {
        int typ;
        bool sound;
        int shown;
    };
    for (const Case c :
         {Case{5, false, 5}, {100, false, 100}, {101, false, 0}, {-3, false, 0}, {-1, false, 0}, {-1, true, -1}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.typ << (c.sound ? ", sound point" : ""));
        TLicht l;
        l.SoundPunkt = c.sound;
        l.SetConfigDCC(c.typ, 1, 2000, 1, 20);
        int typ = 0, gruppe = 0, addr = 0, dccTyp = 0, verbrauch = 0;
        l.GetConfigDCC(typ, gruppe, addr, dccTyp, verbrauch);
        EXPECT_EQ(typ, c.shown);
        EXPECT_EQ(addr, 2000);
        EXPECT_EQ(dccTyp, 1);
    }
}

// Type 13 is in the high list (see CapabilitySetsAndRanges). GetHigh reports it while no system is
// set, but no longer once the light is on lsVIZ, and type 2 on lsEasy is not high either.
TEST(LightBase, HighListOnlyOutsideTheShiftBus)
{
    TLicht l;
    l.SetConfig(13, 0, std::uint16_t{1}, std::uint16_t{1}, 20);
    EXPECT_TRUE(l.GetHigh()) << "a gas lamp preview outside any system";
    l.System = lsVIZ;
    EXPECT_FALSE(l.GetHigh()) << "stored shift-bus lights always run in the slow list";
    l.System = lsEasy;
    l.Typ = 2;
    EXPECT_FALSE(l.GetHigh());
}

// Treffer(x, y, r) accepts points within r of the position on both axes, border included: 106 and
// 94 lie exactly 6 away and hit, while 107 and 93 lie 7 away and miss.
TEST(LightBase, TrefferIsASquareWithItsBorder)
{
    TLicht l;
    l.SetPosition(100, 100);
    EXPECT_TRUE(l.Treffer(106, 94, 6));
    EXPECT_TRUE(l.Treffer(94, 106, 6));
    EXPECT_FALSE(l.Treffer(107, 100, 6));
    EXPECT_FALSE(l.Treffer(100, 93, 6));
}

// Every state change repaints through the canvas. The icon rectangle spans from 6 below to 7 above
// the position on each axis, so x 50 gives 44..57.
TEST(LightBase, SwitchingFlagsAndIcons)
{
    RecordingCanvas canvas;
    TLicht l;
    l.SetPosition(50, 60);
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Off);
    EXPECT_EQ(canvas.draws.back().rect, (LightRect{44, 54, 57, 67})) << "a 13 x 13 square";

    l.SetOn();
    EXPECT_TRUE(l.GetOn());
    EXPECT_EQ(canvas.LastIcon(), LightIcon::On);
    // A raised stInit outranks the plain on icon when the light is painted.
    l.stInit = true;
    l.Paint();
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Init);

    // SetOff clears stLight, stInit and stAlarm together and redraws the off icon.
    l.stAlarm = true;
    l.SetOff();
    EXPECT_FALSE(l.stLight);
    EXPECT_FALSE(l.stInit);
    EXPECT_FALSE(l.stAlarm);
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Off);

    // SetOffImmediate clears stExit along with stLight and stInit.
    l.SetOn();
    l.stExit = true;
    l.SetOffImmediate();
    EXPECT_FALSE(l.stLight || l.stInit || l.stExit);

    l.SetOnManuell();
    EXPECT_TRUE(l.GetManuell());
    l.SetOffManuell();
    EXPECT_FALSE(l.GetManuell());

    // Paint with a colour fills an ellipse whose box ends one pixel before the icon square on the
    // right and bottom edges (56 and 66 instead of 57 and 67).
    l.Paint(0x0000FF);
    EXPECT_EQ(canvas.ellipses.back().second, (LightRect{44, 54, 56, 66}));
}

// The light's destructor draws the Invisible icon, erasing the point. The inner scope ends the
// light's life while the canvas is still registered, so that draw is recorded.
TEST(LightBase, DestroyErasesThePointFromThePicture)
{
    RecordingCanvas canvas;
    {
        TLicht l;
        l.SetPosition(10, 10);
    }
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Invisible);
}

// The factory's lsVIZ type 6 shows the Function icon while on and the ordinary Off icon once
// switched off.
TEST(LightBase, FunctionLightDrawsTheFunctionIcon)
{
    RecordingCanvas canvas;
    auto f = CreateLicht(lsVIZ, 6);
    f->SetOn();
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Function);
    f->SetOff();
    EXPECT_EQ(canvas.LastIcon(), LightIcon::Off);
}

// Shifter is the output the bus sees. For a slave it is true while lit and false again as soon as
// stInit is raised, although stLight is still set.
TEST(LightBase, SlaveOutputsWhileLitAndNotStarting)
{
    TLicht owner;
    TLichtSlave slave(&owner);
    EXPECT_EQ(slave.Owner, &owner);
    slave.SetOn();
    EXPECT_TRUE(slave.Shifter());
    slave.stInit = true;
    EXPECT_FALSE(slave.Shifter());
    slave.SetOff();
    EXPECT_FALSE(slave.stLight);
}

// Comments are cut by characters, not bytes. GetKommentar(3) returns the three umlauts, which are
// six bytes in UTF-8. The stored text keeps 255 characters, 3 umlauts plus 252 'x', which is 258
// bytes.
TEST(LightBase, KommentarAndSoundPathAreCutByCharacters)
{
    TLicht l;
    const std::string umlauts(300, 'x');
    l.SetKommentar(std::string("äöü") + umlauts);
    EXPECT_EQ(l.GetKommentar(3), "äöü");
    EXPECT_EQ(l.GetKommentar().size(), 3u * 2 + 252u);
    // GetSoundpunkt's second argument is the character limit for the returned path: 5 yields
    // "/tmp/". Volume and loop come back as they were set.
    l.SetSoundpunkt("/tmp/a'b;c.wav", true, 50);
    std::string pfad;
    int volume = 0;
    bool loop = false;
    l.GetSoundpunkt(pfad, 5, volume, loop);
    EXPECT_EQ(pfad, "/tmp/");
    EXPECT_EQ(volume, 50);
    EXPECT_TRUE(loop);
}

// The base TLicht throws std::logic_error from SetKirmes and SetReklame, so these calls need a
// light type that implements them.
TEST(LightBase, SetKirmesOnAPlainLightIsAnError)
{
    TLicht l;
    EXPECT_THROW(l.SetKirmes(1, 0), std::logic_error);
    EXPECT_THROW(l.SetReklame(1, 0), std::logic_error);
}

// CreateLicht(lsSound, -1) gives a sound point. It loops its file while on and stops it on SetOff,
// and the requested volume 150 is stored as 99.
TEST(SoundPoint, PlaysItsFileWhileOnAndStopsWhenOff)
{
    test::RecordingSoundFactory engine;
    const auto file = std::filesystem::temp_directory_path() / "kv-soundpoint-test.wav";
    // The file must exist before SetOn, because with a missing path nothing is loaded (see the
    // next test). Its content is only the four bytes "RIFF".
    std::ofstream(file) << "RIFF";
    auto p = CreateLicht(lsSound, -1);
    ASSERT_TRUE(p->SoundPunkt);
    p->SetSoundpunkt(file.string(), true, 150);
    p->SetOn();
    ASSERT_NE(engine.Last(), nullptr);
    EXPECT_EQ(p->SoundVolume, 99) << "the volume is clamped to 99";
    EXPECT_EQ(engine.Last()->Calls(), (std::vector<std::string>{"loop"}));
    p->SetOff();
    EXPECT_EQ(engine.Last()->Calls(), (std::vector<std::string>{"loop", "stop"}));
    // Removes the temporary file so repeated runs start from the same state.
    std::filesystem::remove(file);
}

// A nonexistent path still lets SetOn and SetOff toggle the on flag, but no load reaches the
// engine.
TEST(SoundPoint, MissingFileOrNoEngineChangesOnlyTheFlags)
{
    {
        test::RecordingSoundFactory engine;
        auto p = CreateLicht(lsSound, -1);
        p->SetSoundpunkt("/nonexistent/korvell.wav", false, 99);
        p->SetOn();
        EXPECT_TRUE(p->GetOn());
        EXPECT_TRUE(engine.Loads().empty());
        p->SetOff();
        EXPECT_FALSE(p->GetOn());
    }
    TLicht silent; // EngineFlag is off
    // With the engine flag off, neither SoundOn nor SoundTrigger starts playback, so SoundRun
    // stays false.
    silent.SoundOn(0);
    silent.SoundTrigger();
    EXPECT_FALSE(silent.SoundRun);
}
