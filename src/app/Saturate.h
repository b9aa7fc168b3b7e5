#pragma once

#include <cstdint>
#include <limits>

// Conversion toward zero to a 32-bit integer; a value beyond the int32 range
// takes the nearest bound instead of an undefined conversion, NaN gives 0.
inline std::int32_t TruncateToInt32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
