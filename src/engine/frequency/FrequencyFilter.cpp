#include "engine/frequency/FrequencyFilter.h"

#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/core/Parallel.h"
#include "engine/core/TransformBlock.h"
#include "engine/core/VectorClones.h"
#include "engine/transforms/Transforms2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// x / y, with 0 / 0 taken as 0 (x / 0 for x != 0 is IEEE's infinity).
double Ratio(double x, double y) { return y == 0.0 && x == 0.0 ? 0.0 : x / y; }

double FiniteExponential(double exponent)
{
    const double value = std::exp(exponent);
    return std::isinf(value) ? std::numeric_limits<double>::max() : value;
}

// Each part of `count` entries times its factor, truncated toward zero to a
// 32-bit integer and stored back as a double.
DIPWB_VECTOR_CLONES void ScaleParts(Complex* entries, const double* factors, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].re = TruncateToInt32(factors[i] * entries[i].re);
        entries[i].im = TruncateToInt32(factors[i] * entries[i].im);
    }
}

} // namespace

double TransferFactor(double distance, const FrequencyFilterParams& params)
{
    const double d = distance;
    const double d0 = params.d0;
    const double d1 = params.d1;
    const bool smooth = params.operation == FilterOperation::Smooth;
    // 2n and D0 - D1 are formed as integers, wide enough never to overflow.
    const double twoN = static_cast<double>(2 * static_cast<std::int64_t>(params.n));
    const double width = static_cast<double>(static_cast<std::int64_t>(params.d0) - params.d1);
    switch (params.kind) {
    case FilterKind::Ideal:
        if (smooth)
            return d < d0 ? 1.0 : 0.0;
        return d < d0 ? 0.0 : 1.0;
    case FilterKind::Butterworth:
        return 1 / (1 + std::pow(smooth ? Ratio(d, d0) : Ratio(d0, d), twoN));
    case FilterKind::Exponential:
        return FiniteExponential(-std::pow(smooth ? Ratio(d, d0) : Ratio(d0, d), params.n));
    case FilterKind::Trapezoid:
        if (smooth) {
            if (d < d0)
                return 1.0;
            if (d <= d1)
                return width == 0.0 ? 0.0 : (d - d1) / width;
            return 0.0;
        }
        if (d < d1)
            return 0.0;
        if (d <= d0)
            return width == 0.0 ? 1.0 : (d - d1) / width;
        return 1.0;
    }
    return 0.0;
}

namespace {

// The factor of every entry u * h + v of the w x h block into `factors`. The
// factor depends on the squared distance alone; where it needs pow and exp,
// each distance that occurs is worked out once. The marks of the distances
// that occur depend on the block alone: `occursKey` (where given) names the
// block they were made for, so a change of D0 or n does not mark them again.
void FillFactors(std::vector<double>& factors, const FrequencyFilterParams& params, int w, int h,
                 std::vector<std::uint8_t>& occurs, std::vector<double>& factorOf,
                 std::vector<int>* occursKey = nullptr)
{
    factors.resize(static_cast<std::size_t>(w) * h);
    const FilterDistance distance = params.distance;
    const bool costly = params.kind == FilterKind::Butterworth || params.kind == FilterKind::Exponential;
    if (costly) {
        const int largest = static_cast<int>(SquaredDistance(w - 1, h - 1, w, h, FilterDistance::Corner));
        factorOf.resize(static_cast<std::size_t>(largest) + 1);
        const std::vector<int> key{w, h, static_cast<int>(distance)};
        if (!occursKey || *occursKey != key) {
            if (occursKey)
                occursKey->clear();
            occurs.assign(static_cast<std::size_t>(largest) + 1, 0);
            for (int u = 0; u < w; ++u)
                for (int v = 0; v < h; ++v)
                    occurs[static_cast<std::size_t>(SquaredDistance(u, v, w, h, distance))] = 1;
            if (occursKey)
                *occursKey = key;
        }
        ForEachRange(largest + 1, [&](int begin, int end) {
            for (int squared = begin; squared < end; ++squared)
                if (occurs[static_cast<std::size_t>(squared)])
                    factorOf[static_cast<std::size_t>(squared)] = TransferFactor(std::sqrt(squared), params);
        }, 4096);
        ForEachRange(w, [&](int begin, int end) {
            for (int u = begin; u < end; ++u)
                for (int v = 0; v < h; ++v)
                    factors[static_cast<std::size_t>(u) * h + v] =
                        factorOf[static_cast<std::size_t>(SquaredDistance(u, v, w, h, distance))];
        });
    } else {
        ForEachRange(w, [&](int begin, int end) {
            for (int u = begin; u < end; ++u)
                for (int v = 0; v < h; ++v)
                    factors[static_cast<std::size_t>(u) * h + v] =
                        TransferFactor(std::sqrt(SquaredDistance(u, v, w, h, distance)), params);
        });
    }
}

// The factors of the block, kept with the parameters and block they were
// made for, so pressing the same filter again only reads them.
const double* FactorsFor(PictureStore& store, const FrequencyFilterParams& params, int w, int h)
{
    Workspace& scratch = store.Scratch;
    const std::vector<int> key{static_cast<int>(params.kind), static_cast<int>(params.operation), params.d0, params.d1,
                               params.n, static_cast<int>(params.distance), w, h};
    if (scratch.filterFactorsKey == key)
        return scratch.filterFactors.data();
    scratch.filterFactorsKey.clear();
    FillFactors(scratch.filterFactors, params, w, h, scratch.distanceOccurs, scratch.factorOfDistance,
                &scratch.distanceOccursKey);
    scratch.filterFactorsKey = key;
    return scratch.filterFactors.data();
}

} // namespace

std::vector<double> TransferFactors(const FrequencyFilterParams& params, int w, int h)
{
    std::vector<double> factors;
    std::vector<std::uint8_t> occurs;
    std::vector<double> factorOf;
    FillFactors(factors, params, w, h, occurs, factorOf);
    return factors;
}

void FrequencyFilter(PictureStore& store, const FrequencyFilterParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int h = block.h;
    const double* factors = FactorsFor(store, params, block.w, h);
    ForEachRange(block.w, [&](int begin, int end) {
        const std::size_t first = static_cast<std::size_t>(begin) * h;
        const std::size_t last = static_cast<std::size_t>(end) * h;
        for (int c = 0; c < ChannelCount; ++c)
            ScaleParts(store.SpectrumBuf[static_cast<std::size_t>(c)].Data() + first, factors + first, last - first);
    });
}

namespace {
void FilterWithInverse(PictureStore& store, const FrequencyFilterParams& params, RewriteTarget target)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const std::size_t h = static_cast<std::size_t>(block.h);
    const double* factors = FactorsFor(store, params, block.w, block.h);
    Ifft2D(
        store,
        [&](Complex* lines, int, int firstLine, int count) {
            ScaleParts(lines, factors + static_cast<std::size_t>(firstLine) * h, static_cast<std::size_t>(count) * h);
        },
        target);
}
} // namespace

void FrequencyFilterAndInverse(PictureStore& store, const FrequencyFilterParams& params)
{
    FilterWithInverse(store, params, RewriteTarget::InPlace);
}

void FrequencyFilterLook(PictureStore& store, const FrequencyFilterParams& params)
{
    FilterWithInverse(store, params, RewriteTarget::Aside);
}
