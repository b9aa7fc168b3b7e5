/*
 * Computes the orthonormal DCT-II of 2^r reals and its inverse by zero-padding to 2^(r+1) complex
 * points and running Fft1D or Ifft1D. The cos/sin weights for each r are built once per process
 * into a static table guarded by a once_flag.
 */
#include "transforms/Dct1D.h"

#include "transforms/Fft1D.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
struct WeightTable {
    std::vector<double> cosine;
    std::vector<double> sine;
};
} // namespace

DctWeights DctWeightsFor(int r)
{
    // Built once, never changed after: shared by every store and worker.
    static std::array<WeightTable, MaxFftPower + 1> tables;
    static std::array<std::once_flag, MaxFftPower + 1> built;
    // r must lie in 0..MaxFftPower to index the tables.
    WeightTable& table = tables[static_cast<std::size_t>(r)];
    // call_once makes concurrent first callers wait for a single build; the vectors never grow
    // afterwards, so the returned pointers stay valid.
    std::call_once(built[static_cast<std::size_t>(r)], [&] {
        const int n = 1 << r;
        for (int k = 0; k < n; ++k) {
            const double angle = k * TransformPi / (2 * n);
            table.cosine.push_back(std::cos(angle));
            table.sine.push_back(std::sin(angle));
        }
    });
    return {table.cosine.data(), table.sine.data()};
}

void Dct1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    // The upper N points stay zero, padding the input to 2N points for an FFT of power r+1.
    std::vector<Complex> x(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i)
        x[i] = {input[i], 0.0};
    Fft1D(x.data(), x.data(), r + 1);
    // Coefficient 0 is scaled by 1/√N and the others by √(2/N); with N = 4 these are 0.5 and about
    // 0.707.
    double d = 1 / std::sqrt(n);
    output[0] = x[0].re * d;
    d = d * std::sqrt(2);
    for (int k = 1; k < n; ++k)
        output[k] = (x[k].re * weights.cosine[k] + x[k].im * weights.sine[k]) * d;
}

void Idct1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    const DctWeights weights = DctWeightsFor(r);
    std::vector<Complex> x(static_cast<std::size_t>(2 * n));
    for (int k = 0; k < n; ++k)
        x[k] = {input[k] * weights.cosine[k], input[k] * weights.sine[k]};
    Ifft1D(x.data(), x.data(), r + 1);
    const double d = 1 / std::sqrt(n);
    for (int i = 0; i < n; ++i)
        output[i] = (1 - std::sqrt(2)) * d * input[0] + std::sqrt(2) * d * x[i].re * n * 2;
}
