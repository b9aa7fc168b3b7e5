/*
 * Compares two pictures of one size, channel by channel. MeasurePictureDistance sums squared
 * differences in 64-bit integers to get MSE and PSNR. When both sides are at least SsimWindow, it
 * calls ChannelSsim for each channel. ChannelSsim splits the window rows among ForEachRange
 * workers, each with its own scratch buffer, and stores each row's sum by index. It adds those
 * sums in order afterwards, so the result does not depend on how the rows were split.
 * PictureDistanceCsv formats the result.
 */
#include "engine/measure/PictureDistance.h"

#include "engine/core/Parallel.h"
#include "engine/measure/RegionStatistics.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Peak = 255.0;
// C1 and C2 are (K1·L)² and (K2·L)² with L = Peak, and they steady the SSIM ratio where the means
// or variances are near zero.
constexpr double C1 = (0.01 * Peak) * (0.01 * Peak);
constexpr double C2 = (0.03 * Peak) * (0.03 * Peak);
constexpr int Radius = SsimWindow / 2;

// Channel c is the byte at shift 16 - 8c: 16 for 0, 8 for 1 and 0 for 2, matching the order red,
// green, blue.
int Channel(std::uint32_t pixel, int channel) { return static_cast<int>((pixel >> (16 - 8 * channel)) & 0xFF); }

double Psnr(double mse)
{
    // An MSE of 0 means the channels are identical, so the PSNR is infinity instead of a division
    // by zero; an MSE of 65.025 gives 10·log10(1000) = 30.
    return mse == 0 ? std::numeric_limits<double>::infinity() : 10.0 * std::log10(Peak * Peak / mse);
}

// The five weighted sums of one row of windows: the row of pictures a and b
// filtered down the columns, then along the row, each window's SSIM summed
// from left to right. Everything a window adds is computed the same way
// whichever thread takes the row, so the sum does not depend on the split.
double SsimRow(const Bitmap& a, const Bitmap& b, int channel, int top, std::vector<double>& columns)
{
    const std::array<double, SsimWindow>& w = SsimWeights();
    const int width = a.Width();
    const std::size_t stride = static_cast<std::size_t>(width);
    // `columns` must hold 5 × width doubles, with the five arrays laid end to end. It is zeroed
    // first because the vertical pass adds into it.
    double* mx = columns.data();
    double* my = mx + stride;
    double* xx = my + stride;
    double* yy = xx + stride;
    double* xy = yy + stride;
    std::fill(columns.begin(), columns.end(), 0.0);
    for (int k = 0; k < SsimWindow; ++k) {
        const std::uint32_t* rowA = a.Row(top + k);
        const std::uint32_t* rowB = b.Row(top + k);
        const double weight = w[static_cast<std::size_t>(k)];
        for (int x = 0; x < width; ++x) {
            const double va = Channel(rowA[x], channel);
            const double vb = Channel(rowB[x], channel);
            mx[x] += weight * va;
            my[x] += weight * vb;
            xx[x] += weight * (va * va);
            yy[x] += weight * (vb * vb);
            xy[x] += weight * (va * vb);
        }
    }
    double sum = 0;
    // Only windows wholly inside the row are taken: a width of 20 gives 10 windows, at x = 0..9.
    for (int x = 0; x + SsimWindow <= width; ++x) {
        double m1 = 0, m2 = 0, s11 = 0, s22 = 0, s12 = 0;
        for (int k = 0; k < SsimWindow; ++k) {
            const double weight = w[static_cast<std::size_t>(k)];
            m1 += weight * mx[x + k];
            m2 += weight * my[x + k];
            s11 += weight * xx[x + k];
            s22 += weight * yy[x + k];
            s12 += weight * xy[x + k];
        }
        // Because the weights sum to 1, each variance is the weighted mean of squares minus the
        // squared weighted mean.
        const double varianceA = s11 - m1 * m1;
        const double varianceB = s22 - m2 * m2;
        const double covariance = s12 - m1 * m2;
        sum += ((2 * m1 * m2 + C1) * (2 * covariance + C2)) / ((m1 * m1 + m2 * m2 + C1) * (varianceA + varianceB + C2));
    }
    return sum;
}

} // namespace

