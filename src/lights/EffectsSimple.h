#pragma once
// The single-output effects that make a layout look lived in: the fluorescent tube that
// flickers before it burns, the house light with its random delays, the blinking light and its
// variants (radio tower, chimney, random light), the photo flash and the telephone box.
//
// Deadlines are ticks compared with GlobalShifterTick: a step ends on the first pass whose tick
// lies past its deadline. SetOn/SetOff run on the main thread, the calculators on an output
// thread; every field both sides touch is a relaxed atomic.

#include "lights/EffectSupport.h"
#include "lights/Licht.h"

namespace kv {

// Type 1: a tube that flashes irregularly for 1.5..3 s (with the default settings), then burns.
class TLichtNeon : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override;
    TRGB ShifterRGB() override { return RGB.Get(); }

    Relaxed<Tick> StartZeit{0};   // end of the start flicker
    Relaxed<Tick> LeftZeit{0};    // end of the current flicker step
    Relaxed<bool> StartOn{false}; // lit in this flicker step
};

// Type 2: goes on, and off again, after a random delay of seconds. While it waits to go on it is
// dark (stInit); while it waits to go off it is lit (stExit) but already counts as off.
class TLichtHaus : public TLicht {
public:
    using TLicht::Paint;
    void Paint() override;
    bool GetOn() const override { return stLight && !stExit; }
    void SetOn() override;
    void SetOff() override;
    void SetOffImmediate() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return stLight && !stInit; }
    TRGB ShifterRGB() override { return RGB.Get(); }

    Relaxed<Tick> Pause{0}; // end of the on or off delay; 0 = no delay running

protected:
    // The delay of one switching: the speed-scaled seconds of the house-light range, in ms.
    std::int64_t HausDelay() const;
    // Ends a delay that has passed; answers which one ended (for the RGB variant's colour).
    enum class Ended { None, OnDelay, OffDelay };
    Ended StepDelays(Tick aTick);
    // Switching off a point that is still dark (waiting to go on) or already off: nothing to
    // keep lit, so it goes off at once. Entering the off delay would light it for the delay.
    // Answers false when the point is lit and the caller starts its off delay.
    bool OffAtOnceWhileDark();
};

// Type 3: lit and dark by turns; each light adds its own random offset to the half period, so
// blinkers switched on together drift apart. Keeps toggling while off (the output stays dark).
class TLichtBlink : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return stLight && BlinkOn; }
    TRGB ShifterRGB() override { return RGB.Get(); }

    Relaxed<Tick> Pause{0}; // end of the current half period
    Relaxed<int> Offset{0}; // this light's random addition to the period
    Relaxed<bool> BlinkOn{false};

protected:
    // Shows the colour when lit, black when dark (RGB variants).
    void ShowBlink(bool aLit);
};

// Type 41: a short flash followed by a long dark time.
class TLichtFunkturm : public TLichtBlink {
public:
    void SetOn() override;
    void Calculator() override;
};

// Type 42: a double flash (200 on, 300 off, 200 on) then a long pause.
class TLichtSchornstein : public TLichtFunkturm {
public:
    void SetOn() override;
    void Calculator() override;

    Relaxed<int> Phase{0}; // step 1..4 of the double flash
};

// Type 16: lit and dark for random numbers of seconds; its speeds scale less than the others.
class TLichtZufall : public TLichtBlink {
public:
    int SetGeschwindigkeit(int aPause) const override;
    void SetOn() override;
    void Calculator() override;
    void CalculatorRGB() override;

private:
    std::int64_t OnTime() const;
    std::int64_t OffTime() const;
    // Toggles at the deadline; answers whether it toggled.
    bool Step(Tick aTick);
};

// Type 9: a 50 ms flash (15 ms on an RGB point), then a pause of seconds; with its sound on, each
// flash clicks.
class TLichtBlitz : public TLicht {
public:
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return stLight && BlinkOn; }
    TRGB ShifterRGB() override { return RGB.Get(); }
    void SoundInit() override;

    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // the flash is lit

protected:
    std::int64_t FlashPause() const;
    CalculatorSound calcSound_;
};

// Type 50: lit for seconds, with a 50 ms drop-out between (the light of someone using the phone).
class TLichtTelefonzelle : public TLichtBlitz {
public:
    void SetOn() override;
    void Calculator() override;
    bool Shifter() override { return stLight && !BlinkOn; }
};

} // namespace kv
