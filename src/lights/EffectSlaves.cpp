#include "lights/EffectSlaves.h"

#include "lights/RunList.h"

namespace kv {

std::unique_ptr<TLichtSlave> LendNewSlave(TLicht& aOwner)
{
    auto slave = std::make_unique<TLichtSlave>(&aOwner);
    RunListeLow.AddSlave(slave.get());
    return slave;
}

void WithdrawSlaves(std::span<TLichtSlave* const> aSlaves)
{
    for (TLichtSlave* s : aSlaves)
        if (s != nullptr)
            RunListeLow.RemoveSlave(s);
}

void PlaceSlavesAfter(std::span<TLichtSlave* const> aSlaves, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    // An effect without an address of its own places its slaves nowhere: otherwise they would
    // hold the first ports of the module dark while the effect itself never runs.
    const bool placed = aModul != 0 && aPort != 0;
    std::uint16_t modul = aModul;
    std::uint16_t port = aPort;
    for (TLichtSlave* s : aSlaves) {
        MakeFolgeAdresse(modul, port, modul, port);
        if (s != nullptr)
            s->SetConfig(0, 0, placed ? modul : std::uint16_t{0}, placed ? port : std::uint16_t{0}, aVerbrauch);
    }
}

} // namespace kv
