// The 2-D transforms on 512 x 512 and 1024 x 1024 pictures, each beside FFTW
// doing the same three 2-D transforms with the same number of threads
// (complex-to-complex for the FFTs, REDFT10 / REDFT01 for the DCTs, plans
// made with FFTW_MEASURE before timing). The counter "vs_fftw" is ours / FFTW.
#include "app/PictureStore.h"
#include "transforms/StripPasses.h"
#include "transforms/Transforms2D.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

enum class Reference { ComplexForward, ComplexBackward, Redft10, Redft01, None };

// Three 2-D FFTW transforms of side x side values, planned once.
class FftwReference {
public:
    FftwReference(int side, Reference kind) : kind_(kind)
    {
        static bool threadsReady = [] { return fftw_init_threads() != 0; }();
        (void)threadsReady;
        fftw_plan_with_nthreads(TransformWorkers());
        const std::size_t count = static_cast<std::size_t>(side) * side;
        for (int c = 0; c < 3; ++c) {
            if (kind == Reference::ComplexForward || kind == Reference::ComplexBackward) {
                auto* in = fftw_alloc_complex(count);
                auto* out = fftw_alloc_complex(count);
                plans_[c] = fftw_plan_dft_2d(side, side, in, out,
                                             kind == Reference::ComplexForward ? FFTW_FORWARD : FFTW_BACKWARD,
                                             FFTW_MEASURE);
                for (std::size_t i = 0; i < count; ++i) {
                    in[i][0] = static_cast<double>((i * 7) % 256);
                    in[i][1] = 0.0;
                }
                buffers_.push_back(in);
                buffers_.push_back(out);
            } else {
                auto* in = fftw_alloc_real(count);
                auto* out = fftw_alloc_real(count);
                const fftw_r2r_kind type = kind == Reference::Redft10 ? FFTW_REDFT10 : FFTW_REDFT01;
                plans_[c] = fftw_plan_r2r_2d(side, side, in, out, type, type, FFTW_MEASURE);
                for (std::size_t i = 0; i < count; ++i)
                    in[i] = static_cast<double>((i * 7) % 256);
                buffers_.push_back(in);
                buffers_.push_back(out);
            }
        }
    }
    ~FftwReference()
    {
        for (fftw_plan plan : plans_)
            fftw_destroy_plan(plan);
        for (void* buffer : buffers_)
            fftw_free(buffer);
    }
    void Run()
    {
        for (fftw_plan plan : plans_)
            fftw_execute(plan);
    }

private:
    Reference kind_;
    fftw_plan plans_[3]{};
    std::vector<void*> buffers_;
};

// The best of several runs, in seconds.
double BestTime(const std::function<void()>& work, int runs = 10)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Transform(benchmark::State& state, void (*transform)(PictureStore&), Reference reference, bool needsSpectrum)
{
    const int side = static_cast<int>(state.range(0));
    PictureStore store;
    Bitmap picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, Bitmap::Rgb((x * 3 + y) & 255, (x ^ y) & 255, (x * y) & 255));
    store.AcceptOpenedPicture(picture);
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
