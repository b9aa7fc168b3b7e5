// The View menu's windows on a 1024 x 1024 picture: building the spectrum
// view (every quantity, all three channels, centred) and the spectrum view
// window's refresh after a command; the magnifier's repaint as the cursor
// moves, at each zoom.
#include "engine/core/PictureStore.h"
#include "engine/transforms/Transforms2D.h"
#include "desktop/windows/MagnifierWindow.h"
#include "engine/views/FrequencyView.h"
#include "desktop/windows/FrequencyViewWindow.h"

#include "BenchSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

PictureStore& TransformedStore()
{
    static PictureStore* store = [] {
        auto* made = new PictureStore;
        made->AcceptOpenedPicture(bench::TestPicture(1024));
        Fft2D(*made);
        made->FftDone = 1;
        return made;
    }();
    return *store;
}

void BM_SpectrumViewBuild(benchmark::State& state)
{
    const PictureStore& store = TransformedStore();
    const ViewOptions options{static_cast<ViewQuantity>(state.range(0)), true, ViewChannel::Rgb, ViewSource::Spectrum};
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSpectrumView(store, options));
}
BENCHMARK(BM_SpectrumViewBuild)->ArgName("quantity")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpectrumViewWindowRefresh(benchmark::State& state)
{
    FrequencyViewWindow window(TransformedStore());
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.Refresh();
        window.repaint();
    }
}
BENCHMARK(BM_SpectrumViewWindowRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MagnifierRepaint(benchmark::State& state)
{
    MagnifierWindow window(TransformedStore());
    window.SetZoom(static_cast<int>(state.range(0)));
    window.show();
    QApplication::processEvents();
    int x = 500;
    for (auto _ : state) {
        x = x == 500 ? 501 : 500;
        window.ShowAround(MagnifierPane::Box::Lower, {x, 300});
        window.repaint();
    }
}
BENCHMARK(BM_MagnifierRepaint)->ArgName("zoom")->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
