// The 2-D transforms on 512 x 512 and 1024 x 1024 pictures, each beside FFTW
// doing the same three 2-D transforms with the same number of threads
// (complex-to-complex for the FFTs, REDFT10 / REDFT01 for the DCTs, plans
// made with FFTW_MEASURE before timing). The counter "vs_fftw" is ours / FFTW.
#include "engine/core/PictureStore.h"
#include "engine/transforms/StripPasses.h"
#include "engine/transforms/Transforms2D.h"

#include "FftwReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using bench::BestTime;
using bench::FftwReference;
using bench::Reference;

void Transform(benchmark::State& state, void (*transform)(PictureStore&), Reference reference, bool needsSpectrum)
{
    const int side = static_cast<int>(state.range(0));
    PictureStore store;
    store.AcceptOpenedPicture(bench::TestPicture(side));
    if (needsSpectrum)
        Fft2D(store);
    if (transform == Idct2D)
        Dct2D(store);
    if (transform == Iwalsh2D)
        Walsh2D(store);
    transform(store); // warm: tables, plans and buffers made once
    for (auto _ : state)
        transform(store);
    state.counters["threads"] = TransformWorkers();
    if (reference == Reference::None)
        return;
    FftwReference fftw(side, reference);
    const double theirs = BestTime([&] { fftw.Run(); });
    const double ours = BestTime([&] { transform(store); });
    state.counters["fftw_ms"] = theirs * 1e3;
    state.counters["best_ms"] = ours * 1e3;
    state.counters["vs_fftw"] = ours / theirs;
}

void BM_Fft2D(benchmark::State& state) { Transform(state, Fft2D, Reference::ComplexForward, false); }
void BM_Ifft2D(benchmark::State& state) { Transform(state, Ifft2D, Reference::ComplexBackward, true); }
void BM_Dct2D(benchmark::State& state) { Transform(state, Dct2D, Reference::Redft10, false); }
void BM_Idct2D(benchmark::State& state) { Transform(state, Idct2D, Reference::Redft01, false); }
void BM_Walsh2D(benchmark::State& state) { Transform(state, Walsh2D, Reference::None, false); }

BENCHMARK(BM_Fft2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifft2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dct2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Idct2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walsh2D)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
