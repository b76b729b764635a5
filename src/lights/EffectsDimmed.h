#pragma once
// The effects whose brightness changes gradually or irregularly: the dimmer and the flood light,
// the gas street lamp, the pressure gas lamp, the welding light, the fire and the bicycle light.
//
// A switching output knows only on and off, so in-between brightness is pulse-width modulation
// across computation passes: one period is `Bits` passes, and the output is on in as many of them
// as the current brightness step says. An RGB point gets its brightness as a colour instead.

#include "lights/EffectSupport.h"
#include "lights/Licht.h"

#include <cstdint>

namespace kv {

// Type 5: fades on and off. On the shift bus 8 steps of at least 1000 ms; elsewhere 64 steps
// over pmDimmer ms.
class TLichtDim : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    // A lit or fading dimmer still fades out; a dark one stays dark.
    void SetOffImmediate() override { SetOff(); }
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return (stInit || stExit) ? DimOn.Load() : stLight.Load(); }
    TRGB ShifterRGB() override { return RGB.Get(); }

    Relaxed<std::uint32_t> StufeDauer{0}; // minimum length of one brightness step, ms
    Relaxed<std::uint32_t> Bits{0};       // passes per period = number of brightness steps
    Relaxed<std::uint32_t> CountValue{0}; // current brightness step, from 1
    Relaxed<std::uint32_t> CountBit{0};   // current pass within the period, 1..Bits
    Relaxed<Tick> Pause{0};               // the next step may be taken after this tick
    Relaxed<bool> DimOn{false};           // the output in this pass

protected:
    // Starts the fade-in with the given period and step time.
    void StartFadeIn(Tick aNow, std::uint32_t aBits, std::uint32_t aStufeDauer);
    // Starts the fade-out from full duty with the given period and step time; a point that shows
    // nothing (neither lit nor fading) goes straight to off instead of flashing up.
    void StartFadeOut(Tick aNow, std::uint32_t aBits, std::uint32_t aStufeDauer);
    bool ShowsSomething() const { return stLight || stInit || stExit; }
    // One pass of the software dimming: the fade-out while stExit, else the fade-in while stInit.
    void SoftwareDimming(Tick aTick);
};

// Type 15: the dimmer with 32 steps of exactly one period each.
class TLichtScheinwerfer : public TLichtDim {
public:
    void SetOn() override;
};

// Type 13: a dark moment, an ignition flicker, a slow glow-up, then steady light with a rare
// 5 ms drop-out.
class TLichtGas : public TLichtDim {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override;

    Relaxed<int> Phase{0}; // 0 delay, 1 ignition flicker, 2 glow-up, 3/4 burning
    // The gas lamp's own deadline; the dimmer's Pause (TLichtDim::Pause) keeps timing the fades.
    Relaxed<Tick> Pause{0};
    Relaxed<int> Offset{0}; // this lamp's random addition
    Relaxed<bool> BlinkOn{false};
};

// Type 14: glows at half brightness (on and off in alternate passes) for 10..15 s, then burns.
class TLichtHochdruck : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override;

    Relaxed<int> Phase{0}; // 1 warming up, 2 burning
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false};
};

// Type 11: bursts of irregular flashes with pauses of seconds; the welding sound loops during a
// burst.
class TLichtSchweiss : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override;
    TRGB ShifterRGB() override;
    void SoundInit() override;

    Relaxed<int> Phase{0}; // 0 start, 1 pause, 2 welding
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // welding now

private:
    void Step(Tick aTick, bool aRGB);
    CalculatorSound calcSound_;
};

// Type 12: a flickering fire (red and green at random levels on an RGB point); its crackle fades
// in and out.
class TLichtFeuer : public TLicht {
public:
    TLichtFeuer();
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override;
    TRGB ShifterRGB() override { return RGB.Get(); }
    void SoundInit() override;

    Relaxed<int> Phase{0}; // 0 waiting, 1 burning
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false};
};

// Type 77: a dynamo lamp: fades on, then burns with a short flicker burst every few seconds.
class TLichtFahrrad : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return DimOn; }

    Relaxed<std::uint32_t> StufeDauer{0};
    Relaxed<std::uint32_t> Bits{0};
    Relaxed<std::uint32_t> CountValue{0};
    Relaxed<std::uint32_t> CountBit{0};
    Relaxed<Tick> FlackerDauer{0}; // end of the current flicker burst
    Relaxed<Tick> Pause{0};        // shared by the fade steps and the flicker schedule
    Relaxed<bool> DimOn{false};
};

} // namespace kv
