#pragma once
// The push-button map: for each push-button module 0..4 and input 1..16 the light or sound point
// that the input triggers (nullptr: none). A light's "Hsi" value encodes module * 256 + input.
// The loader fills it on the main thread; the push-button readers look it up from their threads,
// so each entry is one atomic pointer.

#include <array>
#include <atomic>

namespace kv {

class TLicht;

inline constexpr int kHsiModules = 5; // modules 0..4
inline constexpr int kHsiInputs = 16; // inputs 1..16

struct THsiMelder {
    std::atomic<TLicht*> Licht{nullptr};
};

// Indexed [module][input]; input 0 is unused.
extern std::array<std::array<THsiMelder, kHsiInputs + 1>, kHsiModules> HsiMelder;

// Whether a module and input lie inside the map.
constexpr bool HsiInMap(int aModul, int aInput)
{
    return aModul >= 0 && aModul < kHsiModules && aInput >= 1 && aInput <= kHsiInputs;
}

// Enters a light; answers false (and changes nothing) for a place outside the map.
bool SetHsiMelder(int aModul, int aInput, TLicht* aLicht);
// The light of a place, nullptr when none or outside the map.
TLicht* GetHsiMelder(int aModul, int aInput);
void ClearHsiMelder();

} // namespace kv
