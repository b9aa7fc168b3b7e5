// A frequency-domain filter run plus the inverse FFT on a 1024 x 1024 block,
// as the button does it, beside FFTW's inverse of the same three 2-D spectra
// with the same number of threads. The counter "vs_fftw" is ours / FFTW.
// The filters scale the kept spectrum in place, so every run starts from the
// same spectrum again: a spectrum filtered over and over decays towards
// subnormal numbers and would time something no user press does.
#include "FftwReference.h"
#include "engine/core/PictureStore.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyMask.h"
#include "engine/frequency/FrequencyPseudoColour.h"
#include "engine/transforms/Transforms2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

void Prepare(PictureStore& store, int side)
{
    store.AcceptOpenedPicture(bench::TestPicture(side));
    Fft2D(store);
}

// The three kept spectra, copied once and put back before each run; the copy
// is not timed.
class SpectrumReset {
public:
    explicit SpectrumReset(const PictureStore& store)
    {
        for (std::size_t c = 0; c < kept_.size(); ++c)
            kept_[c].assign(store.SpectrumBuf[c].Data(), store.SpectrumBuf[c].Data() + SpectrumCapacity);
    }
    void Restore(PictureStore& store) const
    {
        for (std::size_t c = 0; c < kept_.size(); ++c)
            std::copy(kept_[c].begin(), kept_[c].end(), store.SpectrumBuf[c].Data());
    }

private:
    std::array<std::vector<Complex>, ChannelCount> kept_;
};

void Compare(benchmark::State& state, PictureStore& store, const std::function<void()>& run)
{
    const SpectrumReset reset(store);
    for (auto _ : state) {
        state.PauseTiming();
        reset.Restore(store);
        state.ResumeTiming();
        run();
    }
    bench::FftwReference fftw(1024, bench::Reference::ComplexBackward);
    const double theirs = bench::BestTime([&] { fftw.Run(); });
    double ours = 1e9;
    for (int i = 0; i < 10; ++i) {
        reset.Restore(store);
        ours = std::min(ours, bench::BestTime(run, 1));
    }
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
    Compare(state, store, [&] {
        FrequencyFilterAndInverse(store, params);
    });
}
BENCHMARK(BM_FrequencyFilter)
    ->ArgName("kind")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// Ten shapes of every kind on the 1024 x 1024 block, hard (0) or with a
// Butterworth edge of order 2, symmetric: the mask is made on the first run
// and kept; "first_ms" is that first run, the mask made with it.
void BM_FrequencyMask(benchmark::State& state)
{
    PictureStore store;
    Prepare(store, 1024);
    const std::string shapes = "remove circle 40,30 4; remove circle -100,60 6; remove circle 200,-150 3; "
                               "remove ring 0,0 300 320; keep circle 0,0 400; remove rectangle 100,-5 500,5; "
                               "remove rectangle -5,100 5,500; remove brush 3 -300,-300 -200,-250 -100,-280; "
                               "remove circle 7,250 5; remove ring 60,60 2 6";
    const FrequencyMaskParams params{ParseMaskShapes(shapes).shapes, static_cast<int>(state.range(0)),
                                     MaskSymmetry::Symmetric};
    const SpectrumReset reset(store);
    const double first = bench::BestTime([&] { FrequencyMaskAndInverse(store, params); }, 1);
    reset.Restore(store);
    Compare(state, store, [&] { FrequencyMaskAndInverse(store, params); });
    state.counters["first_ms"] = first * 1e3;
}
BENCHMARK(BM_FrequencyMask)->ArgName("soft")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FrequencyPseudoColour(benchmark::State& state)
{
    PictureStore store;
    Prepare(store, 1024);
    Compare(state, store, [&] {
        FrequencyPseudoColourAndInverse(store, {});
    });
}
BENCHMARK(BM_FrequencyPseudoColour)->Unit(benchmark::kMillisecond);

} // namespace
