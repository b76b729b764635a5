#pragma once
// The extra outputs of a multi-output effect.
//
// The effect owns its slaves (unique_ptr members) and lends them to RunListeLow for as long as it
// lives, so the shift-bus pass computes them beside their owner. The effect withdraws them in its
// destructor, before they are freed, so no pass ever sees a freed slave.

#include "lights/Licht.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace kv {

// Creates a slave of the owner and lends it to RunListeLow.
std::unique_ptr<TLichtSlave> LendNewSlave(TLicht& aOwner);

// Withdraws the slaves from RunListeLow (null entries are skipped).
void WithdrawSlaves(std::span<TLichtSlave* const> aSlaves);
inline void WithdrawSlaves(std::initializer_list<TLichtSlave*> aSlaves)
{
    WithdrawSlaves(std::span<TLichtSlave* const>(aSlaves.begin(), aSlaves.size()));
}

// Gives the slaves, in order, the outputs that follow (aModul, aPort): each the next address after
// the previous one, as type 0 of group 0 with the owner's consumption. An owner without an address
// (module or port 0) leaves its slaves without one too.
void PlaceSlavesAfter(std::span<TLichtSlave* const> aSlaves, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch);
inline void PlaceSlavesAfter(std::initializer_list<TLichtSlave*> aSlaves, std::uint16_t aModul, std::uint16_t aPort,
                             int aVerbrauch)
{
    PlaceSlavesAfter(std::span<TLichtSlave* const>(aSlaves.begin(), aSlaves.size()), aModul, aPort, aVerbrauch);
}

// Switches a slave on or off (null is skipped); writes only when the state changes.
inline void SwitchSlave(TLichtSlave* aSlave, bool aOn)
{
    if (aSlave != nullptr && aSlave->stLight != aOn)
        aSlave->stLight = aOn;
}

} // namespace kv
