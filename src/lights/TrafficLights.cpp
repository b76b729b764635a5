#include "lights/TrafficLights.h"

#include "lights/LightCanvas.h"
#include "settings/ProgramSettings.h"

namespace kv {
namespace {
// The crossing's all-red after yellow flashing, before the first green.
constexpr int kCrossingStartRed = 6000;
} // namespace

// ---- Shared mechanics ---------------------------------------------------------------------------

TLichtAmpelBase::TLichtAmpelBase(bool aDemo) : Demo(aDemo)
{
    stLight = false;
    stInit = false;
    stExit = false;
    PosX = 0;
    PosY = 0;
}

void TLichtAmpelBase::AddLamp(int aBit, TLichtSlave* aSlave)
{
    lamps_[static_cast<std::size_t>(aBit)] = aSlave;
    if (aBit + 1 > lampCount_)
        lampCount_ = aBit + 1;
}

AmpelLamps TLichtAmpelBase::LitLamps() const
{
    AmpelLamps mask = RotOn ? 1 : 0;
    for (int i = 1; i < lampCount_; ++i)
        if (const TLichtSlave* s = lamps_[static_cast<std::size_t>(i)]; s != nullptr && s->stLight)
            mask = static_cast<AmpelLamps>(mask | (1u << i));
    return mask;
}

void TLichtAmpelBase::ShowLamps(AmpelLamps aMask)
{
    const bool red = (aMask & 1u) != 0;
    if (RotOn != red)
        RotOn = red;
    for (int i = 1; i < lampCount_; ++i)
        SwitchSlave(lamps_[static_cast<std::size_t>(i)], (aMask & (1u << i)) != 0);
}

void TLichtAmpelBase::ChangeLamps(AmpelLamps aOn, AmpelLamps aOff)
{
    ShowLamps(static_cast<AmpelLamps>((LitLamps() & ~aOff) | aOn));
}

void TLichtAmpelBase::EndStart()
{
    const bool changed = stInit || !stLight;
    stInit = false;
    stLight = true;
    if (changed)
        RequestRepaint(this);
}

void TLichtAmpelBase::SetOff()
{
    stExit = true;
    if (Phase < 2)
        Pause = 0;
    Paint();
}

void TLichtAmpelBase::SwitchOnFromFlashing(int aRestartPhase)
{
    stExit = false;
    if (stInit) {
        stLight = true;
        const int phase = Phase;
        if (phase == kAmpelDark || phase == kAmpelYellow)
            Phase = aRestartPhase;
    } else {
        Pause = 0;
        Phase = 0;
        stInit = true;
    }
    Paint();
}

void TLichtAmpelBase::SwitchToFlashing()
{
    stInit = true;
    stLight = false;
    stExit = false;
    Phase = kAmpelYellow;
    Pause = 0;
    Paint();
}

void TLichtAmpelBase::FlashStep(int aPhase, Tick aTick, AmpelLamps aYellow)
{
    if (aPhase == kAmpelDark) {
        ShowLamps(0);
        Wait(aTick, pmwAmpelPauseBlinkGelb);
        Phase = kAmpelYellow;
        const bool wasStarted = !stInit;
        stInit = true;
        stLight = false;
        if (wasStarted)
            RequestRepaint(this);
    } else {
        ShowLamps(aYellow);
        Wait(aTick, pmwAmpelPauseBlinkGelb);
        Phase = kAmpelDark;
    }
}

bool TLichtAmpelBase::FlashGreenStep(Tick aTick, AmpelLamps aSteady, AmpelLamps aFlash, int aSteps)
{
    const int count = Count;
    if (count >= aSteps)
        return true;
    ShowLamps(static_cast<AmpelLamps>(aSteady | ((count & 1) != 0 ? aFlash : 0)));
    Count = count + 1;
    Wait(aTick, pmwAmpelOesterreich);
    return false;
}

// ---- Sleeping light -----------------------------------------------------------------------------

TLichtAmpelSchlaf::TLichtAmpelSchlaf(bool aDemo) : TLichtAmpelBase(aDemo)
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
    Phase = kAmpelDark;
    Pause = 0;
    Paint();
}

void TLichtAmpelSchlaf::RoadStep(int aPhase, Tick aTick)
{
    switch (aPhase) {
    case 0:
        ShowLamps(kG | kPR);
        Wait(aTick, pmwAmpel1Strasse / 3);
        Phase = stExit ? kAmpelDark : 2;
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
            Phase = kAmpelDark;
        } else {
            RoadStep(phase, tick);
        }
        break;
    case kAmpelDark: // idle and dark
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
    Phase = kAmpelYellow;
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
            Phase = kAmpelYellow;
        } else {
            RoadStep(phase, tick);
        }
        break;
    case kAmpelDark:
    case kAmpelYellow: FlashStep(phase, tick, kY); break;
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
    Phase = kAmpelYellow;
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

