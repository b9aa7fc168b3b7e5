/*
 * Checks the frequency-domain filters. TransferFactor gives each filter kind's factor at a
 * distance D from the zero frequency. FrequencyFilter multiplies each spectrum entry of the block
 * by that factor and truncates toward zero. FrequencyPseudoColour applies a low-, band- or
 * high-pass zone mask per channel, with zones measured against the diagonal M. The fused
 * AndInverse functions filter each line just before inverting it and keep their factors between
 * presses; they must match filtering followed by Ifft2D bit for bit. Both commands refuse to run
 * on a store with no FFT done.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/core/Saturate.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyPseudoColour.h"
#include "engine/transforms/Transforms2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
#include <utility>

namespace {

FrequencyFilterParams Filter(FilterKind kind, FilterOperation operation, int d0, int d1, int n)
{
    return {kind, operation, d0, d1, n};
}

constexpr auto Smooth = FilterOperation::Smooth;
constexpr auto Sharpen = FilterOperation::Sharpen;

TEST(TransferFactor, TellingValuesOfEveryKind)
{
    struct Case {
        FrequencyFilterParams params;
        double distance;
        double factor;
    };
    // The expected values fit these forms. The ideal low-pass is 1 below D0 and 0 from D0 on.
    // Butterworth smooth is 1 / (1 + (D / D0)^2n), so 0.2 at D = 20. Exponential smooth is exp(-(D
    // / D0)^n), so exp(-4) at D = 20 with n = 2. Sharpening puts D0 / D in place of D / D0. The
    // trapezoid ramps linearly between its two distances, so D = 15 lies halfway.
    const Case cases[] = {
        {Filter(FilterKind::Ideal, Smooth, 10, 1, 0), 9.99, 1.0},
        {Filter(FilterKind::Ideal, Smooth, 10, 1, 0), 10.0, 0.0},
        {Filter(FilterKind::Ideal, Sharpen, 10, 1, 0), 9.99, 0.0},
        {Filter(FilterKind::Ideal, Sharpen, 10, 1, 0), 10.0, 1.0},
        {Filter(FilterKind::Butterworth, Smooth, 10, 1, 1), 10.0, 0.5},
        {Filter(FilterKind::Butterworth, Smooth, 10, 1, 1), 20.0, 0.2},
        {Filter(FilterKind::Butterworth, Sharpen, 10, 1, 1), 10.0, 0.5},
        {Filter(FilterKind::Butterworth, Sharpen, 10, 1, 1), 5.0, 0.2},
        {Filter(FilterKind::Exponential, Smooth, 10, 1, 1), 10.0, std::exp(-1.0)},
        {Filter(FilterKind::Exponential, Smooth, 10, 1, 2), 20.0, std::exp(-4.0)},
        {Filter(FilterKind::Exponential, Sharpen, 10, 1, 1), 10.0, std::exp(-1.0)},
        {Filter(FilterKind::Trapezoid, Smooth, 10, 20, 0), 9.0, 1.0},
        {Filter(FilterKind::Trapezoid, Smooth, 10, 20, 0), 10.0, 1.0},
        {Filter(FilterKind::Trapezoid, Smooth, 10, 20, 0), 15.0, 0.5},
        {Filter(FilterKind::Trapezoid, Smooth, 10, 20, 0), 20.0, 0.0},
        {Filter(FilterKind::Trapezoid, Smooth, 10, 20, 0), 25.0, 0.0},
        {Filter(FilterKind::Trapezoid, Sharpen, 20, 10, 0), 5.0, 0.0},
        {Filter(FilterKind::Trapezoid, Sharpen, 20, 10, 0), 15.0, 0.5},
        {Filter(FilterKind::Trapezoid, Sharpen, 20, 10, 0), 25.0, 1.0},
        // Reversed pairs: the trapezoids become ideal filters.
        {Filter(FilterKind::Trapezoid, Smooth, 20, 10, 0), 19.0, 1.0},
        {Filter(FilterKind::Trapezoid, Smooth, 20, 10, 0), 20.0, 0.0},
        {Filter(FilterKind::Trapezoid, Sharpen, 10, 20, 0), 19.0, 0.0},
        {Filter(FilterKind::Trapezoid, Sharpen, 10, 20, 0), 20.0, 1.0},
        // D = D0 = D1.
        {Filter(FilterKind::Trapezoid, Smooth, 10, 10, 0), 10.0, 0.0},
        {Filter(FilterKind::Trapezoid, Sharpen, 10, 10, 0), 10.0, 1.0},
        // x / 0: +infinity for x > 0, 0 for x = 0.
        {Filter(FilterKind::Butterworth, Smooth, 0, 1, 1), 0.0, 1.0},
        {Filter(FilterKind::Butterworth, Smooth, 0, 1, 1), 3.0, 0.0},
        {Filter(FilterKind::Butterworth, Sharpen, 10, 1, 2), 0.0, 0.0},
        {Filter(FilterKind::Exponential, Smooth, 0, 1, 1), 3.0, 0.0},
        {Filter(FilterKind::Exponential, Sharpen, 10, 1, 1), 0.0, 0.0},
        {Filter(FilterKind::Exponential, Sharpen, 0, 1, 1), 0.0, 1.0},
        {Filter(FilterKind::Butterworth, Smooth, 10, 1, 0), 50.0, 0.5},
    };
    // Each case names its parameters on failure. Among the x / 0 rows, Butterworth smooth with D0
    // = 0 at D = 3 has 3 / 0 = infinity, giving 1 / (1 + infinity) = 0; at D = 0, 0 / 0 is taken
    // as 0, giving 1. With n = 0 any ratio raised to 0 is 1, so the factor is 0.5 at D = 50.
    for (const Case& test : cases)
        EXPECT_NEAR(TransferFactor(test.distance, test.params), test.factor, 1e-12)
            << "kind " << static_cast<int>(test.params.kind) << " op " << static_cast<int>(test.params.operation)
            << " D0 " << test.params.d0 << " D1 " << test.params.d1 << " n " << test.params.n << " D "
            << test.distance;
}

TEST(TransferFactor, FiniteForEveryIntegerParameter)
{
    // Every kind, both operations and every pairing of D0, D1 and n from -3 to 3, 1000 and both
    // int extremes, at seven distances: 56,000 factors, none of them infinite or NaN.
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    std::vector<int> values;
    for (int v = -3; v <= 3; ++v)
        values.push_back(v);
    values.insert(values.end(), {Min, Max, 1000});
    for (int kind = 0; kind < 4; ++kind)
        for (FilterOperation operation : {Smooth, Sharpen})
            for (int d0 : values)
                for (int d1 : values)
                    for (int n : values)
                        for (double distance : {0.0, 0.5, 1.0, std::sqrt(2.0), 3.0, 100.0, 1447.6})
                            ASSERT_TRUE(std::isfinite(TransferFactor(
                                distance, Filter(static_cast<FilterKind>(kind), operation, d0, d1, n))))
                                << kind << " " << static_cast<int>(operation) << " D0 " << d0 << " D1 " << d1
                                << " n " << n << " D " << distance;
}

// A store whose picture has an 16 x 16 block and a spectrum of our choosing.
struct SpectrumStore {
    // A white 16 x 16 picture gives a 16 x 16 block, and FftDone marks a spectrum as present, so
    // the tests can write the entries by hand.
    SpectrumStore()
    {
        store.AcceptOpenedPicture(Bitmap(16, 16));
        store.FftDone = 1;
    }
    // Entry (u, v) of channel c lies at u * 16 + v.
    Complex& At(int c, int u, int v) { return store.SpectrumBuf[c][u * 16 + v]; }
    PictureStore store;
};

TEST(FrequencyFilter, TruncatesEveryCoveredPartAndLeavesTheRest)
{
    SpectrumStore s;
    s.At(0, 10, 0) = {3.9, -3.9};  // D = 10: Butterworth factor 0.5
    s.At(1, 0, 0) = {7.25, 0.75};   // D = 0: factor 1, still truncated
    s.store.SpectrumBuf[2][256] = {1.5, 2.5}; // beyond the block
    FrequencyFilter(s.store, Filter(FilterKind::Butterworth, Smooth, 10, 1, 1));
    // Scaling then truncating toward zero: 3.9 x 0.5 = 1.95 becomes 1 and -1.95 becomes -1. With
    // factor 1, 7.25 and 0.75 become 7 and 0.
    EXPECT_EQ(s.At(0, 10, 0).re, 1.0);
    EXPECT_EQ(s.At(0, 10, 0).im, -1.0);
    EXPECT_EQ(s.At(1, 0, 0).re, 7.0);
    EXPECT_EQ(s.At(1, 0, 0).im, 0.0);
    // Entry 256 lies past the 256 entries of the block and keeps its fractions.
    EXPECT_EQ(s.store.SpectrumBuf[2][256].re, 1.5);
    EXPECT_EQ(s.store.SpectrumBuf[2][256].im, 2.5);
}

TEST(FrequencyFilter, DistanceIsFromTheCornerWithoutWrapAround)
{
    SpectrumStore s;
    for (int u = 0; u < 16; ++u)
        for (int v = 0; v < 16; ++v)
            s.At(0, u, v) = {100.0, 0.0};
    // Ideal low-pass with D0 = 8: D = 7 is kept and D = 8 removed. (15, 15) has D = 21.2 from the
    // corner, where a wrapped distance would be 1.4.
    FrequencyFilter(s.store, Filter(FilterKind::Ideal, Smooth, 8, 9, 0));
    EXPECT_EQ(s.At(0, 7, 0).re, 100.0);
    EXPECT_EQ(s.At(0, 5, 6).re, 100.0); // 25 + 36 < 64
    EXPECT_EQ(s.At(0, 8, 0).re, 0.0);
    EXPECT_EQ(s.At(0, 15, 15).re, 0.0) << "the highest negative frequencies count as the most distant";
    EXPECT_EQ(s.At(0, 15, 0).re, 0.0);
}

TEST(FrequencyFilter, IdealFiltersOnAPicture)
{
    const Bitmap picture = MakePicture(12, 9, [](int x, int y) {
        return Bitmap::Rgb((x * 37 + y * 11) % 256, (x * y * 5) % 256, 200 - x - y);
    }); // an 8 x 8 block
    PictureStore store;
    store.AcceptOpenedPicture(picture);
    const CommandContext context;
    // Each step goes through Execute as a user command would, and must succeed.
    auto run = [&](const Invocation& invocation) { ASSERT_TRUE(Execute(store, invocation, context).IsOk()); };
    run(commands::Fft()({}));

    // D0 = 1 keeps the zero frequency alone: every pixel shows the channel mean.
    run(commands::FrequencyFilter()(Filter(FilterKind::Ideal, Smooth, 1, 2, 0)));
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sum += store.SrcPixels(y, x, c);
        // The expected pixel value is the channel sum over the 8 x 8 block divided by 64,
        // truncated by the int cast.
        const int mean = static_cast<int>(sum / 8 / 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(store.DstPixels(y, x, c), mean) << c << " " << x << "," << y;
    }
    // The same filter again changes nothing: its factors are 0 or 1.
    const std::vector<Complex> once(store.SpectrumBuf[1].Data(), store.SpectrumBuf[1].Data() + 64);
    run(commands::FrequencyFilter()(Filter(FilterKind::Ideal, Smooth, 1, 2, 0)));
    EXPECT_EQ(std::memcmp(once.data(), store.SpectrumBuf[1].Data(), 64 * sizeof(Complex)), 0);

    // D0 = 0 removes everything: black.
    run(commands::FrequencyFilter()(Filter(FilterKind::Ideal, Smooth, 0, 1, 0)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(store.DstPixels(y, x, 2), 0);
    EXPECT_EQ(store.ResultPicture().Pixel(7, 7), Bitmap::Rgb(0, 0, 0));

    // A high-pass with D0 = 0 keeps everything, up to the truncation.
    run(commands::Fft()({}));
    run(commands::FrequencyFilter()(Filter(FilterKind::Ideal, Sharpen, 0, 1, 0)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_NEAR(store.DstPixels(y, x, 0), store.SrcPixels(y, x, 0), 1);
}

// The command filters each spectrum line just before the inverse reads it,
// with factors kept from one press to the next; that must give, bit for bit,
// the spectrum and result of filtering everything and then inverting, also
// when the parameters or the block size change between presses.
TEST(FrequencyFilter, OneSweepWithKeptFactorsGivesWhatFilterThenInverseGives)
{
    // One press: the picture to hold, then either a frequency filter or, when filter is empty, the
    // pseudo-colour masks with their distance.
    struct Press {
        Bitmap picture;
        std::optional<FrequencyFilterParams> filter; // otherwise pseudo-colour
        FilterDistance masksDistance = FilterDistance::Corner;
    };
    const Bitmap wide = MakePicture(70, 40, [](int x, int y) {
        return Bitmap::Rgb((x * 37 + y * 11) % 256, (x * y * 5) % 256, (200 + x - 3 * y) % 256);
    });
    const Bitmap tall = MakePicture(20, 33, [](int x, int y) { return Bitmap::Rgb(x * 12, y * 7, (x ^ y) * 9); });
    const std::vector<Press> presses{
        {wide, Filter(FilterKind::Butterworth, Smooth, 9, 20, 2)},
        {wide, Filter(FilterKind::Butterworth, Smooth, 9, 20, 2)}, // the kept factors
        {wide, Filter(FilterKind::Butterworth, Smooth, 9, 20, 3)}, // n changed
        {wide, Filter(FilterKind::Exponential, Sharpen, 5, 20, 1)},
        {wide, Filter(FilterKind::Trapezoid, Smooth, 6, 15, 0)},
        {wide, Filter(FilterKind::Ideal, Sharpen, 4, 15, 0)},
        {wide, std::nullopt},
        {tall, Filter(FilterKind::Ideal, Sharpen, 4, 15, 0)}, // same parameters, another block
        {tall, std::nullopt},
        {tall, std::nullopt, FilterDistance::Centred},
    };
    PictureStore fused;
    PictureStore twoSteps;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& press = presses[i];
        for (PictureStore* store : {&fused, &twoSteps}) {
            // A new picture is opened only at the start or when the width changes. Every press
            // starts from a fresh FFT.
            if (i == 0 || press.picture.Width() != presses[i - 1].picture.Width())
                store->AcceptOpenedPicture(press.picture);
            Fft2D(*store);
        }
        // The two-step store works its factors out afresh every time.
        twoSteps.Scratch.filterFactorsKey.clear();
        if (press.filter) {
            FrequencyFilterAndInverse(fused, *press.filter);
            FrequencyFilter(twoSteps, *press.filter);
        } else {
            FrequencyPseudoColourParams masks;
            masks.distance = press.masksDistance;
            FrequencyPseudoColourAndInverse(fused, masks);
            FrequencyPseudoColour(twoSteps, masks);
        }
        // The two-step store inverts separately; the fused calls already did.
        Ifft2D(twoSteps);
        // Bytes are compared, not values, so signed zeros and every rounding must agree too.
        for (int c = 0; c < ChannelCount; ++c)
            ASSERT_EQ(std::memcmp(fused.SpectrumBuf[c].Data(), twoSteps.SpectrumBuf[c].Data(), 64 * 64 * sizeof(Complex)),
                      0)
                << "press " << i << ", channel " << c;
        ASSERT_EQ(std::memcmp(fused.DstPixels.Data(), twoSteps.DstPixels.Data(), 64 * ChannelArray::RowStride * 4), 0)
            << "press " << i;
        ASSERT_TRUE(fused.ResultPicture() == twoSteps.ResultPicture()) << "press " << i;
    }
}

TEST(FrequencyPseudoColour, ZoneFactorsOfA256Block)
{
    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(256, 256));
    // With parts of 10000 the factor shows to four places. For a 256 x 256 block M = 256 x sqrt 2
    // = 362.04. Zone 0 lies below M / 4 = 90.51, zone 1 up to 3M / 4 = 271.53, and zone 2 beyond.
    const double part = 10000.0;
    struct Entry {
        int u, v;
        double low, band, high; // factors; -1 keep, -2 zero
    };
    // (100, 0) has D = 100, in zone 1: the low-pass factor is 1 - 2 (100 - 90.51) / 362.04 =
    // 0.9476 and the high-pass factor 2 x 100 / 362.04 = 0.5524. (200, 100) has D = 223.6, also
    // zone 1. (250, 200) has D = 320.2, zone 2, with band-pass factor 3 (362.04 - 320.2) / 362.04
    // = 0.3471. (0, 0) sits in zone 0.
    const Entry entries[] = {{100, 0, 0.9476, 0.75, 0.5524},
                             {200, 100, 0.2647, 0.75, 1.2353},
                             {250, 200, -2, 0.3471, -1},
                             {0, 0, -1, -2, -2}};
    for (int c = 0; c < 3; ++c)
        for (const Entry& e : entries)
            store.SpectrumBuf[c][e.u * 256 + e.v] = {part + 0.25, -part - 0.25};
    FrequencyPseudoColour(store, {{PseudoColourMask::LowPass, PseudoColourMask::BandPass, PseudoColourMask::HighPass}});
    for (const Entry& e : entries) {
        const double factors[] = {e.low, e.band, e.high};
        for (int c = 0; c < 3; ++c) {
            const Complex got = store.SpectrumBuf[c][e.u * 256 + e.v];
            if (factors[c] == -1) {
                EXPECT_EQ(got.re, part + 0.25) << "kept exactly";
                EXPECT_EQ(got.im, -part - 0.25);
            } else if (factors[c] == -2) {
                EXPECT_EQ(got.re, 0.0);
                EXPECT_EQ(got.im, 0.0);
            } else {
                EXPECT_EQ(got.re, std::trunc(got.re)) << "a factor truncates";
                // Truncation loses under 1 of 10000, at most 1e-4, on top of the 5e-5 of rounding.
                EXPECT_NEAR(got.re / part, factors[c], 1.5e-4) /* the factors above are rounded to 4 places */ << e.u << "," << e.v << " channel " << c;
                // Truncation toward zero is symmetric, so the negated imaginary part truncates to
                // the negated real part.
                EXPECT_EQ(got.im, -got.re) << e.u << "," << e.v;
            }
        }
    }
}

