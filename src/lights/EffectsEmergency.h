#pragma once
// Emergency vehicles (blue light with siren, double flashes, front flashers, rotating beacons),
// running lights over several outputs and road works (construction-site chaser, trailer with
// warning light and arrow). Switching outputs only; none has an RGB variant.
//
// A multi-output effect owns its extra outputs (TLichtSlave). It puts them into RunListeLow when
// it is created, places them on the ports after its own in SetConfig, switches them from its
// calculator, and withdraws them from the run list before they are freed with it.

#include "lights/EffectSupport.h"
#include "lights/Licht.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace kv {

// Type 7: a 100 ms flash every half second or so; the siren loops while it is on.
class TLichtEinsatz : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return stLight && BlinkOn; }
    void SoundInit() override;

    Relaxed<Tick> Pause{0};
    Relaxed<int> Offset{0};
    Relaxed<bool> BlinkOn{false};
};

// Type 8: two 30 ms flashes 50 ms apart, then 550 ms and a little dark; not scaled by the speed.
class TLichtEinsatzBlitz : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return stLight && BlinkOn; }

    Relaxed<int> Phase{0}; // step 0..4
    Relaxed<Tick> Pause{0};
    Relaxed<int> Offset{0};
    Relaxed<bool> BlinkOn{false};

protected:
    // Lit or dark for `aMs` from the tick, then the next phase.
    void Hold(Tick aTick, bool aLit, std::int64_t aMs, int aNextPhase);
};

// Type 76: the double flash scaled by the effect speed (its offset stays unscaled).
class TLichtEinsatzFront : public TLichtEinsatzBlitz {
public:
    void Calculator() override;
};

// Type 81: six fast flicker pairs, then two long flashes.
class TLichtEinsatzFront2 : public TLichtEinsatzBlitz {
public:
    void SetOn() override;
    void Calculator() override;

    Relaxed<int> Counter{0}; // fast flickers done
};

// Type 4: four outputs lit one after the other (own output, then Teil2..Teil4).
class TLichtLauf : public TLicht {
public:
    TLichtLauf();
    ~TLichtLauf() override;
    using TLicht::SetConfig; // the Devo and DCC forms stay those of every light
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return BlinkOn; }

    Relaxed<int> Phase{1};
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false};
    std::unique_ptr<TLichtSlave> Teil2, Teil3, Teil4;

protected:
    // One step of the chase with the given step time.
    void Chase(int aStepTime);
    // Lights the own output (0) or the slave with that index (1 = Teil2 ...) and darkens the rest
    // of the first `aCount` outputs.
    void ShowOnly(int aIndex, int aCount);
    // Darkens the own output and all slaves; used when an off light still shows something.
    void AllDark();
    bool AnyLit() const;
    // The slaves in output order (Teil2, Teil3, ...); entries past the effect's own are null.
    std::array<TLichtSlave*, 4> slaves_{};
};

// Type 78: rotating beacons, the running light with a fixed step of 100 ms (scaled).
class TLichtEinsatzRundum : public TLichtLauf {
public:
    void Calculator() override;
};

// Type 10: five outputs flash one after the other, then all stay dark for a pause. Each site
// has its own random offset so that sites switched on together run apart.
class TLichtBaustelle : public TLichtLauf {
public:
    TLichtBaustelle();
    ~TLichtBaustelle() override;
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;

    std::unique_ptr<TLichtSlave> Teil5;
    Relaxed<int> Offset{0};
};

// Type 40: a construction trailer: a 50 ms warning flash on the second output, then the arrow on
// the own output; one cycle is 1000 ms at normal speed.
class TLichtBaustellenAnhaenger : public TLicht {
public:
    TLichtBaustellenAnhaenger();
    ~TLichtBaustellenAnhaenger() override;
    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return stLight && BlinkOnPfeil; }

    Relaxed<Tick> Pause{0};
    Relaxed<int> Phase{0};
    std::unique_ptr<TLichtSlave> Teil2;
    Relaxed<bool> BlinkOnLicht{false};
    Relaxed<bool> BlinkOnPfeil{false};
};

// Places the slaves on the outputs after (aModul, aPort), in order, each with type 0, group 0
// and the effect's consumption.
void PlaceSlaves(std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch,
                 std::initializer_list<TLichtSlave*> aSlaves);

} // namespace kv
