// How cost grows with the picture: the transforms and one operation of each
// pixel-pass family on square pictures of 64 .. 1024. The counter
// "ns_per_pixel" should grow as log N for the transforms and stay flat for
// the pixel passes. Wall time, as the operations run on the workers.
#include "BenchSupport.h"
#include "engine/histogram/Histogram.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/point/PointOperations.h"
#include "engine/transforms/Transforms2D.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

PictureStore& StoreOfSide(int side)
{
    static std::map<int, std::unique_ptr<PictureStore>> stores;
    std::unique_ptr<PictureStore>& store = stores[side];
    if (!store) {
        store = std::make_unique<PictureStore>();
        store->AcceptOpenedPicture(bench::TestPicture(side));
    }
    return *store;
}

void Scaling(benchmark::State& state, void (*operation)(PictureStore&))
{
    const int side = static_cast<int>(state.range(0));
    PictureStore& store = StoreOfSide(side);
    operation(store);
    for (auto _ : state)
        operation(store);
    const double pixels = static_cast<double>(side) * side;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScalingFft(benchmark::State& state) { Scaling(state, Fft2D); }
void BM_ScalingDct(benchmark::State& state) { Scaling(state, Dct2D); }
void BM_ScalingWalsh(benchmark::State& state) { Scaling(state, Walsh2D); }
void BM_ScalingDesaturate(benchmark::State& state) { Scaling(state, Desaturate); }
void BM_ScalingSmooth(benchmark::State& state) { Scaling(state, Smooth); }
void BM_ScalingEqualize(benchmark::State& state) { Scaling(state, EqualizeHistogram); }

#define SCALING(name) BENCHMARK(name)->RangeMultiplier(2)->Range(64, 1024)->UseRealTime()->Unit(benchmark::kMicrosecond)
SCALING(BM_ScalingFft);
SCALING(BM_ScalingDct);
SCALING(BM_ScalingWalsh);
SCALING(BM_ScalingDesaturate);
SCALING(BM_ScalingSmooth);
SCALING(BM_ScalingEqualize);

} // namespace
