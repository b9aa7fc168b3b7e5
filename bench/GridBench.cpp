// Pressing "空间域数据" or "频域数据" on a 1024 x 1024 picture: the fill of
// the six grid models and the window shown with one screenful of cells
// painted. "snapshots_MiB" is what the listings on show hold after a press,
// "rss_growth_MiB" how much the process grew for the press (it stays within
// the snapshots, and is 0 once the allocator reuses an earlier listing's
// memory).
#include "BenchSupport.h"
#include "engine/transforms/Transforms2D.h"
#include "engine/views/GridListing.h"
#include "desktop/windows/GridWindow.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace {

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Press(benchmark::State& state, void (GridWindow::*fill)(const PictureStore&))
{
    PictureStore& store = bench::Store1024();
    Fft2D(store);
    GridWindow form;
    form.resize(775, 530);
    double growth = 0;
    for (auto _ : state) {
        const double before = ResidentMiB();
        (form.*fill)(store);
        form.show();
        benchmark::DoNotOptimize(form.grab());
        growth = std::max(growth, ResidentMiB() - before);
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
    state.counters["snapshots_MiB"] = static_cast<double>(ListingSnapshotBytes()) / (1024.0 * 1024.0);
    state.counters["rss_growth_MiB"] = growth;
}

void BM_PressSpatialData(benchmark::State& state) { Press(state, &GridWindow::FillSpatialGrids); }
void BM_PressFrequencyData(benchmark::State& state) { Press(state, &GridWindow::FillFrequencyGrids); }
BENCHMARK(BM_PressSpatialData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressFrequencyData)->Unit(benchmark::kMillisecond);

} // namespace
