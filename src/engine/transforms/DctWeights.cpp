#include "engine/transforms/DctWeights.h"

#include "engine/transforms/FftPlan.h"
#include "engine/transforms/TransformTrigonometry.h"

#include <array>
#include <cmath>
#include <mutex>
#include <utility>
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
        // Made aside and moved in: when the memory fails, the next call
        // builds the table again from nothing.
        WeightTable made;
        const int n = 1 << r;
        for (int k = 0; k < n; ++k) {
            const double angle = DctWeightAngle(k, n);
            made.cosine.push_back(TransformCos(angle));
            made.sine.push_back(TransformSin(angle));
        }
        table = std::move(made);
    });
    return {table.cosine.data(), table.sine.data()};
}
