/*
 * Tests the 2-D transforms of a PictureStore against references built here. Fft2D's kept spectrum
 * must equal Fft1D run down the columns and then along the rows, to the bit, and be close to the
 * direct DFT sum. DCT and Walsh results must lie within a unit of their direct sums, and the
 * inverses must match the separable kernels exactly. Further checks cover the power-of-two block,
 * round trips, the worker count and the CSV export of the spectrum. Pixels are read as (row,
 * column, channel), and spectra are stored [u][v] with v along the height.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "transforms/LineReference.h"
#include "engine/core/TransformBlock.h"
#include "engine/transforms/StripPasses.h"
#include "engine/transforms/Transforms2D.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace {

// Seeded, so each picture repeats. Three draws per pixel, in the order MakePicture calls the
// lambda.
Bitmap RandomPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    return MakePicture(width, height, [&](int, int) {
        return Bitmap::Rgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256));
    });
}

// A grey picture: every channel of every pixel holds `value`.
Bitmap Uniform(int width, int height, int value)
{
    return MakePicture(width, height, [&](int, int) { return Bitmap::Rgb(value, value, value); });
}

// The spectrum of one channel as the separable algorithm defines it: Fft1D
// down every column, then along every row.
std::vector<Complex> SeparableFft(const PictureStore& store, int c)
{
    // The block is a power-of-two region inside the picture; for example, 300 x 200 gives 256 x
    // 128, as the block test below checks.
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    std::vector<Complex> grid(static_cast<std::size_t>(block.w) * block.h); // [y][x]
    // One buffer long enough for either side. The columns are transformed in place, which Fft1D
    // allows.
    std::vector<Complex> line(static_cast<std::size_t>(std::max(block.w, block.h)));
    for (int x = 0; x < block.w; ++x) {
        for (int y = 0; y < block.h; ++y)
            line[y] = {static_cast<double>(store.SrcPixels(y, x, c)), 0.0};
        Fft1D(line.data(), line.data(), block.hp);
        for (int y = 0; y < block.h; ++y)
            grid[y * block.w + x] = line[y];
    }
    std::vector<Complex> spectrum(grid.size()); // [u][v]
    for (int v = 0; v < block.h; ++v) {
        // Row v of the [y][x] grid is contiguous, so it is fed straight in. Its output is
        // scattered to u*h+v to give [u][v].
        Fft1D(&grid[v * block.w], line.data(), block.wp);
        for (int u = 0; u < block.w; ++u)
            spectrum[u * block.h + v] = line[u];
    }
    return spectrum;
}

// The direct O(N^2) sums with the workbench's value of pi.
Complex NaiveDft2D(const PictureStore& store, int c, int u, int v, const TransformBlock& block)
{
    // Sums are kept in long double so that the error of the reference stays far below the
    // tolerance checked against it.
    long double re = 0, im = 0;
    for (int y = 0; y < block.h; ++y)
        for (int x = 0; x < block.w; ++x) {
            // Reducing u*x mod w before dividing keeps each fraction below 1, so the angle lies in
            // (-4π, 0]. For example, u = x = 7 with w = 8 gives 49 % 8 = 1, which is 1/8.
            const long double angle =
                -2.0L * TransformPi * (static_cast<long double>((u * x) % block.w) / block.w +
                                       static_cast<long double>((v * y) % block.h) / block.h);
            re += store.SrcPixels(y, x, c) * std::cos(angle);
            im += store.SrcPixels(y, x, c) * std::sin(angle);
        }
    return {static_cast<double>(re), static_cast<double>(im)};
}

long double NaiveDct2D(const PictureStore& store, int c, int u, int v, const TransformBlock& block)
{
    // Orthonormal weights: sqrt(1/n) for index 0 and sqrt(2/n) otherwise. A side of 1 gives weight
    // 1 with a cosine of 1, so the transform along it is the identity.
    auto weight = [](int k, int n) { return k == 0 ? std::sqrt(1.0L / n) : std::sqrt(2.0L / n); };
    long double sum = 0;
    for (int y = 0; y < block.h; ++y)
        for (int x = 0; x < block.w; ++x)
            sum += store.SrcPixels(y, x, c) * std::cos((2 * x + 1) * u * TransformPi / (2.0L * block.w)) *
                   std::cos((2 * y + 1) * v * TransformPi / (2.0L * block.h));
    return sum * weight(u, block.w) * weight(v, block.h);
}

long double NaiveWalsh2D(const PictureStore& store, int c, int u, int v, const TransformBlock& block)
{
    long double sum = 0;
    for (int y = 0; y < block.h; ++y)
        for (int x = 0; x < block.w; ++x)
            sum += ((std::popcount(static_cast<unsigned>(u & x)) + std::popcount(static_cast<unsigned>(v & y))) % 2
                        ? -1
                        : 1) *
                   store.SrcPixels(y, x, c);
    // Scaling by 1/sqrt(w*h) makes the transform its own inverse, matching Walsh1D per side.
    return sum / std::sqrt(static_cast<long double>(block.w) * block.h);
}

struct Size {
    int width;
    int height;
};
// Includes sides of 1 and a 13 x 6 picture that is not a power of two, which only its block
// covers.
const Size SmallSizes[] = {{1, 1}, {2, 1}, {1, 8}, {8, 4}, {16, 16}, {13, 6}};

TEST(Transforms2D, FftKeepsTheSeparableSpectrumAndMatchesTheDirectSum)
{
    for (const Size& size : SmallSizes) {
        PictureStore store;
        store.AcceptOpenedPicture(RandomPicture(size.width, size.height, 40u + size.width));
        Fft2D(store);
        const TransformBlock block = TransformBlockOf(size.width, size.height);
        for (int c = 0; c < 3; ++c) {
            const std::vector<Complex> expected = SeparableFft(store, c);
            // A whole-buffer memcmp: the spectrum's first w*h entries must be bit-identical to the
            // separable reference.
            EXPECT_EQ(std::memcmp(store.SpectrumBuf[c].Data(), expected.data(), expected.size() * sizeof(Complex)),
                      0)
                << size.width << " x " << size.height << " channel " << c;
            for (int u = 0; u < block.w; ++u)
                for (int v = 0; v < block.h; ++v) {
                    const Complex got = store.SpectrumBuf[c][u * block.h + v];
                    const Complex naive = NaiveDft2D(store, c, u, v, block);
                    // The tolerance grows with 255 * w * h, the largest magnitude a sum can reach.
                    EXPECT_NEAR(got.re, naive.re, 1e-7 * 255 * block.w * block.h) << u << "," << v;
                    EXPECT_NEAR(got.im, naive.im, 1e-7 * 255 * block.w * block.h) << u << "," << v;
                    // The FFT result pixel at row v, column u is 0.02 times the modulus, truncated
                    // toward zero by the int cast.
                    EXPECT_EQ(store.DstPixels(v, u, c), static_cast<int>(0.02 * std::hypot(got.re, got.im)));
                }
        }
    }
}

TEST(Transforms2D, DctAndWalshMatchTheDirectSums)
{
    for (const Size& size : SmallSizes) {
        const TransformBlock block = TransformBlockOf(size.width, size.height);
        for (bool walsh : {false, true}) {
            // A fresh store for each transform, so neither result depends on the other.
            PictureStore store;
            store.AcceptOpenedPicture(RandomPicture(size.width, size.height, 60u + size.height));
            walsh ? Walsh2D(store) : Dct2D(store);
            for (int c = 0; c < 3; ++c)
                for (int u = 0; u < block.w; ++u)
                    for (int v = 0; v < block.h; ++v) {
                        const long double exact =
                            walsh ? NaiveWalsh2D(store, c, u, v, block) : NaiveDct2D(store, c, u, v, block);
                        // Truncation may fall either side of a value that is a hair from an integer.
                        EXPECT_NEAR(store.DstPixels(v, u, c), static_cast<double>(std::trunc(exact)), 1.0)
                            << (walsh ? "Walsh " : "DCT ") << size.width << " x " << size.height << " (" << u
                            << "," << v << ")";
                    }
        }
    }
}

// The inverse FFT, DCT and Walsh transforms as the separable algorithm defines
// them with the single-line kernels: the workers must agree to the last bit.
TEST(Transforms2D, WorkersAgreeBitForBitWithTheSeparableKernels)
{
    for (const Size& size : SmallSizes) {
        const TransformBlock block = TransformBlockOf(size.width, size.height);
        const int w = block.w, h = block.h;
        PictureStore store;
        store.AcceptOpenedPicture(RandomPicture(size.width, size.height, 90u + size.width));
        // Fft2D fills the spectrum. It is copied before Ifft2D, so the reference inverse starts
        // from exactly the same values.
        Fft2D(store);
        std::vector<std::vector<Complex>> spectra;
        for (int c = 0; c < 3; ++c)
            spectra.emplace_back(store.SpectrumBuf[c].Data(), store.SpectrumBuf[c].Data() + w * h);
        Ifft2D(store);
        for (int c = 0; c < 3; ++c) {
            std::vector<Complex> vertical(static_cast<std::size_t>(w) * h), line(std::max(w, h));
            // Ifft1D runs down each u line over hp, which leaves vertical in [u][y] order.
            for (int u = 0; u < w; ++u)
                Ifft1D(&spectra[c][u * h], &vertical[u * h], block.hp);
            for (int y = 0; y < h; ++y) {
                // Gathers row y across all u, then inverts it over wp to give pixel values along
                // x.
                std::vector<Complex> across(w);
                for (int u = 0; u < w; ++u)
                    across[u] = vertical[u * h + y];
                Ifft1D(across.data(), line.data(), block.wp);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(store.DstPixels(y, x, c),
                              static_cast<int>(std::sqrt(line[x].re * line[x].re + line[x].im * line[x].im)))
                        << "IFFT " << size.width << " x " << size.height << " (" << x << "," << y << ")";
            }
        }

        using Kernel = void (*)(const double*, double*, int);
        // Each 2-D transform is paired with its 1-D kernel. The reference reads SrcPixels, so
        // these run on the source picture and not on the inverse FFT's result.
        const std::tuple<const char*, void (*)(PictureStore&), Kernel> realTransforms[] = {
            {"DCT", Dct2D, Dct1D}, {"Walsh", Walsh2D, Walsh1D}};
        for (const auto& [name, transform, kernel] : realTransforms) {
            transform(store);
            for (int c = 0; c < 3; ++c) {
                std::vector<double> columns(static_cast<std::size_t>(w) * h), in(std::max(w, h)), out(std::max(w, h));
                for (int x = 0; x < w; ++x) {
                    for (int y = 0; y < h; ++y)
                        in[y] = store.SrcPixels(y, x, c);
                    kernel(in.data(), out.data(), block.hp);
                    for (int v = 0; v < h; ++v)
                        columns[x * h + v] = out[v];
                }
                for (int v = 0; v < h; ++v) {
                    for (int x = 0; x < w; ++x)
                        in[x] = columns[x * h + v];
                    kernel(in.data(), out.data(), block.wp);
                    for (int u = 0; u < w; ++u)
                        ASSERT_EQ(store.DstPixels(v, u, c), static_cast<int>(out[u]))
                            << name << " " << size.width << " x " << size.height << " (" << u << "," << v << ")";
                }
            }
        }
    }
}

TEST(Transforms2D, UniformPictureOfOneHundred)
{
    PictureStore store;
    store.AcceptOpenedPicture(Uniform(256, 256, 100));
    Fft2D(store);
    for (int c = 0; c < 3; ++c) {
        // DC term: 100 × 65536 pixels = 6553600, which is exact in a double.
        EXPECT_EQ(store.SpectrumBuf[c][0].re, 6553600.0);
        EXPECT_EQ(store.SpectrumBuf[c][0].im, 0.0);
        // 0.02 × 6553600 = 131072.
        EXPECT_EQ(store.DstPixels(0, 0, c), 131072);
    }
    for (std::size_t i = 1; i < 256 * 256; ++i)
        ASSERT_LT(std::hypot(store.SpectrumBuf[1][i].re, store.SpectrumBuf[1][i].im), 1e-3) << i;
    for (int y = 0; y < 256; ++y)
        for (int x = (y == 0 ? 1 : 0); x < 256; ++x)
            ASSERT_EQ(store.DstPixels(y, x, 2), 0) << x << "," << y;
    // The value 131072 shows as white, so the result picture shows values above 255 as 255.
    EXPECT_EQ(store.ResultPicture().Pixel(0, 0), Bitmap::Rgb(255, 255, 255));
    EXPECT_EQ(store.ResultPicture().Pixel(1, 0), Bitmap::Rgb(0, 0, 0));

    for (bool walsh : {false, true}) {
        walsh ? Walsh2D(store) : Dct2D(store);
        // For both transforms the DC term is 100 × 65536 / sqrt(65536) = 100 × 256 = 25600.
        EXPECT_EQ(store.DstPixels(0, 0, 0), 25600);
        for (int y = 0; y < 256; ++y)
            for (int x = (y == 0 ? 1 : 0); x < 256; ++x)
                ASSERT_EQ(store.DstPixels(y, x, 1), 0) << (walsh ? "Walsh " : "DCT ") << x << "," << y;
    }
}

TEST(Transforms2D, OnlyTheBlockIsTransformedAndTheRestShowsOldValues)
{
    PictureStore store;
    // The block of 300 x 200 is 256 x 128. Channel 0 is preset to 77 so that any write outside the
    // block shows.
    store.AcceptOpenedPicture(RandomPicture(300, 200, 9));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            store.DstPixels(y, x, 0) = 77;
    for (void (*transform)(PictureStore&) : {Fft2D, Dct2D, Walsh2D}) {
        transform(store);
        // (row 0, column 256) lies right of the block, (row 128, column 0) lies below it, and
        // (199, 299) is the far corner.
        EXPECT_EQ(store.DstPixels(0, 256, 0), 77);
        EXPECT_EQ(store.DstPixels(128, 0, 0), 77);
        EXPECT_EQ(store.DstPixels(199, 299, 0), 77);
        // ResultPicture().Pixel takes (x, y), the opposite order to DstPixels(y, x).
        EXPECT_EQ(Bitmap::Red(store.ResultPicture().Pixel(256, 0)), 77);
        EXPECT_EQ(Bitmap::Red(store.ResultPicture().Pixel(0, 128)), 77);
    }
    EXPECT_EQ(TransformBlockOf(300, 200).w, 256);
    EXPECT_EQ(TransformBlockOf(300, 200).h, 128);
    EXPECT_EQ(TransformBlockOf(1, 1024).wp, 0);
    EXPECT_EQ(TransformBlockOf(1024, 1024).hp, 10);
}

TEST(Transforms2D, InverseFftRestoresTheBlockUprightOrOneLower)
{
    // Not square and not symmetric: a transposed store would show at once.
    for (const Size& size : {Size{8, 4}, Size{64, 16}, Size{1, 8}, Size{32, 32}}) {
        PictureStore store;
        store.AcceptOpenedPicture(RandomPicture(size.width, size.height, 5));
        Fft2D(store);
        Ifft2D(store);
        // Counts the units lost. Each value must return exactly or one lower, from the truncation
        // of the modulus.
        int lower = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int difference = store.SrcPixels(y, x, c) - store.DstPixels(y, x, c);
                    ASSERT_TRUE(difference == 0 || difference == 1) << x << "," << y << ": " << difference;
                    lower += difference;
                }
        // At least one value returns exactly, so not every value came back one lower.
        EXPECT_LT(lower, size.width * size.height * 3) << "most values come back exactly";
        const Bitmap firstResult = store.ResultPicture();
        // The top-right pixel of the picture matches row 0, column width-1, so the result is not
        // transposed.
        EXPECT_EQ(Bitmap::Red(firstResult.Pixel(size.width - 1, 0)), store.DstPixels(0, size.width - 1, 0));
        // A second inverse gives the same picture, because Ifft2D leaves the spectrum as it was.
        Ifft2D(store);
        EXPECT_EQ(store.ResultPicture(), firstResult) << "the spectrum is only read";
    }
}

TEST(Transforms2D, InverseAfterOpeningUsesTheKeptSpectrumWithTheNewBlock)
{
    PictureStore store;
    store.AcceptOpenedPicture(RandomPicture(8, 8, 1));
    Fft2D(store);
    const std::vector<Complex> kept(store.SpectrumBuf[0].Data(), store.SpectrumBuf[0].Data() + 64);
    // The new picture's block is 4 x 2, so the inverse reads the kept 8 x 8 spectrum with h = 2.
    // It uses entries 0..7, not the old top-left corner.
    store.AcceptOpenedPicture(Uniform(4, 2, 10));
    Ifft2D(store);
    // The first 4 x 2 entries of the kept spectrum, at u * 2 + v, inverted.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            long double re = 0, im = 0;
            for (int u = 0; u < 4; ++u)
                for (int v = 0; v < 2; ++v) {
                    // A positive angle for the inverse sum. The modulus is divided by 8 = w * h
                    // below.
                    const long double angle = 2.0L * TransformPi * (u * x / 4.0L + v * y / 2.0L);
                    const Complex s = kept[u * 2 + v];
                    re += s.re * std::cos(angle) - s.im * std::sin(angle);
                    im += s.re * std::sin(angle) + s.im * std::cos(angle);
                }
            const double modulus = static_cast<double>(std::hypot(re, im) / 8);
            // A tolerance of 1 covers truncation falling either side of a near-whole value.
            EXPECT_NEAR(store.DstPixels(y, x, 0), modulus, 1.0) << x << "," << y;
        }
}

TEST(Transforms2D, DctAndWalshRoundTripsComeBackWithinTwo)
{
    using Transform = void (*)(PictureStore&);
    for (auto [forward, inverse] : {std::pair<Transform, Transform>{Dct2D, Idct2D}, {Walsh2D, Iwalsh2D}}) {
        PictureStore store;
        store.AcceptOpenedPicture(RandomPicture(64, 32, 3));
        forward(store);
        inverse(store);
        // Coefficients and results are both truncated: values come back a unit
        // or two off, lower on average by about half a unit.
        long total = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int difference = store.SrcPixels(y, x, c) - store.DstPixels(y, x, c);
                    // No value may be off by more than 3, in either direction.
                    ASSERT_LE(std::abs(difference), 3) << x << "," << y;
                    total += difference;
                }
        const double mean = static_cast<double>(total) / (64 * 32 * 3);
        // The mean loss lies between 0.2 and 1.2 units, as the truncation of both steps makes it
        // positive.
        EXPECT_GT(mean, 0.2);
        EXPECT_LT(mean, 1.2);
    }
}

TEST(Transforms2D, ResultsDoNotDependOnTheNumberOfWorkers)
{
    PictureStore one, two;
    const Bitmap picture = RandomPicture(100, 60, 8);
    one.AcceptOpenedPicture(picture);
    two.AcceptOpenedPicture(picture);
    // The worker count is global, so it is saved here and restored before the checks, keeping
    // other tests unaffected even if one fails.
    const int workers = TransformWorkers();
    SetTransformWorkers(1);
    Fft2D(one);
    Dct2D(one);
    SetTransformWorkers(2);
    Fft2D(two);
    Dct2D(two);
    SetTransformWorkers(workers);
    // 100 x 60 gives a 64 x 32 block, so the first 64*32 spectrum entries are compared byte for
    // byte.
    EXPECT_EQ(std::memcmp(one.SpectrumBuf[2].Data(), two.SpectrumBuf[2].Data(), 64 * 32 * sizeof(Complex)), 0);
    // The whole DstPixels buffer must be byte-identical whether one or two workers ran.
    EXPECT_EQ(std::memcmp(one.DstPixels.Data(), two.DstPixels.Data(), ChannelArray::Count * 4), 0);
}

TEST(Transforms2D, SpectrumExportReadsBackExactly)
{
    TemporaryFolder folder;
    PictureStore store;
    store.AcceptOpenedPicture(RandomPicture(3, 2, 4)); // a 2 x 2 block
    const CommandContext context;
    // Runs through the command layer, as a user's FFT and export would.
    ASSERT_TRUE(Execute(store, commands::Fft()({}), context).IsOk());
    ASSERT_TRUE(Execute(store, commands::ExportSpectrum()({folder.File("s.csv")}), context).IsOk());
    std::istringstream csv(ReadText(folder.File("s.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "u,v,red_re,red_im,green_re,green_im,blue_re,blue_im");
    int lines = 0;
    // One line per entry, in u-major order, then v, giving 2 x 2 = 4 lines after the header.
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v, ++lines) {
            ASSERT_TRUE(std::getline(csv, line));
            std::istringstream fields(line);
            std::string field;
            std::getline(fields, field, ',');
            EXPECT_EQ(std::stoi(field), u);
            std::getline(fields, field, ',');
            EXPECT_EQ(std::stoi(field), v);
            for (int c = 0; c < 3; ++c) {
                const Complex kept = store.SpectrumBuf[c][u * 2 + v];
                std::getline(fields, field, ',');
                // Exact equality after strtod means the exported text keeps enough digits to read
                // back each double unchanged.
                EXPECT_EQ(std::strtod(field.c_str(), nullptr), kept.re);
                std::getline(fields, field, ',');
                EXPECT_EQ(std::strtod(field.c_str(), nullptr), kept.im);
            }
        }
    EXPECT_EQ(lines, 4);
    // Nothing follows the four entry lines.
    EXPECT_FALSE(std::getline(csv, line));
}

} // namespace
