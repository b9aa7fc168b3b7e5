// The spectrum view's mapping, centring and readout on small blocks with
// known entries, the transfer picture against the filter's own factors, and
// the two export commands.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/frequency/TransferView.h"
#include "engine/transforms/Transforms2D.h"
#include "engine/views/FrequencyView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// A store with a w x h picture and a spectrum whose entries the test sets.
struct SpectrumStore {
    PictureStore store;
    SpectrumStore(int w, int h)
    {
        store.AcceptOpenedPicture(PatternPicture(w, h));
        store.FftDone = 1;
        store.SpectrumBlock = ViewBlock(store);
    }
    void Set(int channel, int u, int v, Complex entry)
    {
        const int h = ViewBlock(store).h;
        store.SpectrumBuf[static_cast<std::size_t>(channel)][static_cast<std::size_t>(u) * h + v] = entry;
    }
};

int Gray(const SpectrumPicture& picture, int x, int y, int k = 0) { return picture.image.Pixel(x, y)[k]; }

TEST(SpectrumView, ShowsEachEntryWhereItBelongsStoredAndCentred)
{
    // A 4 x 2 block: the real part of entry (u, v) is 10 u + v, 0 .. 31.
    SpectrumStore s(4, 2);
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 2; ++v)
            s.Set(0, u, v, {10.0 * u + v, 0.0});
    ViewOptions options{ViewQuantity::Real, false, ViewChannel::Red, ViewSource::Spectrum};
    const SpectrumPicture stored = BuildSpectrumView(s.store, options);
    ASSERT_EQ(stored.image.width, 4);
    ASSERT_EQ(stored.image.height, 2);
    ASSERT_EQ(stored.image.channels, 1);
    EXPECT_EQ(stored.low[0], 0.0);
    EXPECT_EQ(stored.high[0], 31.0);
    const struct {
        int x, y, gray;
    } storedCases[] = {{0, 0, 0}, {1, 0, 82}, {0, 1, 8}, {3, 1, 255}, {2, 0, 165}};
    for (const auto& c : storedCases)
        EXPECT_EQ(Gray(stored, c.x, c.y), c.gray) << c.x << "," << c.y;

    options.centred = true;
    const SpectrumPicture centred = BuildSpectrumView(s.store, options);
    // Pixel (x, y) shows entry ((x + 2) mod 4, (y + 1) mod 2).
    EXPECT_EQ(Gray(centred, 2, 1), 0);   // entry (0, 0) in the middle
    EXPECT_EQ(Gray(centred, 0, 0), 173); // entry (2, 1): 21 of 31
    EXPECT_EQ(Gray(centred, 3, 1), 82);  // entry (1, 0)
    EXPECT_EQ(Gray(centred, 1, 0), 255); // entry (3, 1)

    // The readout there: signed u and v, the distances of the stored entry.
    const Readout readout = ReadoutAt(s.store, options, 0, 1, 0);
    EXPECT_EQ(readout.u, -1);
    EXPECT_EQ(readout.v, -1);
    EXPECT_EQ(readout.entry.re, 31.0);
    EXPECT_DOUBLE_EQ(readout.cornerDistance, std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(readout.centredDistance, std::sqrt(2.0));
}

TEST(SpectrumView, RoundsHalfUpAndMapsAConstantBlockToBlack)
{
    SpectrumStore s(2, 2);
    // 255 x 1 / 510 = 0.5 exactly: round-half-up gives 1 (a truncation or
    // rounding to even would give 0).
    s.Set(1, 0, 0, {0.0, 0.0});
    s.Set(1, 1, 0, {1.0, 0.0});
    s.Set(1, 0, 1, {510.0, 0.0});
    s.Set(1, 1, 1, {255.0, 0.0}); // 127.5: 128
    const SpectrumPicture picture =
        BuildSpectrumView(s.store, {ViewQuantity::Real, false, ViewChannel::Green, ViewSource::Spectrum});
    EXPECT_EQ(Gray(picture, 0, 0), 0);
    EXPECT_EQ(Gray(picture, 1, 0), 1);
    EXPECT_EQ(Gray(picture, 0, 1), 255);
    EXPECT_EQ(Gray(picture, 1, 1), 128);

    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            s.Set(2, u, v, {7.0, -3.0});
    const SpectrumPicture constant =
        BuildSpectrumView(s.store, {ViewQuantity::Magnitude, true, ViewChannel::Blue, ViewSource::Spectrum});
    for (std::uint8_t g : constant.image.bytes)
        EXPECT_EQ(g, 0);
}

