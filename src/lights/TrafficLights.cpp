#include "lights/TrafficLights.h"

#include "lights/LightCanvas.h"
#include "settings/ProgramSettings.h"

namespace kv {
namespace {
// The crossing's all-red after yellow flashing, before the first green.
constexpr int kKreuzungStartRot = 6000;
} // namespace

// ---- Shared mechanics ---------------------------------------------------------------------------

TLichtAmpelBasis::TLichtAmpelBasis(bool aDemo) : Demo(aDemo)
{
    stLight = false;
    stInit = false;
    stExit = false;
    PosX = 0;
    PosY = 0;
}

void TLichtAmpelBasis::AddLamp(int aBit, TLichtSlave* aSlave)
{
    lampen_[static_cast<std::size_t>(aBit)] = aSlave;
    if (aBit + 1 > lampenCount_)
        lampenCount_ = aBit + 1;
}

AmpelLampen TLichtAmpelBasis::LitLamps() const
{
    AmpelLampen mask = RotOn ? 1 : 0;
    for (int i = 1; i < lampenCount_; ++i)
        if (const TLichtSlave* s = lampen_[static_cast<std::size_t>(i)]; s != nullptr && s->stLight)
            mask = static_cast<AmpelLampen>(mask | (1u << i));
    return mask;
}

void TLichtAmpelBasis::ShowLamps(AmpelLampen aMask)
{
    const bool red = (aMask & 1u) != 0;
    if (RotOn != red)
        RotOn = red;
    for (int i = 1; i < lampenCount_; ++i)
        SwitchSlave(lampen_[static_cast<std::size_t>(i)], (aMask & (1u << i)) != 0);
}

void TLichtAmpelBasis::ChangeLamps(AmpelLampen aOn, AmpelLampen aOff)
{
    ShowLamps(static_cast<AmpelLampen>((LitLamps() & ~aOff) | aOn));
}

void TLichtAmpelBasis::EndStart()
{
    const bool changed = stInit || !stLight;
    stInit = false;
    stLight = true;
    if (changed)
        RequestRepaint(this);
}

void TLichtAmpelBasis::SetOff()
{
    stExit = true;
    if (Phase < 2)
        Pause = 0;
    Paint();
}

void TLichtAmpelBasis::SwitchOnFromFlashing(int aRestartPhase)
{
    stExit = false;
    if (stInit) {
        stLight = true;
        const int phase = Phase;
        if (phase == kAmpelDunkel || phase == kAmpelGelb)
            Phase = aRestartPhase;
    } else {
        Pause = 0;
        Phase = 0;
        stInit = true;
    }
    Paint();
}

void TLichtAmpelBasis::SwitchToFlashing()
{
    stInit = true;
    stLight = false;
    stExit = false;
    Phase = kAmpelGelb;
    Pause = 0;
    Paint();
}

void TLichtAmpelBasis::FlashStep(int aPhase, Tick aTick, AmpelLampen aYellow)
{
    if (aPhase == kAmpelDunkel) {
        ShowLamps(0);
        Wait(aTick, pmwAmpelPauseBlinkGelb);
        Phase = kAmpelGelb;
        const bool wasStarted = !stInit;
        stInit = true;
        stLight = false;
        if (wasStarted)
            RequestRepaint(this);
    } else {
        ShowLamps(aYellow);
        Wait(aTick, pmwAmpelPauseBlinkGelb);
        Phase = kAmpelDunkel;
    }
}

bool TLichtAmpelBasis::FlashGreenStep(Tick aTick, AmpelLampen aSteady, AmpelLampen aFlash, int aSteps)
{
    const int count = Count;
    if (count >= aSteps)
        return true;
    ShowLamps(static_cast<AmpelLampen>(aSteady | ((count & 1) != 0 ? aFlash : 0)));
    Count = count + 1;
    Wait(aTick, pmwAmpelOesterreich);
    return false;
}

// ---- Sleeping light -----------------------------------------------------------------------------

TLichtAmpelSchlaf::TLichtAmpelSchlaf(bool aDemo) : TLichtAmpelBasis(aDemo)
{
    StrasseGelb = LendNewSlave(*this);
    StrasseGruen = LendNewSlave(*this);
    FussRot = LendNewSlave(*this);
    FussGruen = LendNewSlave(*this);
    AddLamp(1, StrasseGelb.get());
    AddLamp(2, StrasseGruen.get());
    AddLamp(3, FussRot.get());
    AddLamp(4, FussGruen.get());
}

TLichtAmpelSchlaf::~TLichtAmpelSchlaf()
{
    WithdrawSlaves({StrasseGelb.get(), StrasseGruen.get(), FussRot.get(), FussGruen.get()});
}

void TLichtAmpelSchlaf::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    // The demonstration board has green before yellow.
    TLichtSlave* first = Demo ? StrasseGruen.get() : StrasseGelb.get();
    TLichtSlave* second = Demo ? StrasseGelb.get() : StrasseGruen.get();
    PlaceSlavesAfter({first, second, FussRot.get(), FussGruen.get()}, aModul, aPort, aVerbrauch);
}

