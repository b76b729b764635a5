/*
 * Implements the step machines of the road, rail and sky effects and of the two pulse outputs.
 * SetOn sets the first phase and its deadlines from the current tick. Calculator then advances a
 * phase on the first pass whose GlobalShifterTick lies past Pause. It drives the own output
 * through BlinkOn or stLight and second outputs through SwitchSlave. SetOff darkens the outputs,
 * and each Calculator darkens them again while stLight is clear, since a pass may overlap SetOff.
 * Effects that end themselves clear stLight inside the pass and call RequestRepaint rather than
 * Paint.
 */
#include "lights/RoadRailSkyLights.h"

#include "lights/LightCanvas.h"
#include "lights/MainWindowPost.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "settings/ProgramSettings.h"

namespace kv {

// ---- Car indicator ------------------------------------------------------------------------------

int TLichtAutoblinker::SetGeschwindigkeit(int aPause) const
{
    // Tenths of the pause for speed indexes 0..4; spNormal's entry is never read because of the
    // early return. Example: spSchnell (1) with aPause 600 gives MulDivRound(600, 8, 10) = 480.
    static constexpr int kTenths[] = {6, 8, 10, 12, 14};
    const int speed = EffektSpeed.Load();
    // Speeds outside 0..4 fall back to the unscaled pause, like spNormal, so kTenths is never
    // indexed out of range.
    if (speed < 0 || speed > 4 || speed == spNormal)
        return aPause;
    return static_cast<int>(MulDivRound(aPause, kTenths[speed], 10));
}

void TLichtAutoblinker::SetOn()
{
    // The blinking light's SetOn does the switching; the indicator then draws its own offset and
    // restarts its own period, which only Calculator uses.
    TLichtBlink::SetOn();
    // Offset stays fixed until the next SetOn, so the indicator keeps one rhythm while it is on.
    Offset = Random(pmBlinkVarianz);
    Pause = TickAfter(GlobalShifterTick, SetGeschwindigkeit(pmAutoDauer + Offset));
}

void TLichtAutoblinker::Calculator()
{
    const Tick tick = GlobalShifterTick;
    // The next half period counts from this pass's tick, not from the old deadline, so a late pass
    // shifts the rhythm instead of catching up.
    if (Pause < tick) {
        BlinkOn = !BlinkOn;
        Pause = TickAfter(tick, SetGeschwindigkeit(pmAutoDauer + Offset));
    }
}

// ---- Level crossing -----------------------------------------------------------------------------

TLichtBahnuebergang::TLichtBahnuebergang()
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    // The second lamp is a slave lent to this point; the destructor withdraws it again.
    Teil2 = LendNewSlave(*this);
    Phase = 1;
    if (Sound)
        SoundInit();
}

TLichtBahnuebergang::~TLichtBahnuebergang() { WithdrawSlaves({Teil2.get()}); }

void TLichtBahnuebergang::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    // Teil2 takes the address after the configured one, so it is placed again on every
    // configuration.
    PlaceSlavesAfter({Teil2.get()}, aModul, aPort, aVerbrauch);
}

void TLichtBahnuebergang::SetOn()
{
    // Without overlap, phase 1 is skipped. The first lamp burns alone for pmBahnDauer, and then
    // phase 2 hands over to the second lamp.
    Phase = pmBahnSchneiden ? 1 : 2;
    Pause = TickAfter(GlobalShifterTick, pmBahnDauer);
    BlinkOn = true;
    stLight = true;
    if (Sound)
        SoundTrigger();
    Paint();
}

void TLichtBahnuebergang::SetOff()
{
    // Teil2 is darkened before stLight clears; a pass running at the same moment is caught by
    // Calculator's darkening branch.
    SwitchSlave(Teil2.get(), false);
    BlinkOn = false;
    stLight = false;
    stInit = false;
    SoundOff(0);
    Paint();
}