TEST(SpectrumView, MapsThePhaseFromMinusPiToPi)
{
    SpectrumStore s(4, 1);
    s.Set(0, 0, 0, {-1.0, 0.0});  // pi: 255
    s.Set(0, 1, 0, {-1.0, -0.0}); // -pi: 0
    s.Set(0, 2, 0, {1.0, 0.0});   // 0: 127.5, 128
    s.Set(0, 3, 0, {0.0, 1.0});   // pi / 2: 191.25, 191
    const SpectrumPicture picture =
        BuildSpectrumView(s.store, {ViewQuantity::Phase, false, ViewChannel::Red, ViewSource::Spectrum});
    EXPECT_EQ(Gray(picture, 0, 0), 255);
    EXPECT_EQ(Gray(picture, 1, 0), 0);
    EXPECT_EQ(Gray(picture, 2, 0), 128);
    EXPECT_EQ(Gray(picture, 3, 0), 191);
    EXPECT_DOUBLE_EQ(picture.low[0], -std::numbers::pi);
    EXPECT_DOUBLE_EQ(ReadoutAt(s.store, {ViewQuantity::Phase, false}, 0, 3, 0).phaseDegrees, 90.0);
}

TEST(SpectrumView, MapsEachColourByItsOwnRangeAndTheLogMagnitudeExactly)
{
    SpectrumStore s(8, 8);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v)
            for (int c = 0; c < 3; ++c)
                s.Set(c, u, v, {(c + 1) * 100.0 * u - 7.0 * v, 3.0 * u * v - c});
    const SpectrumPicture picture = BuildSpectrumView(s.store, ViewOptions{});
    ASSERT_EQ(picture.image.channels, 3);
    for (int c = 0; c < 3; ++c) {
        double low = INFINITY;
        double high = -INFINITY;
        auto logMagnitude = [&](int u, int v) {
            const double re = (c + 1) * 100.0 * u - 7.0 * v;
            const double im = 3.0 * u * v - c;
            return std::log(1.0 + std::sqrt(re * re + im * im));
        };
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v) {
                low = std::min(low, logMagnitude(u, v));
                high = std::max(high, logMagnitude(u, v));
            }
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const int u = (x + 4) % 8;
                const int v = (y + 4) % 8;
                const int expected = static_cast<int>(std::floor(255.0 * (logMagnitude(u, v) - low) / (high - low) + 0.5));
                ASSERT_EQ(Gray(picture, x, y, c), expected) << c << " at " << x << "," << y;
            }
    }
    // The readout of pixel (5, 3), centred: entry (1, 7), shown as (1, -1).
    const Readout readout = ReadoutAt(s.store, ViewOptions{}, 2, 5, 3);
    EXPECT_EQ(readout.u, 1);
    EXPECT_EQ(readout.v, -1);
    EXPECT_EQ(readout.entry.re, 300.0 - 49.0);
    EXPECT_EQ(readout.entry.im, 21.0 - 2.0);
    EXPECT_DOUBLE_EQ(readout.magnitude, std::sqrt(251.0 * 251.0 + 19.0 * 19.0));
    EXPECT_DOUBLE_EQ(readout.cornerDistance, std::sqrt(50.0));
    EXPECT_DOUBLE_EQ(readout.centredDistance, std::sqrt(2.0));
}

// Entry (130, -98) of a 1024 x 1024 block, stored at (130, 926): far from
// the corner, near the centre.
TEST(SpectrumView, ReadsOutTheDistanceFromTheCornerAndFromTheCentre)
{
    SpectrumStore s(1024, 1024);
    const Readout readout = ReadoutAt(s.store, ViewOptions{}, 0, 512 + 130, 512 - 98);
    EXPECT_EQ(readout.u, 130);
    EXPECT_EQ(readout.v, -98);
    EXPECT_DOUBLE_EQ(readout.cornerDistance, std::sqrt(130.0 * 130.0 + 926.0 * 926.0));
    EXPECT_DOUBLE_EQ(readout.centredDistance, std::sqrt(130.0 * 130.0 + 98.0 * 98.0));
}

