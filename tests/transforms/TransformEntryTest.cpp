/*
 * Checks the first passes that the 2-D transforms keep in a Workspace. KeepFirstPass stores a pass
 * under its kind, block, channel and result number. HoldsFirstPass must match all four keys before
 * EntryOfKeptPass is read. Each entry rebuilt from the kept pass is compared, bit for bit, with
 * the one-line kernels run column by column and then row by row. GridLines and SpectrumLines feed
 * the lines in the interleaved strip layout. Separable and SeparableComplex build the reference
 * grids in the same [u][v] order as the entries.
 */
#include "TestSupport.h"
#include "engine/core/PictureStore.h"
#include "engine/core/Saturate.h"
#include "engine/transforms/LineKernels.h"
#include "engine/transforms/TransformEntry.h"
#include "engine/transforms/Transforms2D.h"
#include "transforms/LineReference.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Lines of a w x h grid of doubles, kept [line][point].
EntryLines GridLines(const std::vector<double>& grid, int points)
{
    // The lambda captures `grid` by reference, so the vector must outlive the EntryLines. Point k
    // of line first + s goes to re[k * LinesPerStrip + s], so the lines of one strip interleave
    // point by point. `im` is never written for real input.
    return [&grid, points](int first, int count, double* re, double*) {
        for (int s = 0; s < count; ++s)
            for (int k = 0; k < points; ++k)
                re[k * LinesPerStrip + s] = grid[static_cast<std::size_t>(first + s) * points + k];
    };
}

// The complex counterpart of GridLines: both parts of line first + s, read from a [line][point]
// spectrum with h points per line.
EntryLines SpectrumLines(const std::vector<Complex>& spectrum, int h)
{
    // As in GridLines, `spectrum` is captured by reference and must outlive the returned
    // EntryLines.
    return [&spectrum, h](int first, int count, double* re, double* im) {
        for (int s = 0; s < count; ++s)
            for (int v = 0; v < h; ++v) {
                re[v * LinesPerStrip + s] = spectrum[static_cast<std::size_t>(first + s) * h + v].re;
                im[v * LinesPerStrip + s] = spectrum[static_cast<std::size_t>(first + s) * h + v].im;
            }
    };
}

// A real 1-D kernel down the columns, then along the rows: [u][v].
std::vector<double> Separable(const std::vector<double>& columns, int w, int h, int wp, int hp,
                              void (*kernel)(const double*, double*, int))
{
    // `in` and `out` are sized to the longer side, so one pair of buffers serves the columns (h
    // points) and the rows (w points). The kernel takes the power, not the length.
    std::vector<double> down(columns.size()), in(std::max(w, h)), out(std::max(w, h)), result(columns.size());
    // Column x occupies columns[x*h .. x*h+h), so the kernel reads it in place and `down` keeps
    // the same [x][v] layout.
    for (int x = 0; x < w; ++x)
        kernel(&columns[static_cast<std::size_t>(x) * h], &down[static_cast<std::size_t>(x) * h], hp);
    // For each v, the v-th value of every column is gathered into a row of w points and
    // transformed over wp. Output u is scattered to u*h+v, so the result is [u][v], like the
    // input.
    for (int v = 0; v < h; ++v) {
        for (int x = 0; x < w; ++x)
            in[x] = down[static_cast<std::size_t>(x) * h + v];
        kernel(in.data(), out.data(), wp);
        for (int u = 0; u < w; ++u)
            result[static_cast<std::size_t>(u) * h + v] = out[u];
    }
    return result;
}

// The same column-then-row reference for complex kernels (Fft1D, Ifft1D), with the same
// [line][point] layout in and out.
std::vector<Complex> SeparableComplex(const std::vector<Complex>& lines, int w, int h, int wp, int hp,
                                      void (*kernel)(const Complex*, Complex*, int))
{
    std::vector<Complex> down(lines.size()), in(std::max(w, h)), out(std::max(w, h)), result(lines.size());
    for (int l = 0; l < w; ++l)
        kernel(&lines[static_cast<std::size_t>(l) * h], &down[static_cast<std::size_t>(l) * h], hp);
    for (int k = 0; k < h; ++k) {
        for (int l = 0; l < w; ++l)
            in[l] = down[static_cast<std::size_t>(l) * h + k];
        kernel(in.data(), out.data(), wp);
        for (int j = 0; j < w; ++j)
            result[static_cast<std::size_t>(j) * h + k] = out[j];
    }
    return result;
}

// Compares bit patterns, not values: +0.0 and -0.0 count as different, so a real case's zero
// imaginary part must come out as +0.0.
void ExpectSameBits(double expected, double actual, const std::string& where)
{
    EXPECT_EQ(BitCast<std::uint64_t>(expected), BitCast<std::uint64_t>(actual))
        << where << ": " << expected << " against " << actual;
}

} // namespace

