#pragma once
// Records what all outputs of a multi-output effect show, pass by pass.
//
//   OutputPattern outputs(h, light, {slave1, slave2}, "RYG");
//   auto steps = outputs.Run(60'000);   // every change of the pattern, e.g. {0, "..G"}
//
// The effect's own output is the first letter; each slave follows in the given order. A lit
// output shows its letter, a dark one '.'. Each pass runs the effect's Calculator and Shifter
// (as the shift-bus pass does) and then reads every slave's Shifter.

#include "support/PassHarness.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace kv::test {

struct PatternEdge {
    Tick At;
    std::string Lit;
    friend bool operator==(const PatternEdge&, const PatternEdge&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PatternEdge& e) { return os << e.Lit << "@" << e.At; }
};

class OutputPattern {
public:
    OutputPattern(PassHarness& aHarness, TLicht& aOwner, std::vector<TLicht*> aSlaves, std::string aLetters)
        : h_(aHarness), owner_(aOwner), slaves_(std::move(aSlaves)), letters_(std::move(aLetters))
    {}

    // One pass at the current time.
    std::string Step()
    {
        std::string lit(letters_.size(), '.');
        if (h_.Step(owner_))
            lit[0] = letters_[0];
        for (std::size_t i = 0; i < slaves_.size() && i + 1 < letters_.size(); ++i)
            if (slaves_[i]->Shifter())
                lit[i + 1] = letters_[i + 1];
        return lit;
    }

    // The pattern after the last pass, without running another.
    std::string Now() const
    {
        std::string lit(letters_.size(), '.');
        if (owner_.Shifter())
            lit[0] = letters_[0];
        for (std::size_t i = 0; i < slaves_.size() && i + 1 < letters_.size(); ++i)
            if (slaves_[i]->Shifter())
                lit[i + 1] = letters_[i + 1];
        return lit;
    }

    // Passes every aStep ms for aDuration ms; records the first pattern and every change.
    std::vector<PatternEdge> Run(Tick aDuration, Tick aStep = 1)
    {
        std::vector<PatternEdge> edges;
        const Tick end = h_.Elapsed() + aDuration;
        bool first = true;
        std::string last;
        for (; h_.Elapsed() < end; h_.Advance(aStep)) {
            std::string lit = Step();
            if (first || lit != last)
                edges.push_back({h_.Elapsed(), lit});
            first = false;
            last = std::move(lit);
        }
        return edges;
    }

private:
    PassHarness& h_;
    TLicht& owner_;
    std::vector<TLicht*> slaves_;
    std::string letters_;
};

// The edges of a sequence of (pattern, duration) steps that starts at aStart, each step beginning
// one pass (1 ms) after the previous step's time has passed: deadlines are "passed" only once the
// tick is beyond them.
inline std::vector<PatternEdge> StepEdges(Tick aStart, std::initializer_list<std::pair<const char*, Tick>> aSteps)
{
    std::vector<PatternEdge> edges;
    Tick t = aStart;
    for (const auto& [lit, duration] : aSteps) {
        if (edges.empty() || edges.back().Lit != lit)
            edges.push_back({t, lit});
        t += duration + 1;
    }
    return edges;
}

} // namespace kv::test
