// The point operations on a 1024 x 1024 picture, beside the memory-bound
// floor: a plain pass that reads SrcPixels and writes DstPixels and the
// bitmap. The counter "vs_floor" is ours / floor, both measured in this run.
#include "BenchSupport.h"
#include "point/PointOperations.h"

#include <benchmark/benchmark.h>

namespace {

constexpr auto& Compare = bench::CompareWithCopyFloor;
PictureStore& Store() { return bench::Store1024(); }

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state)
        bench::CopyFloorPass(Store());
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_Desaturate(benchmark::State& state) { Compare(state, [] { Desaturate(Store()); }); }
void BM_GrayPseudoColour(benchmark::State& state) { Compare(state, [] { GrayPseudoColour(Store()); }); }
void BM_LinearGrayTransform(benchmark::State& state)
{
    Compare(state, [] { LinearGrayTransform(Store(), {50, 150, 30, 200}); });
}
void BM_NonlinearGrayTransform(benchmark::State& state)
{
    Compare(state, [] { NonlinearGrayTransform(Store(), {NonlinearCurve::Logarithmic, 0, 1, 2, 32}); });
}
BENCHMARK(BM_Desaturate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrayPseudoColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearGrayTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonlinearGrayTransform)->Unit(benchmark::kMillisecond);

} // namespace
