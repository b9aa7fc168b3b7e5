// The transfer panel beside the frequency-filter dialog, open on a 1024 x 1024
// block: the time from a change of D0 to the panel drawn anew (its factors,
// curve and picture made, and the panel painted), in wall time
// ("redraw_ms"), for each filter kind and both distances.
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/dialogs/TransferPanel.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_TransferPanelRedraw(benchmark::State& state)
{
    FrequencyFilterDialog form;
    form.SetBlock(TransformBlockOf(1024, 1024));
    form.findChild<RadioGroup*>(QStringLiteral("filter"))->Item(static_cast<int>(state.range(0)))->click();
    form.findChild<RadioGroup*>(QStringLiteral("distance"))->Item(static_cast<int>(state.range(1)))->click();
    form.findChild<SpinEdit*>(QStringLiteral("n"))->SetValue(2);
    form.findChild<SpinEdit*>(QStringLiteral("dd1"))->SetValue(400);
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("TransferButton"))->click();
    QApplication::processEvents();
    auto* panel = form.findChild<TransferPanel*>(QStringLiteral("TransferPanel"));
    SpinEdit* dd0 = form.findChild<SpinEdit*>(QStringLiteral("dd0"));
    double total = 0;
    int d0 = 100;
    for (auto _ : state) {
        d0 = d0 == 100 ? 101 : 100;
        const auto start = std::chrono::steady_clock::now();
        dd0->SetValue(d0);
        QApplication::processEvents();
        panel->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["redraw_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_TransferPanelRedraw)
    ->ArgNames({"kind", "centred"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
