/*
 * Implements the single-output effects as small deadline-driven state machines. SetOn seeds a
 * deadline (Pause, or LeftZeit and StartZeit for the tube) from GetTickCount. Each Calculator pass
 * compares it with GlobalShifterTick and, once it has passed, flips the lit flag and arms the next
 * deadline. Shifter answers from stLight and that flag, while the CalculatorRGB variants write RGB
 * directly: RGB0 for dark, SetHSVHelligkeit for lit. Most times go through SetGeschwindigkeit so
 * the effect speed stretches or shortens them; TLichtZufall uses its own gentler table.
 */
#include "lights/EffectsSimple.h"

#include "lights/LightCanvas.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

namespace kv {

// ---- Fluorescent tube ---------------------------------------------------------------------------

void TLichtNeon::SetOn()
{
    // TickAfter takes milliseconds, so the start flicker ends between pmNeonMin and pmNeonMax ms
    // from now, and the first lit flicker step lasts 20..39 ms.
    const Tick now = GetTickCount();
    StartZeit = TickAfter(now, pmNeonMin + Random(pmNeonMax - pmNeonMin));
    LeftZeit = TickAfter(now, 20 + Random(20));
    StartOn = true;
    stLight = true;
    // stInit marks the flicker phase; while it is set, Shifter follows StartOn instead of stLight.
    stInit = true;
    Paint();
}

void TLichtNeon::SetOff()
{
    StartZeit = 0;
    StartOn = false;
    TLicht::SetOff();
}

void TLichtNeon::Calculator()
{
    // Once the start flicker is over the tube burns steadily, so there is nothing left to step.
    if (!stInit)
        return;
    const Tick tick = GlobalShifterTick;
    // Lit steps last 100..149 ms and dark steps 0..299 ms, each followed by the other; these times
    // are not scaled by the effect speed.
    if (StartOn && LeftZeit < tick) {
        LeftZeit = TickAfter(tick, 100 + Random(50));
        StartOn = false;
    } else if (!StartOn && LeftZeit < tick) {
        LeftZeit = TickAfter(tick, Random(300));
        StartOn = true;
    }
    // Ending the flicker clears stInit, so Shifter answers stLight alone from now on; the repaint
    // swaps the starting icon for the steady one.
    if (StartZeit < tick) {
        StartZeit = 0;
        stInit = false;
        RequestRepaint(this);
    }
}

void TLichtNeon::CalculatorRGB()
{
    // The RGB flicker uses shorter steps (100..119 ms lit, 0..199 ms dark) and writes the colour
    // at each change.
    if (DarkWhileOff(*this) || !stInit)
        return;
    const Tick tick = GlobalShifterTick;
    if (StartOn && LeftZeit < tick) {
        LeftZeit = TickAfter(tick, 100 + Random(20));
        StartOn = false;
        RGB = RGB0;
    } else if (!StartOn && LeftZeit < tick) {
        LeftZeit = TickAfter(tick, Random(200));
        StartOn = true;
        SetHSVHelligkeit();
    }
    if (StartZeit < tick) {
        StartZeit = 0;
        stInit = false;
        // Sets full colour even if the flicker ended during a dark step.
        SetHSVHelligkeit();
        RequestRepaint(this);
    }
}

bool TLichtNeon::Shifter()
{
    // Example: during the flicker, a dark step (StartOn false) answers false even though stLight
    // is true.
    if (stInit)
        return stLight && StartOn;
    return stLight;
}

// ---- House light --------------------------------------------------------------------------------

void TLichtHaus::Paint()
{
    // Same icon choice as TLicht::Paint, but without the sound-point icons.
    ILightCanvas* canvas = GetLightCanvas();
    if (canvas == nullptr)
        return;
    LightIcon icon = LightIcon::On;
    if (!stLight)
        icon = LightIcon::Off;
    else if (stInit || stExit)
        icon = LightIcon::Init;
    canvas->DrawIcon(icon, {PosX - 6, PosY - 6, PosX + 7, PosY + 7});
}

std::int64_t TLichtHaus::HausDelay() const
{
    // Example: with pmHausMin 5 and pmHausMax 15 the delay lies in 5..14 s. At speed index 0,
    // SetGeschwindigkeit takes four tenths, so 10 s becomes 4 s. The product is formed in 64 bits
    // before turning seconds into ms.
    const int seconds = pmHausMin + Random(pmHausMax - pmHausMin);
    return std::int64_t(SetGeschwindigkeit(seconds)) * 1000;
}

void TLichtHaus::SetOn()
{
    // The point waits dark with stInit set until Pause passes; StepDelays then clears stInit and
    // the point lights.
    Pause = TickAfter(GetTickCount(), HausDelay());
    stLight = true;
    stInit = true;
    stExit = false;
    Paint();
}

bool TLichtHaus::OffAtOnceWhileDark()
{
    if (stLight && !stInit)
        return false;
    Pause = 0;
    stLight = false;
    stInit = false;
    stExit = false;
    // Easy-system points output their colour, so going off must also blacken RGB.
    if (System == lsEasy)
        RGB = RGB0;
    Paint();
    return true;
}

void TLichtHaus::SetOff()
{
    if (OffAtOnceWhileDark())
        return;
    // The point stays lit with stExit set until this delay passes, while GetOn already reports it
    // off.
    Pause = TickAfter(GetTickCount(), HausDelay());
    stInit = false;
    stExit = true;
    Paint();
}

void TLichtHaus::SetOffImmediate()
{
    // Skips both delays: no pending deadline, and the point is dark at once.
    Pause = 0;
    stLight = false;
    stInit = false;
    stExit = false;
    Paint();
}

TLichtHaus::Ended TLichtHaus::StepDelays(Tick aTick)
{
    Ended ended = Ended::None;
    const Tick pause = Pause;
    // Pause 0 means no delay is running, so neither branch can fire after OffAtOnceWhileDark or
    // SetOffImmediate.
    if (stInit && pause != 0 && pause < aTick) {
        stInit = false;
        ended = Ended::OnDelay;
        RequestRepaint(this);
    }
    if (stExit && pause != 0 && pause < aTick) {
        stExit = false;
        // The off delay ends by clearing stLight itself, which is why SetOff left it set.
        stLight = false;
        ended = Ended::OffDelay;
        RequestRepaint(this);
    }
    return ended;
}

void TLichtHaus::Calculator() { StepDelays(GlobalShifterTick); }

void TLichtHaus::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    // The RGB variant turns the ended delay into a colour: full colour once lit, black once off.
    switch (StepDelays(GlobalShifterTick)) {
    case Ended::OnDelay: SetHSVHelligkeit(); break;
    case Ended::OffDelay: RGB = RGB0; break;
    case Ended::None: break;
    }
}

