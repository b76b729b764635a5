/*
 * Emergency and warning effects run as phase machines that Calculator advances on each shift-bus
 * pass: a step runs only once Pause lies behind GlobalShifterTick, sets what is lit and arms the
 * next deadline. SetOn seeds phase and deadline, SetOff clears them. Multi-output effects create
 * their slaves in the constructor, lent to RunListeLow, give them the addresses after their own in
 * SetConfig, and withdraw them in the destructor body, which runs before the unique_ptr members
 * free them. Running lights and the construction site show one output per step through ShowOnly.
 */
#include "lights/EffectsEmergency.h"

#include "lights/EffectSlaves.h"
#include "lights/LightCanvas.h"
#include "lights/RunList.h"
#include "platform/Random.h"
#include "settings/ProgramSettings.h"

namespace kv {

void PlaceSlaves(std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch, std::initializer_list<TLichtSlave*> aSlaves)
{
    // The shared placement: an effect without an address of its own leaves its slaves without
    // one, instead of putting them on the first ports of a module. Null entries (the missing
    // fifth output of a plain running light) come last, so they shift no address.
    PlaceSlavesAfter(aSlaves, aModul, aPort, aVerbrauch);
}

namespace {

// Creates a slave of `owner` and lends it to the shift-bus run list.
std::unique_ptr<TLichtSlave> MakeSlave(TLicht* owner)
{
    auto slave = std::make_unique<TLichtSlave>(owner);
    RunListeLow.AddSlave(slave.get());
    return slave;
}

// Withdraws a slave from the run list; after this no output pass can reach it, so it may be freed.
void WithdrawSlave(const std::unique_ptr<TLichtSlave>& slave)
{
    if (slave)
        RunListeLow.RemoveSlave(slave.get());
}

} // namespace

// ---- Emergency light ----------------------------------------------------------------------------

void TLichtEinsatz::SetOn()
{
    // Each lamp draws its own addition to the dark span, so lamps switched on together drift
    // apart.
    Offset = Random(80);
    Pause = TickAfter(GetTickCount(), 100);
    BlinkOn = true;
    stLight = true;
    stInit = false;
    Paint();
    if (Sound)
        SoundOn(0); // the siren loops, no fade
}

void TLichtEinsatz::SetOff()
{
    Pause = 0;
    BlinkOn = false;
    SoundOff(0); // also when the sound option was cleared while the siren ran
    TLicht::SetOff();
}

void TLichtEinsatz::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (Pause < tick) {
        // The wait follows the state before the toggle: leaving the lit state starts a dark span
        // of Offset + 500 ms (530 with Offset 30), leaving the dark state starts a 100 ms flash;
        // both go through SetGeschwindigkeit.
        Pause = TickAfter(tick, SetGeschwindigkeit(BlinkOn ? Offset + 500 : 100));
        BlinkOn = !BlinkOn;
    }
}

void TLichtEinsatz::SoundInit() { LoadEffectSound(Sound1, "kvt7.bpl"); }

// ---- Emergency double flash ---------------------------------------------------------------------

void TLichtEinsatzBlitz::SetOn()
{
    Offset = Random(20);
    Pause = TickAfter(GetTickCount(), 100);
    stLight = true;
    stInit = false;
    Phase = 0;
    Paint();
}

void TLichtEinsatzBlitz::SetOff()
{
    BlinkOn = false;
    Pause = 0;
    TLicht::SetOff();
}

// Lights or darkens the output, arms the deadline aMs after aTick and names the phase the next
// expired deadline runs.
void TLichtEinsatzBlitz::Hold(Tick aTick, bool aLit, std::int64_t aMs, int aNextPhase)
{
    Pause = TickAfter(aTick, aMs);
    BlinkOn = aLit;
    Phase = aNextPhase;
}

void TLichtEinsatzBlitz::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!stLight || !(Pause < tick))
        return;
    switch (Phase) {
    // One cycle: 30 ms on, 50 off, 30 on, 550 + Offset off, a double flash about every 660 ms.
    case 0: Phase = 1; break; // no wait: the next pass flashes
    case 1: Hold(tick, true, 30, 2); break;
    case 2: Hold(tick, false, 50, 3); break;
    case 3: Hold(tick, true, 30, 4); break;
    case 4: Hold(tick, false, 550 + Offset, 1); break;
    default: break;
    }
}

// ---- Front flasher ------------------------------------------------------------------------------

