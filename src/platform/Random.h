#pragma once
// The process-wide source of chance. Every effect draws from Random(n), one draw per call, in
// the order its algorithm reads; tests seed the generator or script the answers.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kv {

// Uniform integer in 0..n-1; 0 when n <= 0. Thread-safe.
int Random(int n) noexcept;

// Restarts the built-in generator from a seed (the same seed gives the same sequence).
void RandomSeed(std::uint64_t seed) noexcept;

// While an instance lives, Random(n) answers its scripted values in order, each taken modulo n
// (and 0 for n <= 0), instead of drawing from the generator. When the script runs out it
// answers 0. Only one may exist at a time; it is meant for tests.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::initializer_list<int> values = {});
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Push(int value);
    // The arguments n of every call made so far, so a test can check the draw order.
    std::vector<int> Requests() const;
    int Remaining() const;
};

} // namespace kv
