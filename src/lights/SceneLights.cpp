/*
 * Runs the scene effects one step at a time: each Calculator pass (shift-bus outputs) or
 * CalculatorRGB pass (Devo point) returns until the current step's Pause has passed, then shows
 * the current Phase, sets a new Pause and lets PatternChange move Phase once Next has passed. The
 * television and the signal box share TLichtThreeColours, whose Show sets the red flag RotOn and
 * switches the two slaves. Rooms and halls differ only in the time table read through the virtual
 * Times.
 */
#include "lights/SceneLights.h"

#include "lights/LightCanvas.h"
#include "platform/Random.h"

#include <algorithm>

namespace kv {

// ---- Three outputs ------------------------------------------------------------------------------

TLichtThreeColours::TLichtThreeColours(TLichtSystem aSystem)
{
    stLight = false;
    stInit = false;
    stExit = false;
    PosX = 0;
    PosY = 0;
    System = aSystem;
    // Only lsVIZ lights get the second and third outputs; elsewhere second_ and third_ stay null,
    // which SetConfig tests before placing them.
    if (aSystem == lsVIZ) {
        second_ = LendNewSlave(*this);
        third_ = LendNewSlave(*this);
    }
}

// The slaves leave the run lists here in the destructor body, before the member unique_ptrs free
// them.
TLichtThreeColours::~TLichtThreeColours() { WithdrawSlaves({second_.get(), third_.get()}); }

void TLichtThreeColours::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    // The slaves take the ports after the own one, second then third, only when they exist.
    if (second_)
        PlaceSlavesAfter({second_.get(), third_.get()}, aModul, aPort, aVerbrauch);
}

void TLichtThreeColours::Show(bool aRot, bool aSecond, bool aThird)
{
    // RotOn is what Shifter reports for the own red output; the second and third colours go to the
    // slaves.
    if (RotOn != aRot)
        RotOn = aRot;
    SwitchSlave(second_.get(), aSecond);
    SwitchSlave(third_.get(), aThird);
}

void TLichtThreeColours::SetOff()
{
    TLicht::SetOff();
    Show(false, false, false);
    if (System == lsEasy)
        RGB = RGB0;
}

int TLichtThreeColours::OtherPattern(int aCurrent)
{
    int pattern;
    // Draws again until the result differs from aCurrent, so every change picks a new pattern.
    do {
        pattern = Random(7);
    } while (pattern == aCurrent);
    return pattern;
}

// ---- Television ---------------------------------------------------------------------------------

TLichtFernseher::TLichtFernseher(TLichtSystem aSystem) : TLichtThreeColours(aSystem) {}

void TLichtFernseher::SetOn()
{
    if (System == lsEasy) {
        // The brightness becomes the grey tone of all three channels, e.g. Helligkeit 80 gives
        // Tone {80, 80, 80}, and the first pattern is drawn at random.
        const int h = Helligkeit;
        SetHSVHelligkeit(h);
        const auto level = static_cast<std::uint8_t>(h & 0xFF);
        Tone = TTone{level, level, level};
        Phase = Random(7);
    }
    TLicht::SetOn();
}

void TLichtFernseher::ShowPair()
{
    switch (Random(3)) {
    case 0: Show(true, false, true); break;  // red and blue
    case 1: Show(true, true, false); break;  // red and green
    default: Show(false, true, true); break; // green and blue
    }
}

void TLichtFernseher::PatternChange(Tick aTick)
{
    if (!(Next < aTick))
        return;
    const int pattern = OtherPattern(Phase);
    Phase = pattern;
    // Pattern 2 holds for 500 ms plus Random(2) half-seconds, patterns 1, 3 and 4 plus Random(10),
    // the others plus Random(5); e.g. pattern 3 with a draw of 4 gives Next = tick + 500 + 2000.
    const int k = (pattern == 2) ? 2 : (pattern == 1 || pattern == 3 || pattern == 4) ? 10 : 5;
    Next = aTick + 500 + 500 * static_cast<Tick>(Random(k));
}