// The fft records the block it transformed; an open keeps the spectrum and
// its block, so a picture of another block leaves it stale until the next fft.
TEST(SpectrumView, KnowsWhenTheSpectrumBelongsToAnEarlierPicture)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(40, 20));
    Fft2D(store);
    store.FftDone = 1;
    EXPECT_TRUE(store.SpectrumBlock == TransformBlockOf(40, 20));
    EXPECT_FALSE(SpectrumIsStale(store));
    store.AcceptOpenedPicture(PatternPicture(70, 20));
    EXPECT_TRUE(store.SpectrumBlock == TransformBlockOf(40, 20));
    EXPECT_TRUE(SpectrumIsStale(store)) << "64 x 16 is not the spectrum's 32 x 16";
    store.AcceptOpenedPicture(PatternPicture(35, 31));
    EXPECT_FALSE(SpectrumIsStale(store)) << "another picture, the same block";
    store.AcceptOpenedPicture(PatternPicture(8, 8));
    Fft2D(store);
    EXPECT_FALSE(SpectrumIsStale(store));
    store.FftDone = 0;
    store.AcceptOpenedPicture(PatternPicture(40, 20));
    EXPECT_FALSE(SpectrumIsStale(store)) << "no spectrum, nothing stale";
}

TEST(SpectrumView, ShowsTheCoefficientsOnlyWhileDstPixelsHoldsThem)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(8, 4));
    EXPECT_EQ(store.CoefficientsHeld, TransformFlag::None);
    Dct2D(store);
    EXPECT_EQ(store.CoefficientsHeld, TransformFlag::Dct);
    const SpectrumPicture picture =
        BuildSpectrumView(store, {ViewQuantity::Real, true, ViewChannel::Green, ViewSource::Coefficients});
    // Never centred: pixel (x, y) is coefficient (x, y), DstPixels row y.
    int low = store.DstPixels(0, 0, 1);
    int high = low;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            low = std::min(low, store.DstPixels(y, x, 1));
            high = std::max(high, store.DstPixels(y, x, 1));
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Gray(picture, x, y), GrayInRange(store.DstPixels(y, x, 1), low, high));
    Walsh2D(store);
    EXPECT_EQ(store.CoefficientsHeld, TransformFlag::Walsh);
    Smooth(store);
    EXPECT_EQ(store.CoefficientsHeld, TransformFlag::None);
}

TEST(TransferView, ShowsTheFiltersOwnFactorsCentred)
{
    // Ideal low-pass, D0 = 2, on an 8 x 8 block: corner distance keeps only
    // the entries near (0, 0) of the stored block, centred distance the low
    // frequencies at every corner.
    FrequencyFilterParams params{FilterKind::Ideal, FilterOperation::Smooth, 2, 1, 0};
    const ByteImage corner = TransferPicture(params, 8, 8);
    EXPECT_EQ(*corner.Pixel(4, 4), 255); // entry (0, 0)
    EXPECT_EQ(*corner.Pixel(5, 4), 255); // entry (1, 0)
    EXPECT_EQ(*corner.Pixel(3, 4), 0);   // entry (7, 0): D = 7
    params.distance = FilterDistance::Centred;
    const ByteImage centred = TransferPicture(params, 8, 8);
    EXPECT_EQ(*centred.Pixel(3, 4), 255); // entry (7, 0): D = 1
    EXPECT_EQ(*centred.Pixel(0, 0), 0);   // entry (4, 4)

    // Every gray is round-half-up(255 H) of the factor the filter applies:
    // the filter on a spectrum of 2^20 in every part leaves trunc(H 2^20).
    params = {FilterKind::Butterworth, FilterOperation::Sharpen, 3, 1, 2, FilterDistance::Centred};
    SpectrumStore s(16, 8);
    for (int u = 0; u < 16; ++u)
        for (int v = 0; v < 8; ++v)
            s.Set(0, u, v, {1048576.0, 1048576.0});
    FrequencyFilter(s.store, params);
    const std::vector<double> factors = TransferFactors(params, 16, 8);
    const ByteImage picture = TransferPicture(params, 16, 8);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y) {
            const int u = (x + 8) % 16;
            const int v = (y + 4) % 8;
            const double factor = factors[static_cast<std::size_t>(u) * 8 + v];
            EXPECT_EQ(s.store.SpectrumBuf[0][static_cast<std::size_t>(u) * 8 + v].re, std::trunc(factor * 1048576.0));
            EXPECT_EQ(*picture.Pixel(x, y), static_cast<int>(std::floor(255.0 * factor + 0.5)));
        }
    EXPECT_DOUBLE_EQ(LargestDistance(16, 8, FilterDistance::Corner), std::sqrt(15.0 * 15.0 + 7.0 * 7.0));
    EXPECT_DOUBLE_EQ(LargestDistance(16, 8, FilterDistance::Centred), std::sqrt(8.0 * 8.0 + 4.0 * 4.0));
}

