#pragma once
// Road, rail and sky effects and the two pulse outputs:
//
//   TLichtAutoblinker    (44) a car's indicator
//   TLichtBahnuebergang  (45) the two alternating lamps of a level crossing, with its bell
//   TLichtUnwetter       (46) lightning of a thunderstorm over up to three outputs (RGB on Devo)
//   TLichtFeuerwerk1..3  (47-49) fireworks rockets: a rising rocket, a sparkling burst, a pause
//   TLichtRelais         (70) a bipolar latching relay: one coil pulses on, the other off
//   TLichtImpuls         (71) a short pulse after each switching on
//
// Deadlines are ticks compared with GlobalShifterTick; a step ends on the first pass whose tick
// lies past its deadline. Second outputs are slaves on the following addresses (EffectSlaves).

#include "lights/EffectSlaves.h"
#include "lights/EffectSupport.h"
#include "lights/EffectsSimple.h"
#include "lights/Licht.h"

#include <cstdint>
#include <memory>

namespace kv {

// The fixed overlap of the two level-crossing lamps (ms).
inline constexpr int pmwBahnSchneidenDauer = 170;

// Type 44: a car's indicator. It keeps a period and offset of its own beside the blinking
// light's (which only its switching uses) and blinks with the indicator time; its speeds scale
// less than the blinking light's (0.6 .. 1.4). Like the blinking light it keeps toggling while
// off, the output staying dark.
class TLichtAutoblinker : public TLichtBlink {
public:
    int SetGeschwindigkeit(int aPause) const override;
    void SetOn() override;
    void Calculator() override;
    bool Shifter() override { return stLight && BlinkOn; }

    Relaxed<Tick> Pause{0}; // end of the current half period
    Relaxed<int> Offset{0}; // this indicator's random addition to the half period
    Relaxed<bool> BlinkOn{false};
};

// Type 45: two lamps lit in turn for pmBahnDauer each; with pmBahnSchneiden both are lit together
// for 170 ms at each change. The own output is the first lamp, Teil2 the second.
class TLichtBahnuebergang : public TLicht {
public:
    TLichtBahnuebergang();
    ~TLichtBahnuebergang() override;
    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return BlinkOn; }
    void SoundInit() override;

    Relaxed<int> Phase{1}; // 1..4
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // the first lamp
    std::unique_ptr<TLichtSlave> Teil2;
};

// Type 46: a flash sequence that flickers between its outputs (own, Teil2, Teil3; the slaves on
// the shift bus only) every pmUnwetterBlitzFlacker ms, never twice on the same one in a row;
// after pmUnwetterBlitzMinDauer..MaxDauer it goes dark for 500 ms and switches itself off. On
// Devo it flickers in grey levels. The storm effects, the run control and other programs switch
// it on; SetOnBySound flickers until SetOff.
class TLichtUnwetter : public TLicht {
public:
    explicit TLichtUnwetter(TLichtSystem aSystem);
    ~TLichtUnwetter() override;
    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOnManuell() override { SetOn(); } // a flash is never marked as switched by hand
    void SetOnBySound();
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return BlinkOn; }
    TRGB ShifterRGB() override { return RGB.Get(); }

    Relaxed<int> Phase{1};  // 0..2 the lit output, 3 the dark end, 4 switching off
    Relaxed<Tick> Start{0}; // end of the flash sequence; 0 = no end
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // the first output
    std::unique_ptr<TLichtSlave> Teil2, Teil3;

private:
    void Show(bool aErster, bool aZweiter, bool aDritter);
};

// Type 47: the rocket output rises for 1.0..1.8 s; the burst (Teil2) sparkles from then until
// 2.5..3.5 s, the rocket going dark 0.4..0.6 s into it; then the pause between rockets
// (pmFeuerwerkMinPause..MaxPause s, the point showing its starting icon) and the next rocket.
// With its sound on, each rocket asks the main window for the fireworks sound.
class TLichtFeuerwerk1 : public TLicht {
public:
    TLichtFeuerwerk1();
    ~TLichtFeuerwerk1() override;
    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOnManuell() override { SetOn(); }
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return BlinkOn; }

    Relaxed<int> Phase{1};
    Relaxed<Tick> Pause{0};                     // end of the pause between rockets; 0 while a rocket flies
    Relaxed<Tick> Zeit1{0}, Zeit2{0}, Zeit3{0}; // ends of the rocket's stages
    Relaxed<bool> BlinkOn{false};               // the rocket output
    std::unique_ptr<TLichtSlave> Teil2;         // the burst output

protected:
    // Sets the times and outputs of a rocket launched at aTick; the next pass runs step 0.
    virtual void Zuenden(Tick aTick);
    // Launches a rocket: its times and outputs, and the sound request.
    void Starten(Tick aTick);
    // Starts the pause before the next rocket: the burst dark, the starting icon shown.
    void RaketenPause(Tick aTick);
    // After the pause: the next rocket, launched as SetOn does; continues at step 0.
    void NaechsteRakete(Tick aTick);
    // The burst sparkles: dark when either of two coin tosses shows 1 (the second is tossed only
    // when the first shows 0), so it is lit in about one pass of four.
    void Funkeln();
    // A pass that overlapped SetOff may have lit an output again: dark it while off.
    void DunkelWennAus();
    // The start of every rocket pass: false while off (outputs kept dark) or while the pause
    // before the next rocket runs; else aTick is the pass's tick.
    bool RocketPassDue(Tick& aTick);
};

// Type 48: the rocket flickers while it rises (1.5..2.5 s) and while the burst is lit (1.0..1.2 s
// more); the burst stays lit 0.4..0.8 s after the rocket has gone dark.
class TLichtFeuerwerk2 : public TLichtFeuerwerk1 {
public:
    void Calculator() override;

protected:
    void Zuenden(Tick aTick) override;
};

// Type 49: the rocket flickers while it rises (1.5..2.5 s) and while the burst flickers (0.4..0.6 s),
// then the burst sparkles alone until 1.0..1.8 s after the rise.
class TLichtFeuerwerk3 : public TLichtFeuerwerk1 {
public:
    void Calculator() override;

protected:
    void Zuenden(Tick aTick) override;
};

// Type 70: a latching relay with an on coil (the own output) and an off coil (Teil2). Switching
// on pulses the on coil, switching off the off coil, each for 500 ms; between pulses the relay
// rests in phase 98 (on) or 99 (off) with both coils released. Never both coils at once: a
// switching during the other coil's pulse ends that pulse first.
class TLichtRelais : public TLicht {
public:
    static constexpr int kEinPuls = 0, kAusPuls = 1, kRuheEin = 98, kRuheAus = 99;
    static constexpr int kPulsDauer = 500; // ms

    TLichtRelais();
    ~TLichtRelais() override;
    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOnManuell() override { SetOn(); }
    void SetOff() override;
    void Calculator() override;
    bool Shifter() override { return Phase == kEinPuls; }

    Relaxed<int> Phase{kRuheAus};
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // a pulse is running
    std::unique_ptr<TLichtSlave> Teil2;
};

// Type 71: lit for 500 ms (scaled by the speed) after each SetOn, then off by itself.
class TLichtImpuls : public TLicht {
public:
    void SetOn() override;
    void Calculator() override;

    Relaxed<Tick> Pause{0}; // end of the pulse
};

} // namespace kv
