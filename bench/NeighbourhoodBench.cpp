// The neighbourhood operations and resizing on a 1024 x 1024 picture, beside
// a plain pass that reads SrcPixels and writes DstPixels and the bitmap in the
// same run on the same number of threads ("vs_floor" is ours / floor,
// "threads" the count of both).
#include "BenchSupport.h"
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

BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);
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
