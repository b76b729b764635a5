/*
 * Keeps one process-wide state behind a mutex: Random either consumes the script while a
 * ScriptedRandom lives or draws from a fixed-seeded 64-bit Mersenne Twister, and the
 * ScriptedRandom members edit that same state.
 */
#include "platform/Random.h"

#include <cassert>
#include <deque>
#include <mutex>
#include <random>

namespace kv {
namespace {

struct RandomState {
    std::mutex mutex;
    // A fixed seed makes runs without RandomSeed repeat the same sequence.
    std::mt19937_64 engine{0x4B6F7276656C6CULL};
    bool scripted = false;
    std::deque<int> script;
    std::vector<int> requests;
};

RandomState& State()
{
    static RandomState state;
    return state;
}

} // namespace

int Random(int n) noexcept
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.scripted) {
        // Recorded before the n <= 0 check, so Requests also lists calls like Random(0).
        s.requests.push_back(n);
        if (n <= 0)
            return 0;
        if (s.script.empty())
            return 0;
        const int v = s.script.front();
        s.script.pop_front();
        // C++ % keeps the sign of v: v = -7, n = 5 gives -2, which becomes 3.
        const int r = v % n;
        return r < 0 ? r + n : r;
    }
    if (n <= 0)
        return 0;
    // Multiply-shift maps 32 random bits onto 0..n-1 with negligible bias and a fixed
    // sequence for a fixed seed on every standard library.
    const std::uint64_t bits = s.engine() >> 32;
    // bits = 2^31 and n = 6 give (2^31 * 6) >> 32 = 3.
    return static_cast<int>((bits * static_cast<std::uint64_t>(n)) >> 32);
}

void RandomSeed(std::uint64_t seed) noexcept
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    // Scripted answers do not draw from the generator, so a new seed shows only in unscripted
    // calls.
    s.engine.seed(seed);
}

ScriptedRandom::ScriptedRandom(std::initializer_list<int> values)
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    assert(!s.scripted && "only one ScriptedRandom may exist at a time");
    s.scripted = true;
    s.script.assign(values.begin(), values.end());
    s.requests.clear();
}

ScriptedRandom::~ScriptedRandom()
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    // The generator was not advanced while scripted, so its sequence resumes where it stopped.
    s.scripted = false;
    s.script.clear();
    s.requests.clear();
}

void ScriptedRandom::Push(int value)
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    s.script.push_back(value);
}

std::vector<int> ScriptedRandom::Requests() const
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    return s.requests;
}

int ScriptedRandom::Remaining() const
{
    RandomState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.script.size());
}

} // namespace kv