// ---- Blinking light -----------------------------------------------------------------------------

void TLichtBlink::SetOn()
{
    // Offset is drawn once per switch-on. Starting dark, the first lit half comes one half period
    // later. Example: pmBlinkBlink 500 and Offset 37 give 537 ms halves at normal speed.
    Offset = Random(pmBlinkVarianz);
    Pause = TickAfter(GetTickCount(), SetGeschwindigkeit(pmBlinkBlink + Offset));
    BlinkOn = false;
    stLight = true;
    stInit = false;
    Paint();
}

void TLichtBlink::SetOff()
{
    Pause = 0;
    BlinkOn = false;
    TLicht::SetOff();
}

void TLichtBlink::Calculator()
{
    const Tick tick = GlobalShifterTick;
    // This does not check stLight; only Shifter, through stLight, keeps an off blinker's output
    // dark.
    if (Pause < tick) {
        BlinkOn = !BlinkOn;
        Pause = TickAfter(tick, SetGeschwindigkeit(pmBlinkBlink + Offset));
    }
}

void TLichtBlink::ShowBlink(bool aLit)
{
    if (aLit)
        SetHSVHelligkeit();
    else
        RGB = RGB0;
}

void TLichtBlink::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    const Tick tick = GlobalShifterTick;
    if (Pause < tick) {
        BlinkOn = !BlinkOn;
        ShowBlink(BlinkOn);
        Pause = TickAfter(tick, SetGeschwindigkeit(pmBlinkBlink + Offset));
    }
}

// ---- Radio tower --------------------------------------------------------------------------------

void TLichtFunkturm::SetOn()
{
    Offset = Random(pmBlinkVarianz);
    // Lit for a sixth of the half period, dark for four of them plus Offset. Example: pmBlinkBlink
    // 600 gives 100 ms lit and 2400 + Offset ms dark; integer division drops any remainder.
    Pause = TickAfter(GetTickCount(), SetGeschwindigkeit(pmBlinkBlink / 6));
    BlinkOn = true;
    stLight = true;
    stInit = false;
    Paint();
}

void TLichtFunkturm::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (Pause < tick) {
        BlinkOn = !BlinkOn;
        if (BlinkOn)
            Pause = TickAfter(tick, SetGeschwindigkeit(pmBlinkBlink / 6));
        else
            Pause = TickAfter(tick, SetGeschwindigkeit(pmBlinkBlink * 4 + Offset));
    }
}

// ---- Chimney ------------------------------------------------------------------------------------

void TLichtSchornstein::SetOn()
{
    Offset = Random(pmBlinkVarianz);
    // Phase 1 starts the double flash; Offset stretches only the long pause in phase 4.
    Pause = 0; // the first flash comes with the next pass
    Phase = 1;
    BlinkOn = false;
    stLight = true;
    stInit = false;
    Paint();
}

void TLichtSchornstein::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    // Phase 0, its value before the first SetOn, matches no case, so nothing moves until the
    // chimney is switched on.
    switch (Phase) {
    case 1:
        BlinkOn = true;
        Pause = TickAfter(tick, SetGeschwindigkeit(200));
        Phase = 2;
        break;
    case 2:
        BlinkOn = false;
        Pause = TickAfter(tick, SetGeschwindigkeit(300));
        Phase = 3;
        break;
    case 3:
        BlinkOn = true;
        Pause = TickAfter(tick, SetGeschwindigkeit(200));
        Phase = 4;
        break;
    case 4:
        BlinkOn = false;
        Pause = TickAfter(tick, SetGeschwindigkeit(Offset + 1400));
        Phase = 1;
        break;
    default: break;
    }
}

