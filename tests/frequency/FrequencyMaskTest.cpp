/*
 * Tests the frequency mask from end to end: shape text is parsed into `MaskShape` lists and
 * written back canonically, each shape's hard or soft coverage is checked at chosen entries, and
 * the shapes are combined into one value per spectrum entry and into a whole-block mask. The tests
 * also check the mapping between stored and centred entry coordinates and which shapes meet a
 * block. They apply the mask to a store's spectrum after `Fft2D` in three ways: alone, together
 * with the inverse, or as a look. A notch demo and the `frequency-mask` script command, including
 * its refusals, are run through `PictureStore`, and `StoreBytes` snapshots the store so results
 * can be compared bit for bit.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/core/PictureStore.h"
#include "engine/frequency/FrequencyMask.h"
#include "engine/transforms/Transforms2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Parses shape text for tests that expect it to be valid. gtest builds the streamed message only
// when the check fails, so `parse.error` is dereferenced only when it is set.
std::vector<MaskShape> Shapes(std::string_view text)
{
    MaskShapesParse parse = ParseMaskShapes(text);
    EXPECT_FALSE(parse.error) << text << ": " << parse.error->Text(TextLanguage::English);
    return parse.shapes;
}

// Builds mask parameters from text, with hard edges and symmetric masking unless stated otherwise.
FrequencyMaskParams Mask(std::string_view text, int soft = 0, bool symmetric = true)
{
    return {Shapes(text), soft, symmetric ? MaskSymmetry::Symmetric : MaskSymmetry::OneSided};
}

// Canonical text joins shapes with "; ", drops empty entries, extra blanks, plus signs and leading
// zeros, and writes "-0" as "0".
TEST(MaskShapesText, ReadsLooseTextsAndWritesThemCanonically)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"  ;  ; ", ""},
        {"remove circle 3,4 2", "remove circle 3,4 2"},
        {"  keep\tring  -0,+7   1 5 ;", "keep ring 0,7 1 5"},
        {"remove rectangle 10 , -3 -2, 6", "remove rectangle 10,-3 -2,6"},
        {"keep brush 2 0,0 5,5 007,-1", "keep brush 2 0,0 5,5 7,-1"},
        {"remove circle 1,1 0;keep rectangle -4096,-4096 4096,4096",
         "remove circle 1,1 0; keep rectangle -4096,-4096 4096,4096"},
    };
    // Each case must also round-trip: the canonical text parses back to the very same shapes.
    for (const auto& [text, canonical] : cases) {
        const std::vector<MaskShape> shapes = Shapes(text);
        EXPECT_EQ(MaskShapesText(shapes), canonical) << text;
        EXPECT_EQ(ParseMaskShapes(canonical).shapes, shapes) << text;
    }
}

// Each refusal names the 1-based index of the failing shape and a reason, and yields no shapes at
// all.
TEST(MaskShapesText, RefusesWithTheShapeAndTheReason)
{
    const struct {
        std::string_view text;
        int shape;
        std::string_view reason;
    } cases[] = {
        {"erase circle 0,0 1", 1, "\"erase\" is not remove or keep"},
        {"remove", 1, "the shape is missing"},
        {"remove circle 0,0 1; keep square 0,0 1", 2, "\"square\" is not circle, ring, rectangle or brush"},
        {"remove circle 0,0", 1, "too few numbers for a circle (circle U,V R)"},
        {"remove circle 0,0 1 2", 1, "too many numbers for a circle"},
        {"remove circle 0;0 1", 1, "too few numbers"},
        {"remove circle 0 1", 1, "\"0\" is not a point U,V"},
        {"remove circle 1,2,3 1", 1, "\"1,2,3\" is not a point U,V"},
        {"remove circle a,1 1", 1, "\"a\" is not an integer"},
        {"remove circle 1.5,1 1", 1, "\"1.5\" is not an integer"},
        {"remove circle -,1 1", 1, "\"-\" is not an integer"},
        {"remove circle 0,0 -1", 1, "the radius \"-1\" is negative"},
        {"remove circle 4097,0 1", 1, "\"4097\" lies beyond -4096..4096"},
        {"remove circle 0,99999999999999999999 1", 1, "lies beyond -4096..4096"},
        {"remove ring 0,0 5 4", 1, "the inner radius 5 is larger than the outer radius 4"},
        {"remove rectangle 0,0", 1, "too few numbers for a rectangle"},
        {"remove brush 2", 1, "too few numbers for a brush"},
    };
    for (const auto& c : cases) {
        const MaskShapesParse parse = ParseMaskShapes(c.text);
        ASSERT_TRUE(parse.error) << c.text;
        EXPECT_TRUE(parse.shapes.empty()) << c.text;
        EXPECT_EQ(parse.error->shape, c.shape) << c.text;
        const std::string english = parse.error->Text(TextLanguage::English);
        EXPECT_NE(english.find(c.reason), std::string::npos) << c.text << " -> " << english;
        // `rfind` with position 0 only matches at the start, so this checks that the message
        // begins with "shape N: ".
        EXPECT_EQ(english.rfind("shape " + std::to_string(c.shape) + ": ", 0), 0u) << english;
        EXPECT_NE(parse.error->Text(TextLanguage::Chinese).find("第"), std::string::npos) << c.text;
    }
    // The limits of the list and of a brush.
    std::string many;
    // The loop adds `MaxMaskShapes + 1` shapes, one over the limit, so the expected message ties
    // that limit to 64.
    for (int i = 0; i <= MaxMaskShapes; ++i)
        many += "remove circle 0,0 1;";
    EXPECT_EQ(ParseMaskShapes(many).error->Text(TextLanguage::English), "more than 64 shapes");
    std::string longBrush = "keep brush 1";
    // Likewise, one point over `MaxBrushPoints`, which the message ties to 512.
    for (int i = 0; i <= MaxBrushPoints; ++i)
        longBrush += " 0,0";
    EXPECT_NE(ParseMaskShapes(longBrush).error->Text(TextLanguage::English).find("more than 512 points"),
              std::string::npos);
}

// Soft coverage follows 1 / (1 + (D/r)^(2n)). For the circle at 2,3 with radius 4, the entry 10,3
// has D = 8, so n = 1 gives 1/(1+4) = 0.2 and n = 2 gives 1/(1+16). On a border D = r, which gives
// 0.5 for every n.
TEST(MaskCoverage, HardAndSoftEdgesOfEveryShape)
{
    const struct {
        std::string_view shape;
        MaskPoint at;
        int soft;
        double coverage;
    } cases[] = {
        // A circle: its border is inside when hard, half covered for any n.
        {"remove circle 2,3 4", {2, 3}, 0, 1.0},
        {"remove circle 2,3 4", {6, 3}, 0, 1.0},
        {"remove circle 2,3 4", {5, 6}, 0, 0.0}, // D^2 = 18 > 16
        {"remove circle 2,3 4", {6, 3}, 1, 0.5},
        {"remove circle 2,3 4", {6, 3}, 5, 0.5},
        {"remove circle 2,3 4", {10, 3}, 1, 0.2},      // (D/r)^2 = 4
        {"remove circle 2,3 4", {10, 3}, 2, 1 / 17.0}, // (D/r)^4 = 16
        {"remove circle 2,3 0", {2, 3}, 0, 1.0},
        {"remove circle 2,3 0", {2, 3}, 3, 1.0}, // 0 / 0 counts as 0
        {"remove circle 2,3 0", {2, 4}, 3, 0.0}, // 1 / 0 as infinity
        // A ring between its two circles, both borders included.
        {"keep ring 0,0 3 5", {0, 2}, 0, 0.0},
        {"keep ring 0,0 3 5", {0, 3}, 0, 1.0},
        {"keep ring 0,0 3 5", {3, 4}, 0, 1.0},
        {"keep ring 0,0 3 5", {0, 6}, 0, 0.0},
        {"keep ring 0,0 3 5", {0, 3}, 1, 0.5 * (1 / (1 + 9 / 25.0))},
        {"keep ring 0,0 0 5", {0, 0}, 1, 1.0},
        {"keep ring 0,0 2 5", {0, 0}, 1, 0.0},
        // A rectangle from corner entry to corner entry, in either order.
        {"remove rectangle 4,1 -2,3", {-2, 1}, 0, 1.0},
        {"remove rectangle 4,1 -2,3", {5, 2}, 0, 0.0},
        {"remove rectangle 4,1 -2,3", {4, 2}, 1, 0.5},  // on the side, at the middle row
        {"remove rectangle 4,1 -2,3", {4, 3}, 1, 0.25}, // a corner
        {"remove rectangle 4,1 -2,3", {1, 2}, 4, 1.0},  // the centre
        {"remove rectangle 4,1 4,1", {4, 2}, 2, 0.0},   // one entry wide
        // A brush: the distance to its stroke, a dot for one point.
        {"keep brush 1 0,0 10,0", {5, 1}, 0, 1.0},
        {"keep brush 1 0,0 10,0", {11, 1}, 0, 0.0},
        {"keep brush 1 0,0 10,0 10,10", {11, 5}, 0, 1.0},
        {"keep brush 2 0,0 8,4", {1, 3}, 0, 0.0}, // D^2 = 20^2 / 80 = 5 > 4
        {"keep brush 2 0,0 8,4", {1, 3}, 1, 1 / (1 + 5 / 4.0)},
        {"keep brush 3 7,7", {7, 10}, 1, 0.5},
    };
    for (const auto& c : cases) {
        const std::vector<MaskShape> shapes = Shapes(c.shape);
        // `EXPECT_DOUBLE_EQ` allows a few ulps, so the fractions written as expressions need not
        // match to the bit.
        EXPECT_DOUBLE_EQ(MaskCoverage(shapes.at(0), c.at, c.soft), c.coverage)
            << c.shape << " at (" << c.at.u << ", " << c.at.v << ") soft " << c.soft;
    }
}

// A mask starts at 1 with only removes, or at the largest keep coverage once any keep exists, and
// then each remove multiplies by 1 minus its coverage.
TEST(MaskValue, KeepsRaiseFromZeroThenRemovesLowerInOrder)
{
    const int w = 32;
    const int h = 32;
    // Only removes: from 1.
    EXPECT_EQ(MaskValue(Mask("remove circle 5,5 1"), {0, 0}, w, h), 1.0);
    EXPECT_EQ(MaskValue(Mask("remove circle 5,5 1"), {5, 6}, w, h), 0.0);
    // Any keep: 0 where no keep covers the entry.
    EXPECT_EQ(MaskValue(Mask("keep circle 0,0 3; remove circle 9,9 1"), {5, 5}, w, h), 0.0);
    EXPECT_EQ(MaskValue(Mask("keep circle 0,0 3; remove circle 1,1 1"), {0, 0}, w, h), 1.0);
    EXPECT_EQ(MaskValue(Mask("keep circle 0,0 3; remove circle 1,1 1"), {1, 0}, w, h), 0.0);
    // The largest keep counts; each remove multiplies by what it leaves.
    const double keepHalf = MaskValue(Mask("keep circle 4,0 2", 1, false), {6, 0}, w, h);
    EXPECT_DOUBLE_EQ(keepHalf, 0.5);
    // The second keep covers 6,0 fully, and the larger keep wins, so the value is 1 rather than a
    // product.
    EXPECT_DOUBLE_EQ(MaskValue(Mask("keep circle 4,0 2; keep circle 6,0 9", 1, false), {6, 0}, w, h), 1.0);
    // 6,0 sits on both removed circles' borders, so each leaves 0.5 and together they leave 0.25.
    EXPECT_DOUBLE_EQ(MaskValue(Mask("remove circle 4,0 2; remove circle 8,0 2", 1, false), {6, 0}, w, h), 0.25);
    // Symmetric: the partner's coverage, and only the larger when both cover.
    EXPECT_EQ(MaskValue(Mask("remove circle 5,-3 0", 0, true), {-5, 3}, w, h), 0.0);
    EXPECT_EQ(MaskValue(Mask("remove circle 5,-3 0", 0, false), {-5, 3}, w, h), 1.0);
    // 4,0 and its partner -4,0 both lie on the outer border at 0.5. Taking the larger of the two
    // keeps 0.5 instead of squaring it.
    EXPECT_DOUBLE_EQ(MaskValue(Mask("remove ring 0,0 0 4", 1, true), {4, 0}, w, h), 0.5);
}

// The mask of a whole block, built a pair of rows at a time, is the mask of
// each entry, and symmetric it is the same at every conjugate partner: on
// odd block sides, with the rows and columns that are their own partners.
TEST(MaskValues, EveryEntryAsAloneAndSymmetricAtThePartners)
{
    // A fixed seed makes the random shape lists the same on every run.
    std::mt19937 random(7);
    const std::pair<int, int> blocks[] = {{1, 1}, {2, 1}, {1, 4}, {8, 4}, {16, 16}, {4, 32}};
    for (const auto& [w, h] : blocks) {
        for (int trial = 0; trial < 6; ++trial) {
            // Coordinates span -w..w and -h..h, so shapes often lie partly outside the block,
            // which spans roughly -w/2..w/2.
            auto coordinate = [&] { return std::uniform_int_distribution<int>(-w, w)(random); };
            auto along = [&] { return std::uniform_int_distribution<int>(-h, h)(random); };
            auto radius = [&] { return std::uniform_int_distribution<int>(0, 4)(random); };
            std::string text;
            auto point = [&] { return std::to_string(coordinate()) + "," + std::to_string(along()); };
            for (int s = 0; s < 5; ++s) {
                // About one shape in four is a keep, so most masks mix keeps with removes.
                const char* action = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? "keep" : "remove";
                const int r = radius();
                switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0: text += std::string(action) + " circle " + point() + " " + std::to_string(r); break;
                case 1:
                    // The outer radius adds a non-negative amount to the inner one, so each ring
                    // parses.
                    text += std::string(action) + " ring " + point() + " " + std::to_string(r) + " " +
                            std::to_string(r + radius());
                    break;
                case 2: text += std::string(action) + " rectangle " + point() + " " + point(); break;
                default: text += std::string(action) + " brush " + std::to_string(r) + " " + point() + " " + point();
                }
                text += ";";
            }
            for (const int soft : {0, 1, 3})
                for (const bool symmetric : {true, false}) {
                    const FrequencyMaskParams params = Mask(text, soft, symmetric);
                    const std::vector<double> mask = MaskValues(params, w, h);
                    // The mask holds one value per entry, stored at `u * h + v` like the spectrum.
                    ASSERT_EQ(mask.size(), static_cast<std::size_t>(w * h));
                    for (int u = 0; u < w; ++u)
                        for (int v = 0; v < h; ++v) {
                            const MaskPoint p = CentredEntry(u, v, w, h);
                            const double m = mask[static_cast<std::size_t>(u * h + v)];
                            // Comparing bit patterns requires the block build to equal the
                            // per-entry value exactly, not just closely.
                            ASSERT_EQ(BitCast<std::uint64_t>(m), BitCast<std::uint64_t>(MaskValue(params, p, w, h)))
                                << text << " soft " << soft << " at " << p.u << "," << p.v << " of " << w << "x" << h;
                            ASSERT_TRUE(m >= 0.0 && m <= 1.0);
                            if (symmetric) {
                                // The partner is found in centred coordinates and mapped back to a
                                // stored index with `KeptEntry`.
                                const MaskPoint q = KeptEntry(ConjugatePartner(p, w, h), w, h);
                                ASSERT_EQ(m, mask[static_cast<std::size_t>(q.u * h + q.v)]) << text;
                            }
                        }
                }
        }
    }
}

// For an 8 x 4 block, stored indices at or past half a side wrap negative: u = 4 becomes -4 and u
// = 7 becomes -1. `KeptEntry` wraps back, so -1,-2 becomes 7,2.
TEST(MaskEntries, CentredAndKeptCoordinatesAndPartners)
{
    EXPECT_EQ(CentredEntry(0, 0, 8, 4), (MaskPoint{0, 0}));
    EXPECT_EQ(CentredEntry(3, 1, 8, 4), (MaskPoint{3, 1}));
    EXPECT_EQ(CentredEntry(4, 2, 8, 4), (MaskPoint{-4, -2}));
    EXPECT_EQ(CentredEntry(7, 3, 8, 4), (MaskPoint{-1, -1}));
    EXPECT_EQ(KeptEntry({-1, -2}, 8, 4), (MaskPoint{7, 2}));
    EXPECT_EQ(ConjugatePartner({3, -1}, 8, 4), (MaskPoint{-3, 1}));
    // On even sides -4 and 4 are the same entry modulo 8 (likewise -2 and 2 modulo 4), so -4,-2 is
    // its own partner.
    EXPECT_EQ(ConjugatePartner({-4, -2}, 8, 4), (MaskPoint{-4, -2}));
    EXPECT_EQ(ConjugatePartner({0, 0}, 1, 1), (MaskPoint{0, 0}));
}

TEST(ShapeMeetsBlock, ClippedWhenPartlyInsideAndRefusedWhenWhollyOutside)
{
    // A 16 x 8 block spans u -8..7 and v -4..3.
    const struct {
        std::string_view shape;
        bool meets;
    } cases[] = {
        {"remove circle 0,0 0", true},
        {"remove circle 7,3 0", true},
        {"remove circle 8,0 0", false},
        {"remove circle 9,0 2", true},
        {"remove circle 10,0 2", false},
        {"remove circle 10,6 2", false}, // its box reaches the corner (7, 3); the disc does not
        {"remove ring 0,0 20 30", false},
        {"remove ring 0,0 8 30", true},
        {"remove rectangle -20,-20 -9,20", false},
        {"remove rectangle -20,-20 -8,-4", true},
        {"keep brush 1 -20,10 20,10", false},
        {"keep brush 1 -20,5 20,5", false},
        {"keep brush 2 -20,5 20,5", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeMeetsBlock(Shapes(c.shape).at(0), 16, 8), c.meets) << c.shape;
    // The result is the 1-based index of the first shape wholly outside (here 2, even though shape
    // 3 is outside too), and 0 when every shape meets the block.
    EXPECT_EQ(FirstShapeOutsideBlock(Shapes("remove circle 0,0 1; keep circle 99,0 1; keep circle 98,0 1"), 16, 8), 2);
    EXPECT_EQ(FirstShapeOutsideBlock(Shapes("remove circle 0,0 1"), 16, 8), 0);
}

// The inverse DFT of a w x h spectrum kept at [u * h + v], naively.
std::vector<std::complex<double>> NaiveInverse(const Complex* spectrum, int w, int h)
{
    std::vector<std::complex<double>> picture(static_cast<std::size_t>(w * h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            std::complex<double> sum;
            for (int u = 0; u < w; ++u)
                for (int v = 0; v < h; ++v) {
                    // The positive exponent and the division by w * h below make this the inverse
                    // transform. The casts keep u*x/w from being integer division.
                    const double angle =
                        2 * std::numbers::pi * (static_cast<double>(u * x) / w + static_cast<double>(v * y) / h);
                    const Complex& f = spectrum[u * h + v];
                    sum += std::complex<double>(f.re, f.im) * std::polar(1.0, angle);
                }
            picture[static_cast<std::size_t>(x * h + y)] = sum / static_cast<double>(w * h);
        }
    return picture;
}

// Symmetric masks keep the inverse of a real picture's spectrum real (the
// imaginary parts at rounding level); masking one side alone does not.
TEST(FrequencyMask, SymmetricKeepsTheInverseReal)
{
    const std::string shapes =
        "remove circle 3,2 1; keep ring 0,0 0 6; remove brush 1 -5,-1 2,-6; remove rectangle 4,-7 7,7";
    for (const int soft : {0, 2}) {
        // Slot 0 collects the largest imaginary part for symmetric masks and slot 1 for one-sided
        // ones.
        double largest[2] = {0, 0};
        for (const bool symmetric : {true, false}) {
            PictureStore store;
            store.AcceptOpenedPicture(PatternPicture(16, 16));
            Fft2D(store);
            FrequencyMask(store, Mask(shapes, soft, symmetric));
            // Every channel's spectrum is inverted, so an asymmetric result in any channel would
            // show up.
            for (int c = 0; c < ChannelCount; ++c)
                for (const std::complex<double>& value : NaiveInverse(store.SpectrumBuf[c].Data(), 16, 16))
                    largest[symmetric ? 0 : 1] = std::max(largest[symmetric ? 0 : 1], std::abs(value.imag()));
        }
        EXPECT_LT(largest[0], 1e-4) << "soft " << soft;
        // One-sided masking must leave a clearly non-real result, so a passing first check is not
        // merely trivial.
        EXPECT_GT(largest[1], 1.0) << "soft " << soft;
    }
}

// The parts times the mask, in double precision: kept entries exact,
// cleared ones +0; the sweep with the inverse leaves the same spectrum and
// result as the two steps, and the look leaves the spectrum as it was.
TEST(FrequencyMask, MultipliesThePartsAndShowsTheInverse)
{
    const FrequencyMaskParams params = Mask("remove circle 2,1 1; remove ring 0,0 5 6", 1, true);
    PictureStore twoSteps;
    twoSteps.AcceptOpenedPicture(PatternPicture(16, 8));
    Fft2D(twoSteps);
    // Channel 1's spectrum is copied before masking to compare entry by entry afterwards.
    std::vector<Complex> before(twoSteps.SpectrumBuf[1].Data(), twoSteps.SpectrumBuf[1].Data() + 16 * 8);
    FrequencyMask(twoSteps, params);
    const std::vector<double> mask = MaskValues(params, 16, 8);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Complex after = twoSteps.SpectrumBuf[1].Data()[i];
        // Kept entries must equal the product with the mask to the bit, and cleared ones must be
        // exactly zero.
        EXPECT_EQ(after.re, mask[i] == 0 ? 0.0 : mask[i] * before[i].re);
        EXPECT_EQ(after.im, mask[i] == 0 ? 0.0 : mask[i] * before[i].im);
        if (mask[i] == 0) {
            // `EXPECT_EQ` treats -0.0 as equal to 0.0, so `signbit` is needed to require +0 in
            // cleared entries.
            EXPECT_FALSE(std::signbit(after.re) || std::signbit(after.im));
        }
    }
    // The two-step store ends with its own inverse so its pixels and result can serve as the
    // reference for the sweep and the look.
    Ifft2D(twoSteps);

    PictureStore sweep;
    sweep.AcceptOpenedPicture(PatternPicture(16, 8));
    Fft2D(sweep);
    PictureStore look;
    look.AcceptOpenedPicture(PatternPicture(16, 8));
    Fft2D(look);
    // The sweep masks and inverts in one call; the look must give the same picture without
    // changing its spectrum.
    FrequencyMaskAndInverse(sweep, params);
    FrequencyMaskLook(look, params);
    for (int c = 0; c < ChannelCount; ++c)
        for (int i = 0; i < 16 * 8; ++i) {
            EXPECT_EQ(sweep.SpectrumBuf[c].Data()[i].re, twoSteps.SpectrumBuf[c].Data()[i].re);
            EXPECT_EQ(sweep.SpectrumBuf[c].Data()[i].im, twoSteps.SpectrumBuf[c].Data()[i].im);
        }
    // Entry 2,1 (index 2 * 8 + 1) is the centre of the removed circle, so a changed spectrum would
    // have cleared it.
    EXPECT_EQ(look.SpectrumBuf[1].Data()[2 * 8 + 1].re, before[2 * 8 + 1].re);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < ChannelCount; ++c) {
                EXPECT_EQ(sweep.DstPixels(y, x, c), twoSteps.DstPixels(y, x, c));
                EXPECT_EQ(look.DstPixels(y, x, c), twoSteps.DstPixels(y, x, c));
            }
    EXPECT_EQ(sweep.ResultPicture(), twoSteps.ResultPicture());
    EXPECT_EQ(look.ResultPicture(), twoSteps.ResultPicture());
}

} // namespace

namespace {

// Mean of squared differences over the red, green and blue channels of every pixel. It reads `b`
// at `a`'s size, so both must be the same size.
double MeanSquaredError(const Bitmap& a, const Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint32_t p = a.Pixel(x, y);
            const std::uint32_t q = b.Pixel(x, y);
            for (const auto channel : {Bitmap::Red, Bitmap::Green, Bitmap::Blue})
                sum += (channel(p) - channel(q)) * (channel(p) - channel(q));
        }
    return sum / (3.0 * a.Width() * a.Height());
}

// The demo picture's interference lies at two exact entries: notching them
// with two small circles brings the clean scene back, but for the rounding
// of the inverse's modulus and what the notches take of the scene itself.
TEST(NotchDemo, NotchingTheTwoPeaksBringsTheSceneBack)
{
    const Bitmap& scene = NotchDemoScene();
    const Bitmap& noisy = NotchDemoPicture();
    ASSERT_EQ(noisy.Width(), NotchDemoSide);
    const double before = MeanSquaredError(noisy, scene);
    // Assumes the two bitmaps match in size, which `NotchDemoPicture` and `NotchDemoScene` are
    // expected to share.
    EXPECT_GT(before, 400.0); // about A^2 / 2 = 512

    PictureStore store;
    store.AcceptOpenedPicture(noisy);
    Fft2D(store);
    // Two radius-2 circles cover the peak and its conjugate. `Mask` defaults to symmetric, which
    // would also cover the second from the first.
    const std::string peaks = "remove circle " + std::to_string(NotchDemoU) + "," + std::to_string(NotchDemoV) +
                              " 2; remove circle " + std::to_string(-NotchDemoU) + "," + std::to_string(-NotchDemoV) +
                              " 2";
    FrequencyMaskAndInverse(store, Mask(peaks));
    const double after = MeanSquaredError(store.ResultPicture(), scene);
    // Measured: 516.9 before, 0.51 after.
    EXPECT_LT(after, 1.0) << "before " << before;
}

} // namespace

namespace {

// The store's parts a refused command must leave as they were.
struct StoreBytes {
    // Copies a fixed `RowStride * 64` values and 64 * 64 spectrum entries of channel 0, which is
    // enough to compare stores holding the 32 x 16 pictures used below.
    explicit StoreBytes(const PictureStore& store)
        : values(store.DstPixels.Data(), store.DstPixels.Data() + ChannelArray::RowStride * 64),
          spectrum(store.SpectrumBuf[0].Data(), store.SpectrumBuf[0].Data() + 64 * 64), result(store.ResultPicture()),
          fft(store.FftDone)
    {
    }
    bool operator==(const StoreBytes& other) const
    {
        // Spectrum entries are compared by bit pattern, so a changed zero sign or NaN also counts
        // as a change.
        return values == other.values && result == other.result && fft == other.fft &&
               std::equal(spectrum.begin(), spectrum.end(), other.spectrum.begin(), [](Complex a, Complex b) {
                   return BitCast<std::uint64_t>(a.re) == BitCast<std::uint64_t>(b.re) &&
                          BitCast<std::uint64_t>(a.im) == BitCast<std::uint64_t>(b.im);
               });
    }
    std::vector<std::int32_t> values;
    std::vector<Complex> spectrum;
    Bitmap result;
    // The store's `FftDone` state, so an FFT that ran or was undone is detected.
    int fft;
};

// Parses one script line and runs its first command with a default context. A parse failure fails
// the test and returns a `Failed` outcome with an empty message.
CommandOutcome RunLine(PictureStore& store, std::string_view line)
{
    const ScriptParseResult parsed = ParseScript(line);
    EXPECT_TRUE(parsed.ok) << line << ": " << parsed.error;
    if (!parsed.ok)
        return CommandOutcome::Failed({});
    return Execute(store, parsed.commands.front().invocation, CommandContext{});
}

// A loose line reads to the canonical one, which reads back to itself, and
// both give the same store to the bit.
TEST(FrequencyMaskCommand, TheCanonicalLineListsTheShapesAndReplaysExactly)
{
    // The loose form gives `soft` before `shapes`, adds stray blanks and ends the list with ";";
    // the canonical form orders shapes, soft, symmetric and writes the default `symmetric=yes`.
    const std::string loose = "frequency-mask soft=3 shapes=\" keep circle 0,0 9 ;remove brush 2 1 , 1 5,5;\"";
    const std::string canonical =
        "frequency-mask shapes=\"keep circle 0,0 9; remove brush 2 1,1 5,5\" soft=3 symmetric=yes";
    const ScriptParseResult parsed = ParseScript(loose);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(FormatCommandLine(parsed.commands.front().invocation), canonical);
    const ScriptParseResult again = ParseScript(canonical);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(FormatCommandLine(again.commands.front().invocation), canonical);
    // A command built with no arguments still writes every parameter, with empty shapes, soft 0
    // and symmetric yes.
    EXPECT_EQ(FormatCommandLine(commands::FrequencyMask()({})), "frequency-mask shapes=\"\" soft=0 symmetric=yes");

    PictureStore first;
    PictureStore second;
    // Both stores hold the same picture and spectrum, so only the two lines differ.
    for (PictureStore* store : {&first, &second}) {
        store->AcceptOpenedPicture(PatternPicture(32, 16));
        ASSERT_TRUE(Execute(*store, commands::Fft()({}), CommandContext{}).IsOk());
    }
    ASSERT_TRUE(RunLine(first, loose).IsOk());
    ASSERT_TRUE(RunLine(second, canonical).IsOk());
    EXPECT_TRUE(StoreBytes(first) == StoreBytes(second));
    EXPECT_EQ(first.ResultPicture(), second.ResultPicture());
}

// Bad shapes are a script error naming the shape and the reason; a shape
// wholly outside the block, or a mask before any FFT, fails when it runs and
// leaves the store as it was.
TEST(FrequencyMaskCommand, RefusalsLeaveTheStoreUntouched)
{
    const struct {
        std::string_view line;
        std::string_view reason;
    } scriptErrors[] = {
        {"frequency-mask shapes=\"remove circle 0,0\"", "shape 1: too few numbers for a circle"},
        {"frequency-mask shapes=\"keep circle 0,0 1; drop circle 0,0 1\"", "shape 2: \"drop\" is not remove or keep"},
        {"frequency-mask shapes=\"remove ring 0,0 9 2\"", "the inner radius 9 is larger than the outer radius 2"},
        {"frequency-mask soft=21", "soft=21"},
        {"frequency-mask symmetric=maybe", "symmetric=maybe"},
    };
    for (const auto& c : scriptErrors) {
        const ScriptParseResult parsed = ParseScript(c.line);
        EXPECT_FALSE(parsed.ok) << c.line;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.line << " -> " << parsed.error;
    }

    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(32, 16)); // block u -16..15, v -8..7
    const StoreBytes untouched(store);
    // Masking before any FFT is refused with `GateClosed` rather than `Failed`, and nothing is
    // written.
    const CommandOutcome gated = RunLine(store, "frequency-mask shapes=\"remove circle 0,0 1\"");
    EXPECT_EQ(gated.kind, CommandOutcome::Kind::GateClosed);
    EXPECT_TRUE(StoreBytes(store) == untouched);

    ASSERT_TRUE(Execute(store, commands::Fft()({}), CommandContext{}).IsOk());
    const StoreBytes transformed(store);
    const struct {
        std::string_view shapes;
        std::string_view message;
    } outside[] = {
        {"remove circle 16,0 0",
         "frequency-mask: shape 1 (remove circle 16,0 0) lies wholly outside the 32 x 16 block (u -16..15, v -8..7)"},
        {"remove circle 0,0 1; keep rectangle -40,-3 -17,3", "shape 2 (keep rectangle -40,-3 -17,3) lies wholly"},
        {"keep ring 0,0 30 40", "shape 1 (keep ring 0,0 30 40)"},
    };
    for (const auto& c : outside) {
        const CommandOutcome outcome = RunLine(store, "frequency-mask shapes=\"" + std::string(c.shapes) + "\"");
        EXPECT_EQ(outcome.kind, CommandOutcome::Kind::Failed) << c.shapes;
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
        // Each refusal must leave the transformed store exactly as the FFT left it.
        EXPECT_TRUE(StoreBytes(store) == transformed) << c.shapes;
    }
    // Partly outside is clipped, and runs.
    EXPECT_TRUE(RunLine(store, "frequency-mask shapes=\"remove circle 17,0 3\"").IsOk());
}

} // namespace
