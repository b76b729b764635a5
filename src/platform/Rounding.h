#pragma once
// Rounding as the light algorithms expect it: to the nearest integer, ties to even.
//
// Where an algorithm scales by a decimal ratio (p * 2.55, t * 1.4, a / b * c) the result is
// computed exactly in integers: in double, 50 * 2.55 is 127.4999... and would round to 127
// instead of the intended 128.

#include <cmath>
#include <cstdint>

namespace kv {

// Nearest integer, ties to even (the default floating-point rounding mode).
inline std::int64_t Round(double x) noexcept { return static_cast<std::int64_t>(std::nearbyint(x)); }

// num / den rounded to the nearest integer, ties to even, exactly. den must not be 0.
constexpr std::int64_t RoundDiv(std::int64_t num, std::int64_t den) noexcept
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    std::int64_t q = num / den; // truncates toward zero
    std::int64_t r = num % den; // same sign as num
    if (r < 0) {                // make the remainder non-negative: num = q * den + r, 0 <= r < den
        r += den;
        --q;
    }
    const std::int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0))
        ++q;
    return q;
}

// value * num / den rounded half to even, exactly (for value * 2.55 pass 255, 100).
constexpr std::int64_t MulDivRound(std::int64_t value, std::int64_t num, std::int64_t den) noexcept
{
    return RoundDiv(value * num, den);
}

} // namespace kv
