#pragma once
// Lights for tests that need them in the run lists: plain lamps (no effect class unless the test
// gives its own light class) on the shift bus, as Devo points and as DCC lights, each active and
// drawing 20 mA, and a search by map position.
//
//   TLicht* lamp = AddLamp(RunListeLow, 1, 3, 4);   // module 1, port 3, group 4
//   auto* dcc = AddDccLight<Scripted>(12, 1);       // the test's own light class
//
// The shift position follows from pmModule, so the module chain is set before the lamps are added.

#include "lights/Licht.h"
#include "lights/RunList.h"

#include <cstdint>
#include <memory>

namespace kv::test {

// A lamp on shift-bus output aModul / aPort of group aGruppe, with type code aTyp, in aList.
template <class L = TLicht>
L* AddLamp(RunList& aList, int aModul, int aPort, int aGruppe = 0, int aTyp = 0)
{
    auto l = std::make_unique<L>();
    l->System = lsVIZ;
    l->SetConfig(aTyp, aGruppe, static_cast<std::uint16_t>(aModul), static_cast<std::uint16_t>(aPort), 20);
    l->Aktiv = true;
    return static_cast<L*>(aList.Add(std::move(l)));
}

// A Devo point at aAddr of group aGruppe in the Devo list; lit, it shows aHue / aSaturation at
// aHelligkeit percent (pure red at full brightness unless the test says otherwise).
template <class L = TLicht>
L* AddDevoPoint(int aAddr, int aGruppe = 0, int aHelligkeit = 100, int aHue = 0, int aSaturation = 100)
{
    auto l = std::make_unique<L>();
    l->System = lsEasy;
    l->SetConfigEasy(0, aGruppe, static_cast<std::uint16_t>(aAddr), 20, aHelligkeit, aHue, aSaturation);
    l->Aktiv = true;
    return static_cast<L*>(RunListeEasy.Add(std::move(l)));
}

// A DCC light at aAddr with decoder kind aDccTyp, of group aGruppe, in the DCC list.
template <class L = TLicht>
L* AddDccLight(int aAddr, int aDccTyp = 0, int aGruppe = 0)
{
    auto l = std::make_unique<L>();
    l->System = lsDCC;
    l->SetConfigDCC(0, aGruppe, aAddr, aDccTyp, 20);
    l->Aktiv = true;
    return static_cast<L*>(RunListeDCC.Add(std::move(l)));
}

// The first light of aList drawn at map position aX / aY, or nullptr.
inline TLicht* FindAt(RunList& aList, int aX, int aY)
{
    TLicht* found = nullptr;
    aList.ForEach([&](TLicht& l) {
        if (found == nullptr && l.GetX() == aX && l.GetY() == aY)
            found = &l;
    });
    return found;
}

} // namespace kv::test
