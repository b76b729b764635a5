#include "lights/SceneLights.h"

#include "lights/LightCanvas.h"
#include "platform/Random.h"

#include <algorithm>

namespace kv {

// ---- Three outputs ------------------------------------------------------------------------------

TLichtDreiFarben::TLichtDreiFarben(TLichtSystem aSystem)
{
    stLight = false;
    stInit = false;
    stExit = false;
    PosX = 0;
    PosY = 0;
    System = aSystem;
    if (aSystem == lsVIZ) {
        zweiter_ = LendNewSlave(*this);
        dritter_ = LendNewSlave(*this);
    }
}

TLichtDreiFarben::~TLichtDreiFarben() { WithdrawSlaves({zweiter_.get(), dritter_.get()}); }

void TLichtDreiFarben::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    if (zweiter_)
        PlaceSlavesAfter({zweiter_.get(), dritter_.get()}, aModul, aPort, aVerbrauch);
}

void TLichtDreiFarben::Show(bool aRot, bool aZweiter, bool aDritter)
{
    if (RotOn != aRot)
        RotOn = aRot;
    SwitchSlave(zweiter_.get(), aZweiter);
    SwitchSlave(dritter_.get(), aDritter);
}

void TLichtDreiFarben::SetOff()
{
    TLicht::SetOff();
    Show(false, false, false);
    if (System == lsEasy)
        RGB = RGB0;
}

int TLichtDreiFarben::AnderesMuster(int aAktuell)
{
    int neu;
    do {
        neu = Random(7);
    } while (neu == aAktuell);
    return neu;
}

// ---- Television ---------------------------------------------------------------------------------

TLichtFernseher::TLichtFernseher(TLichtSystem aSystem) : TLichtDreiFarben(aSystem) {}

void TLichtFernseher::SetOn()
{
    if (System == lsEasy) {
        const int h = Helligkeit;
        SetHSVHelligkeit(h);
        const auto level = static_cast<std::uint8_t>(h & 0xFF);
        Tone = TTone{level, level, level};
        Phase = Random(7);
    }
    TLicht::SetOn();
}

void TLichtFernseher::ShowPaar()
{
    switch (Random(3)) {
    case 0: Show(true, false, true); break;  // red and blue
    case 1: Show(true, true, false); break;  // red and green
    default: Show(false, true, true); break; // green and blue
    }
}

void TLichtFernseher::MusterWechsel(Tick aTick)
{
    if (!(Next < aTick))
        return;
    const int neu = AnderesMuster(Phase);
    Phase = neu;
    const int k = (neu == 2) ? 2 : (neu == 1 || neu == 3 || neu == 4) ? 10 : 5;
    Next = aTick + 500 + 500 * static_cast<Tick>(Random(k));
}

void TLichtFernseher::Calculator()
{
    if (!Running()) {
        Show(false, false, false); // a pass that ran into SetOff may have lit an output again
        return;
    }
    const Tick tick = GlobalShifterTick;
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
        ShowPaar();
        Pause = tick + 300;
        break;
    case 2:
        Show(true, true, true);
        Pause = tick + 1000;
        break;
    case 3:
    case 4: {
        const bool r = Random(2) == 1;
        const bool g = Random(2) == 1;
        const bool b = Random(2) == 1;
        if (r && g && b)
            Show(true, true, true);
        else
            ShowPaar();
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
    MusterWechsel(tick);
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
    auto paar = [&t]() -> TRGB {
        switch (Random(3)) {
        case 0: return {t.Rot, 0, t.Blau};
        case 1: return {t.Rot, t.Gruen, 0};
        default: return {0, t.Gruen, t.Blau};
        }
    };
    auto zufall = [](std::uint8_t v) -> std::uint8_t { return Random(2) == 1 ? v : 0; };
    int dimBereich = h / 3;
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
        RGB = paar();
        Pause = tick + 300;
        break;
    case 2:
        RGB = TRGB{t.Rot, t.Gruen, t.Blau};
        Pause = tick + 1000;
        break;
    case 3:
        RGB = paar();
        Pause = tick + 3000;
        break;
    case 4: {
        TRGB c;
        c.R = zufall(t.Rot);
        c.G = zufall(t.Gruen);
        c.B = zufall(t.Blau);
        RGB = (c.R == 0 && c.G == 0 && c.B == 0) ? paar() : c;
        Pause = tick + 500;
        break;
    }
    case 5: {
        TRGB c;
        c.R = zufall(t.Rot);
        c.G = zufall(t.Gruen);
        c.B = zufall(t.Blau);
        RGB = c;
        dimBereich = h;
        Pause = tick + 30;
        break;
    }
    case 6:
        RGB = TRGB{0, 0, zufall(t.Blau)};
        dimBereich = h;
        Pause = tick + 10;
        break;
    default: dimBereich = -1; break;
    }
    if (dimBereich >= 0)
        SetRGBHelligkeit(h - Random(dimBereich));
    MusterWechsel(tick);
}

