/*
 * Checks the one-line transform kernels against direct sums and against inputs whose transforms
 * are known by hand. It then checks that the strip kernels, which run LinesPerStrip lines at once,
 * agree with the one-line kernels bit for bit. The direct sums add up in long double and use the
 * same TransformPi as the kernels, so the tolerances only have to cover rounding, not a different
 * pi. Random lines come from fixed seeds, so a failure comes back on every run.
 */
#include "TestSupport.h"
#include "transforms/LineReference.h"
#include "engine/transforms/LineKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Values = std::vector<double>;
using Spectrum = std::vector<Complex>;

// Fills n complex values whose real and imaginary parts are drawn uniformly from -255 to 255; the
// same seed always gives the same line.
Spectrum RandomComplex(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-255.0, 255.0);
    Spectrum line(static_cast<std::size_t>(n));
    for (Complex& c : line)
        c = {value(random), value(random)};
    return line;
}

// Fills n values with whole numbers from 0 to 255, the range of pixel values, stored as doubles.
Values RandomReal(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    Values line(static_cast<std::size_t>(n));
    for (double& v : line)
        v = value(random);
    return line;
}

// The DFT as a direct O(N^2) sum, with the workbench's value of pi.
Spectrum NaiveDft(const Spectrum& x)
{
    const std::size_t n = x.size();
    Spectrum out(n);
    for (std::size_t k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (std::size_t t = 0; t < n; ++t) {
            // Taking k*t modulo n keeps the angle within one turn, so cos and sin get small
            // arguments however large n is. The value does not change, because the exponential
            // repeats every n steps.
            const long double angle = -2.0L * TransformPi * static_cast<long double>((k * t) % n) / n;
            re += x[t].re * std::cos(angle) - x[t].im * std::sin(angle);
            im += x[t].re * std::sin(angle) + x[t].im * std::cos(angle);
        }
        out[k] = {static_cast<double>(re), static_cast<double>(im)};
    }
    return out;
}

// Orthonormal DCT: coefficient k sums f[t]·cos((2t+1)kπ/2n), scaled by sqrt(1/n) for k = 0 and by
// sqrt(2/n) otherwise. For 64 values of 100, coefficient 0 is 100·64·(1/8) = 800.
Values NaiveDct(const Values& f)
{
    const std::size_t n = f.size();
    Values out(n);
    for (std::size_t k = 0; k < n; ++k) {
        long double sum = 0;
        for (std::size_t t = 0; t < n; ++t)
            sum += f[t] * std::cos(static_cast<long double>(2 * t + 1) * k * TransformPi / (2.0L * n));
        out[k] = static_cast<double>(sum * (k == 0 ? std::sqrt(1.0L / n) : std::sqrt(2.0L / n)));
    }
    return out;
}

// Walsh–Hadamard sum in natural order: f[x] counts negative in coefficient u when u and x share an
// odd number of set bits, and the sum is divided by sqrt(n). For {1, -1, 1, -1}, every term of
// coefficient 1 is +1, so it is 4 / 2 = 2.
Values NaiveWalsh(const Values& f)
{
    const std::size_t n = f.size();
    Values out(n);
    for (std::size_t u = 0; u < n; ++u) {
        double sum = 0;
        for (std::size_t x = 0; x < n; ++x)
            sum += (std::popcount(u & x) % 2 ? -1.0 : 1.0) * f[x];
        out[u] = sum / std::sqrt(static_cast<double>(n));
    }
    return out;
}

TEST(Fft1D, MatchesTheDirectSum)
{
    // Lengths run from 1 to 256, and r = 0 covers the length-one line, which has no butterfly
    // stage at all.
    for (int r : {0, 1, 2, 3, 5, 8}) {
        const Spectrum x = RandomComplex(1 << r, 7u + r);
        Spectrum out(x.size());
        Fft1D(x.data(), out.data(), r);
        const Spectrum expected = NaiveDft(x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            // The tolerance grows with the length and with the value range, as the rounding error
            // of an n-term sum of values up to 255 does.
            EXPECT_NEAR(out[k].re, expected[k].re, 1e-7 * 255 * x.size()) << r << " " << k;
            EXPECT_NEAR(out[k].im, expected[k].im, 1e-7 * 255 * x.size()) << r << " " << k;
        }
    }
}

