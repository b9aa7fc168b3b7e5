// The explanation of one value of a 1024 x 1024 result, for each kind of
// command: at random pixels (or spectrum entries) and channels, right after
// the command (BM_Explain); the first one of a frequency command's result,
// which makes the FFT's first pass of the picture again for the entry before
// the command (BM_ExplainFirstEntry); and the first one after undo and redo
// have put the state back from a snapshot without running the command, when
// a transform's first pass must be made again (BM_ExplainFirstAfterRestore).
// And the desktop's panel from a click to its next frame painted
// (BM_ExplanationPanelClick): the explanation, its layout and the paint.
#include "BenchSupport.h"
#include "desktop/windows/ExplanationWindow.h"
#include "engine/commands/Commands.h"
#include "engine/commands/ResultExplanation.h"
#include "engine/commands/UndoHistory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

struct Kind {
    const char* name;
    std::vector<Invocation> steps;
};

const std::vector<Kind>& Kinds()
{
    using namespace commands;
    static const std::vector<Kind> kinds{
        {"linear", {Linear()({30, 200, 10, 240})}},
        {"equalize", {Equalize()({})}},
        {"smooth", {Smooth()({})}},
        {"laplacian", {Laplacian()({})}},
        {"diffuse", {Diffuse()({})}},
        {"resize", {Resize()({1024, 1024})}},
        {"fft", {Fft()({})}},
        {"ifft", {Fft()({}), Ifft()({})}},
        {"dct", {Dct()({})}},
        {"idct", {Dct()({}), Idct()({})}},
        {"walsh", {Walsh()({})}},
        {"frequency-filter",
         {Fft()({}), FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 1, 2})}},
        {"frequency-pseudo-colour", {Fft()({}), FrequencyPseudoColour()({})}},
    };
    return kinds;
}

// The test picture opened and the kind's commands run through a history as
// the workbench keeps it, or with a snapshot of every state.
struct Session {
    Session(const Kind& kind, UndoHistory::Limits limits) : history(store, limits)
    {
        const Bitmap picture = bench::TestPicture(1024);
        const CommandContext context{[picture](const std::string&, OpenFit) { return Result<Bitmap>(picture); }};
        history.Run(commands::Open()({"test.bmp"}), context);
        for (const Invocation& step : kind.steps)
            history.Run(step, {});
    }
    PictureStore store;
    UndoHistory history;
};

// Points spread over the result: a multiplicative sequence.
struct Points {
    std::uint32_t state = 12345;
    ExplainRequest Next()
    {
        state = state * 1664525u + 1013904223u;
        return {static_cast<int>(state >> 22), static_cast<int>((state >> 12) & 1023), static_cast<int>(state % 3)};
    }
};

void BM_Explain(benchmark::State& state)
{
    const Kind& kind = Kinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    Session session(kind, {});
    Points points;
    for (auto _ : state) {
        const ExplainOutcome outcome = ExplainResult(session.store, session.history, points.Next());
        if (!outcome.explanation)
            state.SkipWithError("no explanation");
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_ExplainFirstAfterRestore(benchmark::State& state)
{
    const Kind& kind = Kinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    Session session(kind, {std::size_t{352} << 20, 50, 1000, 0.0});
    Points points;
    for (auto _ : state) {
        state.PauseTiming();
        session.history.Undo();
        session.history.Redo();
        state.ResumeTiming();
        const ExplainOutcome outcome = ExplainResult(session.store, session.history, points.Next());
        if (!outcome.explanation)
            state.SkipWithError("no explanation");
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_ExplainFirstEntry(benchmark::State& state)
{
    const Kind& kind = Kinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    // No snapshot but the first: the spectrum before comes from the FFT.
    Session session(kind, {std::size_t{352} << 20, 50, 1000, 1e12});
    Points points;
    for (auto _ : state) {
        // What is kept for the explanation of this result is forgotten.
        state.PauseTiming();
        session.store.NewResultNumber();
        state.ResumeTiming();
        const ExplainOutcome outcome = ExplainResult(session.store, session.history, points.Next());
        if (!outcome.explanation || !outcome.explanation->inputsKept)
            state.SkipWithError("no explanation");
        benchmark::DoNotOptimize(outcome);
    }
}

// The panel shown, then clicks at random pixels: each explained, and what
// changed in the window laid out, painted and flushed, as its next frame
// shows it (wall time; the processor time beside it, as the machine is shared).
void BM_ExplanationPanelClick(benchmark::State& state)
{
    const Kind& kind = Kinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    Session session(kind, {});
    ExplanationWindow panel(session.store, session.history);
    panel.show();
    QApplication::processEvents();
    Points points;
    double processor = 0;
    for (auto _ : state) {
        const ExplainRequest point = points.Next();
        const double processorStart = bench::ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        panel.ExplainPixel(QPoint(point.x, point.y));
        // The window's next frame: what changed laid out, painted and flushed.
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        processor += bench::ProcessorSeconds() - processorStart;
        if (!panel.Shown())
            state.SkipWithError("no explanation");
    }
    state.counters["cpu_us"] = processor / static_cast<double>(state.iterations()) * 1e6;
}

void EveryKind(benchmark::internal::Benchmark* benchmark)
{
    for (std::size_t k = 0; k < Kinds().size(); ++k)
        benchmark->Arg(static_cast<long>(k));
}

void TransformKinds(benchmark::internal::Benchmark* benchmark)
{
    for (std::size_t k = 0; k < Kinds().size(); ++k)
        if (Kinds()[k].steps.back().command().Sets() != TransformFlag::None ||
            Kinds()[k].steps.back().command().Gate() != TransformFlag::None)
            benchmark->Arg(static_cast<long>(k));
}

void FrequencyKinds(benchmark::internal::Benchmark* benchmark)
{
    for (std::size_t k = 0; k < Kinds().size(); ++k)
        if (Kinds()[k].steps.back().command().EndsInInverse() &&
            Kinds()[k].steps.back().command().Gate() != TransformFlag::None && Kinds()[k].steps.size() > 1 &&
            Includes(Kinds()[k].steps.back().command().Writes(), StorePart::Spectrum))
            benchmark->Arg(static_cast<long>(k));
}

} // namespace

BENCHMARK(BM_Explain)->Apply(EveryKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplainFirstEntry)->Apply(FrequencyKinds)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ExplanationPanelClick)->Apply(EveryKind)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplainFirstAfterRestore)->Apply(TransformKinds)->Unit(benchmark::kMillisecond)->Iterations(10);
