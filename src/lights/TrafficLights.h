#pragma once
// Traffic-light controllers. The light's own output is the first red lamp; every other lamp is a
// slave on the following addresses.
//
//   TLichtAmpelSchlaf     (36) road and pedestrian crossing, dark when switched off
//   TLichtAmpelEinfach    (43) the same cycle, flashing yellow when off
//   TLichtAmpelKreuzung   (37) a crossing of two roads with their pedestrians, flashing when off
//   TLichtAmpelBaustelle  (75) one-lane traffic through a construction site, flashing when off
//
// Each controller walks a table of steps: a step lights its lamps (every other lamp goes dark),
// waits its time and names the next step. A switched-off controller runs on to the next step
// where it may stop and then goes dark or flashes yellow (steps 99/100).

#include "lights/EffectSlaves.h"
#include "lights/Licht.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kv {

// Fixed times of the traffic lights (ms).
inline constexpr int pmwAmpelPauseAutoGelb = 3000; // road yellow
inline constexpr int pmwAmpelPauseRotRot = 1500;   // all red
inline constexpr int pmwAmpelPauseRotGelb = 2500;  // red and yellow
inline constexpr int pmwAmpelPauseBlinkGelb = 700; // half period of the yellow flashing when off
inline constexpr int pmwAmpelOesterreich = 600;    // half period of the green flashing
inline constexpr int pmwBaustelleGruen = 15000;    // construction site: green
inline constexpr int pmwBaustelleRotRot = 6000;    // construction site: all red

// The steps at which every controller that flashes when off rests.
inline constexpr int kAmpelDark = 99;    // yellow dark (the sleeping light: going idle)
inline constexpr int kAmpelYellow = 100; // yellow lit

// Lamps of one controller as bits; bit 0 is the controller's own output.
using AmpelLamps = std::uint16_t;

// Lamps and step mechanics shared by every controller.
class TLichtAmpelBase : public TLicht {
public:
    Relaxed<int> Phase{0};
    Relaxed<Tick> Pause{0};
    Relaxed<bool> RotOn{false};
    bool Demo = false;
    Relaxed<int> Count{0};

    // Stopping: the cycle runs on to the next step where it may stop.
    void SetOff() override;
    bool Shifter() override { return RotOn; }

    // The lamps lit now, as bits (for tests and the output tester).
    AmpelLamps LitLamps() const;

protected:
    // Each subclass withdraws the slaves it created in its own destructor, before they are freed.
    explicit TLichtAmpelBase(bool aDemo);

    // Lamp bit -> slave (bit 0, the own output, has none).
    static constexpr int kMaxLamps = 10;
    std::array<TLichtSlave*, kMaxLamps> lamps_{};
    int lampCount_ = 1;

    void AddLamp(int aBit, TLichtSlave* aSlave);
    // Lights exactly the lamps in the mask; every other lamp goes dark.
    void ShowLamps(AmpelLamps aMask);
    // Lights the lamps in aOn and darkens those in aOff; the rest stay as they are.
    void ChangeLamps(AmpelLamps aOn, AmpelLamps aOff);

    bool Running() const { return stLight || stInit || stExit; }
    void Wait(Tick aTick, int aMs) { Pause = aTick + static_cast<Tick>(aMs > 0 ? aMs : 0); }
    // The first green of a start: the controller now counts as running.
    void EndStart();
    // Switching of the controllers that flash when off: on from flashing continues with
    // aRestartPhase; otherwise the cycle starts at step 0.
    void SwitchOnFromFlashing(int aRestartPhase);
    // Straight to yellow flashing.
    void SwitchToFlashing();
    // One step of the flashing when off: 99 dark, 100 the yellow lamps.
    void FlashStep(int aPhase, Tick aTick, AmpelLamps aYellow);
    // One step of a green-flashing sequence: aFlash lit while Count is odd, aSteady lit
    // throughout; answers true when the sequence of aSteps steps has ended (nothing changed).
    bool FlashGreenStep(Tick aTick, AmpelLamps aSteady, AmpelLamps aFlash, int aSteps);
};

// Type 36: a road light with a pedestrian crossing; dark when switched off.
class TLichtAmpelSchlaf : public TLichtAmpelBase {
public:
    explicit TLichtAmpelSchlaf(bool aDemo = false);
    ~TLichtAmpelSchlaf() override;

    // Lamp bits of the road and pedestrian lamps.
    static constexpr AmpelLamps kR = 1 << 0, kY = 1 << 1, kG = 1 << 2, kPR = 1 << 3, kPG = 1 << 4;

    std::unique_ptr<TLichtSlave> StrasseGelb, StrasseGruen, FussRot, FussGruen;

    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    bool GetOn() const override;
    void SetOn() override;
    void SetOffImmediate() override;
    void Calculator() override;

protected:
    // The steps the sleeping and the simple light share (1, 3, 4, 5, 21, 22 and the road steps
    // 0 and 2 without their stop rows).
    void RoadStep(int aPhase, Tick aTick);
};

// Type 43: the sleeping light's cycle, flashing yellow when off and from creation.
class TLichtAmpelEinfach : public TLichtAmpelSchlaf {
public:
    TLichtAmpelEinfach();

    bool GetOn() const override { return stLight; }
    void SetOn() override { SwitchOnFromFlashing(RestartPhase()); }
    void SetOffImmediate() override { SwitchToFlashing(); }
    void Calculator() override;

protected:
    // The step a start from yellow flashing continues with.
    virtual int RestartPhase() const { return 2; }
};

struct CrossingHalf;

// Type 37: a crossing of a main road (M) and a crossing road (C), each with pedestrian lamps.
class TLichtAmpelKreuzung : public TLichtAmpelEinfach {
public:
    TLichtAmpelKreuzung();
    ~TLichtAmpelKreuzung() override;

    // The main road uses the sleeping light's bits; the crossing road's lamps follow.
    static constexpr AmpelLamps kHR = 1 << 5, kHY = 1 << 6, kHG = 1 << 7, kHPR = 1 << 8, kHPG = 1 << 9;

    std::unique_ptr<TLichtSlave> StrasseHRot, StrasseHGelb, StrasseHGruen, FussHRot, FussHGruen;

    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void Calculator() override;

protected:
    int RestartPhase() const override { return 0; }

private:
    // One step of the half of the cycle that aPhase belongs to.
    void HalfStep(const CrossingHalf& aHalf, int aPhase, Tick aTick);
    // Goes on to the first step of a green-flashing sequence at the next pass.
    void StartFlashGreen(Tick aTick, int aFlashPhase);
};

// Type 75: two lights letting one lane through a construction site in turn; times scaled by the
// effect speed except yellow and red+yellow of road 2.
class TLichtAmpelBaustelle : public TLichtAmpelBase {
public:
    TLichtAmpelBaustelle();
    ~TLichtAmpelBaustelle() override;

    static constexpr AmpelLamps kR1 = 1 << 0, kY1 = 1 << 1, kG1 = 1 << 2, kR2 = 1 << 3, kY2 = 1 << 4, kG2 = 1 << 5;

    std::unique_ptr<TLichtSlave> Strasse1Gelb, Strasse1Gruen, Strasse2Rot, Strasse2Gelb, Strasse2Gruen;

    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    bool GetOn() const override { return stLight && !stExit; }
    void SetOn() override { SwitchOnFromFlashing(0); }
    void SetOffImmediate() override { SwitchToFlashing(); }
    void Calculator() override;
};

} // namespace kv
