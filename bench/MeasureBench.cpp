// The measurements of the 1024 x 1024 test picture: the profile of a line across it, the statistics of a
// rectangle and an ellipse over all of it, and the SSIM of two pictures on
// the workers ("threads"), each beside a plain read of the store's pixels on
// the same threads ("vs_read" is ours / read).
#include "BenchSupport.h"
#include "engine/measure/LineProfile.h"
#include "engine/measure/PictureDistance.h"
#include "engine/measure/RegionStatistics.h"

#include <benchmark/benchmark.h>

namespace {

// The test picture, and the same picture shifted one pixel to the right for the distance.
const Bitmap& Picture(int which)
{
    static const Bitmap first = bench::TestPicture(1024);
    static const Bitmap second = [] {
        Bitmap shifted = first;
        for (int y = 0; y < 1024; ++y)
            for (int x = 1023; x > 0; --x)
                shifted.SetPixel(x, y, first.Pixel(x - 1, y));
        return shifted;
    }();
    return which == 1 ? first : second;
}

// The longest line of the picture, corner to corner.
void BM_LineProfile(benchmark::State& state)
{
    bench::CompareWithReadFloor(state, [] { benchmark::DoNotOptimize(MeasureLineProfile(Picture(1), {0, 0}, {1023, 1023})); });
}
BENCHMARK(BM_LineProfile)->Unit(benchmark::kMillisecond);

// Argument 0: the rectangle, 1: the ellipse inscribed in it.
void BM_RegionStatistics(benchmark::State& state)
{
    const MeasureRegion region{0, 0, 1024, 1024, state.range(0) ? RegionShape::Ellipse : RegionShape::Rectangle};
    bench::CompareWithReadFloor(state, [&region] { benchmark::DoNotOptimize(MeasureRegionStatistics(Picture(1), region)); });
}
BENCHMARK(BM_RegionStatistics)->ArgName("ellipse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// MSE, PSNR and SSIM of the three channels.
void BM_PictureDistance(benchmark::State& state)
{
    bench::CompareWithReadFloor(state, [] { benchmark::DoNotOptimize(MeasurePictureDistance(Picture(1), Picture(2))); });
}
BENCHMARK(BM_PictureDistance)->Unit(benchmark::kMillisecond);

} // namespace