void TLichtBahnuebergang::Calculator()
{
    if (!stLight) {
        // A pass that overlapped SetOff may have lit a lamp again.
        if (BlinkOn)
            BlinkOn = false;
        SwitchSlave(Teil2.get(), false);
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const bool schneiden = pmBahnSchneiden;
    // With pmBahnSchneiden the cycle runs 1, 2, 3, 4, 1: both lamps, then the second, then both,
    // then the first. Without it the cycle is 2, 4, 2, so the lamps simply alternate every
    // pmBahnDauer.
    switch (Phase) {
    case 1: // both lamps lit for the overlap
        Pause = TickAfter(tick, pmwBahnSchneidenDauer);
        SwitchSlave(Teil2.get(), true);
        Phase = 2;
        break;
    case 2: // the second lamp alone
        Pause = TickAfter(tick, pmBahnDauer);
        BlinkOn = false;
        SwitchSlave(Teil2.get(), true);
        Phase = schneiden ? 3 : 4;
        break;
    case 3: // both lamps lit for the overlap
        Pause = TickAfter(tick, pmwBahnSchneidenDauer);
        BlinkOn = true;
        Phase = 4;
        break;
    case 4: // the first lamp alone
        Pause = TickAfter(tick, pmBahnDauer);
        BlinkOn = true;
        SwitchSlave(Teil2.get(), false);
        Phase = schneiden ? 1 : 2;
        break;
    default: break;
    }
}

void TLichtBahnuebergang::SoundInit()
{
    TLicht::SoundInit();
    LoadEffectSound(Sound1, "kvt45.bpl");
}

// ---- Thunderstorm lightning ---------------------------------------------------------------------

TLichtUnwetter::TLichtUnwetter(TLichtSystem aSystem)
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    System = aSystem;
    // Only the shift bus gets second and third outputs; elsewhere Teil2 and Teil3 stay empty, and
    // SetConfig places no slaves.
    if (aSystem == lsVIZ) {
        Teil2 = LendNewSlave(*this);
        Teil3 = LendNewSlave(*this);
    }
    Phase = 1;
    Pause = 0;
}

TLichtUnwetter::~TLichtUnwetter() { WithdrawSlaves({Teil2.get(), Teil3.get()}); }

void TLichtUnwetter::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    if (Teil2)
        PlaceSlavesAfter({Teil2.get(), Teil3.get()}, aModul, aPort, aVerbrauch);
}

void TLichtUnwetter::Show(bool aErster, bool aZweiter, bool aDritter)
{
    if (BlinkOn != aErster)
        BlinkOn = aErster;
    SwitchSlave(Teil2.get(), aZweiter);
    SwitchSlave(Teil3.get(), aDritter);
}

void TLichtUnwetter::SetOn()
{
    const Tick tick = GlobalShifterTick;
    Phase = 1;
    // A Pause equal to the current tick makes the first pass with a later tick due at once.
    Pause = tick;
    const int minDauer = pmUnwetterBlitzMinDauer;
    const int maxDauer = pmUnwetterBlitzMaxDauer;
    // The end is min plus Random(max − min), added in 64 bits. Example: min 2000 and max 5000 give
    // 2000 + Random(3000) ms after now.
    Start = TickAfter(tick, std::int64_t{minDauer} + Random(maxDauer - minDauer));
    BlinkOn = true;
    stLight = true;
    Paint();
}

void TLichtUnwetter::SetOnBySound()
{
    SetOn();
    // Start 0 is the no-end marker that Calculator and CalculatorRGB test before comparing it with
    // the tick.
    Start = 0; // flickers until switched off
}

void TLichtUnwetter::SetOff()
{
    Show(false, false, false);
    // Cleared for the Devo output, which ShifterRGB reports.
    RGB = RGB0;
    stLight = false;
    stInit = false;
    Paint();
}

