/*
 * Holds the push-button map as one global array. Every access first checks HsiInMap, so a place
 * outside modules 0..4 or inputs 1..16 is never indexed, and each entry is stored or loaded
 * atomically.
 */
#include "storage/PushButtonMap.h"

namespace kv {

std::array<std::array<THsiMelder, kHsiInputs + 1>, kHsiModules> HsiMelder;

bool SetHsiMelder(int aModul, int aInput, TLicht* aLicht)
{
    if (!HsiInMap(aModul, aInput))
        return false;
    HsiMelder[static_cast<std::size_t>(aModul)][static_cast<std::size_t>(aInput)].Licht.store(aLicht);
    return true;
}

TLicht* GetHsiMelder(int aModul, int aInput)
{
    if (!HsiInMap(aModul, aInput))
        return nullptr;
    return HsiMelder[static_cast<std::size_t>(aModul)][static_cast<std::size_t>(aInput)].Licht.load();
}

void ClearHsiMelder()
{
    // Clearing also resets the unused input 0 of each module.
    for (auto& module : HsiMelder)
        for (THsiMelder& entry : module)
            entry.Licht.store(nullptr);
}

} // namespace kv