// ---- Signal box ---------------------------------------------------------------------------------

TLichtStellwerk::TLichtStellwerk(TLichtSystem aSystem) : TLichtDreiFarben(aSystem) {}

void TLichtStellwerk::MusterWechsel(Tick aTick)
{
    if (!(Next < aTick))
        return;
    const int neu = AnderesMuster(Phase);
    Phase = neu;
    switch (neu) {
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
    MusterWechsel(tick);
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
    const std::uint8_t voll = ProzentToStufe(h);
    const std::uint8_t drittel = ProzentToStufe(h / 3);
    const std::uint8_t halb = ProzentToStufe(h / 2);
    switch (Phase.Load()) {
    case 0:
        switch (Random(3)) {
        case 0: RGB = TRGB{voll, 0, 0}; break;
        case 1: RGB = TRGB{voll, voll, 0}; break;
        default: RGB = TRGB{0, voll, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 1:
        switch (Random(3)) {
        case 0: RGB = TRGB{voll, drittel, 0}; break;
        case 1: RGB = TRGB{voll, voll, 0}; break;
        default: RGB = TRGB{drittel, voll, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 2: {
        // White with a touch more blue; the blue saturates at full level.
        const int blau = std::min(255, voll + ProzentToStufe(h / 4));
        RGB = TRGB{voll, voll, static_cast<std::uint8_t>(blau)};
        Pause = tick + 1000 + 1000 * static_cast<Tick>(Random(2));
        break;
    }
    case 3:
        switch (Random(3)) {
        case 0: RGB = TRGB{voll, halb, 0}; break;
        case 1: RGB = TRGB{voll, 0, 0}; break;
        default: RGB = TRGB{voll, voll, 0}; break;
        }
        Pause = tick + 8000;
        break;
    case 4:
        RGB = TRGB{voll, halb, 0};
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
    MusterWechsel(tick);
}

// ---- Room and hall ------------------------------------------------------------------------------

namespace {
constexpr TLichtZimmer::Zeiten kZimmerZeiten{10, 10, 20, 10, 10, 5};
constexpr TLichtZimmer::Zeiten kFlurZeiten{20, 20, 8, 5, 30, 10};
} // namespace

const TLichtZimmer::Zeiten& TLichtZimmer::RaumZeiten() const { return kZimmerZeiten; }
const TLichtZimmer::Zeiten& TLichtFlur::RaumZeiten() const { return kFlurZeiten; }

Tick TLichtZimmer::Sekunden(int aBase, int aRange) const
{
    const int s = SetGeschwindigkeit(aBase + Random(aRange));
    return s > 0 ? 1000 * static_cast<Tick>(s) : 0;
}

void TLichtZimmer::SetOn()
{
    const Zeiten& z = RaumZeiten();
    Pause = GetTickCount() + Sekunden(z.startBase, z.startRange);
    stLight = true;
    stInit = true; // dark, waiting
    stExit = false;
    Paint();
}

void TLichtZimmer::SetOff()
{
    if (OffAtOnceWhileDark())
        return;
    Pause = GetTickCount() + 5000 + 1000 * static_cast<Tick>(Random(5));
    stInit = false;
    stExit = true;
    Paint();
}

TLichtZimmer::Schritt TLichtZimmer::Weiter(Tick aTick)
{
    const Tick pause = Pause;
    if (pause == 0 || !(pause < aTick))
        return Schritt::Keiner;
    const Zeiten& z = RaumZeiten();
    if (stInit) { // lighting up
        Pause = aTick + Sekunden(z.hellBase, z.hellRange);
        stInit = false;
        RequestRepaint(this);
        return Schritt::Hell;
    }
    if (stExit) { // going out for good
        Pause = aTick + Sekunden(z.dunkelBase, z.dunkelRange);
        stExit = false;
        stLight = false;
        RequestRepaint(this);
        return Schritt::Aus;
    }
    Pause = aTick + Sekunden(z.dunkelBase, z.dunkelRange); // going dark for a while
    stExit = false;
    stInit = true;
    RequestRepaint(this);
    return Schritt::Dunkel;
}

void TLichtZimmer::Calculator() { Weiter(GlobalShifterTick); }

void TLichtZimmer::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    switch (Weiter(GlobalShifterTick)) {
    case Schritt::Hell: SetHSVHelligkeit(); break;
    case Schritt::Aus:
    case Schritt::Dunkel: RGB = RGB0; break;
    case Schritt::Keiner: break;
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
    case 0: Phase = 1; break;
    case 1: // a puff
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

bool TLichtZigarre::Shifter() { return stLight && Phase == 2 && Random(12) != 1; }

} // namespace kv
