// The point operations on a 1024 x 1024 picture, beside the memory-bound
// floor: a plain pass that reads SrcPixels and writes DstPixels and the
// bitmap. The counter "vs_floor" is ours / floor, both measured in this run.
#include "app/PictureStore.h"
#include "point/PointOperations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

PictureStore& Store()
{
    static PictureStore store;
    static bool ready = [] {
        Bitmap picture(1024, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                picture.SetPixel(x, y, Bitmap::Rgb((x * 3 + y) & 255, (x ^ y) & 255, (x * y) & 255));
        store.AcceptOpenedPicture(picture);
        return true;
    }();
    (void)ready;
    return store;
}

// Copies the source into the result and draws it: the least any point
// operation must do.
void FloorPass(PictureStore& store)
{
    for (int i = 0; i < store.Height(); ++i) {
        const std::int32_t* in = store.SrcPixels.Row(i);
        std::int32_t* out = store.DstPixels.Row(i);
        std::copy_n(in, store.Width() * ChannelCount, out);
        std::uint32_t* row = store.WorkBitmap.Row(i);
        for (int j = 0; j < store.Width(); ++j, in += ChannelCount)
            row[j] = Bitmap::Rgb(in[0], in[1], in[2]);
    }
    store.PublishResult();
}

double BestTime(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Compare(benchmark::State& state, const std::function<void()>& operation)
{
    operation();
    for (auto _ : state)
        operation();
    const double floor = BestTime([] { FloorPass(Store()); });
    const double ours = BestTime(operation);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["vs_floor"] = ours / floor;
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state)
        FloorPass(Store());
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
