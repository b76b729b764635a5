#pragma once
// The model time (milliseconds since midnight of the model day) as text for displays and peers.

#include <string>

namespace kv {

// Hours and minutes as five characters "HH:mm". Values above 86399999 read as 23:59, values
// of 0 or below as 00:00 (the same clamping as the conversion to a day fraction).
std::string qbTimeToString(int aTime);

} // namespace kv