void TLichtUnwetter::Calculator()
{
    if (!stLight) {
        Show(false, false, false); // a pass that overlapped SetOff may have lit an output again
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const Tick start = Start;
    // While the sequence runs, or has no end, a phase different from the last one is drawn. SetOn
    // leaves Phase at 1, so the first flash never uses the second output.
    if (start == 0 || !(start < tick)) {
        const int vorher = Phase;
        int neu;
        do {
            neu = Random(3);
        } while (neu == vorher);
        Phase = neu;
    } else if (Phase < 3) {
        Phase = 3;
    }
    switch (Phase) {
    case 0:
        Show(true, false, false);
        Pause = TickAfter(tick, pmUnwetterBlitzFlacker);
        break;
    case 1:
        Show(false, true, false);
        Pause = TickAfter(tick, pmUnwetterBlitzFlacker);
        break;
    case 2:
        Show(false, false, true);
        Pause = TickAfter(tick, pmUnwetterBlitzFlacker);
        break;
    case 3: // the sequence has ended: dark for a moment, then off
        Show(false, false, false);
        // Dark for 500 ms; the next due pass runs phase 4.
        Pause = TickAfter(tick, 500);
        Phase = 4;
        break;
    case 4:
        // The flash switches itself off here without SetOff; the repaint is requested from inside
        // the pass.
        stLight = false;
        stInit = false;
        RequestRepaint(this);
        break;
    default: break;
    }
}

void TLichtUnwetter::CalculatorRGB()
{
    if (DarkWhileOff(*this))
        return;
    const Tick tick = GlobalShifterTick;
    const Tick start = Start;
    // On Devo the end is checked before any flicker, so there is no 500 ms dark step as on the
    // shift bus.
    if (start != 0 && start < tick) {
        stLight = false; // the next pass shows black
        stInit = false;
        RequestRepaint(this);
        return;
    }
    if (Pause < tick) {
        // A random grey from Random(Helligkeit) on all three channels, renewed at half the
        // shift-bus flicker interval.
        const auto v = static_cast<std::uint8_t>(Random(Helligkeit));
        RGB = TRGB{v, v, v};
        Pause = TickAfter(tick, pmUnwetterBlitzFlacker / 2);
    }
}

// ---- Fireworks ----------------------------------------------------------------------------------

TLichtFeuerwerk1::TLichtFeuerwerk1()
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    Teil2 = LendNewSlave(*this);
    Phase = 1;
    Zeit1 = 0;
}

TLichtFeuerwerk1::~TLichtFeuerwerk1() { WithdrawSlaves({Teil2.get()}); }

void TLichtFeuerwerk1::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlavesAfter({Teil2.get()}, aModul, aPort, aVerbrauch);
}

void TLichtFeuerwerk1::Zuenden(Tick aTick)
{
    // The stage times first, then the step: a pass of a rocket already flying never sees step 0
    // with the old rocket's times.
    const Tick zeit1 = TickAfter(aTick, 1000 + Random(800));
    // Example: aTick 10000 with draws 500, 100 and 300 gives Zeit1 11500, Zeit2 12000 and Zeit3
    // 12800. Zeit3 counts from the launch, not from Zeit1.
    Zeit1 = zeit1;
    Zeit2 = TickAfter(zeit1, 400 + Random(200));
    Zeit3 = TickAfter(aTick, 2500 + Random(1000));
    Phase = 0;
    // Pause 0 makes every pass due while the rocket flies, because RocketPassDue compares Pause
    // with the tick.
    Pause = 0;
    BlinkOn = true;
    SwitchSlave(Teil2.get(), false);
}

void TLichtFeuerwerk1::Starten(Tick aTick)
{
    Zuenden(aTick);
    if (Sound)
        PostKorvell(kKorvellFeuerwerk); // the main window plays the bang; never waits here
}

void TLichtFeuerwerk1::SetOn()
{
    Starten(GlobalShifterTick);
    stLight = true;
    Paint();
}

void TLichtFeuerwerk1::SetOff()
{
    BlinkOn = false;
    SwitchSlave(Teil2.get(), false);
    RGB = RGB0;
    stLight = false;
    stInit = false;
    Paint();
}