// Every entry of every transform, from a first pass made for one channel,
// against the one-line kernels run over the whole block, to the bit: blocks
// with a side of 1 and 2, square and long ones.
TEST(TransformEntry, EveryEntryEqualsTheSeparableTransformToTheBit)
{
    struct Size {
        int wp, hp;
    };
    // A fixed seed makes every picture, coefficient and channel choice repeat from run to run.
    std::mt19937 random(29);
    Workspace workspace;
    // Sizes are given as powers: {0,0} is 1 x 1, {0,2} is 1 x 4, {4,1} is 16 x 2 and {2,5} is 4 x
    // 32. This covers sides of 1 and 2, square blocks and long blocks both ways.
    for (const Size size : {Size{0, 0}, Size{1, 0}, Size{0, 2}, Size{3, 3}, Size{4, 1}, Size{2, 5}, Size{5, 4}}) {
        // The block is built directly as {w, h, wp, hp} rather than by TransformBlockOf, so each
        // size is exactly the intended power of two.
        const TransformBlock block{1 << size.wp, 1 << size.hp, size.wp, size.hp};
        const int w = block.w, h = block.h;
        const std::string name = std::to_string(w) + " x " + std::to_string(h);
        // Picture values down the columns, and coefficients of any size.
        std::vector<double> picture(static_cast<std::size_t>(w) * h), coefficients(picture.size());
        std::vector<Complex> columns(picture.size()), spectrum(picture.size());
        for (std::size_t i = 0; i < picture.size(); ++i) {
            // Picture values are whole numbers in 0..255. Coefficients are signed whole numbers in
            // -10000..10000, for the inverse DCT and Walsh. Spectrum parts are uniform in ±5e4.
            picture[i] = static_cast<double>(random() % 256);
            coefficients[i] = static_cast<double>(static_cast<int>(random() % 20001) - 10000);
            columns[i] = {picture[i], 0.0};
            spectrum[i] = {std::uniform_real_distribution<double>(-5e4, 5e4)(random),
                           std::uniform_real_distribution<double>(-5e4, 5e4)(random)};
        }
        struct Case {
            FirstPass pass;
            EntryLines lines;
            std::vector<Complex> expected;
        };
        // Lifts a real reference result to complex with imaginary part +0.0, so every case can
        // compare both parts the same way.
        const auto real = [](const std::vector<double>& values) {
            std::vector<Complex> complex;
            for (double value : values)
                complex.push_back({value, 0.0});
            return complex;
        };
        // The horizontal pass of the inverse leaves the conjugate.
        std::vector<Complex> inverse = SeparableComplex(spectrum, w, h, size.wp, size.hp, Ifft1D);
        for (Complex& value : inverse)
            value.im = -value.im;
        // Idct and Walsh read the signed coefficients, Fft and Dct read the picture, and
        // InverseFft reads the spectrum. There is no Iwalsh case, because the header defines
        // Iwalsh1D as the same computation as Walsh1D.
        const Case cases[] = {
            {FirstPass::Fft, GridLines(picture, h), SeparableComplex(columns, w, h, size.wp, size.hp, Fft1D)},
            {FirstPass::InverseFft, SpectrumLines(spectrum, h), inverse},
            {FirstPass::Dct, GridLines(picture, h), real(Separable(picture, w, h, size.wp, size.hp, Dct1D))},
            {FirstPass::Idct, GridLines(coefficients, h),
             real(Separable(coefficients, w, h, size.wp, size.hp, Idct1D))},
            {FirstPass::Walsh, GridLines(coefficients, h),
             real(Separable(coefficients, w, h, size.wp, size.hp, Walsh1D))},
        };
        for (const Case& test : cases) {
            // The channel is drawn from 0..2 and the result number is fixed at 7. Each case keeps
            // its pass over the previous case's pass in the same workspace.
            const int channel = static_cast<int>(random() % 3);
            KeepFirstPass(workspace, test.pass, block, channel, test.lines, 7);
            // ASSERT, not EXPECT: reading entries only means something once the held pass matches
            // all four keys.
            ASSERT_TRUE(HoldsFirstPass(workspace, test.pass, block, channel, 7));
            for (int j = 0; j < w; ++j)
                for (int k = 0; k < h; ++k) {
                    const std::string where = std::to_string(static_cast<int>(test.pass)) + " " + name + " (" +
                                              std::to_string(j) + ", " + std::to_string(k) + ")";
                    // The expected grid is [j][k], with j along the width, so entry (j, k) sits at
                    // j*h+k.
                    const Complex expected = test.expected[static_cast<std::size_t>(j) * h + k];
                    const Complex entry = EntryOfKeptPass(workspace, test.pass, block, channel, j, k);
                    ExpectSameBits(expected.re, entry.re, "re " + where);
                    ExpectSameBits(expected.im, entry.im, "im " + where);
                }
        }
    }
}

