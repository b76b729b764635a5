#pragma once
// Effects that exist only for Devo RGB points: a solarium visit, a red-lit room with two camera
// flashes, and two street-lamp effects that use the three colour channels of one RGB point as
// three separate lamps (fluorescent tubes or gas lamps), each starting on its own.
//
// They compute only colours (CalculatorRGB); the shift-bus configuration does nothing.

#include "lights/Licht.h"

#include <array>

namespace kv {

// Type 72: the tubes flicker on, rise to full, burn for the visit, then the light switches
// itself off.
class TLichtSolarium : public TLicht {
public:
    Relaxed<Tick> Dauer{0}; // end of the visit
    Relaxed<Tick> Pause{0};
    Relaxed<int> Phase{0}; // 0..4
    Relaxed<int> Counter{0};

    using TLicht::SetConfig;
    void SetConfig(int, int, std::uint16_t, std::uint16_t, int) override {}
    void SetOn() override;
    void SetOff() override;
    void CalculatorRGB() override;
    TRGB ShifterRGB() override { return RGB.Get(); }
};

// Type 73: a red light that fades in, is lit by two white flashes at 60 % and 80 % of the
// visit, fades out and switches itself off.
class TLichtErotik : public TLicht {
public:
    Relaxed<Tick> Dauer{0}; // end of the visit
    Relaxed<Tick> Pause{0};
    Relaxed<Tick> Blitz1{0}, Blitz2{0}; // times of the flashes, 0 = done
    Relaxed<bool> BlitzAn{false};
    Relaxed<int> DauerSek{0};
    Relaxed<int> Phase{0}; // 0..4
    Relaxed<int> Counter{0};

    using TLicht::SetConfig;
    void SetConfig(int, int, std::uint16_t, std::uint16_t, int) override {}
    void SetOn() override;
    void SetOff() override;
    void CalculatorRGB() override;
    TRGB ShifterRGB() override { return RGB.Get(); }

private:
    void Blitz(Relaxed<Tick>& aZeit, Tick aTick, std::uint8_t aRot);
};

// The channels of an RGB point used as lamps.
enum Channel { kChannelR = 0, kChannelG = 1, kChannelB = 2 };

// Type 79: three fluorescent street lamps, each flickering on like a single tube.
class TLichtStrasseNeon : public TLicht {
public:
    TLichtStrasseNeon();

    // Per channel R, G, B.
    std::array<Relaxed<bool>, 3> stInitChannel{}; // the lamp is still starting
    std::array<Relaxed<Tick>, 3> StartZeit{};     // end of its start flicker
    std::array<Relaxed<Tick>, 3> LeftZeit{};      // end of the current flicker step
    std::array<Relaxed<bool>, 3> StartOn{};       // lit in this flicker step

    using TLicht::SetConfig;
    void SetConfig(int, int, std::uint16_t, std::uint16_t, int) override {}
    void SetOn() override;
    void SetOff() override;
    void CalculatorRGB() override;
    TRGB ShifterRGB() override { return RGB.Get(); }

protected:
    bool ChannelStarting() const { return stInitChannel[0] || stInitChannel[1] || stInitChannel[2]; }
    // The point has started once none of its lamps is starting any more.
    void StartEnded();
};

// Type 80: three gas street lamps, each with the gas lamp's ignition, glow-up and drop-outs.
class TLichtStrasseGas : public TLichtStrasseNeon {
public:
    // Per channel R, G, B.
    std::array<Relaxed<int>, 3> PhaseChannel{}; // 0..4
    std::array<Relaxed<Tick>, 3> PauseChannel{};
    std::array<Relaxed<int>, 3> OffsetChannel{};
    std::array<Relaxed<bool>, 3> BlinkOnChannel{};
    std::array<Relaxed<int>, 3> CounterChannel{}; // glow-up step

    void SetOn() override;
    void CalculatorRGB() override;
};

} // namespace kv
