#pragma once

#include <cstdint>
#include <limits>

// Conversion toward zero to a 32-bit integer; a value beyond the int32 range
// takes the nearest bound instead of an undefined conversion, NaN gives 0.
// Written without branches, so loops over it vectorise.
inline std::int32_t TruncateToInt32(double value)
{
    double limited = value < -2147483648.0 ? -2147483648.0 : value;
    limited = limited > 2147483647.0 ? 2147483647.0 : limited;
    limited = value == value ? limited : 0.0;
    return static_cast<std::int32_t>(limited);
}
