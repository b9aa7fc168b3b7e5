// The transforms' cosines and sines are part of their results: an inverse
// that should land on a whole number lands on it only with the same values.
// The tables are pinned by a hash of their bits, which glibc gives natively
// and musl with the corrections of TrigonometryCorrections.inc gives as
// WebAssembly.
#include "TestSupport.h"
#include "engine/transforms/DctWeights.h"
#include "engine/transforms/FftPlan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Fnv1a {
    std::uint64_t hash = 14695981039346656037ull;
    void Add(double value)
    {
        const auto bits = BitCast<std::uint64_t>(value);
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
};

TEST(TransformTrigonometry, TheTwiddlesAndWeightsAreTheRecordedValues)
{
    Fnv1a values;
    for (int power = 0; power <= MaxFftPower; ++power) {
        for (const Complex& twiddle : PlanFor(power).twiddle) {
            values.Add(twiddle.re);
            values.Add(twiddle.im);
        }
        const DctWeights weights = DctWeightsFor(power);
        for (int k = 0; k < (1 << power); ++k) {
            values.Add(weights.cosine[k]);
            values.Add(weights.sine[k]);
        }
    }
    EXPECT_EQ(values.hash, 0xc2762554764f1bbfull) << std::hex << values.hash
                                                  << ": the C library rounds some cosines or sines otherwise; "
                                                     "scripts/make-trigonometry-corrections.sh writes the corrections";
}

} // namespace