const std::array<double, SsimWindow>& SsimWeights()
{
    static const std::array<double, SsimWindow> weights = [] {
        std::array<double, SsimWindow> w{};
        double total = 0;
        for (int k = -Radius; k <= Radius; ++k)
            total += w[static_cast<std::size_t>(k + Radius)] = std::exp(-(k * k) / (2 * SsimSigma * SsimSigma));
        for (double& weight : w)
            weight /= total;
        return w;
    }();
    return weights;
}

double ChannelSsim(const Bitmap& a, const Bitmap& b, int channel)
{
    // The caller makes sure both sizes are at least SsimWindow, so there are rows × columns window
    // positions; an 11 × 11 picture has one.
    const int rows = a.Height() - SsimWindow + 1;
    const int columns = a.Width() - SsimWindow + 1;
    std::vector<double> rowSums(static_cast<std::size_t>(rows));
    ForEachRange(rows, [&](int begin, int end) {
        std::vector<double> scratch(5 * static_cast<std::size_t>(a.Width()));
        for (int top = begin; top < end; ++top)
            rowSums[static_cast<std::size_t>(top)] = SsimRow(a, b, channel, top, scratch);
    });
    double sum = 0;
    for (double rowSum : rowSums)
        sum += rowSum;
    return sum / (static_cast<double>(rows) * columns);
}

PictureDistance MeasurePictureDistance(const Bitmap& source, const Bitmap& result)
{
    PictureDistance distance;
    // Different sizes or an empty source leave `comparable` false and every value at its default.
    if (source.Width() != result.Width() || source.Height() != result.Height() || source.IsEmpty())
        return distance;
    distance.comparable = true;
    std::array<std::int64_t, 3> squares{};
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint32_t* a = source.Row(y);
        const std::uint32_t* b = result.Row(y);
        for (int x = 0; x < source.Width(); ++x)
            for (int c = 0; c < 3; ++c) {
                // A difference lies in -255..255, and its square goes into a 64-bit sum so that
                // the total stays exact.
                const std::int64_t d = Channel(a[x], c) - Channel(b[x], c);
                squares[static_cast<std::size_t>(c)] += d * d;
            }
    }
    const double count = static_cast<double>(source.Width()) * source.Height();
    const bool ssimDefined = source.Width() >= SsimWindow && source.Height() >= SsimWindow;
    double ssimTotal = 0;
    for (int c = 0; c < 3; ++c) {
        DistanceValues& values = distance.channels[static_cast<std::size_t>(c)];
        values.mse = static_cast<double>(squares[static_cast<std::size_t>(c)]) / count;
        values.psnr = Psnr(values.mse);
        if (ssimDefined) {
            values.ssim = ChannelSsim(source, result, c);
            ssimTotal += *values.ssim;
        }
    }
    // The three channels' squares over 3·count equal the mean of the three channel MSEs.
    distance.overall.mse = static_cast<double>(squares[0] + squares[1] + squares[2]) / (3 * count);
    distance.overall.psnr = Psnr(distance.overall.mse);
    if (ssimDefined)
        distance.overall.ssim = ssimTotal / 3;
    return distance;
}

std::string PictureDistanceCsv(const PictureDistance& distance)
{
    static constexpr const char* Names[] = {"red", "green", "blue", "overall"};
    std::string text = "channel,mse,psnr,ssim\n";
    for (std::size_t k = 0; k < 4; ++k) {
        const DistanceValues& values = k < 3 ? distance.channels[k] : distance.overall;
        text += Names[k];
        if (!distance.comparable) {
            text += ",n/a,n/a,n/a\n";
            continue;
        }
        text += ',' + MeasureNumber(values.mse) + ',' +
                (std::isinf(values.psnr) ? std::string("inf") : MeasureNumber(values.psnr)) + ',' +
                (values.ssim ? MeasureNumber(*values.ssim) : std::string("n/a")) + '\n';
    }
    return text;
}
