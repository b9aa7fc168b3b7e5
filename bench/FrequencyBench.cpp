// A frequency-domain filter run plus the inverse FFT on a 1024 x 1024 block,
// as the button does it, beside FFTW's inverse of the same three 2-D spectra
// with the same number of threads. The counter "vs_fftw" is ours / FFTW.
#include "FftwReference.h"
#include "app/PictureStore.h"
#include "frequency/FrequencyFilter.h"
#include "frequency/FrequencyPseudoColour.h"
#include "transforms/Transforms2D.h"

#include <benchmark/benchmark.h>

namespace {

void Prepare(PictureStore& store, int side)
{
    store.AcceptOpenedPicture(bench::TestPicture(side));
    Fft2D(store);
}

void Compare(benchmark::State& state, const std::function<void()>& run)
{
    run();
    for (auto _ : state)
        run();
    bench::FftwReference fftw(1024, bench::Reference::ComplexBackward);
    const double theirs = bench::BestTime([&] { fftw.Run(); });
    const double ours = bench::BestTime(run);
    state.counters["fftw_ms"] = theirs * 1e3;
    state.counters["vs_fftw"] = ours / theirs;
    state.counters["threads"] = TransformWorkers();
}

void BM_FrequencyFilter(benchmark::State& state)
{
    PictureStore store;
    Prepare(store, 1024);
    FrequencyFilterParams params;
    params.kind = static_cast<FilterKind>(state.range(0));
    params.d0 = 80;
    params.d1 = 160;
    params.n = 2;
    Compare(state, [&] {
        FrequencyFilter(store, params);
        Ifft2D(store);
    });
}
BENCHMARK(BM_FrequencyFilter)
    ->ArgName("kind")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

void BM_FrequencyPseudoColour(benchmark::State& state)
{
    PictureStore store;
    Prepare(store, 1024);
    Compare(state, [&] {
        FrequencyPseudoColour(store, {});
        Ifft2D(store);
    });
}
BENCHMARK(BM_FrequencyPseudoColour)->Unit(benchmark::kMillisecond);

} // namespace
