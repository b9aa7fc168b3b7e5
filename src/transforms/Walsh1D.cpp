/*
 * Runs r stages of sum and difference butterflies, swapping between two copies so that output may
 * alias input, then divides every value by sqrt(N).
 */
#include "transforms/Walsh1D.h"

#include <cmath>
#include <vector>

void Walsh1D(const double* input, double* output, int r)
{
    const int n = 1 << r;
    std::vector<double> a(input, input + n);
    std::vector<double> b(static_cast<std::size_t>(n));
    // Stage k works on 2^k blocks of 2 * half values; for r = 2, half is 2 and then 1.
    for (int k = 0; k < r; ++k) {
        const int half = n >> (k + 1);
        for (int j = 0; j < (1 << k); ++j) {
            const int p = j * 2 * half;
            for (int i = 0; i < half; ++i) {
                b[p + i] = a[p + i] + a[p + i + half];
                b[p + i + half] = a[p + i] - a[p + i + half];
            }
        }
        a.swap(b);
    }
    for (int u = 0; u < n; ++u)
        output[u] = a[u] / std::sqrt(n);
}

void Iwalsh1D(const double* input, double* output, int r) { Walsh1D(input, output, r); }