// One half of the crossing's cycle: one road has green while the other road's pedestrians walk,
// then that road clears through yellow and all red to the other road's red and yellow. The two
// halves mirror each other (main road and crossing road swap their lamps) and hand over to each
// other at their green steps.
struct CrossingHalf {
    int Green, Clearance, Yellow, AllRed, RedYellow, FlashGreen; // the half's steps
    int NextGreen;                                               // the other half's green step
    const Relaxed<int>* GreenTime;                               // how long the road stays green
    AmpelLamps GreenLamps;                                       // the road green, the other road's pedestrians walk
    AmpelLamps ClearanceLamps;                                   // the road still green, every pedestrian red
    AmpelLamps YellowLamps;                                      // the road yellow
    AmpelLamps RedYellowLamps;                                   // all red, the other road red and yellow
    AmpelLamps FlashSteady;                                      // lit throughout the green flashing
    AmpelLamps FlashLamps; // the road green and the walking pedestrians' green, flashing
    AmpelLamps AfterFlash; // added after the flashing: walkers red, the road yellow
};

namespace {

using K = TLichtAmpelKreuzung;

// M = main road (kR, kY, kG), MP = its pedestrians (kPR, kPG); C = crossing road (kHR, kHY, kHG),
// CP = its pedestrians (kHPR, kHPG). Both halves end in the same all-red lamps.
constexpr AmpelLamps kCrossingAllRed = K::kR | K::kPR | K::kHR | K::kHPR;

constexpr CrossingHalf kCrossingHalves[] = {
    {
        // The crossing road has green, the main road's pedestrians walk.
        .Green = 3,
        .Clearance = 4,
        .Yellow = 5,
        .AllRed = 6,
        .RedYellow = 7,
        .FlashGreen = 26,
        .NextGreen = 8,
        .GreenTime = &pmwAmpel2Strasse2,
        .GreenLamps = K::kR | K::kPG | K::kHG | K::kHPR,
        .ClearanceLamps = K::kR | K::kPR | K::kHG | K::kHPR,
        .YellowLamps = K::kR | K::kPR | K::kHY | K::kHPR,
        .RedYellowLamps = K::kR | K::kY | K::kPR | K::kHR | K::kHPR,
        .FlashSteady = K::kR | K::kHPR,
        .FlashLamps = K::kHG | K::kPG,
        .AfterFlash = K::kPR | K::kHY,
    },
    {
        // The main road has green, the crossing road's pedestrians walk.
        .Green = 8,
        .Clearance = 9,
        .Yellow = 10,
        .AllRed = 11,
        .RedYellow = 12,
        .FlashGreen = 27,
        .NextGreen = 3,
        .GreenTime = &pmwAmpel2Strasse1,
        .GreenLamps = K::kG | K::kPR | K::kHR | K::kHPG,
        .ClearanceLamps = K::kG | K::kPR | K::kHR | K::kHPR,
        .YellowLamps = K::kY | K::kPR | K::kHR | K::kHPR,
        .RedYellowLamps = K::kR | K::kPR | K::kHR | K::kHY | K::kHPR,
        .FlashSteady = K::kPR | K::kHR,
        .FlashLamps = K::kG | K::kHPG,
        .AfterFlash = K::kHPR | K::kY,
    },
};

// The lamps of the other road: main and crossing road swap.
constexpr AmpelLamps Mirrored(AmpelLamps aLamps)
{
    constexpr AmpelLamps kMain = K::kR | K::kY | K::kG | K::kPR | K::kPG;
    return static_cast<AmpelLamps>(((aLamps & kMain) << 5) | ((aLamps >> 5) & kMain));
}

constexpr bool MirrorEachOther(const CrossingHalf& a, const CrossingHalf& b)
{
    return a.GreenLamps == Mirrored(b.GreenLamps) && a.ClearanceLamps == Mirrored(b.ClearanceLamps) &&
           a.YellowLamps == Mirrored(b.YellowLamps) && a.RedYellowLamps == Mirrored(b.RedYellowLamps) &&
           a.FlashSteady == Mirrored(b.FlashSteady) && a.FlashLamps == Mirrored(b.FlashLamps) &&
           a.AfterFlash == Mirrored(b.AfterFlash) && a.NextGreen == b.Green && b.NextGreen == a.Green;
}
static_assert(MirrorEachOther(kCrossingHalves[0], kCrossingHalves[1]));
static_assert(Mirrored(kCrossingAllRed) == kCrossingAllRed);

const CrossingHalf* CrossingHalfOf(int aPhase)
{
    for (const CrossingHalf& h : kCrossingHalves)
        if (aPhase == h.Green || aPhase == h.Clearance || aPhase == h.Yellow || aPhase == h.AllRed ||
            aPhase == h.RedYellow || aPhase == h.FlashGreen)
            return &h;
    return nullptr;
}

} // namespace