// The largest imaginary part of the inverse DFT of a channel's spectrum.
double LargestImaginaryPartOfInverse(const PictureStore& store, int w, int h)
{
    double largest = 0.0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            std::complex<double> sum;
            for (int u = 0; u < w; ++u)
                for (int v = 0; v < h; ++v) {
                    const Complex e = store.SpectrumBuf[0][static_cast<std::size_t>(u) * h + v];
                    const double angle = 2 * std::numbers::pi * (static_cast<double>(u * x) / w + static_cast<double>(v * y) / h);
                    sum += std::complex<double>(e.re, e.im) * std::polar(1.0, angle);
                }
            largest = std::max(largest, std::abs(sum.imag()) / (w * h));
        }
    return largest;
}

TEST(TransferView, CentredDistanceMakesATrueLowPass)
{
    // A real picture's spectrum is conjugate-symmetric; a factor that only
    // depends on the centred distance keeps it so, and the inverse is real.
    // Measured from the corner it is not, and the inverse is not. ("Zero"
    // up to the truncation of every filtered part to an integer, which the
    // two mirrored entries may meet from either side of a whole number.)
    for (const FilterDistance distance : {FilterDistance::Centred, FilterDistance::Corner}) {
        PictureStore store;
        store.AcceptOpenedPicture(MakePicture(16, 8, [](int x, int y) {
            return Bitmap::Rgb((x * 37 + y * y * 11) % 256, 0, 0);
        }));
        Fft2D(store);
        FrequencyFilter(store, {FilterKind::Ideal, FilterOperation::Smooth, 3, 1, 0, distance});
        const double imaginary = LargestImaginaryPartOfInverse(store, 16, 8);
        if (distance == FilterDistance::Centred)
            EXPECT_LT(imaginary, 0.1) << "centred";
        else
            EXPECT_GT(imaginary, 5.0) << "corner";
    }
}

TEST(ExportCommands, WriteTheViewAndTheTransferPicture)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(8, 4));
    std::vector<std::pair<std::string, ByteImage>> written;
    CommandContext context;
    context.writePng = [&](const std::string& path, const ByteImage& picture) {
        written.emplace_back(path, picture);
        return Result<void>();
    };
    using namespace commands;
    // Without an fft the view is gated like the inverse transforms.
    ExportViewParams view{"view.png"};
    EXPECT_EQ(Execute(store, ExportView()(view), context).kind, CommandOutcome::Kind::GateClosed);
    view.of = ViewSource::Coefficients;
    EXPECT_EQ(Execute(store, ExportView()(view), context).kind, CommandOutcome::Kind::GateClosed);
    EXPECT_TRUE(written.empty());

    ASSERT_TRUE(Execute(store, Fft()({}), context).IsOk());
    view = {"view.png", ViewQuantity::Phase, 1, ViewChannel::Blue, ViewSource::Spectrum};
    ASSERT_TRUE(Execute(store, ExportView()(view), context).IsOk());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, "view.png");
    EXPECT_EQ(written[0].second.bytes,
              BuildSpectrumView(store, {ViewQuantity::Phase, false, ViewChannel::Blue, ViewSource::Spectrum}).image.bytes);

    ExportTransferParams transfer;
    transfer.path = "h.png";
    transfer.kind = FilterKind::Exponential;
    transfer.d0 = 2;
    transfer.n = 1;
    ASSERT_TRUE(Execute(store, ExportTransfer()(transfer), context).IsOk());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].second.bytes, TransferPicture(transfer, 8, 4).bytes);

    // Without a writer the command fails and names the file.
    const CommandOutcome failed = Execute(store, ExportTransfer()(transfer), CommandContext{});
    EXPECT_EQ(failed.kind, CommandOutcome::Kind::Failed);
    EXPECT_NE(failed.message.find("h.png"), std::string::npos);
}

} // namespace
