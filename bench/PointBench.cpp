// The point operations on a 1024 x 1024 picture, beside the memory-bound
// floor: a plain pass that reads SrcPixels and writes DstPixels and the
// bitmap. The counter "vs_floor" is ours / floor, both measured in this run on
// the same number of threads ("threads").
#include "BenchSupport.h"
#include "engine/point/PointOperations.h"

#include <benchmark/benchmark.h>

namespace {

PictureStore& Store() { return bench::Store1024(); }

// The point operations split their rows between the workers.
void Compare(benchmark::State& state, const std::function<void()>& operation)
{
    bench::CompareWithFloorPass(state, bench::Threads::Workers, operation);
}

// Argument 0: on this thread, 1: on the workers.
void BM_Floor(benchmark::State& state)
{
    const auto threads = state.range(0) ? bench::Threads::Workers : bench::Threads::One;
    for (auto _ : state)
        bench::FloorPass(Store(), threads);
    state.counters["threads"] = bench::ThreadCount(threads);
}
BENCHMARK(BM_Floor)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
