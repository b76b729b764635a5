/*
 * Implements the four effects as small state machines that CalculatorRGB advances on each pass.
 * SetOn resets phase, counter and Pause, and takes the end times from the clock. Each pass
 * compares the pass tick with Pause or with per-channel times, moves a phase on by at most one
 * step, and writes RGB. The solarium and the red room end a visit when Dauer passes, clear stLight
 * themselves and ask for a repaint. The street lamps start each colour channel on its own and call
 * StartEnded, which marks the point started once no channel is still starting.
 */
#include "lights/DevoOnlyLights.h"

#include "lights/LightCanvas.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

namespace kv {
namespace {

// level * k / n, rounded half to even (the steps of a fade).
std::uint8_t LevelStep(int aLevel, int k, int n) { return static_cast<std::uint8_t>(MulDivRound(aLevel, k, n)); }

// Any channel value other than R or G gives the blue byte.
std::uint8_t& Byte(TRGB& c, int aChannel) { return aChannel == kChannelR ? c.R : aChannel == kChannelG ? c.G : c.B; }

} // namespace

// ---- Solarium -----------------------------------------------------------------------------------

void TLichtSolarium::SetOn()
{
    stInit = true;
    Phase = 1;
    Pause = 0; // the first flicker comes with the next pass
    // From the clock, not the last pass's tick: that one is stale while no Devo pass runs.
    Dauer = GetTickCount() + 10000 + 1000 * static_cast<Tick>(Random(40));
    // Counter counts the lit flickers of phase 1, then the steps of the rise.
    Counter = 0;
    TLicht::SetOn();
    // Written after TLicht::SetOn, so the point starts dark whatever that call leaves in RGB.
    RGB = RGB0; // dark until the tubes flicker
}

void TLichtSolarium::SetOff()
{
    TLicht::SetOff();
    RGB = RGB0;
}

void TLichtSolarium::CalculatorRGB()
{
    if (!stLight && !stInit) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    const int h = Helligkeit;
    // Red and green use the level for half the brightness, blue the full level.
    const int a = ProzentToStufe(h / 2);
    const int b = ProzentToStufe(h);
    // While stExit is set the visit stays open. Otherwise, the first pass after Dauer darkens the
    // point and ends the visit, and the return below skips the phases.
    if (stLight && !stExit && Dauer < tick) { // the visit is over
        RGB = RGB0;
        Phase = 0;
        stLight = false;
        RequestRepaint(this);
    }
    if (!stLight || !(Pause < tick))
        return;
    switch (Phase.Load()) {
    case 0: Phase = 1; break;
    case 1: { // the tubes flicker at half level
        // Each lit flicker lasts 5..14 ms at half of a and b.
        Pause = tick + 5 + static_cast<Tick>(Random(10));
        RGB =
            TRGB{static_cast<std::uint8_t>(a / 2), static_cast<std::uint8_t>(a / 2), static_cast<std::uint8_t>(b / 2)};
        Phase = 2;
        int c = Counter + 1;
        // The sixth lit flicker skips the dark phase and starts the rise at step 10 of 20, which
        // is half level.
        if (c > 5) {
            c = 10;
            Phase = 3;
        }
        Counter = c;
        break;
    }
    case 2:
        Pause = tick + 5 + static_cast<Tick>(Random(10));
        RGB = RGB0;
        Phase = 1;
        break;
    case 3: { // rising from half to full
        // One step every 5 ms. Example: with a = 100, step 10 gives 50 and step 20 gives 100;
        // steps 10..20 take about 55 ms.
        Pause = tick + 5;
        const int c = Counter;
        const std::uint8_t rg = LevelStep(a, c, 20);
        RGB = TRGB{rg, rg, LevelStep(b, c, 20)};
        Counter = c + 1;
        if (c + 1 > 20)
            Phase = 4;
        break;
    }
    case 4:
        // The final colour is written on the pass that clears stInit, and again on each pass while
        // stExit is set.
        if (stInit || stExit) {
            RGB = TRGB{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
            stInit = false;
            RequestRepaint(this);
        }
        break;
    default: break;
    }
}

// ---- Red room -----------------------------------------------------------------------------------

void TLichtErotik::SetOn()
{
    stLight = true;
    stInit = true;
    stExit = false;
    RGB = RGB0;
    Phase = 1;
    Counter = 0;
    Pause = 0; // the fade-in begins with the next pass
    // A visit lasts 30..69 s.
    const int seconds = 30 + Random(40);
    DauerSek = seconds;
    const Tick tick = GetTickCount(); // not the last pass's tick, stale while no Devo pass runs
    Dauer = tick + 1000 * static_cast<Tick>(seconds);
    // Example: a 33 s visit flashes 19.8 → 20 s and 26.4 → 26 s after switch-on.
    Blitz1 = tick + 1000 * static_cast<Tick>(MulDivRound(seconds, 6, 10));
    Blitz2 = tick + 1000 * static_cast<Tick>(MulDivRound(seconds, 8, 10));
    BlitzAn = false;
    Paint();
}

void TLichtErotik::SetOff()
{
    RGB = RGB0;
    stExit = false;
    TLicht::SetOff();
}

void TLichtErotik::Blitz(Relaxed<Tick>& aZeit, Tick aTick, std::uint8_t aRot)
{
    const Tick deadline = aZeit;
    // A deadline of 0 means this flash is done; otherwise nothing happens until the deadline has
    // passed.
    if (deadline == 0 || !(deadline < aTick))
        return;
    if (!BlitzAn) {
        // White for 10 ms from the flash time; the first pass after that restores red at aRot and
        // marks the flash done.
        RGB = TRGB{255, 255, 255};
        aZeit = deadline + 10;
        BlitzAn = true;
    } else {
        RGB = TRGB{aRot, 0, 0};
        BlitzAn = false;
        aZeit = 0;
    }
}

void TLichtErotik::CalculatorRGB()
{
    if (!stLight && !stInit) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    const int h = ProzentToStufe(Helligkeit);
    // The !stExit test keeps the fade-out from being restarted on each later pass.
    if (stLight && !stExit && Dauer < tick) { // the visit is over: fade out
        Phase = 4;
        Counter = 20;
        stExit = true;
        RequestRepaint(this);
    }
    if (!stLight || !(Pause < tick))
        return;
    switch (Phase.Load()) {
    case 0: Phase = 1; break;
    case 1: { // fade in
        // Counter runs 0..20 in steps of about 5 ms, so the fade-in from dark to h takes about 105
        // ms.
        Pause = tick + 5;
        const int c = Counter;
        RGB = TRGB{LevelStep(h, c, 20), 0, 0};
        Counter = c + 1;
        if (c + 1 > 20)
            Phase = 2;
        break;
    }
    case 2:
        // Only the pass that clears stInit writes the full red and moves on to the flashes.
        if (stInit) {
            RGB = TRGB{static_cast<std::uint8_t>(h), 0, 0};
            Phase = 3;
            stInit = false;
            RequestRepaint(this);
        }
        break;
    case 3: // lit; the two flashes
        // Both flashes are checked on every pass, so each one fires on the first pass after its
        // time.
        Blitz(Blitz1, tick, static_cast<std::uint8_t>(h));
        Blitz(Blitz2, tick, static_cast<std::uint8_t>(h));
        break;
    case 4: { // fade out
        Pause = tick + 5;
        const int c = Counter;
        RGB = TRGB{LevelStep(h, c, 20), 0, 0};
        Counter = c - 1;
        // The step at Counter 1 is replaced by dark in the same pass, so the fade shows levels
        // 20..2 before the light switches itself off.
        if (c - 1 <= 0) {
            RGB = RGB0;
            stLight = false;
            stExit = false;
            RequestRepaint(this);
        }
        break;
    }
    default: break;
    }
}

// ---- Three fluorescent street lamps -------------------------------------------------------------

TLichtStrasseNeon::TLichtStrasseNeon()
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
}

void TLichtStrasseNeon::SetOn()
{
    const Tick now = GetTickCount();
    // Each lamp's start flicker ends at its own time, at least pmNeonMin and below pmNeonMax ms
    // from now, so the three lamps come on apart.
    const int min = pmNeonMin;
    const int max = pmNeonMax;
    for (auto& start : StartZeit)
        start = now + static_cast<Tick>(min + Random(max - min));
    // The first flicker step ends after 10..39 ms for red and blue, and after 10..29 ms for green.
    LeftZeit[kChannelR] = now + 10 + static_cast<Tick>(Random(30));
    LeftZeit[kChannelG] = now + 10 + static_cast<Tick>(Random(20));
    LeftZeit[kChannelB] = now + 10 + static_cast<Tick>(Random(30));
    for (auto& on : StartOn)
        on = true;
    stLight = true;
    stInit = true;
    for (auto& init : stInitChannel)
        init = true;
    Paint();
}

void TLichtStrasseNeon::SetOff()
{
    for (int k = 0; k < 3; ++k) {
        StartZeit[static_cast<std::size_t>(k)] = 0;
        StartOn[static_cast<std::size_t>(k)] = false;
        stInitChannel[static_cast<std::size_t>(k)] = false;
    }
    TLicht::SetOff();
}

void TLichtStrasseNeon::StartEnded()
{
    // Runs once per start, because stInit is cleared here.
    if (stInit && !ChannelStarting()) {
        stLight = true;
        stInit = false;
        stExit = false;
        RequestRepaint(this);
    }
}

void TLichtStrasseNeon::CalculatorRGB()
{
    if (!stLight && !stInit && !stExit) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    const std::uint8_t full = ProzentToStufe(Helligkeit);
    // All three channels are changed on a copy and stored with one write to RGB.
    TRGB c = RGB;
    for (int k = kChannelR; k <= kChannelB; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A lamp that has started keeps the level it was given; only starting lamps flicker.
        if (!stInitChannel[i])
            continue;
        std::uint8_t& f = Byte(c, k);
        // A lit step goes dark for 100..119 ms, and a dark step comes on at full for 0..199 ms.
        // The dark step's end is compared with the clock, the lit step's end with the pass tick.
        if (StartOn[i] && LeftZeit[i] < tick) {
            LeftZeit[i] = tick + 100 + static_cast<Tick>(Random(20));
            StartOn[i] = false;
            f = 0;
        } else if (!StartOn[i] && LeftZeit[i] < GetTickCount()) {
            LeftZeit[i] = tick + static_cast<Tick>(Random(200));
            StartOn[i] = true;
            f = full;
        }
        // Once its StartZeit has passed, the lamp goes to full and stops flickering, overriding
        // whatever this pass chose above.
        if (StartZeit[i] < tick) { // this lamp now burns
            stInitChannel[i] = false;
            f = full;
            RequestRepaint(this);
        }
    }
    RGB = c;
    StartEnded();
}

// ---- Three gas street lamps ---------------------------------------------------------------------

void TLichtStrasseGas::SetOn()
{
    // No start times are drawn here: with phase 0 and PauseChannel 0, the first pass begins each
    // lamp's ignition.
    stLight = true;
    stInit = true;
    for (std::size_t i = 0; i < 3; ++i) {
        stInitChannel[i] = true;
        StartOn[i] = true;
        PauseChannel[i] = 0;
        PhaseChannel[i] = 0;
        BlinkOnChannel[i] = false;
    }
    Paint();
}

void TLichtStrasseGas::CalculatorRGB()
{
    if (!stLight && !stInit && !stExit) {
        RGB = RGB0;
        return;
    }
    // While only stInit or stExit is set, the colour is held as it is.
    if (!stLight)
        return;
    const Tick tick = GlobalShifterTick;
    const int h = Helligkeit;
    const std::uint8_t full = ProzentToStufe(h);
    // The ignition flicker and the drop-outs both use the level for a fifth of the brightness.
    const std::uint8_t fifth = ProzentToStufe(h / 5);
    const int onFlicker = pmwGasEinFlacker;
    TRGB c = RGB;
    for (int k = kChannelR; k <= kChannelB; ++k) {
        const auto i = static_cast<std::size_t>(k);
        std::uint8_t& f = Byte(c, k);
        if (PauseChannel[i] < tick) {
            switch (PhaseChannel[i].Load()) {
            case 0: { // dark, then the ignition flicker
                const int r = Random(100);
                OffsetChannel[i] = 200 + r;
                // The ignition flicker lasts 1000 ms plus pmGasFlacker plus 0..495 ms, drawn
                // separately for each lamp.
                PauseChannel[i] = tick + 1000 + static_cast<Tick>(pmGasFlacker + 5 * r);
                PhaseChannel[i] = 1;
                break;
            }
            case 1:
                stInitChannel[i] = true;
                CounterChannel[i] = 1;
                PhaseChannel[i] = 2;
                break;
            case 2: { // glow-up
                PauseChannel[i] = tick + 250;
                const int n = CounterChannel[i];
                // One step of 30 every 250 ms, counter 1..29, so about 7.25 s in all. Example: a
                // full level of 200 gives 100 at step 15.
                f = LevelStep(full, n, 30);
                CounterChannel[i] = n + 1;
                if (n + 1 >= 30) {
                    PhaseChannel[i] = 3;
                    stInitChannel[i] = false;
                }
                break;
            }
            case 3: // burning
                BlinkOnChannel[i] = true;
                f = full;
                // Burns for between half and all of pmwGasEinFlacker ms, then dips.
                PauseChannel[i] = tick + static_cast<Tick>(onFlicker / 2 + Random(onFlicker / 2));
                PhaseChannel[i] = 4;
                break;
            case 4: // a 5 ms dip
                BlinkOnChannel[i] = false;
                f = fifth;
                PauseChannel[i] = tick + 5;
                PhaseChannel[i] = 3;
                break;
            default: break;
            }
        }
        // This also runs on the pass that entered phase 1, so the flicker begins at once.
        if (PhaseChannel[i] == 1) { // ignition flicker, faintly lit in about one pass of twenty
            const bool lit = Random(20) == 1;
            BlinkOnChannel[i] = lit;
            f = lit ? fifth : 0;
        }
    }
    RGB = c;
    // StartEnded marks the point started once each lamp has finished its glow-up and cleared its
    // stInitChannel.
    if (stLight)
        StartEnded();
}

} // namespace kv