void TLichtEinsatzFront::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!stLight || !(Pause < tick))
        return;
    switch (Phase) {
    case 0: Phase = 1; break;
    case 1: Hold(tick, true, SetGeschwindigkeit(30), 2); break;
    case 2: Hold(tick, false, SetGeschwindigkeit(50), 3); break;
    case 3: Hold(tick, true, SetGeschwindigkeit(30), 4); break;
    case 4: Hold(tick, false, std::int64_t(SetGeschwindigkeit(550)) + Offset, 1); break; // offset unscaled
    default: break;
    }
}

// ---- Front flasher 2 ----------------------------------------------------------------------------

void TLichtEinsatzFront2::SetOn()
{
    // Reset before the base SetOn, so a flasher switched off mid-burst starts again with six short
    // flashes.
    Counter = 0;
    TLichtEinsatzBlitz::SetOn();
}

void TLichtEinsatzFront2::Calculator()
{
    const Tick tick = GlobalShifterTick;
    if (!stLight || !(Pause < tick))
        return;
    switch (Phase) {
    case 0: Phase = 1; break;
    case 1: Hold(tick, true, SetGeschwindigkeit(12 + Random(10)), 2); break;
    case 2:
        // Hold names phase 2 only provisionally; the counter below decides: after the sixth dark
        // gap Counter is 6 and the two long flashes of phases 3 to 6 follow.
        Hold(tick, false, SetGeschwindigkeit(12 + Random(10)), 2);
        ++Counter;
        Phase = Counter < 6 ? 1 : 3;
        break;
    case 3: Hold(tick, true, SetGeschwindigkeit(Offset + 250), 4); break;
    case 4: Hold(tick, false, SetGeschwindigkeit(200 - Offset), 5); break;
    case 5: Hold(tick, true, SetGeschwindigkeit(Offset + 250), 6); break;
    case 6:
        Hold(tick, false, SetGeschwindigkeit(200 - Offset), 1);
        Counter = 0;
        break;
    default: break;
    }
}

// ---- Running light ------------------------------------------------------------------------------

TLichtLauf::TLichtLauf() : Teil2(MakeSlave(this)), Teil3(MakeSlave(this)), Teil4(MakeSlave(this))
{
    // The fourth entry stays null for a plain running light; the construction site fills it with
    // its fifth output.
    slaves_ = {Teil2.get(), Teil3.get(), Teil4.get(), nullptr};
}

TLichtLauf::~TLichtLauf()
{
    WithdrawSlave(Teil2);
    WithdrawSlave(Teil3);
    WithdrawSlave(Teil4);
}

void TLichtLauf::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlaves(aModul, aPort, aVerbrauch, {slaves_[0], slaves_[1], slaves_[2], slaves_[3]});
}

void TLichtLauf::SetOn()
{
    Phase = 1;
    stLight = true;
    // Index -1 leaves BlinkOn as it is and switches the three slaves off.
    ShowOnly(-1, 4); // the three slaves off; the own output keeps its state until the first step
    Paint();
}

void TLichtLauf::SetOff()
{
    // Only the first three entries: the fourth is null in a plain running light.
    for (int i = 0; i < 3; ++i)
        slaves_[static_cast<std::size_t>(i)]->SetOff();
    BlinkOn = false;
    stLight = false;
    stInit = false;
    stAlarm = false;
    Paint();
}

// Index 0 lights the own output, an index i above 0 darkens it and lights slaves_[i - 1], a
// negative index leaves it alone; aCount counts the own output too. ShowOnly(2, 4): own off,
// slaves_[0] off, slaves_[1] on, slaves_[2] off.
void TLichtLauf::ShowOnly(int aIndex, int aCount)
{
    if (aIndex == 0)
        BlinkOn = true;
    else if (aIndex > 0)
        BlinkOn = false;
    for (int i = 1; i < aCount; ++i) {
        TLichtSlave* slave = slaves_[static_cast<std::size_t>(i - 1)];
        if (i == aIndex)
            slave->SetOn();
        else
            slave->SetOff();
    }
}

void TLichtLauf::AllDark()
{
    BlinkOn = false;
    for (TLichtSlave* slave : slaves_)
        if (slave != nullptr)
            slave->SetOff();
}

bool TLichtLauf::AnyLit() const
{
    if (BlinkOn)
        return true;
    for (const TLichtSlave* slave : slaves_)
        if (slave != nullptr && slave->stLight)
            return true;
    return false;
}