void TLichtFernseher::Calculator()
{
    if (!Running()) {
        Show(false, false, false); // a pass that ran into SetOff may have lit an output again
        return;
    }
    const Tick tick = GlobalShifterTick;
    // Between steps the outputs keep what the last step showed.
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    switch (phase) {
    case 0:
        switch (Random(3)) {
        case 0: Show(true, false, false); break;
        case 1: Show(false, false, true); break;
        default: Show(false, true, false); break;
        }
        Pause = tick + 1000;
        break;
    case 1:
        ShowPair();
        Pause = tick + 300;
        break;
    case 2:
        Show(true, true, true);
        Pause = tick + 1000;
        break;
    case 3:
    case 4: {
        // The three draws only decide whether all three colours light together; any other outcome
        // shows a pair.
        const bool r = Random(2) == 1;
        const bool g = Random(2) == 1;
        const bool b = Random(2) == 1;
        if (r && g && b)
            Show(true, true, true);
        else
            ShowPair();
        Pause = tick + (phase == 3 ? 3000 : 500);
        break;
    }
    case 5: {
        const bool r = Random(2) == 1;
        const bool g = Random(2) == 1;
        const bool b = Random(2) == 1;
        Show(r, g, b);
        Pause = tick + 30;
        break;
    }
    case 6:
        Show(false, false, Random(2) == 1);
        Pause = tick + 10;
        break;
    default: break;
    }
    // Reached only after a step ran, so patterns switch at step boundaries.
    PatternChange(tick);
}

void TLichtFernseher::CalculatorRGB()
{
    if (!Running()) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const TTone t = Tone;
    const int h = Helligkeit;
    // The colours come from the stored Tone instead of plain on and off.
    auto pair = [&t]() -> TRGB {
        switch (Random(3)) {
        case 0: return {t.Rot, 0, t.Blau};
        case 1: return {t.Rot, t.Gruen, 0};
        default: return {0, t.Gruen, t.Blau};
        }
    };
    auto maybe = [](std::uint8_t v) -> std::uint8_t { return Random(2) == 1 ? v : 0; };
    // By default the brightness drops by Random(h / 3); the fast patterns 5 and 6 use the whole
    // range, and an unknown pattern keeps it (-1). E.g. Helligkeit 90 drops by Random(30), say 12,
    // to 78.
    int dimRange = h / 3;
    const int phase = Phase;
    switch (phase) {
    case 0:
        switch (Random(3)) {
        case 0: RGB = TRGB{t.Rot, 0, 0}; break;
        case 1: RGB = TRGB{0, 0, t.Blau}; break;
        default: RGB = TRGB{0, t.Gruen, 0}; break;
        }
        Pause = tick + 1000;
        break;
    case 1:
        RGB = pair();
        Pause = tick + 300;
        break;
    case 2:
        RGB = TRGB{t.Rot, t.Gruen, t.Blau};
        Pause = tick + 1000;
        break;
    case 3:
        RGB = pair();
        Pause = tick + 3000;
        break;
    case 4: {
        TRGB c;
        c.R = maybe(t.Rot);
        c.G = maybe(t.Gruen);
        c.B = maybe(t.Blau);
        // Unlike the shift-bus version, each channel is drawn on its own, and an all-dark draw
        // falls back to a pair.
        RGB = (c.R == 0 && c.G == 0 && c.B == 0) ? pair() : c;
        Pause = tick + 500;
        break;
    }
    case 5: {
        TRGB c;
        c.R = maybe(t.Rot);
        c.G = maybe(t.Gruen);
        c.B = maybe(t.Blau);
        RGB = c;
        dimRange = h;
        Pause = tick + 30;
        break;
    }
    case 6:
        RGB = TRGB{0, 0, maybe(t.Blau)};
        dimRange = h;
        Pause = tick + 10;
        break;
    default: dimRange = -1; break;
    }
    if (dimRange >= 0)
        SetRGBHelligkeit(h - Random(dimRange));
    PatternChange(tick);
}

// ---- Signal box ---------------------------------------------------------------------------------

TLichtStellwerk::TLichtStellwerk(TLichtSystem aSystem) : TLichtThreeColours(aSystem) {}

void TLichtStellwerk::PatternChange(Tick aTick)
{
    // Patterns 4 and 5 are the two halves of one yellow blink, so both get a fixed 7 s.
    if (!(Next < aTick))
        return;
    const int pattern = OtherPattern(Phase);
    Phase = pattern;
    switch (pattern) {
    case 0: Next = aTick + 500 + 500 * static_cast<Tick>(Random(5)); break;
    case 1:
    case 3: Next = aTick + 500 + 500 * static_cast<Tick>(Random(10)); break;
    case 2: Next = aTick + 500 + 500 * static_cast<Tick>(Random(2)); break;
    case 4:
    case 5: Next = aTick + 7000; break;
    default: break; // pattern 6 keeps Next: the next pattern comes when the step time is over
    }
}