void TLichtAmpelKreuzung::Calculator()
{
    if (!Running())
        return;
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    const int phase = Phase;
    switch (phase) {
    case 0: // from flashing: both roads yellow
        ShowLamps(kY | kPR | kHY | kHPR);
        Wait(tick, pmwAmpelPauseAutoGelb);
        Phase = stExit ? kAmpelDark : 1;
        break;
    case 1:
        ShowLamps(kCrossingAllRed);
        Wait(tick, kCrossingStartRed);
        Phase = pmAmpel2RoGe ? 12 : 3;
        EndStart();
        break;
    case kAmpelDark:
    case kAmpelYellow: FlashStep(phase, tick, kY); break;
    default:
        if (const CrossingHalf* half = CrossingHalfOf(phase))
            HalfStep(*half, phase, tick);
        else
            Phase = 0;
        break;
    }
}

void TLichtAmpelKreuzung::HalfStep(const CrossingHalf& aHalf, int aPhase, Tick aTick)
{
    const CrossingHalf& crossingGreen = kCrossingHalves[0];
    const bool blink = pmAmpel2GrBlink;
    if (aPhase == aHalf.Green) {
        // Not mirrored: only the crossing road's green is a point where a stopping crossing ends
        // (back to step 0: both roads yellow, then flashing); the main road's green always runs.
        if (&aHalf == &crossingGreen && stExit) {
            Phase = 0;
            return;
        }
        ShowLamps(aHalf.GreenLamps);
        Wait(aTick, *aHalf.GreenTime);
        Phase = aHalf.Clearance;
    } else if (aPhase == aHalf.Clearance) {
        // Not mirrored with green flashing: the crossing road's green starts flashing at once,
        // with every main-road pedestrian lamp dark; the main road's green stays for the
        // clearance time first, the crossing pedestrians keeping what they show.
        if (blink && &aHalf == &crossingGreen) {
            ShowLamps(kR | kHG | kHPR);
            StartFlashGreen(aTick, aHalf.FlashGreen);
            return;
        }
        if (blink)
            ShowLamps(static_cast<AmpelLamps>(kG | kPR | kHR | (LitLamps() & (kHPR | kHPG))));
        else
            ShowLamps(aHalf.ClearanceLamps);
        Wait(aTick, pmwAmpel2FussRot);
        Phase = aHalf.Yellow;
    } else if (aPhase == aHalf.Yellow) {
        // Not mirrored with green flashing: only the main road's green starts flashing here,
        // after its clearance time (every main-road lamp and crossing pedestrian lamp dark).
        if (blink && &aHalf != &crossingGreen) {
            ShowLamps(kPR | kHR);
            StartFlashGreen(aTick, aHalf.FlashGreen);
            return;
        }
        ShowLamps(aHalf.YellowLamps);
        Wait(aTick, pmwAmpelPauseAutoGelb);
        Phase = aHalf.AllRed;
    } else if (aPhase == aHalf.AllRed) {
        ShowLamps(kCrossingAllRed);
        Wait(aTick, pmwAmpelPauseRotRot);
        Phase = pmAmpel2RoGe ? aHalf.RedYellow : aHalf.NextGreen;
    } else if (aPhase == aHalf.RedYellow) {
        // A stopping crossing ends here and flashes; the lamps stay as they are meanwhile.
        if (stExit && stLight) {
            Wait(aTick, pmwAmpelPauseRotGelb);
            Phase = kAmpelYellow;
            return;
        }
        ShowLamps(aHalf.RedYellowLamps);
        Wait(aTick, pmwAmpelPauseRotGelb);
        Phase = aHalf.NextGreen;
    } else if (aPhase == aHalf.FlashGreen) {
        // The road's green and the walking pedestrians' green flash together, then yellow.
        if (FlashGreenStep(aTick, aHalf.FlashSteady, aHalf.FlashLamps, 9)) {
            ChangeLamps(aHalf.AfterFlash, 0);
            Wait(aTick, pmwAmpelPauseAutoGelb);
            Phase = aHalf.AllRed;
        }
    }
}

void TLichtAmpelKreuzung::StartFlashGreen(Tick aTick, int aFlashPhase)
{
    Wait(aTick, 0);
    Count = 0;
    Phase = aFlashPhase;
}

// ---- Construction site --------------------------------------------------------------------------

TLichtAmpelBaustelle::TLichtAmpelBaustelle() : TLichtAmpelBase(false)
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
    Phase = kAmpelYellow;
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
        Phase = stExit ? kAmpelDark : 1;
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
            Phase = kAmpelYellow;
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
    case kAmpelDark:
    case kAmpelYellow: FlashStep(phase, tick, kY1 | kY2); break;
    default: Phase = 0; break;
    }
}

} // namespace kv