void TLichtLauf::Chase(int aStepTime)
{
    if (!stLight) {
        // A switch-off that landed in the middle of a step may have been overtaken by it.
        if (AnyLit())
            AllDark();
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    Pause = TickAfter(tick, aStepTime);
    const int phase = Phase;
    if (phase < 1 || phase > 4)
        return;
    // Phase 1 lights the own output, 2 Teil2, 3 Teil3, 4 Teil4, then back to 1.
    ShowOnly(phase - 1, 4);
    Phase = phase == 4 ? 1 : phase + 1;
}

void TLichtLauf::Calculator() { Chase(SetGeschwindigkeit(pmLauflicht)); }

// The rotating beacon is the same four-step chase at a fixed 100 ms step.
void TLichtEinsatzRundum::Calculator() { Chase(SetGeschwindigkeit(100)); }

// ---- Construction site --------------------------------------------------------------------------

TLichtBaustelle::TLichtBaustelle() : Teil5(MakeSlave(this))
{
    // Set after the base constructor has filled the first three entries; Offset lengthens this
    // light's start delay and its dark pause.
    slaves_[3] = Teil5.get();
    Offset = Random(300);
}

TLichtBaustelle::~TLichtBaustelle()
{
    WithdrawSlave(Teil5);
    // Teil5 is freed right after this body, so the list must not keep pointing at it.
    slaves_[3] = nullptr;
}

void TLichtBaustelle::SetOn()
{
    Phase = 1;
    // The start waits a multiple of Offset picked by Random(3), so lights switched on together do
    // not flash in step.
    Pause = TickAfter(GetTickCount(), std::int64_t(Random(3)) * Offset);
    stLight = true;
    Paint();
}

void TLichtBaustelle::SetOff()
{
    // All four entries are set here, so no null check is needed.
    for (TLichtSlave* slave : slaves_)
        slave->SetOff();
    BlinkOn = false;
    stLight = false;
    stInit = false;
    stAlarm = false;
    Paint();
}

void TLichtBaustelle::Calculator()
{
    if (!stLight) {
        if (AnyLit())
            AllDark();
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    if (phase >= 1 && phase <= 5) {
        // Phases 1 to 5 light the own output, then each slave in turn, pmBauBlitz each; phase 5
        // lights Teil5 through slaves_[3].
        ShowOnly(phase - 1, 5);
        Pause = TickAfter(tick, SetGeschwindigkeit(pmBauBlitz));
        Phase = phase + 1;
    } else if (phase == 6) {
        // Phase 6 darkens all five and waits pmBauPause + Offset before the run starts again.
        AllDark();
        Pause = TickAfter(tick, SetGeschwindigkeit(pmBauPause + Offset));
        Phase = 1;
    }
}

// ---- Construction trailer -----------------------------------------------------------------------

TLichtBaustellenAnhaenger::TLichtBaustellenAnhaenger() : Teil2(MakeSlave(this)) {}

TLichtBaustellenAnhaenger::~TLichtBaustellenAnhaenger() { WithdrawSlave(Teil2); }

void TLichtBaustellenAnhaenger::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort,
                                          int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    // Teil2 takes the address after the trailer's own.
    PlaceSlaves(aModul, aPort, aVerbrauch, {Teil2.get()});
}

void TLichtBaustellenAnhaenger::SetOn()
{
    Phase = 0;
    // A zero deadline lies behind any later tick, so the first pass goes straight to phase 1.
    Pause = 0;
    stLight = true;
    Paint();
}

void TLichtBaustellenAnhaenger::SetOff()
{
    Teil2->SetOff();
    // The arrow and the warning light go dark too, so the next switch-on starts dark.
    BlinkOnLicht = false;
    BlinkOnPfeil = false;
    stLight = false;
    stInit = false;
    stAlarm = false;
    Paint();
}

void TLichtBaustellenAnhaenger::Calculator()
{
    if (!stLight) {
        if (Teil2->stLight)
            Teil2->SetOff(); // a switch-off overtaken by a step in the same moment
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    switch (Phase) {
    case 0: Phase = 1; break;
    // One cycle: Teil2 and the warning light on 50 ms, dark 200, the arrow on 550, dark 200.
    case 1:
        Teil2->SetOn();
        BlinkOnLicht = true;
        Pause = TickAfter(tick, SetGeschwindigkeit(50));
        Phase = 2;
        break;
    case 2:
        Teil2->SetOff();
        BlinkOnLicht = false;
        Pause = TickAfter(tick, SetGeschwindigkeit(200));
        Phase = 3;
        break;
    case 3:
        BlinkOnPfeil = true;
        Pause = TickAfter(tick, SetGeschwindigkeit(550));
        Phase = 4;
        break;
    case 4:
        BlinkOnPfeil = false;
        Pause = TickAfter(tick, SetGeschwindigkeit(200));
        Phase = 1;
        break;
    default: break;
    }
}

} // namespace kv