void TLichtStellwerk::Calculator()
{
    if (!Running()) {
        Show(false, false, false);
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    switch (Phase.Load()) {
    case 0:
        switch (Random(3)) {
        // ShowRGY takes red, yellow, green, so pattern 0 lights one of red, yellow or green for 8
        // s.
        case 0: ShowRGY(true, false, false); break;
        case 1: ShowRGY(false, true, false); break;
        default: ShowRGY(false, false, true); break;
        }
        Pause = tick + 8000;
        break;
    case 1:
        switch (Random(3)) {
        case 0: ShowRGY(true, true, false); break;
        case 1: ShowRGY(true, false, true); break;
        default: ShowRGY(false, true, true); break;
        }
        Pause = tick + 8000;
        break;
    case 2:
        ShowRGY(true, true, true);
        Pause = tick + 1000 + 1000 * static_cast<Tick>(Random(2));
        break;
    case 3: {
        // The draws only test for all three lamps lit; otherwise one of red and yellow, red, or
        // yellow shows.
        const bool r = Random(2) == 1;
        const bool g = Random(2) == 1;
        const bool y = Random(2) == 1;
        if (r && g && y) {
            ShowRGY(true, true, true);
        } else {
            switch (Random(3)) {
            case 0: ShowRGY(true, true, false); break;
            case 1: ShowRGY(true, false, false); break;
            default: ShowRGY(false, true, false); break;
            }
        }
        Pause = tick + 8000;
        break;
    }
    case 4:
        // Patterns 4 and 5 flip Phase between them every 500 ms, blinking yellow; PatternChange
        // below then avoids the flipped value, not the one the step began with.
        ShowRGY(false, true, false);
        Pause = tick + 500;
        Phase = 5;
        break;
    case 5:
        ShowRGY(false, false, false);
        Pause = tick + 500;
        Phase = 4;
        break;
    default: break; // pattern 6: no step
    }
    // Pattern 6 moves neither Pause nor Next, so the next pass comes straight here and draws
    // another pattern.
    PatternChange(tick);
}

void TLichtStellwerk::CalculatorRGB()
{
    if (!Running()) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int h = Helligkeit;
    // The panel colours are mixed from these levels: yellow as full red and full green, the
    // in-between tones with a third or half of green.
    const std::uint8_t full = ProzentToStufe(h);
    const std::uint8_t third = ProzentToStufe(h / 3);
    const std::uint8_t half = ProzentToStufe(h / 2);
    switch (Phase.Load()) {
    case 0:
        switch (Random(3)) {
        case 0: RGB = TRGB{full, 0, 0}; break;
        case 1: RGB = TRGB{full, full, 0}; break;
        default: RGB = TRGB{0, full, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 1:
        switch (Random(3)) {
        case 0: RGB = TRGB{full, third, 0}; break;
        case 1: RGB = TRGB{full, full, 0}; break;
        default: RGB = TRGB{third, full, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 2: {
        // White with a touch more blue; the blue saturates at full level.
        const int blue = std::min(255, full + ProzentToStufe(h / 4));
        RGB = TRGB{full, full, static_cast<std::uint8_t>(blue)};
        Pause = tick + 1000 + 1000 * static_cast<Tick>(Random(2));
        break;
    }
    case 3:
        switch (Random(3)) {
        case 0: RGB = TRGB{full, half, 0}; break;
        case 1: RGB = TRGB{full, 0, 0}; break;
        default: RGB = TRGB{full, full, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 4:
        RGB = TRGB{full, half, 0};
        Pause = tick + 500;
        Phase = 5;
        break;
    case 5:
        RGB = RGB0;
        Pause = tick + 500;
        Phase = 4;
        break;
    default: break;
    }
    PatternChange(tick);
}

// ---- Room and hall ------------------------------------------------------------------------------

namespace {
// Seconds as base and range pairs for the start wait, the lit time and the dark time.
constexpr TLichtZimmer::TRoomTimes kRoomTimes{10, 10, 20, 10, 10, 5};
constexpr TLichtZimmer::TRoomTimes kHallTimes{20, 20, 8, 5, 30, 10};
} // namespace

const TLichtZimmer::TRoomTimes& TLichtZimmer::Times() const { return kRoomTimes; }
const TLichtZimmer::TRoomTimes& TLichtFlur::Times() const { return kHallTimes; }

Tick TLichtZimmer::Seconds(int aBase, int aRange) const
{
    // The speed scales the second count; a result of zero or less gives no wait. E.g. lit 20 plus
    // a draw of 4 is 24 s, 24000 ms when unscaled.
    const int s = SetGeschwindigkeit(aBase + Random(aRange));
    return s > 0 ? 1000 * static_cast<Tick>(s) : 0;
}

void TLichtZimmer::SetOn()
{
    const TRoomTimes& z = Times();
    // The room starts dark; Advance ends that wait by lighting it.
    Pause = GetTickCount() + Seconds(z.startBase, z.startRange);
    stLight = true;
    stInit = true; // dark, waiting
    stExit = false;
    Paint();
}

void TLichtZimmer::SetOff()
{
    // OffAtOnceWhileDark, from the house light, may end the switch-off here; otherwise the room
    // keeps its state for 5000 ms plus Random(5) seconds, e.g. a draw of 2 gives 7 s.
    if (OffAtOnceWhileDark())
        return;
    Pause = GetTickCount() + 5000 + 1000 * static_cast<Tick>(Random(5));
    // Advance tests stInit before stExit, so a pending lighting-up would otherwise win over the
    // switch-off.
    stInit = false;
    stExit = true;
    Paint();
}

TLichtZimmer::Step TLichtZimmer::Advance(Tick aTick)
{
    const Tick pause = Pause;
    // A Pause of 0 means no timer runs.
    if (pause == 0 || !(pause < aTick))
        return Step::None;
    const TRoomTimes& z = Times();
    if (stInit) { // lighting up
        Pause = aTick + Seconds(z.litBase, z.litRange);
        stInit = false;
        RequestRepaint(this);
        return Step::Lit;
    }
    if (stExit) { // going out for good
        Pause = aTick + Seconds(z.darkBase, z.darkRange);
        stExit = false;
        stLight = false;
        RequestRepaint(this);
        return Step::Off;
    }
    // Neither waiting nor leaving means the room is lit, so it goes dark for a dark time and then
    // waits to light again.
    Pause = aTick + Seconds(z.darkBase, z.darkRange); // going dark for a while
    stExit = false;
    stInit = true;
    RequestRepaint(this);
    return Step::Dark;
}

void TLichtZimmer::Calculator() { Advance(GlobalShifterTick); }

void TLichtZimmer::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    switch (Advance(GlobalShifterTick)) {
    case Step::Lit: SetHSVHelligkeit(); break;
    case Step::Off:
    case Step::Dark: RGB = RGB0; break;
    case Step::None: break;
    }
}

// ---- Cigar --------------------------------------------------------------------------------------

void TLichtZigarre::SetOn()
{
    Pause = GetTickCount() + static_cast<Tick>(SetGeschwindigkeit(1000 + Random(3000)));
    stLight = true;
    BlinkOn = false;
    Phase = 0;
    Paint();
}

void TLichtZigarre::SetOff()
{
    BlinkOn = false;
    Pause = 0;
    TLicht::SetOff();
}

void TLichtZigarre::Calculator()
{
    if (!stLight)
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    switch (Phase.Load()) {
    // Phase 0 leaves Pause as it is, so the next pass already starts a puff.
    case 0: Phase = 1; break;
    case 1: // a puff
        // A puff lasts 1500 plus Random(1500) ms, the rest that follows 15000 plus Random(10000)
        // ms, both scaled by the speed.
        Pause = tick + static_cast<Tick>(SetGeschwindigkeit(1500 + Random(1500)));
        BlinkOn = true;
        stInit = false;
        Phase = 2;
        break;
    case 2: // resting
        Pause = tick + static_cast<Tick>(SetGeschwindigkeit(15000 + Random(10000)));
        BlinkOn = false;
        Phase = 1;
        RequestRepaint(this);
        break;
    default: break;
    }
}

// The glow shows only while puffing (Phase 2), and a draw of 1 from Random(12) darkens it for that
// pass, so the puff flickers.
bool TLichtZigarre::Shifter() { return stLight && Phase == 2 && Random(12) != 1; }

} // namespace kv