// Every entry of a block, with parts that saturate, signed zeros and
// fractions, against each mask's formulas written out one entry at a time,
// from the corner and from the centre; a block one row tall takes the path
// for parts left over after whole groups, and a 1 x 1 block has the smallest M.
TEST(FrequencyPseudoColour, EveryEntryGetsItsZonesFormulaToTheBit)
{
    // Each formula is written in the order of operations the masks are held to, since results are
    // compared bit for bit and another grouping can round differently. Zone 0 is D below M / 4 and
    // zone 1 runs up to and including 3M / 4. Kept parts are returned untouched, so fractions and
    // -0.0 survive there.
    auto reference = [](PseudoColourMask mask, double part, double d, double m) -> double {
        const int zone = d < m * 0.25 ? 0 : (d <= m * 3 * 0.25 ? 1 : 2);
        switch (mask) {
        case PseudoColourMask::LowPass:
            return zone == 0 ? part : zone == 1 ? TruncateToInt32((1 - ((d - m * 0.25) * 2) / m) * part) : 0.0;
        case PseudoColourMask::BandPass:
            return zone == 0   ? TruncateToInt32(((part * d) * 3) / m)
                   : zone == 1 ? TruncateToInt32((part * 3) * 0.25)
                               : TruncateToInt32((((m - d) * part) * 3) / m);
        case PseudoColourMask::HighPass:
            return zone == 0 ? 0.0 : zone == 1 ? TruncateToInt32(((d / m) * part) * 2) : part;
        }
        return part;
    };
    // Signed zeros, fractions, and parts beyond the int32 range on both sides, where truncation
    // meets the int32 limits.
    const double parts[] = {-0.0, 0.0, 0.75, -0.75, 1e12, -1e12, 2147483647.5, -2147483649.0, 123.456, -98765.4321, 3.0};
    for (const FilterDistance distance : {FilterDistance::Corner, FilterDistance::Centred})
        for (const auto& [width, height] : {std::pair{16, 8}, std::pair{8, 1}, std::pair{1, 1}}) {
            const bool centred = distance == FilterDistance::Centred;
            const std::string where =
                std::to_string(width) + "x" + std::to_string(height) + (centred ? " centred" : " corner");
            PictureStore store;
            store.AcceptOpenedPicture(Bitmap(width, height));
            std::size_t next = 0;
            // The real and imaginary parts step through the list at different rates, 1 and 7, so
            // they rarely match.
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < width * height; ++i, ++next)
                    store.SpectrumBuf[c][i] = {parts[next % std::size(parts)],
                                               parts[(next * 7 + 3) % std::size(parts)]};
            std::vector<Complex> before[3];
            for (int c = 0; c < 3; ++c)
                before[c].assign(store.SpectrumBuf[c].Data(), store.SpectrumBuf[c].Data() + width * height);
            const FrequencyPseudoColourParams params{
                {PseudoColourMask::LowPass, PseudoColourMask::BandPass, PseudoColourMask::HighPass}, distance};
            FrequencyPseudoColour(store, params);
            // From the centre no entry lies farther than half the diagonal: M/2 takes the place of M.
            const double m = std::sqrt(static_cast<double>(width * width + height * height)) / (centred ? 2 : 1);
            for (int c = 0; c < 3; ++c)
                for (int u = 0; u < width; ++u)
                    for (int v = 0; v < height; ++v) {
                        // From the centre each index folds to its distance from the nearer end, so
                        // u = 15 in a width of 16 counts as 1.
                        const int du = centred ? std::min(u, width - u) : u;
                        const int dv = centred ? std::min(v, height - v) : v;
                        const double d = std::sqrt(static_cast<double>(du * du + dv * dv));
                        // Entries lie at u * height + v.
                        const Complex was = before[c][static_cast<std::size_t>(u * height + v)];
                        const Complex got = store.SpectrumBuf[c][static_cast<std::size_t>(u * height + v)];
                        const double re = reference(params.masks[c], was.re, d, m);
                        const double im = reference(params.masks[c], was.im, d, m);
                        ASSERT_EQ(std::memcmp(&got.re, &re, sizeof re), 0)
                            << where << " channel " << c << " (" << u << ", " << v << "): " << got.re << " vs " << re;
                        ASSERT_EQ(std::memcmp(&got.im, &im, sizeof im), 0)
                            << where << " channel " << c << " (" << u << ", " << v << "): " << got.im << " vs " << im;
                    }
        }
}

