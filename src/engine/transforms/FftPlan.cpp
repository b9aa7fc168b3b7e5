/*
 * Builds and keeps one FFT plan per length of 2^power points: BuildPlan fills the twiddle and
 * bit-reversal tables, and PlanFor builds each plan on its first request, then returns a reference
 * to it.
 */
#include "engine/transforms/FftPlan.h"

#include "engine/transforms/TransformTrigonometry.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {
FftPlan BuildPlan(int power)
{
    FftPlan plan;
    plan.power = power;
    plan.length = 1 << power;
    const int n = plan.length;
    plan.twiddle.resize(static_cast<std::size_t>(n / 2));
    for (int i = 0; i < n / 2; ++i) {
        const double angle = FftTwiddleAngle(i, n);
        plan.twiddle[static_cast<std::size_t>(i)] = {TransformCos(angle), TransformSin(angle)};
    }
    plan.reverse.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        std::uint32_t reversed = 0;
        // Mirrors the low `power` bits of j: with power 3, j = 6 (110) becomes 3 (011).
        for (int bit = 0; bit < power; ++bit)
            if (j & (1 << bit))
                reversed |= 1u << (power - 1 - bit);
        plan.reverse[static_cast<std::size_t>(j)] = reversed;
    }
    return plan;
}
} // namespace

const FftPlan& PlanFor(int power)
{
    // Built once, never changed after: shared by every store and worker.
    static std::array<FftPlan, MaxFftPower + 1> plans;
    static std::array<std::once_flag, MaxFftPower + 1> built;
    const auto at = static_cast<std::size_t>(power);
    // Concurrent first calls for one power wait for a single build; power must lie in
    // 0..MaxFftPower, the arrays' range.
    std::call_once(built[at], [&] { plans[at] = BuildPlan(power); });
    return plans[at];
}
