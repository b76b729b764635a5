#pragma once
// Scene effects inside buildings: the flickering colours of a television, the lamps of a signal
// box panel, a room and a hall that are lit now and then while the house is lit, and the glow
// of a cigar.
//
// The television and the signal box drive three outputs on the shift bus (their own output is
// the red one, two slaves the others) and one RGB point on the Devo interface. They run one of
// seven patterns and switch to another pattern at random times.

#include "lights/EffectSlaves.h"
#include "lights/EffectsSimple.h"
#include "lights/Licht.h"

#include <memory>

namespace kv {

// The shared part of the television and the signal box: the red own output and, on the shift
// bus only, two slaves on the following ports.
class TLichtThreeColours : public TLicht {
public:
    ~TLichtThreeColours() override;

    Relaxed<int> Phase{0};  // the current pattern 0..6
    Relaxed<Tick> Pause{0}; // end of the current step
    Relaxed<Tick> Next{0};  // time of the next pattern change
    Relaxed<bool> RotOn{false};

    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOff() override;
    bool Shifter() override { return RotOn; }
    TRGB ShifterRGB() override { return RGB.Get(); }

protected:
    explicit TLichtThreeColours(TLichtSystem aSystem);

    // The second and third outputs (null outside the shift bus).
    std::unique_ptr<TLichtSlave> second_, third_;

    bool Running() const { return stLight || stInit || stExit; }
    void Show(bool aRot, bool aSecond, bool aThird);
    // Draws a pattern other than the current one.
    static int OtherPattern(int aCurrent);
};

// Type 39: the television. Red is the own output, green and blue the slaves.
class TLichtFernseher : public TLichtThreeColours {
public:
    explicit TLichtFernseher(TLichtSystem aSystem);

    TLichtSlave* Gruen() const { return second_.get(); }
    TLichtSlave* Blau() const { return third_.get(); }

    void SetOn() override;
    void Calculator() override;
    void CalculatorRGB() override;

private:
    // One of red+blue, red+green, green+blue.
    void ShowPair();
    void PatternChange(Tick aTick);
};

// Type 38: the signal box panel. Red is the own output, green and yellow the slaves.
class TLichtStellwerk : public TLichtThreeColours {
public:
    explicit TLichtStellwerk(TLichtSystem aSystem);

    TLichtSlave* Gruen() const { return second_.get(); }
    TLichtSlave* Gelb() const { return third_.get(); }

    void Calculator() override;
    void CalculatorRGB() override;

private:
    void ShowRGY(bool aRot, bool aYellow, bool aGruen) { Show(aRot, aGruen, aYellow); }
    void PatternChange(Tick aTick);
};

// Type 52: while the house is lit, the room is lit and dark by turns (20..29 s lit, 10..14 s
// dark, scaled by the speed). Lit means stInit clear; dark (waiting) stInit set; stExit marks
// the delayed switch-off, during which the room keeps its state for 5..9 s. GetOn and
// SetOffImmediate are the house light's.
class TLichtZimmer : public TLichtHaus {
public:
    // The room's own end of the current lit or dark time, beside the house light's Pause.
    Relaxed<Tick> Pause{0};

    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;

    // The times of one kind of room, in seconds: base + Random(range), scaled by the speed.
    struct TRoomTimes {
        int startBase, startRange; // dark after SetOn
        int litBase, litRange;     // lit
        int darkBase, darkRange;   // dark, also after going out
    };

protected:
    virtual const TRoomTimes& Times() const;

private:
    enum class Step { None, Lit, Off, Dark };
    Tick Seconds(int aBase, int aRange) const;
    Step Advance(Tick aTick);
};

// Type 53: a hall or stairway, lit briefly now and then: dark 30..39 s, lit 8..12 s.
class TLichtFlur : public TLichtZimmer {
protected:
    const TRoomTimes& Times() const override;
};

// Type 51: a glow that brightens for a puff now and then.
class TLichtZigarre : public TLicht {
public:
    Relaxed<int> Phase{0}; // 0 start, 1 resting, 2 puffing
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false};

    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override;
};

} // namespace kv
