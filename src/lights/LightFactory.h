#pragma once
// CreateLicht: the light class for a type code. Codes without an effect class of their own are
// plain lamps; -1 is a sound point.

#include "lights/Licht.h"

#include <memory>

namespace kv {

std::unique_ptr<TLicht> CreateLicht(TLichtSystem aSystem, int aTyp);

} // namespace kv
