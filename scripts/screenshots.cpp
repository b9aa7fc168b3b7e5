// Renders the main window and every dialog and window of the workbench into
// PNG files, for the documentation: dipwb-screenshots <folder>. Run it on the
// offscreen platform (scripts/screenshots.sh does).
#include "desktop/app/DialogPreview.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/WarningBox.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/windows/HistogramWindow.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/dialogs/NonlinearMapDialog.h"
#include "engine/commands/Commands.h"
#include "engine/transforms/Transforms2D.h"
#include "desktop/windows/GridWindow.h"

#include "engine/core/TransformBlock.h"
#include "desktop/windows/MagnifierWindow.h"
#include "desktop/windows/FrequencyViewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    // The window made here records its session, and keeps its settings, in a
    // folder removed at the end: the pictures start from the windows' defaults.
    QTemporaryDir data;
    // Both variables are set before QApplication and the main window exist, so the session and
    // settings paths resolve into the temporary folder. If the folder cannot be made, the user's
    // own folders are used.
    if (data.isValid()) {
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", data.path().toLocal8Bit().constData(), 1);
    }
    QApplication application(argc, argv);
    // The argument check comes after QApplication is constructed, which gets to see and remove its
    // own command-line options first.
    if (argc != 2) {
        std::fprintf(stderr, "usage: dipwb-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    MainWindow form;
    int failures = 0;
    // Shows the window and processes pending events so it is laid out and painted before grab(). A
    // save failure is counted, not fatal, and the window is hidden again afterwards.
    auto shoot = [&](QWidget* window, const char* name) {
        window->show();
        QApplication::processEvents();
        const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
        if (!window->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
        window->hide();
    };

    // The main window as it starts, then the others with something to show.
    shoot(&form, "screenshot");
    // The same window in English, then back to Chinese for the others.
    if (!ApplyLanguage(Language::English)) {
        // A missing translation is counted as a failure, but the English shot is still taken with
        // whatever language is loaded.
        std::fprintf(stderr, "cannot load the English translation from %s\n", qPrintable(TranslationsFolder()));
        ++failures;
    }
    shoot(&form, "main-window-en");
    RemoveTranslations();
    PictureStore& store = form.Store();
    // The FFT runs first so the frequency grids have a spectrum to fill. Both histograms are
    // filled before their window is shot.
    Fft2D(store);
    form.Form8->FillOriginalHistogram(store);
    form.Form8->FillProcessedHistogram(store);
    form.Form9->FillFrequencyGrids(store);
    const std::pair<QWidget*, const char*> windows[] = {
        {form.Form3, "dialogs-linear"},
        {form.Form4, "dialogs-nonlinear"},
        {form.Form6, "dialogs-gradient"},
        {form.Form7, "dialogs-laplacian"},
        {form.chicunbianhuan, "dialogs-resize"},
        {form.Form11, "dialogs-frequency-pseudo-colour"},
        {form.Form12, "dialogs-frequency-filter"},
        {form.Form8, "dialogs-histogram"},
        {form.Form9, "dialogs-grid"},
        {form.Warning, "dialogs-warning"},
        {form.Form2, "dialogs-about"},
    };
    for (auto [window, name] : windows)
        shoot(window, name);
    // The same histogram window, shot again with these two boxes checked.
    form.Form8->CheckBox4->setChecked(true);
    form.Form8->CheckBox8->setChecked(true);
    shoot(form.Form8, "dialogs-histogram-3d");

    // The View menu's windows, after an FFT of the built-in picture.
    store.FftDone = 1;
    // The spectrum view is refreshed after FftDone is set, so it draws from the spectrum just
    // computed.
    FrequencyViewWindow* view = form.SpectrumView();
    view->Refresh();
    shoot(view, "view-spectrum");
    MagnifierWindow* magnifier = form.Magnifier();
    magnifier->SetZoom(16);
    // At 16:1 a cell holds one value that reads: the red channel's.
    magnifier->ValuesBox->setCurrentIndex(1);
    // Centres the magnifier's upper pane on pixel (60, 60).
    magnifier->ShowAround(MagnifierPane::Box::Upper, {60, 60});
    shoot(magnifier, "view-magnifier");
    // The transfer panels, beside the controls as a desktop screen has room for them.
    form.Form12->SetBlock(TransformBlockOf(store.Width(), store.Height()));
    form.Form12->findChild<QPushButton*>(QStringLiteral("TransferButton"))->click();
    shoot(form.Form12, "dialogs-frequency-filter-transfer");
    form.Form11->SetBlock(TransformBlockOf(store.Width(), store.Height()));
    form.Form11->findChild<RadioGroup*>(QStringLiteral("distance"))->Item(1)->click();
    form.Form11->findChild<QPushButton*>(QStringLiteral("TransferButton"))->click();
    shoot(form.Form11, "dialogs-frequency-pseudo-colour-transfer");
    // Each transfer button is clicked a second time, after its shot, before the live previews
    // below.
    form.Form11->findChild<QPushButton*>(QStringLiteral("TransferButton"))->click();
    form.Form12->findChild<QPushButton*>(QStringLiteral("TransferButton"))->click();

    // Live previews: the windows side by side, as they stand on a screen.
    auto shootTogether = [&](std::vector<QWidget*> windows, const char* name) {
        // Grabs each window in turn and joins the grabs left to right with an 8-pixel grey gap.
        // For windows 800 and 300 wide the sum is 800 + 8 + 300 + 8 = 1116, the pixmap is 1108
        // wide and the second grab starts at x = 808. The height is that of the tallest window.
        std::vector<QPixmap> shots;
        int width = 0;
        int height = 0;
        for (QWidget* window : windows) {
            window->show();
            QApplication::processEvents();
            shots.push_back(window->grab());
            width += window->width() + 8;
            height = std::max(height, window->height());
        }
        QPixmap together(width - 8, height);
        together.fill(QColor(90, 90, 90));
        QPainter painter(&together);
        int left = 0;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            painter.drawPixmap(left, 0, shots[i]);
            left += windows[i]->width() + 8;
        }
        painter.end();
        const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
        if (!together.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
        // The main window stays shown between previews, and the others are hidden again.
        for (QWidget* window : windows)
            if (window != &form)
                window->hide();
    };
    // Looks up a SpinEdit by its object name within the dialog and sets its value.
    auto setSpin = [](QWidget* dialog, const char* name, int value) {
        dialog->findChild<SpinEdit*>(QString::fromLatin1(name))->SetValue(value);
    };
    // A picture whose change shows at a glance: rings fading out over a
    // ramp, in colour.
    Bitmap rings(256, 256);
    // r is the distance from (110, 120). The ring amplitude of 70 decays as exp(-r / 140) on top
    // of ramps across x (red) and y (blue), and level clamps to 0..255 and truncates. At the
    // centre, red = 90 + 110 / 3 + 70 = 196.7, giving 196.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double r = std::hypot(x - 110.0, y - 120.0);
            const double wave = 70.0 * std::cos(r / 5.0) * std::exp(-r / 140.0);
            auto level = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); };
            rings.SetPixel(x, y,
                           Bitmap::Rgb(level(90 + x / 3.0 + wave), level(100 + wave), level(170 - y / 3.0 + wave)));
        }
    // The new picture replaces the built-in one, so the FFT is redone before FftDone is set again.
    store.AcceptOpenedPicture(rings);
    Fft2D(store);
    store.FftDone = 1;
    const CommandContext context;
    form.show();
    {
        // b is set before a, so a (70) never lies above b on the way there, the rule the linear
        // command's check refuses.
        setSpin(form.Form3, "b", 170);
        setSpin(form.Form3, "a", 70);
        setSpin(form.Form3, "c", 20);
        setSpin(form.Form3, "d", 240);
        // The preview is given the dialog, the undo history, the context and a function building
        // the command from the dialog's current values. ShowNow applies it at once, and the braces
        // end each preview before the next begins.
        DialogPreview preview(
            *form.Form3, form.Undo(), context, [&] { return commands::Linear()(form.Form3->params()); }, [] {});
        preview.ShowNow();
        shootTogether({&form, form.Form3}, "preview-linear");
    }
    {
        form.Form12->findChild<RadioGroup*>(QStringLiteral("caozuo"))->Item(0)->click();
        form.Form12->findChild<RadioGroup*>(QStringLiteral("filter"))->Item(3)->click();
        form.Form12->findChild<RadioGroup*>(QStringLiteral("distance"))->Item(1)->click();
        setSpin(form.Form12, "dd1", 12);
        setSpin(form.Form12, "dd0", 5);
        DialogPreview preview(
            *form.Form12, form.Undo(), context, [&] { return commands::FrequencyFilter()(form.Form12->params()); },
            [] {});
        preview.ShowNow();
        view->Refresh();
        // The view is zoomed and sized for the shot, with the filter's aids drawn on it from the
        // dialog's values. The aids are cleared again after the shot.
        view->SetZoom(0);
        view->resize(420, 470);
        view->SetAids(FilterSpectrumAids(form.Form12->params()));
        shootTogether({&form, view, form.Form12}, "preview-frequency-filter");
        view->SetAids(std::nullopt);
    }
    // A nonzero exit when any picture failed to save or the translation failed to load.
    return failures == 0 ? 0 : 1;
}
