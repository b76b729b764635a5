#include "lights/EffectsDimmed.h"

#include "lights/LightCanvas.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

#include <algorithm>

namespace kv {
namespace {

// The kind of light interface whose timing makes the gas lamp's ignition a fixed length.
constexpr int kHardware8255 = 1;

// Steps 1 and 2 of a fade-in pass: the output for this pass, then the next pass of the period;
// at the end of a period the next brightness step once the step time has passed.
template <class L>
void FadeInPass(L& l, Tick tick)
{
    l.DimOn = l.CountValue >= l.CountBit;
    if (l.CountBit < l.Bits) {
        ++l.CountBit;
    } else {
        l.CountBit = 1;
        if (l.Pause < tick) {
            l.Pause = TickAfter(tick, l.StufeDauer);
            ++l.CountValue;
        }
    }
}

// One fade-out pass: step k is on in Bits - k + 1 passes of a period; past the last step the
// fade ends dark.
template <class L>
void FadeOutPass(L& l, Tick tick)
{
    l.DimOn = l.CountBit >= l.CountValue;
    // ">=" rather than "=": a period that shrank under a running fade still ends.
    if (l.CountBit >= l.Bits) {
        l.CountBit = 1;
        if (l.Pause < tick) {
            l.Pause = TickAfter(tick, l.StufeDauer);
            ++l.CountValue;
        }
    } else {
        ++l.CountBit;
    }
    if (l.CountValue > l.Bits) {
        l.stInit = false;
        l.stExit = false;
        l.DimOn = false;
        RequestRepaint(&l);
    }
}

} // namespace

// ---- Dimmer -------------------------------------------------------------------------------------

void TLichtDim::StartFadeIn(Tick aNow, std::uint32_t aBits, std::uint32_t aStufeDauer)
{
    Bits = aBits;
    StufeDauer = aStufeDauer;
    CountBit = 1;
    CountValue = 1;
    Pause = aNow;
    DimOn = false;
    stLight = true;
    stInit = true;
    stExit = false;
    Paint();
}

void TLichtDim::StartFadeOut(Tick aNow, std::uint32_t aBits, std::uint32_t aStufeDauer)
{
    stAlarm = false;
    if (!ShowsSomething()) {
        // Nothing is shown: fading out "from full duty" would flash the dark lamp up.
        DimOn = false;
        Paint();
        return;
    }
    if (stExit && !stLight)
        return; // already going out: let that fade run on instead of brightening again
    Bits = aBits;
    StufeDauer = aStufeDauer;
    CountBit = 1;
    CountValue = 1;
    Pause = aNow;
    stExit = true;
    stLight = false;
    stInit = false;
    Paint();
}

void TLichtDim::SetOn()
{
    if (System == lsVIZ)
        StartFadeIn(GetTickCount(), 8, 1000);
    else
        StartFadeIn(GetTickCount(), 64, static_cast<std::uint32_t>(std::max(0, SetGeschwindigkeit(pmDimmer / 64))));
}

void TLichtDim::SetOff() { StartFadeOut(GetTickCount(), Bits, StufeDauer); }

void TLichtDim::SoftwareDimming(Tick aTick)
{
    if (stExit) {
        stInit = false;
        FadeOutPass(*this, aTick);
    } else if (stInit) {
        FadeInPass(*this, aTick);
        if (CountValue >= Bits) {
            stInit = false;
            DimOn = true;
            RequestRepaint(this);
        }
    }
}

void TLichtDim::Calculator() { SoftwareDimming(GlobalShifterTick); }

void TLichtDim::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    const Tick tick = GlobalShifterTick;
    const std::uint32_t bits = Bits;
    if (stExit) {
        stInit = false;
        if (Pause < tick) {
            Pause = TickAfter(tick, StufeDauer);
            const std::uint32_t value = CountValue;
            if (bits > value) // the level Helligkeit / Bits * (Bits - CountValue) is not 0
                SetHSVHelligkeit(static_cast<int>(MulDivRound(Helligkeit, bits - value, bits)));
            ++CountValue;
        }
        if (CountValue > bits) {
            stInit = false;
            stExit = false;
            RGB = RGB0;
            RequestRepaint(this);
        }
    } else if (stInit) {
        if (Pause < tick) {
            Pause = TickAfter(tick, StufeDauer);
            const std::uint32_t value = CountValue;
            if (bits != 0 && value != 0)
                SetHSVHelligkeit(static_cast<int>(MulDivRound(Helligkeit, value, bits)));
            ++CountValue;
        }
        if (CountValue >= bits) {
            stInit = false;
            RequestRepaint(this);
        }
    }
}

// ---- Flood light --------------------------------------------------------------------------------

void TLichtScheinwerfer::SetOn() { StartFadeIn(GetTickCount(), 32, 0); }