bool TLichtAmpelSchlaf::GetOn() const { return (stInit || stLight) && !stExit; }

void TLichtAmpelSchlaf::SetOn()
{
    const bool stopping = stExit;
    if (stInit || stopping) {
        stLight = true;
        if (stopping) {
            // Switched on again while stopping: the stop is cancelled, the cycle goes on from
            // the road green instead of ending dark.
            stExit = false;
            Phase = 0;
        }
    } else {
        Pause = 0;
        Phase = 0;
        stInit = true;
        stExit = false;
    }
    Paint();
}

void TLichtAmpelSchlaf::SetOffImmediate()
{
    stLight = false;
    stInit = false;
    stExit = true;
    Phase = kAmpelDunkel;
    Pause = 0;
    Paint();
}

void TLichtAmpelSchlaf::RoadStep(int aPhase, Tick aTick)
{
    switch (aPhase) {
    case 0:
        ShowLamps(kG | kPR);
        Wait(aTick, pmwAmpel1Strasse / 3);
        Phase = stExit ? kAmpelDunkel : 2;
        break;
    case 1:
        if (stExit) {
            Phase = 0;
            break;
        }
        ShowLamps(kG | kPR);
        Wait(aTick, pmwAmpel1Strasse);
        Phase = 2;
        EndStart();
        break;
    case 2:
        if (pmAmpel1GrBlink) {
            ShowLamps(kPR);
            Wait(aTick, 0);
            Count = 0;
            Phase = 22;
        } else {
            ShowLamps(kY | kPR);
            Wait(aTick, pmwAmpelPauseAutoGelb);
            Phase = 3;
        }
        EndStart();
        break;
    case 3:
        ShowLamps(kR | kPR);
        Wait(aTick, pmwAmpelPauseRotRot);
        Phase = 4;
        break;
    case 4:
        ShowLamps(kR | kPG);
        Wait(aTick, pmwAmpel1Fuss);
        Phase = 5;
        break;
    case 5:
        if (pmAmpel1GrBlink) {
            ShowLamps(kR);
            Wait(aTick, 0);
            Count = 0;
            Phase = 21;
        } else {
            ShowLamps(kR | kPR);
            Wait(aTick, pmwAmpel1FussRot);
            Phase = pmAmpel1RoGe ? 6 : 1;
        }
        break;
    case 6:
        ShowLamps(kR | kY | kPR);
        Wait(aTick, pmwAmpelPauseRotGelb);
        Phase = 1;
        break;
    case 21: // the pedestrian green flashes, ending lit
        if (FlashGreenStep(aTick, kR, kPG, 8))
            Phase = pmAmpel1RoGe ? 6 : 1;
        break;
    case 22: // the road green flashes four times, then yellow
        if (FlashGreenStep(aTick, kPR, kG, 9)) {
            ChangeLamps(kY, 0);
            Wait(aTick, pmwAmpelPauseAutoGelb);
            Phase = 3;
        }
        break;
    default: // not a step of this cycle: start it again
        Phase = 0;
        break;
    }
}

void TLichtAmpelSchlaf::Calculator()
{
    if (!Running())
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    switch (phase) {
    case 2:
        if (stExit && stLight) {
            Wait(tick, pmwAmpel1Strasse / 3);
            Phase = kAmpelDunkel;
        } else {
            RoadStep(phase, tick);
        }
        break;
    case kAmpelDunkel: // idle and dark
        ShowLamps(0);
        stExit = false;
        stInit = false;
        stLight = false;
        Phase = 0;
        RequestRepaint(this);
        break;
    default: RoadStep(phase, tick); break;
    }
}

// ---- Simple light -------------------------------------------------------------------------------

TLichtAmpelEinfach::TLichtAmpelEinfach()
{
    // Flashes yellow from the start, as when it is off.
    stInit = true;
    Phase = kAmpelGelb;
}

void TLichtAmpelEinfach::Calculator()
{
    if (!Running())
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    switch (phase) {
    case 6:
        if (stExit && stLight) {
            Wait(tick, pmwAmpelPauseRotGelb);
            Phase = kAmpelGelb;
        } else {
            RoadStep(phase, tick);
        }
        break;
    case kAmpelDunkel:
    case kAmpelGelb: FlashStep(phase, tick, kY); break;
    default: RoadStep(phase, tick); break;
    }
}