void TLichtFeuerwerk1::RaketenPause(Tick aTick)
{
    SwitchSlave(Teil2.get(), false);
    stInit = true; // the starting icon while it waits
    RequestRepaint(this);
    const int minPause = pmFeuerwerkMinPause;
    const int maxPause = pmFeuerwerkMaxPause;
    // The settings are seconds, scaled to ms in 64 bits. Example: min 5 and max 20 give 1000 × (5
    // + Random(15)) ms.
    Pause = TickAfter(aTick, 1000 * (std::int64_t{minPause} + Random(maxPause - minPause)));
}

void TLichtFeuerwerk1::NaechsteRakete(Tick aTick)
{
    Starten(aTick);
    // The starting icon set by RaketenPause is cleared now that a rocket flies again.
    stInit = false;
    RequestRepaint(this);
}

void TLichtFeuerwerk1::Funkeln()
{
    const bool dunkel = Random(2) == 1 || Random(2) == 1;
    SwitchSlave(Teil2.get(), !dunkel);
}

void TLichtFeuerwerk1::DunkelWennAus()
{
    if (BlinkOn)
        BlinkOn = false;
    SwitchSlave(Teil2.get(), false);
}

bool TLichtFeuerwerk1::RocketPassDue(Tick& aTick)
{
    if (!stLight) {
        DunkelWennAus();
        return false;
    }
    // aTick is filled only while lit; callers return before reading it otherwise.
    aTick = GlobalShifterTick;
    return Pause < aTick;
}

void TLichtFeuerwerk1::Calculator()
{
    Tick tick = 0;
    if (!RocketPassDue(tick))
        return;
    // During the flight Pause is 0, so every pass runs the current phase. Only phase 2 sets a real
    // pause, and phase 3 launches the next rocket once that pause has passed.
    switch (Phase) {
    case 0: // rising: the rocket output stays lit
        if (Zeit1 < tick)
            Phase = 1;
        break;
    case 1: // the burst sparkles; the rocket goes dark at Zeit2
        if (Zeit2 < tick)
            BlinkOn = false;
        Funkeln();
        if (Zeit3 < tick)
            Phase = 2;
        break;
    case 2:
        RaketenPause(tick);
        Phase = 3;
        break;
    case 3: NaechsteRakete(tick); break;
    default: break;
    }
}

void TLichtFeuerwerk2::Zuenden(Tick aTick)
{
    // Each stage is chained to the one before it. Example: aTick 0 with all draws 0 gives Zeit1
    // 1500, Zeit2 2500 and Zeit3 2900. BlinkOn is left to phase 0's flicker.
    const Tick zeit1 = TickAfter(aTick, 1500 + Random(1000));
    const Tick zeit2 = TickAfter(zeit1, 1000 + Random(200));
    Zeit1 = zeit1;
    Zeit2 = zeit2;
    Zeit3 = TickAfter(zeit2, 400 + Random(400));
    Phase = 0;
    Pause = 0;
    SwitchSlave(Teil2.get(), false);
}

void TLichtFeuerwerk2::Calculator()
{
    Tick tick = 0;
    if (!RocketPassDue(tick))
        return;
    switch (Phase) {
    case 0: // rising, flickering
        // Lit only when Random(3) returns 1, so the rising rocket flickers.
        BlinkOn = Random(3) == 1;
        if (Zeit1 < tick)
            Phase = 1;
        break;
    case 1: // the burst lit, the rocket still flickering
        BlinkOn = Random(3) == 1;
        // The burst is switched on every pass until Zeit2. After that it stays lit through phases
        // 2 and 3 until RaketenPause darkens it.
        if (!(Zeit2 < tick))
            SwitchSlave(Teil2.get(), true);
        else
            Phase = 2;
        break;
    case 2:
        BlinkOn = false;
        Phase = 3;
        break;
    case 3: // the burst alone
        if (Zeit3 < tick)
            Phase = 4;
        break;
    case 4:
        BlinkOn = false;
        RaketenPause(tick);
        Phase = 5;
        break;
    case 5: NaechsteRakete(tick); break;
    default: break;
    }
}

