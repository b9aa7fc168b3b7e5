// The neighbourhood operations and resizing on a 1024 x 1024 picture, beside
// a plain pass that reads SrcPixels and writes DstPixels and the bitmap in the
// same run on the same number of threads ("vs_floor" is ours / floor,
// "threads" the count of both).
#include "BenchSupport.h"
#include "engine/neighbourhood/Convolution.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <benchmark/benchmark.h>

namespace {

// Every operation here splits its rows between the workers.
void Compare(benchmark::State& state, const std::function<void()>& operation)
{
    bench::CompareWithFloorPass(state, bench::Threads::Workers, operation);
}

void BM_Smooth(benchmark::State& state)
{
    Compare(state, [] { Smooth(bench::Store1024()); });
}
void BM_Sharpen(benchmark::State& state)
{
    Compare(state, [] { Sharpen(bench::Store1024()); });
}
void BM_GradientSharpen(benchmark::State& state)
{
    const GradientParams params{state.range(0) ? GradientOperator::Roberts : GradientOperator::HorizontalVertical,
                                static_cast<int>(state.range(1)), 40, 200, 20};
    Compare(state, [&] { GradientSharpen(bench::Store1024(), params); });
}
void BM_LaplacianSharpen(benchmark::State& state)
{
    Compare(state, [] { LaplacianSharpen(bench::Store1024(), LaplacianResult::Sharpened); });
}
void BM_Emboss(benchmark::State& state)
{
    Compare(state, [] { Emboss(bench::Store1024()); });
}
void BM_Diffuse(benchmark::State& state)
{
    Compare(state, [] { Diffuse(bench::Store1024()); });
}
// Resizing to the picture's own size; the bitmap keeps its size, so nothing
// is reallocated between runs.
void BM_ResizePicture(benchmark::State& state)
{
    Compare(state, [] { ResizePicture(bench::Store1024(), 1024, 1024); });
}

// The custom convolution: the smoothing's kernel (a column times a row, run
// in two passes), a 3 x 3 and a 9 x 9 kernel of no such form (one pass over
// every entry), and a 9 x 9 Gaussian (two passes).
void BM_Convolve(benchmark::State& state)
{
    ConvolveParams params;
    const int side = static_cast<int>(state.range(0));
    const bool separable = state.range(1) != 0;
    params.kernel = {side, side, {}};
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // Binomial weights, or the same with the sign of every other entry turned.
            const int binomial[] = {1, 8, 28, 56, 70, 56, 28, 8, 1};
            const int small[] = {1, 2, 1};
            const int w = side == 9 ? binomial[i] * binomial[j] / 64 + 1 : small[i] * small[j];
            params.kernel.weights.push_back(separable ? (side == 9 ? binomial[i] * binomial[j] : w)
                                                      : ((i + j) % 2 ? -w : w) + (i == j ? 3 : 0));
        }
    params.divisor = 97;
    params.border = ConvolutionBorder::Mirror;
    Compare(state, [&] { Convolve(bench::Store1024(), params); });
}

BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve)
    ->ArgNames({"side", "separable"})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Args({9, 1})
    ->Args({9, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientSharpen)
    ->ArgNames({"roberts", "method"})
    ->Args({0, 1})
    ->Args({1, 5})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaplacianSharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diffuse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizePicture)->Unit(benchmark::kMillisecond);

} // namespace