// ---- Crossing -----------------------------------------------------------------------------------

TLichtAmpelKreuzung::TLichtAmpelKreuzung()
{
    StrasseHRot = LendNewSlave(*this);
    StrasseHGelb = LendNewSlave(*this);
    StrasseHGruen = LendNewSlave(*this);
    FussHRot = LendNewSlave(*this);
    FussHGruen = LendNewSlave(*this);
    AddLamp(5, StrasseHRot.get());
    AddLamp(6, StrasseHGelb.get());
    AddLamp(7, StrasseHGruen.get());
    AddLamp(8, FussHRot.get());
    AddLamp(9, FussHGruen.get());
    stInit = true;
    Phase = kAmpelGelb;
}

TLichtAmpelKreuzung::~TLichtAmpelKreuzung()
{
    WithdrawSlaves({StrasseHRot.get(), StrasseHGelb.get(), StrasseHGruen.get(), FussHRot.get(), FussHGruen.get()});
}

void TLichtAmpelKreuzung::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    // Skips the sleeping light's placement on purpose: the crossing places all nine lamps in one
    // run below (it is never the demonstration board, whose order the sleeping light handles).
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlavesAfter({StrasseGelb.get(), StrasseGruen.get(), FussRot.get(), FussGruen.get(), StrasseHRot.get(),
                      StrasseHGelb.get(), StrasseHGruen.get(), FussHRot.get(), FussHGruen.get()},
                     aModul, aPort, aVerbrauch);
}

void TLichtAmpelKreuzung::Calculator()
{
    if (!Running())
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    // M = main road (kR, kY, kG), MP = its pedestrians (kPR, kPG); C = crossing road (kHR, kHY,
    // kHG), CP = its pedestrians (kHPR, kHPG). Pedestrians walk while the other road has green.
    const bool blink = pmAmpel2GrBlink;
    const int phase = Phase;
    switch (phase) {
    case 0:
        ShowLamps(kY | kPR | kHY | kHPR);
        Wait(tick, pmwAmpelPauseAutoGelb);
        Phase = stExit ? kAmpelDunkel : 1;
        break;
    case 1:
        ShowLamps(kR | kPR | kHR | kHPR);
        Wait(tick, kKreuzungStartRot);
        Phase = pmAmpel2RoGe ? 12 : 3;
        EndStart();
        break;
    case 3:
        if (stExit) {
            Phase = 0;
            break;
        }
        ShowLamps(kR | kPG | kHG | kHPR);
        Wait(tick, pmwAmpel2Strasse2);
        Phase = 4;
        break;
    case 4:
        if (blink) {
            ShowLamps(kR | kHG | kHPR);
            Wait(tick, 0);
            Count = 0;
            Phase = 26;
        } else {
            ShowLamps(kR | kPR | kHG | kHPR);
            Wait(tick, pmwAmpel2FussRot);
            Phase = 5;
        }
        break;
    case 5:
        ShowLamps(kR | kPR | kHY | kHPR);
        Wait(tick, pmwAmpelPauseAutoGelb);
        Phase = 6;
        break;
    case 6:
        ShowLamps(kR | kPR | kHR | kHPR);
        Wait(tick, pmwAmpelPauseRotRot);
        Phase = pmAmpel2RoGe ? 7 : 8;
        break;
    case 7:
        if (stExit && stLight) {
            Wait(tick, pmwAmpelPauseRotGelb);
            Phase = kAmpelGelb;
            break;
        }
        ShowLamps(kR | kY | kPR | kHR | kHPR);
        Wait(tick, pmwAmpelPauseRotGelb);
        Phase = 8;
        break;
    case 8:
        ShowLamps(kG | kPR | kHR | kHPG);
        Wait(tick, pmwAmpel2Strasse1);
        Phase = 9;
        break;
    case 9:
        if (blink) // the crossing pedestrians keep what they show until the green flashes
            ShowLamps(static_cast<AmpelLampen>(kG | kPR | kHR | (LitLamps() & (kHPR | kHPG))));
        else
            ShowLamps(kG | kPR | kHR | kHPR);
        Wait(tick, pmwAmpel2FussRot);
        Phase = 10;
        break;
    case 10:
        if (blink) {
            ShowLamps(kPR | kHR);
            Wait(tick, 0);
            Count = 0;
            Phase = 27;
        } else {
            ShowLamps(kY | kPR | kHR | kHPR);
            Wait(tick, pmwAmpelPauseAutoGelb);
            Phase = 11;
        }
        break;
    case 11:
        ShowLamps(kR | kPR | kHR | kHPR);
        Wait(tick, pmwAmpelPauseRotRot);
        Phase = pmAmpel2RoGe ? 12 : 3;
        break;
    case 12:
        if (stExit && stLight) {
            Wait(tick, pmwAmpelPauseRotGelb);
            Phase = kAmpelGelb;
            break;
        }
        ShowLamps(kR | kPR | kHR | kHY | kHPR);
        Wait(tick, pmwAmpelPauseRotGelb);
        Phase = 3;
        break;
    case 26: // crossing road green and main pedestrians' green flash together
        if (FlashGreenStep(tick, kR | kHPR, kHG | kPG, 9)) {
            ChangeLamps(kPR | kHY, 0);
            Wait(tick, pmwAmpelPauseAutoGelb);
            Phase = 6;
        }
        break;
    case 27: // main road green and crossing pedestrians' green flash together
        if (FlashGreenStep(tick, kPR | kHR, kG | kHPG, 9)) {
            ChangeLamps(kHPR | kY, 0);
            Wait(tick, pmwAmpelPauseAutoGelb);
            Phase = 11;
        }
        break;
    case kAmpelDunkel:
    case kAmpelGelb: FlashStep(phase, tick, kY); break;
    default: Phase = 0; break;
    }
}