void TLichtFeuerwerk3::Zuenden(Tick aTick)
{
    // Zeit2 and Zeit3 both count from Zeit1, so the burst sparkles alone for (1000 + r3) − (400 +
    // r2) ms, where r2 and r3 are the two draws.
    const Tick zeit1 = TickAfter(aTick, 1500 + Random(1000));
    Zeit1 = zeit1;
    Zeit2 = TickAfter(zeit1, 400 + Random(200));
    Zeit3 = TickAfter(zeit1, 1000 + Random(800));
    Phase = 0;
    Pause = 0;
    SwitchSlave(Teil2.get(), false);
}

void TLichtFeuerwerk3::Calculator()
{
    Tick tick = 0;
    if (!RocketPassDue(tick))
        return;
    switch (Phase) {
    case 0: // rising, flickering
        BlinkOn = Random(3) == 1;
        if (Zeit1 < tick)
            Phase = 1;
        break;
    case 1: // rocket and burst flicker together
        BlinkOn = Random(3) == 1;
        // The burst is lit unless Random(4) returns 1.
        SwitchSlave(Teil2.get(), Random(4) != 1);
        if (Zeit2 < tick)
            Phase = 2;
        break;
    case 2: // the burst sparkles alone
        BlinkOn = false;
        Funkeln();
        if (Zeit3 < tick)
            Phase = 3;
        break;
    case 3:
        BlinkOn = false;
        RaketenPause(tick);
        Phase = 4;
        break;
    case 4: NaechsteRakete(tick); break;
    default: break;
    }
}

// ---- Bipolar relay ------------------------------------------------------------------------------

TLichtRelais::TLichtRelais()
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    Teil2 = LendNewSlave(*this);
}

TLichtRelais::~TLichtRelais() { WithdrawSlaves({Teil2.get()}); }

void TLichtRelais::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlavesAfter({Teil2.get()}, aModul, aPort, aVerbrauch);
    // After each configuration the relay rests off, with no pulse running.
    Phase = kRuheAus;
}

void TLichtRelais::SetOn()
{
    Pause = TickAfter(GetTickCount(), kPulsDauer);
    // Release the off coil before driving the on coil. Only the end of the off pulse releases
    // it, and that end never comes once the on pulse has taken over: switched on during its off
    // pulse, the relay would drive both coils and keep the off coil driven after the on pulse.
    SwitchSlave(Teil2.get(), false);
    stLight = true;
    BlinkOn = true;
    // Shifter reads only kEinPuls, so this drives the on coil. A running off pulse no longer
    // matches its case in Calculator and is never ended there.
    Phase = kEinPuls;
    Paint();
}

void TLichtRelais::SetOff()
{
    Pause = TickAfter(GetTickCount(), kPulsDauer);
    Phase = kAusPuls; // ends a running on pulse before the off coil is driven
    SwitchSlave(Teil2.get(), true);
    // BlinkOn marks a running pulse; Calculator checks nothing while it is false.
    BlinkOn = true;
    // stLight stays set until the off pulse ends.
}

void TLichtRelais::Calculator()
{
    if (!BlinkOn)
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    switch (Phase) {
    // The on pulse ends: the own output drops, because Phase leaves kEinPuls, and the relay rests
    // on.
    case kEinPuls:
        BlinkOn = false;
        Phase = kRuheEin;
        break;
    // Only when the off pulse ends does the point count as off; Teil2 is released here and the
    // repaint is requested from the pass.
    case kAusPuls:
        stLight = false;
        SwitchSlave(Teil2.get(), false);
        BlinkOn = false;
        Phase = kRuheAus;
        RequestRepaint(this);
        break;
    default: break;
    }
}

// ---- Short pulse --------------------------------------------------------------------------------

void TLichtImpuls::SetOn()
{
    // 500 ms scaled by the speed through the inherited SetGeschwindigkeit.
    Pause = TickAfter(GetTickCount(), SetGeschwindigkeit(500));
    stLight = true;
    Paint();
}

void TLichtImpuls::Calculator()
{
    // A SetOn during a running pulse moves the deadline, which lengthens the pulse.
    if (stLight && Pause < GlobalShifterTick) {
        stLight = false;
        RequestRepaint(this);
    }
}

} // namespace kv
