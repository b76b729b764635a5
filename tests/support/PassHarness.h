#pragma once
// Steps lights pass by pass on a test clock and records what their outputs show.
//
//   PassHarness h;                    // the test clock starts at h.Start()
//   lamp.SetOn();
//   auto edges = h.Run(lamp, 5000);   // every change of the output bit during 5 s, 1 ms apart
//
// Step() and Run() call Calculator/Shifter (or CalculatorRGB/ShifterRGB) exactly as one
// computation pass does, with GlobalShifterTick set to the clock.

#include "lights/Licht.h"
#include "platform/Tick.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

namespace kv::test {

struct Edge {
    Tick At; // milliseconds since the harness started
    bool On;
    friend bool operator==(const Edge&, const Edge&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Edge& e) { return os << (e.On ? "on@" : "off@") << e.At; }
};

struct ColorEdge {
    Tick At;
    TRGB Color;
    friend bool operator==(const ColorEdge&, const ColorEdge&) = default;
    friend std::ostream& operator<<(std::ostream& os, const ColorEdge& e)
    {
        return os << "(" << int(e.Color.R) << "," << int(e.Color.G) << "," << int(e.Color.B) << ")@" << e.At;
    }
};

// The first aCount entries of a recording (all of it when it is shorter).
template <class E>
std::vector<E> Prefix(const std::vector<E>& aEdges, std::size_t aCount)
{
    return {aEdges.begin(), aEdges.begin() + static_cast<std::ptrdiff_t>(std::min(aCount, aEdges.size()))};
}

class PassHarness {
public:
    explicit PassHarness(Tick aStart = 10'000'000) : clock_(aStart), start_(aStart) {}

    Tick Start() const { return start_; }
    Tick Elapsed() const { return clock_.Now() - start_; }
    void Advance(Tick aMs) { clock_.Advance(aMs); }
    void AdvanceTo(Tick aElapsed) { clock_.Set(start_ + aElapsed); }

    // One pass at the current time: Calculator, then Shifter.
    bool Step(TLicht& aLicht)
    {
        GlobalShifterTick = clock_.Now();
        aLicht.Calculator();
        return aLicht.Shifter();
    }

    TRGB StepRGB(TLicht& aLicht)
    {
        GlobalShifterTick = clock_.Now();
        aLicht.CalculatorRGB();
        return aLicht.ShifterRGB();
    }

    // Passes every `aStep` ms for `aDuration` ms (the first at the current time); records the
    // output at the first pass and at every change after it.
    std::vector<Edge> Run(TLicht& aLicht, Tick aDuration, Tick aStep = 1)
    {
        std::vector<Edge> edges;
        const Tick end = clock_.Now() + aDuration;
        bool first = true;
        bool last = false;
        for (; clock_.Now() < end; clock_.Advance(aStep)) {
            const bool v = Step(aLicht);
            if (first || v != last)
                edges.push_back({Elapsed(), v});
            first = false;
            last = v;
        }
        return edges;
    }

    std::vector<ColorEdge> RunRGB(TLicht& aLicht, Tick aDuration, Tick aStep = 1)
    {
        std::vector<ColorEdge> edges;
        const Tick end = clock_.Now() + aDuration;
        bool first = true;
        TRGB last{};
        for (; clock_.Now() < end; clock_.Advance(aStep)) {
            const TRGB c = StepRGB(aLicht);
            if (first || !(c == last))
                edges.push_back({Elapsed(), c});
            first = false;
            last = c;
        }
        return edges;
    }

private:
    TestClock clock_;
    Tick start_;
};

} // namespace kv::test
