#pragma once

#include <cstdint>

// x / 5 and x / 9 truncated toward zero, for every int32 x, by a
// multiplication with the divisor's reciprocal M / 2^33 rounded up (the
// compilers' own method): the product's floor, one more for a negative x.
// WebAssembly has no vector multiply-high, so there a division left as it is
// runs lane by lane; written this way the smoothing and the Laplacian stay in
// vectors. Native compilers make the same of a plain division themselves.
template <std::int32_t Divisor> constexpr std::int32_t MultipliedQuotient(std::int32_t x)
{
    static_assert(Divisor == 5 || Divisor == 9, "the multipliers of other divisors are not worked out");
    constexpr std::int64_t Multiplier = Divisor == 5 ? 0x66666667 : 0x38E38E39;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(x) * Multiplier) >> 33) - (x >> 31);
}

template <std::int32_t Divisor> constexpr std::int32_t TruncatedQuotient(std::int32_t x)
{
#if defined(__EMSCRIPTEN__)
    return MultipliedQuotient<Divisor>(x);
#else
    return x / Divisor;
#endif
}
