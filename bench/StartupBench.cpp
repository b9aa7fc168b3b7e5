// The workbench's start: the main window made, shown and painted for the
// first time, in wall time ("first_paint_ms"). The warm-up the window starts
// runs beside the paint; waiting for the rest of it when the window is
// destroyed is left out of the time.
#include "desktop/app/MainWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void BM_MainWindowFirstPaint(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto form = std::make_unique<MainWindow>();
        form->show();
        benchmark::DoNotOptimize(form->grab());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        form.reset(); // joins the warm-up, outside the time
    }
    state.counters["first_paint_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_MainWindowFirstPaint)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