// ---- Gas street lamp ----------------------------------------------------------------------------

void TLichtGas::SetOn()
{
    const Tick now = GetTickCount();
    Offset = 100 + Random(200);
    Pause = TickAfter(now, Offset);
    BlinkOn = false;
    Phase = 0;
    StartFadeIn(now, 26, static_cast<std::uint32_t>(std::max(0, (pmGasGlimm + 20 * Offset) / 26)));
}

void TLichtGas::SetOff()
{
    const std::uint32_t stufeDauer = static_cast<std::uint32_t>(5 + Random(20));
    BlinkOn = false;
    Pause = 0;
    if (stLight && !stExit && Phase == 0) {
        // Still in the dark moment before the ignition: off at once.
        stLight = false;
        stInit = false;
        DimOn = false;
        stAlarm = false;
        Paint();
        return;
    }
    StartFadeOut(GetTickCount(), 32, stufeDauer);
}

void TLichtGas::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (stLight) {
        if (Pause < tick) {
            switch (Phase) {
            case 0:
                Offset = pmHardwareTyp == kHardware8255 ? 200 : 200 + Random(100);
                Pause = TickAfter(tick, std::int64_t(pmGasFlacker) + 5 * std::int64_t(Offset));
                Phase = 1;
                break;
            case 1:
                BlinkOn = false;
                stInit = true;
                Phase = 2;
                break;
            case 2:
                if (!stInit)
                    Phase = 3; // the glow-up has finished
                break;
            case 3:
                BlinkOn = true;
                Pause = TickAfter(tick, pmwGasEinFlacker / 2 + Random(pmwGasEinFlacker / 2));
                Phase = 4;
                RequestRepaint(this);
                break;
            case 4:
                BlinkOn = false;
                Pause = TickAfter(tick, 5);
                Phase = 3;
                break;
            default: break;
            }
        }
        const int phase = Phase;
        if (phase == 1)
            BlinkOn = Random(20) == 1; // the ignition flicker: lit in about one pass of twenty
        else if (phase == 2)
            SoftwareDimming(tick); // the glow-up
    }
    if (stExit)
        SoftwareDimming(tick); // the fade-out
}

bool TLichtGas::Shifter() { return ((stInit || stExit) && (DimOn || BlinkOn)) || (stLight && BlinkOn); }

// ---- Pressure gas lamp --------------------------------------------------------------------------

void TLichtHochdruck::SetOn()
{
    Pause = TickAfter(GetTickCount(), 10000 + Random(5000));
    stLight = true;
    stInit = true;
    BlinkOn = true;
    Phase = 1;
    Paint();
}

void TLichtHochdruck::SetOff()
{
    BlinkOn = false;
    Pause = 0;
    TLicht::SetOff();
}

void TLichtHochdruck::Calculator()
{
    if (stLight && Phase == 1 && Pause < GlobalShifterTick) {
        BlinkOn = true;
        stInit = false;
        RequestRepaint(this);
        Phase = 2;
    }
}

bool TLichtHochdruck::Shifter()
{
    if (!stLight)
        return false;
    const bool on = BlinkOn;
    if (Phase == 1)
        BlinkOn = !on; // warming up: on and off in alternate passes
    return on;
}

// ---- Welding light ------------------------------------------------------------------------------

void TLichtSchweiss::SetOn()
{
    Pause = TickAfter(GetTickCount(), SetGeschwindigkeit(pmSchweissEin / 2 + Random(pmSchweissEin / 2)));
    stLight = true;
    BlinkOn = false;
    Phase = 0;
    Paint();
    if (Sound)
        SoundInit(); // loaded here, on the main thread; the calculator only plays and stops it
}

void TLichtSchweiss::SetOff()
{
    BlinkOn = false;
    RGB = RGB0;
    Pause = 0;
    // A burst cut short must not leave its sound looping.
    SoundOff(0);
    TLicht::SetOff();
}

void TLichtSchweiss::Step(Tick aTick, bool aRGB)
{
    if (!stLight) {
        // A burst that began in the same moment as a switch-off: stop its sound now.
        calcSound_.Stop(SoundRun);
        return;
    }
    if (!(Pause < aTick))
        return;
    switch (Phase) {
    case 0: Phase = 1; break; // no wait: the next pass goes on
    case 1:                   // a burst begins
        Pause = TickAfter(aTick, pmSchweissEin / 2 + Random(pmSchweissEin / 2));
        BlinkOn = true;
        stInit = false;
        Phase = 2;
        if (aRGB) {
            TRGB c = RGB;
            c.B = ProzentToStufe(Helligkeit);
            RGB = c;
        }
        if (Sound && !SoundRun)
            calcSound_.Play(true, SoundRun);
        break;
    case 2: // the burst ends
        Pause = TickAfter(
            aTick, 1000 * std::int64_t(SetGeschwindigkeit(pmSchweissMin + Random(pmSchweissMax - pmSchweissMin))));
        BlinkOn = false;
        Phase = 1;
        RequestRepaint(this);
        if (Sound)
            calcSound_.Stop(SoundRun);
        break;
    default: break;
    }
}

