#pragma once
// The benchmark layout: a full installation with every light switched on.
//   - 20 light modules x 40 shift-bus outputs (800 lights)
//   - 240 Devo RGB points
//   - 100 DCC points
// The lights of each system follow the mixes of the tests' layout (support/MixedLayout.h).

#include "support/MixedLayout.h"

namespace kv::bench {

inline void BuildFullLayout()
{
    test::BuildMixedLayout({.Modules = 20, .Outputs = 40, .DevoPoints = kMaxEasyAddr, .DccLights = 100});
}

} // namespace kv::bench
