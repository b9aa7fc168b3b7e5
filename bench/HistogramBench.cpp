// Counting and equalising a 1024 x 1024 picture beside a plain read of the
// same bytes in the same run on as many threads ("vs_read" is ours / read,
// "threads" the count of both; counting splits the rows between the workers), and opening the
// chart window with 512 points per series.
#include "BenchSupport.h"
#include "engine/histogram/Histogram.h"
#include "desktop/windows/HistogramWindow.h"

#include <QCheckBox>
#include <QLineSeries>

#include <benchmark/benchmark.h>

namespace {

// Argument 0: on this thread, 1: on the workers.
void BM_ReadFloor(benchmark::State& state)
{
    const auto threads = state.range(0) ? bench::Threads::Workers : bench::Threads::One;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadFloorPass(bench::Store1024(), threads));
    state.counters["threads"] = bench::ThreadCount(threads);
}
BENCHMARK(BM_ReadFloor)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillOriginalHistogram(benchmark::State& state)
{
    bench::CompareWithReadFloor(state, [] { benchmark::DoNotOptimize(FillOriginalHistogram(bench::Store1024())); });
}
BENCHMARK(BM_FillOriginalHistogram)->Unit(benchmark::kMillisecond);

// Equalising writes the result and the bitmap as a point operation does, so
// it is held to the same floor (vs_floor), beside the plain read (vs_read).
void BM_EqualizeHistogram(benchmark::State& state)
{
    const auto equalize = [] { EqualizeHistogram(bench::Store1024()); };
    bench::CompareWithReadFloor(state, equalize);
    const double floor = bench::ColdMedianTime([] { bench::FloorPass(bench::Store1024(), bench::Threads::Workers); });
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["vs_floor"] = bench::ColdMedianTime(equalize) / floor;
}
BENCHMARK(BM_EqualizeHistogram)->Unit(benchmark::kMillisecond);

// The processed histogram counts DstPixels, whose values need the end-bin clamp.
void BM_FillProcessedHistogram(benchmark::State& state)
{
    EqualizeHistogram(bench::Store1024());
    bench::CompareWithReadFloor(state, [] { benchmark::DoNotOptimize(FillProcessedHistogram(bench::Store1024())); });
}
BENCHMARK(BM_FillProcessedHistogram)->Unit(benchmark::kMillisecond);

// The window made, filled twice (512 points per series of the upper chart)
// and shown with its first paint done; argument 1 shows the depth view.
void BM_OpenChartWindow(benchmark::State& state)
{
    const HistogramFractions fractions = FillOriginalHistogram(bench::Store1024());
    for (auto _ : state) {
        HistogramWindow form;
        for (int i = 0; i < state.range(1); ++i)
            form.Chart1->Append(fractions);
        form.CheckBox4->setChecked(state.range(0) != 0);
        form.ShowWindow();
        benchmark::DoNotOptimize(form.grab());
        if (form.redseries->count() != 256 * state.range(1))
            state.SkipWithError("the chart does not hold the points of every fill");
    }
}
BENCHMARK(BM_OpenChartWindow)
    ->ArgNames({"depth", "fills"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 50})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond);

} // namespace