void TLichtSchweiss::Calculator() { Step(GlobalShifterTick, false); }

void TLichtSchweiss::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    Step(GlobalShifterTick, true);
}

bool TLichtSchweiss::Shifter() { return stLight && Phase == 2 && Random(2) == 1 && Random(2) == 1; }

TRGB TLichtSchweiss::ShifterRGB()
{
    if (stLight && Phase == 2 && Random(2) == 1 && Random(2) == 1) {
        TRGB c = RGB;
        c.B = ProzentToStufe(Helligkeit); // pure blue at the point's brightness
        RGB = c;
    } else {
        RGB = RGB0;
    }
    return RGB.Get();
}

void TLichtSchweiss::SoundInit()
{
    LoadEffectSound(Sound1, "kvsw.bpl"); // reuses a sound loaded at an earlier switch-on
    SoundLoop = true;
    calcSound_.Publish(Sound1.get());
}

// ---- Fire ---------------------------------------------------------------------------------------

TLichtFeuer::TLichtFeuer()
{
    if (Sound)
        SoundInit();
}

void TLichtFeuer::SetOn()
{
    const Tick now = GetTickCount();
    if (System == lsEasy)
        Pause = TickAfter(now, 50 + Random(50));
    else
        Pause = TickAfter(now, 500 + Random(1000));
    stLight = true;
    BlinkOn = false;
    Phase = 0;
    Paint();
    if (Sound)
        SoundOn(2000); // the crackling fades in over 2 s
}

void TLichtFeuer::SetOff()
{
    BlinkOn = false;
    RGB = RGB0;
    Pause = 0;
    SoundOff(2000); // also when the sound option was cleared while the fire crackled
    TLicht::SetOff();
}

void TLichtFeuer::Calculator()
{
    if (!stLight || !(Pause < GlobalShifterTick))
        return;
    if (Phase == 0) {
        Phase = 1;
    } else if (Phase == 1) {
        BlinkOn = true;
        stInit = false;
    }
}

bool TLichtFeuer::Shifter() { return stLight && Phase == 1 && (Random(2) == 1 || Random(2) == 1); }

void TLichtFeuer::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    if (!stLight || !(Pause < GlobalShifterTick))
        return;
    const int helligkeit = Helligkeit;
    TRGB c = RGB;
    if (Phase == 0) {
        Phase = 1;
        c.R = SetDMXHelligkeit(helligkeit / 4, helligkeit) / 2; // a dim first glow
        c.G = SetDMXHelligkeit(c.R / 4, c.R) / 2;
    } else if (Phase == 1) {
        BlinkOn = true;
        stInit = false;
        c.R = SetDMXHelligkeit(helligkeit / 4, helligkeit);
        c.G = SetDMXHelligkeit(c.R / 4, c.R);
    }
    RGB = c;
}

void TLichtFeuer::SoundInit() { LoadEffectSound(Sound1, "kvkf.bpl"); }

// ---- Bicycle light ------------------------------------------------------------------------------

void TLichtFahrrad::SetOn()
{
    if (System == lsVIZ) {
        Bits = 8;
        StufeDauer = 300;
    } else {
        Bits = 32;
        StufeDauer = static_cast<std::uint32_t>(std::max(0, SetGeschwindigkeit(pmDimmer / 32)));
    }
    CountBit = 1;
    CountValue = 1;
    Pause = GetTickCount();
    DimOn = false;
    stLight = false; // lit when the fade-in ends
    stInit = true;
    stExit = false;
    Paint();
}

void TLichtFahrrad::SetOff()
{
    CountBit = 1;
    CountValue = 1;
    Pause = GetTickCount();
    if (stLight)
        stExit = true; // fade out
    else
        DimOn = false; // still fading in, or off: dark at once
    TLicht::SetOff();
}

void TLichtFahrrad::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (stInit) {
        FadeInPass(*this, tick);
        if (CountValue >= Bits) {
            CountBit = 1;
            if (stInit) {
                stInit = false;
                stLight = true;
                RequestRepaint(this);
            }
        }
    }
    if (stExit)
        FadeOutPass(*this, tick);
    if (stLight) {
        if (Pause < tick) {
            Pause = TickAfter(tick, 3000 + 1200 * Random(5));
            FlackerDauer = TickAfter(tick, 500 + 100 * Random(5));
        }
        if (FlackerDauer < tick)
            DimOn = true;
        else
            DimOn = Random(8) < 7; // the flicker burst: lit in about seven passes of eight
    }
}

} // namespace kv