// ---- Construction site --------------------------------------------------------------------------

TLichtAmpelBaustelle::TLichtAmpelBaustelle() : TLichtAmpelBasis(false)
{
    Strasse1Gelb = LendNewSlave(*this);
    Strasse1Gruen = LendNewSlave(*this);
    Strasse2Rot = LendNewSlave(*this);
    Strasse2Gelb = LendNewSlave(*this);
    Strasse2Gruen = LendNewSlave(*this);
    AddLamp(1, Strasse1Gelb.get());
    AddLamp(2, Strasse1Gruen.get());
    AddLamp(3, Strasse2Rot.get());
    AddLamp(4, Strasse2Gelb.get());
    AddLamp(5, Strasse2Gruen.get());
    stInit = true;
    Phase = kAmpelGelb;
}

TLichtAmpelBaustelle::~TLichtAmpelBaustelle()
{
    WithdrawSlaves(
        {Strasse1Gelb.get(), Strasse1Gruen.get(), Strasse2Rot.get(), Strasse2Gelb.get(), Strasse2Gruen.get()});
}

void TLichtAmpelBaustelle::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlavesAfter(
        {Strasse1Gelb.get(), Strasse1Gruen.get(), Strasse2Rot.get(), Strasse2Gelb.get(), Strasse2Gruen.get()}, aModul,
        aPort, aVerbrauch);
}

void TLichtAmpelBaustelle::Calculator()
{
    if (!Running())
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    switch (phase) {
    case 0:
        ShowLamps(kR1 | kR2);
        Wait(tick, SetGeschwindigkeit(pmwBaustelleRotRot));
        Phase = stExit ? kAmpelDunkel : 1;
        break;
    case 1:
        ShowLamps(kR1 | kY1 | kR2);
        Wait(tick, SetGeschwindigkeit(pmwAmpelPauseRotGelb));
        Phase = 2;
        break;
    case 2:
        if (stExit) {
            Phase = 0;
            break;
        }
        ShowLamps(kG1 | kR2);
        Wait(tick, SetGeschwindigkeit(pmwBaustelleGruen));
        Phase = 3;
        EndStart();
        break;
    case 3:
        ShowLamps(kY1 | kR2);
        Wait(tick, pmwAmpelPauseAutoGelb);
        Phase = 4;
        break;
    case 4:
        ShowLamps(kR1 | kR2);
        Wait(tick, SetGeschwindigkeit(pmwBaustelleRotRot));
        Phase = 5;
        break;
    case 5:
        if (stExit && stLight) {
            Wait(tick, pmwAmpelPauseRotGelb);
            Phase = kAmpelGelb;
            break;
        }
        ShowLamps(kR1 | kR2 | kY2);
        Wait(tick, pmwAmpelPauseRotGelb);
        Phase = 6;
        break;
    case 6:
        if (stExit) {
            Phase = 0;
            break;
        }
        ShowLamps(kR1 | kG2);
        Wait(tick, SetGeschwindigkeit(pmwBaustelleGruen));
        Phase = 7;
        EndStart();
        break;
    case 7:
        ShowLamps(kR1 | kY2);
        Wait(tick, pmwAmpelPauseAutoGelb);
        Phase = 8;
        break;
    case 8:
        ShowLamps(kR1 | kR2);
        Wait(tick, SetGeschwindigkeit(pmwBaustelleRotRot));
        Phase = 1;
        break;
    case kAmpelDunkel:
    case kAmpelGelb: FlashStep(phase, tick, kY1 | kY2); break;
    default: Phase = 0; break;
    }
}

} // namespace kv
