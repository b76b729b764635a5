#pragma once
// Small helpers for the effect tests: settings changed for one test, module chains of the shift
// bus, and the lengths of the lit and dark stretches of a recorded output.

#include "platform/Relaxed.h"
#include "settings/ProgramSettings.h"
#include "support/PassHarness.h"

#include <initializer_list>
#include <ostream>
#include <vector>

namespace kv::test {

// Sets a program setting for the lifetime of the object, then restores it.
template <class T>
class ScopedSetting {
public:
    ScopedSetting(Relaxed<T>& aSetting, T aValue) : setting_(aSetting), old_(aSetting.Load()) { setting_ = aValue; }
    ~ScopedSetting() { setting_ = old_; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    Relaxed<T>& setting_;
    T old_;
};

// A chain of shift-bus modules (outputs per module in wiring order) for the lifetime of the object.
class ModuleChain {
public:
    explicit ModuleChain(std::initializer_list<int> aSizes)
    {
        Reset();
        std::size_t m = 1;
        for (int s : aSizes)
            pmModule[m++] = s;
    }
    ~ModuleChain() { Reset(); }

private:
    static void Reset()
    {
        for (auto& v : pmModule)
            v = 0;
    }
};

// One lit or dark stretch of an output: its state and its length in milliseconds.
struct Stretch {
    bool On;
    Tick Ms;
    friend bool operator==(const Stretch&, const Stretch&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Stretch& s)
    {
        return os << (s.On ? "on " : "off ") << s.Ms;
    }
};

// The complete stretches between the recorded edges (the last, still open stretch is left out).
inline std::vector<Stretch> Stretches(const std::vector<Edge>& aEdges)
{
    std::vector<Stretch> out;
    for (std::size_t i = 1; i < aEdges.size(); ++i)
        out.push_back({aEdges[i - 1].On, aEdges[i].At - aEdges[i - 1].At});
    return out;
}

} // namespace kv::test
