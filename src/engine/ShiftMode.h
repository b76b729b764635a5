#pragma once
// The mode of an output thread: normal output, the wiring test, or an empty run.

#include <cstdint>

namespace kv {

enum TShiftMode : std::uint8_t { smStandard = 0, smTest = 1, smLeer = 2 };

} // namespace kv
