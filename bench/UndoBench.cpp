// Undo and redo at 1024 x 1024: fifty steps of every kind of command (and,
// as the hardest cases for memory, fifty steps that each change the kept
// spectrum: FFTs and filters in turn, or one FFT and then filters only),
// then every step undone and redone one by one. Counters: the
// slowest and the mean undo and redo ("undo_max_ms", ...), the snapshots
// taken after a step ("capture_max_ms", "capture_mean_ms": the workbench
// takes them once the result is on the screen, and each step here comes a
// tenth of a second after the one before, as a user's would), the memory the
// snapshots use ("memory_MiB") and all the history has mapped, free blocks
// and its reserve included ("mapped_MiB"), and the snapshots kept.
#include "BenchSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/UndoHistory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

double Milliseconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
    double max = 0;
    double total = 0;
    int count = 0;
    void Add(double ms)
    {
        max = std::max(max, ms);
        total += ms;
        ++count;
    }
    double Mean() const { return count ? total / count : 0; }
};

void UndoRedo(benchmark::State& state, const std::vector<Invocation>& cycle)
{
    const Bitmap first = bench::TestPicture(1024);
    Bitmap second = first;
    for (int y = 0; y < second.Height(); ++y)
        for (int x = 0; x < second.Width(); ++x)
            second.SetPixel(x, y, second.Pixel(second.Width() - 1 - x, y));
    constexpr int Steps = 50;
    Spread undo, redo, capture;
    double memory = 0;
    double mapped = 0;
    int snapshots = 0;
    for (auto _ : state) {
        PictureStore store;
        StartWarmUp(store);
        store.FinishWarmUp();
        UndoHistory history(store);
        history.DeferCapture = true;
        int opens = 0;
        const CommandContext context{
            [&](const std::string&, OpenFit) { return Result<Bitmap>(opens++ % 2 ? second : first); }};
        if (!history.Run(commands::Open()({"first.bmp"}), context).IsOk())
            state.SkipWithError("open failed");
        for (int i = 1; i < Steps; ++i) {
            const CommandOutcome outcome = history.Run(cycle[static_cast<std::size_t>(i) % cycle.size()], context);
            if (!outcome.IsOk())
                state.SkipWithError(outcome.message.c_str());
            // A user looks at each result before the next press: the
            // history backs its reserve of memory meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            capture.Add(Milliseconds([&] { history.CaptureDue(); }));
        }
        memory = static_cast<double>(history.MemoryBytes()) / (1 << 20);
        mapped = static_cast<double>(history.MappedBytes()) / (1 << 20);
        snapshots = history.SnapshotCount();
        while (history.CanUndo())
            undo.Add(Milliseconds([&] { benchmark::DoNotOptimize(history.Undo().IsOk()); }));
        while (history.CanRedo())
            redo.Add(Milliseconds([&] { benchmark::DoNotOptimize(history.Redo().IsOk()); }));
    }
    state.counters["undo_max_ms"] = undo.max;
    state.counters["undo_mean_ms"] = undo.Mean();
    state.counters["redo_max_ms"] = redo.max;
    state.counters["redo_mean_ms"] = redo.Mean();
    state.counters["capture_max_ms"] = capture.max;
    state.counters["capture_mean_ms"] = capture.Mean();
    state.counters["memory_MiB"] = memory;
    state.counters["mapped_MiB"] = mapped;
    state.counters["snapshots"] = snapshots;
    state.counters["levels"] = undo.count / static_cast<double>(state.iterations());
}

void BM_UndoRedoEveryCommand(benchmark::State& state)
{
    using namespace commands;
    UndoRedo(state, {Open()({"second.bmp"}),
                     Fft()({}),
                     FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 60, 2}),
                     Ifft()({}),
                     Dct()({}),
                     Idct()({}),
                     Walsh()({}),
                     Iwalsh()({}),
                     Fft()({}),
                     FrequencyPseudoColour()({}),
                     Desaturate()({}),
                     GrayPseudoColour()({}),
                     Linear()({}),
                     Nonlinear()({}),
                     Equalize()({}),
                     Smooth()({}),
                     Sharpen()({}),
                     Gradient()({}),
                     Laplacian()({}),
                     Emboss()({}),
                     Diffuse()({}),
                     Resize()({1024, 1024}),
                     UseResult()({})});
}
BENCHMARK(BM_UndoRedoEveryCommand)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoRedoSpectrumSteps(benchmark::State& state)
{
    using namespace commands;
    UndoRedo(state, {Open()({"second.bmp"}), Fft()({}),
                     FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 60, 2}),
                     FrequencyFilter()({FilterKind::Exponential, FilterOperation::Sharpen, 20, 60, 1})});
}
BENCHMARK(BM_UndoRedoSpectrumSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// One FFT, then nothing but frequency filters: every step changes the whole
// spectrum, and none rebuilds it from the source.
void BM_UndoRedoFilterSteps(benchmark::State& state)
{
    using namespace commands;
    std::vector<Invocation> cycle{Open()({"second.bmp"}), Fft()({})};
    while (cycle.size() < 50)
        cycle.push_back(cycle.size() % 2 ? FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 60, 2})
                                         : FrequencyFilter()({FilterKind::Exponential, FilterOperation::Sharpen, 20, 60, 1}));
    UndoRedo(state, cycle);
}
BENCHMARK(BM_UndoRedoFilterSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