// ---- Random light -------------------------------------------------------------------------------

int TLichtZufall::SetGeschwindigkeit(int aPause) const
{
    // Gentler table than TLicht's: index 0 gives six tenths, index 4 fourteen tenths. Speeds out
    // of range, and spNormal, leave the time unchanged. Example: 20 s at index 4 becomes 28 s.
    static constexpr int kTenths[] = {6, 8, 10, 12, 14};
    const int speed = EffektSpeed.Load();
    if (speed < 0 || speed > 4 || speed == spNormal)
        return aPause;
    return static_cast<int>(MulDivRound(aPause, kTenths[speed], 10));
}

// The random term adds the minimum to the maximum, so the time lies between Min and
// Max + 2 * Min - 1 seconds before scaling.
std::int64_t TLichtZufall::OnTime() const
{
    const int seconds = Random(pmZufallEinMax + pmZufallEinMin) + pmZufallEinMin;
    return std::int64_t(SetGeschwindigkeit(seconds)) * 1000;
}

std::int64_t TLichtZufall::OffTime() const
{
    const int seconds = Random(pmZufallAusMax + pmZufallAusMin) + pmZufallAusMin;
    return std::int64_t(SetGeschwindigkeit(seconds)) * 1000;
}

void TLichtZufall::SetOn()
{
    Pause = TickAfter(GetTickCount(), OnTime());
    BlinkOn = true;
    stLight = true;
    stInit = false;
    Paint();
}

bool TLichtZufall::Step(Tick aTick)
{
    // The answer lets CalculatorRGB repaint the colour only on a toggle.
    if (!(Pause < aTick))
        return false;
    BlinkOn = !BlinkOn;
    Pause = TickAfter(aTick, BlinkOn ? OnTime() : OffTime());
    return true;
}

void TLichtZufall::Calculator() { Step(GlobalShifterTick); }

void TLichtZufall::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    if (Step(GlobalShifterTick))
        ShowBlink(BlinkOn);
}

// ---- Photo flash --------------------------------------------------------------------------------

std::int64_t TLichtBlitz::FlashPause() const
{
    const int seconds = pmBlitzMin + Random(pmBlitzMax - pmBlitzMin);
    return std::int64_t(SetGeschwindigkeit(seconds)) * 1000;
}

void TLichtBlitz::SetOn()
{
    Pause = TickAfter(GetTickCount(), 50);
    BlinkOn = true;
    stLight = true;
    stInit = true; // shows the starting icon while it runs
    Paint();
    // With sound enabled, the file is loaded and played once at switch-on to match the first
    // flash.
    if (Sound) {
        SoundInit();
        SoundTrigger();
    }
}

void TLichtBlitz::SetOff()
{
    Pause = 0;
    stInit = false;
    BlinkOn = false;
    TLicht::SetOff();
}

void TLichtBlitz::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    // Ending a lit flash starts a pause of pmBlitzMin.. seconds; ending a pause starts the next 50
    // ms flash, which also plays the click when sound is on and the light is lit.
    if (BlinkOn) {
        Pause = TickAfter(tick, FlashPause());
    } else {
        Pause = TickAfter(tick, 50);
        if (Sound && stLight)
            calcSound_.Play(SoundLoop, SoundRun);
    }
    BlinkOn = !BlinkOn;
}

void TLichtBlitz::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    if (BlinkOn) {
        Pause = TickAfter(tick, FlashPause());
        RGB = RGB0;
    } else {
        // The RGB flash lasts only 15 ms, and the colour is written at each change.
        Pause = TickAfter(tick, 15);
        SetHSVHelligkeit();
        if (Sound && stLight)
            calcSound_.Play(SoundLoop, SoundRun);
    }
    BlinkOn = !BlinkOn;
}

void TLichtBlitz::SoundInit()
{
    // Loads the sound into Sound1 and hands it to calcSound_, through which the calculator plays
    // the click.
    LoadEffectSound(Sound1, "kvkk.bpl");
    calcSound_.Publish(Sound1.get());
}

// ---- Telephone box ------------------------------------------------------------------------------

void TLichtTelefonzelle::SetOn()
{
    Pause = TickAfter(GetTickCount(), 50);
    BlinkOn = true;
    stLight = true;
    stInit = false;
    Paint();
}

void TLichtTelefonzelle::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    // BlinkOn marks the 50 ms drop-out, which Shifter inverts. Ending a drop-out starts a lit span
    // of pmTelefonMin.. seconds; ending a lit span starts a drop-out. SetOn therefore begins with
    // a drop-out.
    if (BlinkOn)
        Pause = TickAfter(tick,
                          std::int64_t(SetGeschwindigkeit(pmTelefonMin + Random(pmTelefonMax - pmTelefonMin))) * 1000);
    else
        Pause = TickAfter(tick, 50);
    BlinkOn = !BlinkOn;
}

} // namespace kv