TEST(Fft1D, TellingInputs)
{
    Complex single{3.5, -2.0};
    Complex singleOut;
    Fft1D(&single, &singleOut, 0);
    EXPECT_EQ(singleOut.re, 3.5);
    EXPECT_EQ(singleOut.im, -2.0);

    const int n = 16;
    Spectrum constant(n, Complex{7.0, 0.0}), impulse(n), out(n);
    // A constant line puts everything at index 0 (16 × 7 = 112) and nothing elsewhere. A unit
    // impulse must give exactly 1 at every frequency.
    impulse[0] = {1.0, 0.0};
    Fft1D(constant.data(), out.data(), 4);
    EXPECT_NEAR(out[0].re, n * 7.0, 1e-12);
    for (int k = 1; k < n; ++k)
        EXPECT_LT(std::hypot(out[k].re, out[k].im), 1e-9) << k;
    Fft1D(impulse.data(), out.data(), 4);
    for (const Complex& value : out) {
        EXPECT_EQ(value.re, 1.0);
        EXPECT_EQ(value.im, 0.0);
    }

    // Natural output order: frequency 3 lands at index 3, not at its bit reversal 6.
    Spectrum wave(8);
    for (int t = 0; t < 8; ++t)
        wave[t] = {std::cos(2 * std::numbers::pi * 3 * t / 8), std::sin(2 * std::numbers::pi * 3 * t / 8)};
    Spectrum waveOut(8);
    Fft1D(wave.data(), waveOut.data(), 3);
    // The wave e^{+2πi·3t/8} matches the forward kernel's e^{-2πi·kt/8} only at k = 3, where it
    // gives 8.
    EXPECT_NEAR(waveOut[3].re, 8.0, 1e-6);
    for (int k : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_LT(std::hypot(waveOut[k].re, waveOut[k].im), 1e-5) << k;
}

TEST(Fft1D, InPlaceEqualsSeparateArraysAndInverseRestores)
{
    const Spectrum x = RandomComplex(1024, 3);
    Spectrum separate(x.size()), inPlace = x;
    Fft1D(x.data(), separate.data(), 10);
    // Input and output are the same array here. The kernel copies its input first, so the bits
    // must equal those of the separate run.
    Fft1D(inPlace.data(), inPlace.data(), 10);
    EXPECT_EQ(std::memcmp(separate.data(), inPlace.data(), x.size() * sizeof(Complex)), 0);
    Ifft1D(inPlace.data(), inPlace.data(), 10);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(inPlace[i].re, x[i].re, 1e-12);
        EXPECT_NEAR(inPlace[i].im, x[i].im, 1e-12);
    }
}

TEST(Dct1D, MatchesTheDirectSumAndTellingInputs)
{
    for (int r : {0, 1, 3, 6}) {
        const Values f = RandomReal(1 << r, 11u + r);
        Values out(f.size());
        Dct1D(f.data(), out.data(), r);
        const Values expected = NaiveDct(f);
        for (std::size_t k = 0; k < f.size(); ++k)
            EXPECT_NEAR(out[k], expected[k], 1e-7 * 255 * f.size()) << r << " " << k;
    }
    // With r = 0 the transform of a single value is the value itself, both forward and back.
    double one = 42.0, oneOut = 0;
    Dct1D(&one, &oneOut, 0);
    EXPECT_NEAR(oneOut, 42.0, 1e-12);
    Idct1D(&oneOut, &one, 0);
    EXPECT_NEAR(one, 42.0, 1e-12);

    const Values constant(64, 100.0);
    Values coefficients(64);
    Dct1D(constant.data(), coefficients.data(), 6);
    // 800 = 100 · 64 · sqrt(1/64).
    EXPECT_NEAR(coefficients[0], 100.0 * 8, 1e-9);
    for (int k = 1; k < 64; ++k)
        EXPECT_LT(std::abs(coefficients[k]), 1e-4) << "small but, with the truncated pi, not exactly 0";
}

