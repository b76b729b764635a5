#pragma once
// Settings of the network helpers that the program settings do not hold yet.
// Stored by the settings store as "TCP"/"LocalIP" (text, default empty).

#include "platform/SharedText.h"

namespace kv {

// This PC's own address as the user chose it; empty: found automatically (the address of the
// interface that routes outward). Needed on PCs with several networks.
inline SharedText pmLocalIP;

} // namespace kv