// From the centre the far zone is the middle of the array, the highest
// frequencies: the low-pass keeps the corner entries a corner mask removes.
TEST(FrequencyPseudoColour, CentredZonesLieAroundTheZeroFrequency)
{
    // For 256 x 256 from the centre, M = 181.02. (255, 255) folds to (1, 1) at D = 1.41 and falls
    // in zone 0. (128, 128) lies at D = 181.02 = M, beyond 3M / 4, and falls in zone 2.
    const PseudoColourZones zones(256, 256, FilterDistance::Centred);
    EXPECT_DOUBLE_EQ(zones.m, std::sqrt(2.0) * 128);
    EXPECT_EQ(
        zones.ZoneOf(std::sqrt(static_cast<double>(SquaredDistance(255, 255, 256, 256, FilterDistance::Centred)))), 0);
    EXPECT_EQ(
        zones.ZoneOf(std::sqrt(static_cast<double>(SquaredDistance(128, 128, 256, 256, FilterDistance::Centred)))), 2);
    // A 1 x 1 block still gives a positive M, sqrt 2 / 2, so M is not zero for the formulas that
    // divide by it.
    EXPECT_GT(PseudoColourZones(1, 1, FilterDistance::Centred).m, 0.0);

    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(256, 256));
    for (int c = 0; c < 3; ++c) {
        store.SpectrumBuf[c][255 * 256 + 255] = {1000.5, -1000.5};
        store.SpectrumBuf[c][128 * 256 + 128] = {1000.5, -1000.5};
    }
    // Channel 0 takes the low-pass, channel 1 the high-pass and channel 2 the band-pass, all
    // measured from the centre.
    FrequencyPseudoColour(store, {{PseudoColourMask::LowPass, PseudoColourMask::HighPass, PseudoColourMask::BandPass},
                                  FilterDistance::Centred});
    EXPECT_EQ(store.SpectrumBuf[0][255 * 256 + 255].re, 1000.5) << "the low-pass keeps (-1, -1) exactly";
    EXPECT_EQ(store.SpectrumBuf[0][128 * 256 + 128].re, 0.0) << "and removes the highest frequency";
    // The high-pass does the opposite: zone 0 goes to zero and zone 2 is kept whole.
    EXPECT_EQ(store.SpectrumBuf[1][255 * 256 + 255].re, 0.0);
    EXPECT_EQ(store.SpectrumBuf[1][128 * 256 + 128].re, 1000.5);
}

