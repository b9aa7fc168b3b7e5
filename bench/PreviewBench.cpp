// The live preview of a parameter dialog on a 1024 x 1024 picture: from a
// committed change of a parameter (the spin edit's value set, the dialog's
// coupling and curve, the look scheduled and shown between the window's
// events) to the lower box painted again. Beside it, the command run alone
// from the same state, as OK runs it.
#include "BenchSupport.h"

#include "desktop/app/DialogPreview.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/NonlinearMapDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"
#include "engine/commands/Commands.h"
#include "engine/commands/LivePreview.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <functional>

namespace {

struct PreviewCase {
    ParameterDialog* dialog;
    std::function<Invocation()> invocation;
    // A committed change of one parameter, to one of two values in turn.
    std::function<void(bool)> change;
};

SpinEdit* Spin(QWidget* dialog, const char* name) { return dialog->findChild<SpinEdit*>(QString::fromLatin1(name)); }
RadioGroup* Group(QWidget* dialog, const char* name)
{
    return dialog->findChild<RadioGroup*>(QString::fromLatin1(name));
}

PreviewCase CaseOf(MainWindow& form, int which)
{
    switch (which) {
    case 0:
        Spin(form.Form3, "b")->SetValue(200);
        return {form.Form3, [&form] { return commands::Linear()(form.Form3->params()); },
                [&form](bool odd) { Spin(form.Form3, "a")->SetValue(odd ? 41 : 40); }};
    case 1:
        Spin(form.Form4, "c")->SetValue(3);
        Spin(form.Form4, "d")->SetValue(40);
        return {form.Form4, [&form] { return commands::Nonlinear()(form.Form4->params()); },
                [&form](bool odd) { Spin(form.Form4, "a")->SetValue(odd ? 6 : 5); }};
    case 2:
        Group(form.Form6, "RadioGroup1")->Item(2)->click();
        return {form.Form6, [&form] { return commands::Gradient()(form.Form6->params()); },
                [&form](bool odd) { Spin(form.Form6, "T")->SetValue(odd ? 31 : 30); }};
    case 3:
        return {form.Form7, [&form] { return commands::Laplacian()(form.Form7->params()); },
                [&form](bool odd) { Group(form.Form7, "RadioGroup1")->Item(odd ? 0 : 1)->click(); }};
    case 4:
        Group(form.Form12, "filter")->Item(1)->click();
        Group(form.Form12, "caozuo")->Item(0)->click();
        Spin(form.Form12, "n")->SetValue(2);
        Spin(form.Form12, "dd1")->SetValue(200);
        return {form.Form12, [&form] { return commands::FrequencyFilter()(form.Form12->params()); },
                [&form](bool odd) { Spin(form.Form12, "dd0")->SetValue(odd ? 31 : 30); }};
    case 5:
        return {form.Form11, [&form] { return commands::FrequencyPseudoColour()(form.Form11->params()); },
                [&form](bool odd) { Group(form.Form11, "RadioGroup1")->Item(odd ? 1 : 0)->click(); }};
    default:
        Spin(form.chicunbianhuan, "b")->SetValue(1024);
        return {form.chicunbianhuan, [&form] { return commands::Resize()(form.chicunbianhuan->params()); },
                [&form](bool odd) { Spin(form.chicunbianhuan, "a")->SetValue(odd ? 1023 : 1024); }};
    }
}

void BM_LivePreview(benchmark::State& state)
{
    MainWindow form;
    form.ShowMessage = [](const QString&) {};
    form.show();
    form.Store().AcceptOpenedPicture(bench::TestPicture(1024));
    form.Bfft->click();
    QApplication::processEvents();
    const PreviewCase c = CaseOf(form, static_cast<int>(state.range(0)));
    const CommandContext context;
    double total = 0;
    double worst = 0;
    {
        DialogPreview preview(*c.dialog, form.Undo(), context, c.invocation, [] {});
        QApplication::processEvents();
        bool odd = false;
        for (auto _ : state) {
            odd = !odd;
            const auto start = std::chrono::steady_clock::now();
            c.change(odd);
            // The look waits for the window's events, then the box is painted.
            QApplication::processEvents();
            form.Image2->repaint();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            total += seconds;
            worst = std::max(worst, seconds);
        }
        state.counters["looks"] = preview.Looks();
    }
    state.counters["preview_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["slowest_ms"] = worst * 1e3;
    state.counters["paint_ms"] = bench::BestTime([&] { form.Image2->repaint(); }, 5) * 1e3;
    // The engine's part alone: the state put back and the command's look.
    LivePreview look(form.Undo());
    state.counters["look_ms"] = bench::BestTime([&] { look.Show(c.invocation(), context); }, 5) * 1e3;
}
BENCHMARK(BM_LivePreview)
    ->ArgName("dialog") // 0 linear, 1 nonlinear, 2 gradient, 3 Laplacian, 4 filter, 5 pseudo-colour, 6 resize
    ->DenseRange(0, 6)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