TEST(Dct1D, InverseRestoresWithinTheTruncatedPisError)
{
    const Values f{1, 2, 3, 4};
    Values coefficients(4), back(4);
    Dct1D(f.data(), coefficients.data(), 2);
    Idct1D(coefficients.data(), back.data(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], f[i], 3e-7) << i;
    // The round trip is not exact: the last of {1, 2, 3, 4} comes back just under 4, and that
    // exact value is pinned here.
    EXPECT_NEAR(back[3], 3.9999998, 1e-7);
    EXPECT_LT(back[3], 4.0);

    // A line of 1024 values gathers more error, so the bound loosens to 1e-4.
    const Values picture = RandomReal(1024, 5);
    Values large(1024), restored(1024);
    Dct1D(picture.data(), large.data(), 10);
    Idct1D(large.data(), restored.data(), 10);
    for (std::size_t i = 0; i < picture.size(); ++i)
        EXPECT_NEAR(restored[i], picture[i], 1e-4) << i;
}

TEST(Walsh1D, NaturalOrderSelfInverseAndExactZeros)
{
    const Values alternating{1, -1, 1, -1}, impulse{1, 0, 0, 0};
    Values out(4);
    Walsh1D(alternating.data(), out.data(), 2);
    // Alternating signs match the pattern of coefficient 1 only. An impulse gives 1/sqrt(4) = 0.5
    // in every coefficient.
    EXPECT_EQ(out, (Values{0, 2, 0, 0}));
    Walsh1D(impulse.data(), out.data(), 2);
    EXPECT_EQ(out, (Values{0.5, 0.5, 0.5, 0.5}));
    double one = 9, oneOut = 0;
    Walsh1D(&one, &oneOut, 0);
    EXPECT_EQ(oneOut, 9);

    for (int r : {1, 3, 7}) {
        const Values f = RandomReal(1 << r, 21u + r);
        Values coefficients(f.size()), back(f.size());
        Walsh1D(f.data(), coefficients.data(), r);
        const Values expected = NaiveWalsh(f);
        for (std::size_t u = 0; u < f.size(); ++u)
            EXPECT_NEAR(coefficients[u], expected[u], 1e-9) << r << " " << u;
        // Iwalsh1D is the forward transform again, since the scaled Hadamard matrix is its own
        // inverse.
        Iwalsh1D(coefficients.data(), back.data(), r);
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPECT_NEAR(back[i], f[i], 1e-10);
    }
    const Values constant(16, 3.0);
    Values sixteen(16);
    Walsh1D(constant.data(), sixteen.data(), 4);
    // 16 × 3 / sqrt(16) = 12, and every step is exact in doubles, so both the 12 and the zeros are
    // checked with == rather than with a bound.
    EXPECT_EQ(sixteen[0], 12.0);
    for (int u = 1; u < 16; ++u)
        EXPECT_EQ(sixteen[u], 0.0);
}

// The several-lines kernels do each line's arithmetic exactly as the
// single-line kernels: the results agree to the last bit.
// The strips divide by the transform length through its reciprocal: for a
// power of two that must give the division's bits for every double, the
// subnormal and the largest ones included.
TEST(LineKernels, DividingByAPowerOfTwoIsMultiplyingByItsReciprocal)
{
    // Fixed edge values plus 200000 random bit patterns, tried against every power of two from 2^0
    // to 2^12. NaNs are skipped, so each compared value is a number or an infinity.
    std::mt19937_64 random(7);
    std::vector<double> values{0.0, -0.0, 1.0, -3.5, 5e-324, -4.9e-322, 2.2250738585072014e-308, 1.7976931348623157e308,
                               std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 200000; ++i) {
        const double value = BitCast<double>(random());
        if (!std::isnan(value))
            values.push_back(value);
    }
    for (int r = 0; r <= 12; ++r) {
        const double divisor = std::ldexp(1.0, r);
        for (const double value : values) {
            const double divided = value / divisor;
            const double multiplied = value * ReciprocalOfPowerOfTwo(r);
            // ASSERT stops at the first mismatch instead of printing one failure for each of the
            // millions of compared values.
            ASSERT_EQ(BitCast<std::uint64_t>(divided), BitCast<std::uint64_t>(multiplied))
                << value << " / 2^" << r;
        }
    }
}

