#pragma once
// The model time (milliseconds since midnight of the model day) as text for displays and peers.

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Hours and minutes as five characters "HH:mm". Values above 86399999 read as 23:59, values
// of 0 or below as 00:00 (the same clamping as the conversion to a day fraction).
std::string qbTimeToString(int aTime);

// The time a person types: exactly five characters "hh:mm" with hours 0..23 and minutes 0..59,
// as milliseconds of the day; anything else (a one-digit hour, "25:99", letters) is refused.
std::optional<int> ParseClockText(std::string_view aText);

} // namespace kv