// What the matrices hold is known by the pass, the block, the channel and the
// result it was made for; a pass of another kind forgets the others.
TEST(TransformEntry, TheKeptPassIsKnownByItsResultBlockAndChannel)
{
    Workspace workspace;
    // A 16 x 8 block, so the transposed 8 x 16 block below has the same count of entries but other
    // keys.
    const TransformBlock block = TransformBlockOf(16, 8);
    // The values are uniform because only the keys are under test here.
    const std::vector<double> values(16 * 8, 3.0);
    KeepFirstPass(workspace, FirstPass::Fft, block, 0, GridLines(values, 8), 5);
    // Two channels of the same pass and result are held side by side.
    KeepFirstPass(workspace, FirstPass::Fft, block, 2, GridLines(values, 8), 5);
    EXPECT_TRUE(HoldsFirstPass(workspace, FirstPass::Fft, block, 0, 5));
    EXPECT_TRUE(HoldsFirstPass(workspace, FirstPass::Fft, block, 2, 5));
    EXPECT_FALSE(HoldsFirstPass(workspace, FirstPass::Fft, block, 1, 5));
    // The same pass, block and channel under another result number is not held.
    EXPECT_FALSE(HoldsFirstPass(workspace, FirstPass::Fft, block, 0, 6));
    EXPECT_FALSE(HoldsFirstPass(workspace, FirstPass::Fft, TransformBlockOf(8, 16), 0, 5));
    // Keeping a pass of another kind drops the Fft passes of channels 0 and 2.
    KeepFirstPass(workspace, FirstPass::Dct, block, 1, GridLines(values, 8), 5);
    EXPECT_TRUE(HoldsFirstPass(workspace, FirstPass::Dct, block, 1, 5));
    EXPECT_FALSE(HoldsFirstPass(workspace, FirstPass::Fft, block, 0, 5));
}

// Each transform of the store leaves its own first pass, under the number of
// the result it drew: its entries are the values the transform wrote, the
// spectrum's to the bit. Also at the largest block.
TEST(TransformEntry, ATransformLeavesItsFirstPassForItsResult)
{
    PictureStore store;
    // The largest picture, so the kept pass is checked at the largest block.
    store.AcceptOpenedPicture(PatternPicture(MaxSide, MaxSide));
    const TransformBlock block = TransformBlockOf(MaxSide, MaxSide);
    // Sample entries: the origin, the far corner at 1023 and two lopsided ones in each order.
    const std::pair<int, int> entries[] = {{0, 0}, {1023, 1023}, {1, 512}, {700, 3}};
    Fft2D(store);
    for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(HoldsFirstPass(store.Scratch, FirstPass::Fft, block, c, store.ResultNumber()));
        for (const auto& [u, v] : entries) {
            const Complex entry = EntryOfKeptPass(store.Scratch, FirstPass::Fft, block, c, u, v);
            // SpectrumBuf is [u][v] with a row of MaxSide entries per u, which is the same index
            // order as the kept entry (u, v).
            const Complex kept = store.SpectrumBuf[c][static_cast<std::size_t>(u) * MaxSide + v];
            ExpectSameBits(kept.re, entry.re, "FFT re");
            ExpectSameBits(kept.im, entry.im, "FFT im");
        }
    }
    // Walsh2D and Iwalsh2D both leave a Walsh pass. Each call is a new result, so each check uses
    // the current ResultNumber.
    const std::pair<void (*)(PictureStore&), FirstPass> transforms[] = {{Ifft2D, FirstPass::InverseFft},
                                                                        {Dct2D, FirstPass::Dct},
                                                                        {Idct2D, FirstPass::Idct},
                                                                        {Walsh2D, FirstPass::Walsh},
                                                                        {Iwalsh2D, FirstPass::Walsh}};
    for (const auto& [transform, pass] : transforms) {
        transform(store);
        ASSERT_TRUE(HoldsFirstPass(store.Scratch, pass, block, 1, store.ResultNumber()));
        for (const auto& [j, k] : entries) {
            const Complex value = EntryOfKeptPass(store.Scratch, pass, block, 1, j, k);
            // Ifft2D writes the modulus of the entry, and the other transforms write its real
            // part.
            const double written =
                pass == FirstPass::InverseFft ? std::sqrt(value.re * value.re + value.im * value.im) : value.re;
            // DstPixels is (row, column, channel), so entry (j, k) lands at row k, column j,
            // truncated to int32.
            EXPECT_EQ(store.DstPixels(k, j, 1), TruncateToInt32(written)) << static_cast<int>(pass);
        }
    }
    // A later publish is another result.
    store.ClampedDisplayPass();
    // The kept Walsh pass is still keyed to Iwalsh2D's result number, so under the new number it
    // no longer matches.
    EXPECT_FALSE(HoldsFirstPass(store.Scratch, FirstPass::Walsh, block, 1, store.ResultNumber()));
}