TEST(FrequencyPseudoColour, SameMaskKeepsAGrayPictureGray)
{
    PictureStore store;
    store.AcceptOpenedPicture(MakePicture(32, 32, [](int x, int y) {
        const int g = (x * 13 + y * 7) % 256;
        return Bitmap::Rgb(g, g, g);
    }));
    const CommandContext context;
    ASSERT_TRUE(Execute(store, commands::Fft()({}), context).IsOk());
    FrequencyPseudoColourParams params;
    // All three channels share the band-pass, and a gray picture gives three equal spectra, so the
    // channels of the result must stay equal.
    params.masks = {PseudoColourMask::BandPass, PseudoColourMask::BandPass, PseudoColourMask::BandPass};
    ASSERT_TRUE(Execute(store, commands::FrequencyPseudoColour()(params), context).IsOk());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(store.DstPixels(y, x, 0), store.DstPixels(y, x, 1));
            ASSERT_EQ(store.DstPixels(y, x, 0), store.DstPixels(y, x, 2));
        }
}

TEST(FrequencyPseudoColour, RepeatedHighPassSaturates)
{
    PictureStore store;
    store.AcceptOpenedPicture(Bitmap(256, 256));
    // (200, 100) lies in the middle zone, where the high-pass multiplies by 1.24.
    store.SpectrumBuf[0][200 * 256 + 100] = {2.0e9, -2.0e9};
    FrequencyPseudoColourParams params;
    params.masks = {PseudoColourMask::HighPass, PseudoColourMask::HighPass, PseudoColourMask::HighPass};
    FrequencyPseudoColour(store, params);
    EXPECT_EQ(store.SpectrumBuf[0][200 * 256 + 100].re, 2147483647.0);
    EXPECT_EQ(store.SpectrumBuf[0][200 * 256 + 100].im, -2147483648.0);
}

