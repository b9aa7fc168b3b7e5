/*
 * Builds, once per r and on first request, the tables cos(kπ/2N) and sin(kπ/2N) for k < N = 2^r.
 * They are shared by all callers through a static array guarded by one once_flag per r, and the
 * pointers returned stay valid for the program's life.
 */
#include "transforms/DctWeights.h"

#include "transforms/FftPlan.h"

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
    WeightTable& table = tables[static_cast<std::size_t>(r)];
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
