// The compare view on a 1024 x 1024 pair (a picture and its smoothing) in a
// full-HD window, as on a projector: the time from a drag step or a zoom step
// to every pane painted anew ("repaint_ms", wall time), at each zoom from 1:8
// to 32:1 and fitted, with the two pictures alone and with their difference
// as a third pane; and the window catching up after a command.
#include "desktop/windows/ComparePane.h"
#include "desktop/windows/CompareWindow.h"
#include "engine/commands/SessionRecord.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/transforms/Transforms2D.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

PictureStore& SmoothedStore()
{
    static PictureStore* store = [] {
        auto* made = new PictureStore;
        made->AcceptOpenedPicture(bench::TestPicture(1024));
        // A kept spectrum for the spectrum pane, then the smoothing as the result.
        Fft2D(*made);
        made->FftDone = 1;
        made->SpectrumBlock = TransformBlockOf(1024, 1024);
        Smooth(*made);
        return made;
    }();
    return *store;
}

// Zoom 0 is fitted, k the k-th step (1:8 .. 32:1).
void ApplyZoom(CompareWindow& window, int zoom)
{
    if (zoom == 0)
        window.FitToPanes();
    else
        window.SetZoom(CompareZoomSteps[static_cast<std::size_t>(zoom - 1)]);
}

struct ShownWindow {
    explicit ShownWindow(const benchmark::State& state) : window(SmoothedStore(), record)
    {
        window.ShowThird(static_cast<CompareWindow::Third>(state.range(1)));
        window.show();
        QApplication::processEvents();
        // Sized once shown: showing keeps a window within the offscreen screen's 800 x 600.
        window.resize(1920, 1080);
        QApplication::processEvents();
        window.Refresh();
        ApplyZoom(window, static_cast<int>(state.range(0)));
        QApplication::processEvents();
    }
    // Paints every pane shown at once, as the next frame does: one paint of
    // the window's region of the panes and one flush.
    void RepaintPanes()
    {
        QRegion panes;
        for (const ComparePane* pane : {window.SourcePane, window.ResultPane, window.ThirdPane})
            if (pane->isVisible())
                panes += QRect(pane->mapTo(&window, QPoint(0, 0)), pane->size());
        window.repaint(panes);
    }
    SessionRecord record;
    CompareWindow window;
};

// Times `change(back)` (back alternates, so the change goes to and fro) and
// the panes' repaint after it, each iteration; reports the mean wall and
// processor time.
template <typename Change> void TimeRepaints(benchmark::State& state, ShownWindow& shown, Change change)
{
    double total = 0;
    double processor = 0;
    bool back = false;
    for (auto _ : state) {
        back = !back;
        const double processorStart = bench::ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        change(back);
        shown.RepaintPanes();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor += bench::ProcessorSeconds() - processorStart;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["repaint_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["cpu_ms"] = processor / static_cast<double>(state.iterations()) * 1e3;
}

void BM_CompareRepaintAfterPan(benchmark::State& state)
{
    ShownWindow shown(state);
    ComparePane* pane = shown.window.SourcePane;
    const QPointF from(400, 400);
    QMouseEvent press(QEvent::MouseButtonPress, from, pane->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pane, &press);
    TimeRepaints(state, shown, [&](bool back) {
        const QPointF to = back ? QPointF(417, 389) : from;
        QMouseEvent move(QEvent::MouseMove, to, pane->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
    });
}
BENCHMARK(BM_CompareRepaintAfterPan)
    ->ArgNames({"zoom", "third"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(CompareZoomSteps.size()), 1), {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// A step to the zoom from the one below it (fitted: from 1:1).
void BM_CompareRepaintAfterZoom(benchmark::State& state)
{
    ShownWindow shown(state);
    const int zoom = static_cast<int>(state.range(0));
    const int other = zoom == 0 ? 4 : zoom == 1 ? 2 : zoom - 1;
    TimeRepaints(state, shown, [&](bool back) { ApplyZoom(shown.window, back ? other : zoom); });
}
BENCHMARK(BM_CompareRepaintAfterZoom)
    ->ArgNames({"zoom", "third"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(CompareZoomSteps.size()), 1), {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// After a command, while shown: the pictures copied, both histograms
// counted, the difference built and the panes painted.
void BM_CompareCatchUpAfterACommand(benchmark::State& state)
{
    ShownWindow shown(state);
    for (auto _ : state) {
        shown.window.SourceChanged();
        shown.window.ResultChanged();
        shown.window.Refresh();
        shown.RepaintPanes();
    }
}
BENCHMARK(BM_CompareCatchUpAfterACommand)
    ->ArgNames({"zoom", "third"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