TEST(FrequencyCommands, GatedAndDefaultsAsTheDialogs)
{
    PictureStore store;
    const CommandContext context;
    for (const Command* command : {static_cast<const Command*>(&commands::FrequencyFilter()),
                                   static_cast<const Command*>(&commands::FrequencyPseudoColour())})
        EXPECT_EQ(Execute(store, command->Defaults(), context).kind, CommandOutcome::Kind::GateClosed);
    const auto filter = commands::FrequencyFilter().Defaults().Params<FrequencyFilterParams>();
    EXPECT_EQ(filter.kind, FilterKind::Ideal);
    EXPECT_EQ(filter.operation, Smooth);
    EXPECT_EQ(filter.d0, 0);
    EXPECT_EQ(filter.d1, 1);
    EXPECT_EQ(filter.n, 0);
    const auto masks = commands::FrequencyPseudoColour().Defaults().Params<FrequencyPseudoColourParams>();
    EXPECT_EQ(masks.masks[0], PseudoColourMask::LowPass);
    EXPECT_EQ(masks.masks[1], PseudoColourMask::HighPass);
    EXPECT_EQ(masks.masks[2], PseudoColourMask::BandPass);
    EXPECT_EQ(masks.distance, FilterDistance::Corner) << "every earlier script keeps its result";
}

} // namespace