// A strip holds LinesPerStrip lines interleaved: value k of line s sits at k·S + s, so each line
// is read with stride S.
TEST(LineKernels, AgreeBitForBitWithTheSingleLineKernels)
{
    constexpr int S = LinesPerStrip;
    StripBuffers strip;
    for (int r : {0, 1, 3, 4, 10}) {
        const int n = 1 << r;
        std::vector<Spectrum> complexLines;
        std::vector<Values> realLines;
        for (int s = 0; s < S; ++s) {
            // Seeds 100r + s and 200r + s give each line of each length its own random values.
            complexLines.push_back(RandomComplex(n, 100u * r + s));
            realLines.push_back(RandomReal(n, 200u * r + s));
        }
        auto loadComplex = [&] {
            for (int s = 0; s < S; ++s)
                for (int k = 0; k < n; ++k) {
                    strip.re[k * S + s] = complexLines[s][k].re;
                    strip.im[k * S + s] = complexLines[s][k].im;
                }
        };
        auto loadReal = [&] {
            for (int s = 0; s < S; ++s)
                for (int k = 0; k < n; ++k)
                    strip.real[k * S + s] = realLines[s][k];
        };
        auto expectSame = [&](const char* kernel, int s, int k, double got, double expected) {
            // memcmp compares bits, so -0.0 against 0.0 fails here, although an equality test on
            // doubles would pass it.
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << kernel << " r=" << r << " line " << s << " value " << k << ": " << got << " vs " << expected;
        };

        loadComplex();
        // The strip FFT leaves its values permuted: out.order[k] is the slot where natural index k
        // of every line ended up.
        StripBuffers::Result out = strip.Fft(r);
        for (int s = 0; s < S; ++s) {
            Spectrum expected(n);
            Fft1D(complexLines[s].data(), expected.data(), r);
            for (int k = 0; k < n; ++k) {
                expectSame("Fft", s, k, out.re[out.order[k] * S + s], expected[k].re);
                expectSame("Fft", s, k, out.im[out.order[k] * S + s], expected[k].im);
            }
        }
        // The inverse as the 2-D inverse builds it from the strip FFT:
        // conjugate, transform, then (re / N, -im / N).
        loadComplex();
        for (int k = 0; k < n * S; ++k)
            strip.im[k] = -strip.im[k];
        out = strip.Fft(r);
        // These are the same operations Ifft1D performs, a division by n and a negation, so
        // matching bits can be expected.
        for (int k = 0; k < n * S; ++k) {
            out.re[k] = out.re[k] / n;
            out.im[k] = -out.im[k] / n;
        }
        for (int s = 0; s < S; ++s) {
            Spectrum expected(n);
            Ifft1D(complexLines[s].data(), expected.data(), r);
            for (int k = 0; k < n; ++k) {
                expectSame("Ifft", s, k, out.re[out.order[k] * S + s], expected[k].re);
                expectSame("Ifft", s, k, out.im[out.order[k] * S + s], expected[k].im);
            }
        }
        using Kernel1D = void (*)(const double*, double*, int);
        using StripKernel = void (StripBuffers::*)(int);
        // The real kernels read strip.real and write strip.realOut in natural order, and each is
        // paired with its one-line counterpart.
        const std::tuple<const char*, StripKernel, Kernel1D> realKernels[] = {
            {"Dct", &StripBuffers::Dct, Dct1D}, {"Idct", &StripBuffers::Idct, Idct1D},
            {"Walsh", &StripBuffers::Walsh, Walsh1D}};
        for (const auto& [name, stripKernel, kernel] : realKernels) {
            // Reloaded before each kernel, so every kernel starts from the original lines.
            loadReal();
            (strip.*stripKernel)(r);
            for (int s = 0; s < S; ++s) {
                Values expected(n);
                kernel(realLines[s].data(), expected.data(), r);
                for (int k = 0; k < n; ++k)
                    expectSame(name, s, k, strip.realOut[k * S + s], expected[k]);
            }
        }
    }
}

} // namespace
