// Renders the main window and every dialog and window of the workbench into
// PNG files, for the documentation: dipwb-screenshots <folder>. Run it on the
// offscreen platform (scripts/screenshots.sh does).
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
#include "desktop/dialogs/NonlinearMapDialog.h"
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
#include <QPixmap>

#include <cstdio>
#include <utility>

int main(int argc, char** argv)
{
    // The window made here records its session, and keeps its settings, in a
    // folder removed at the end: the pictures start from the windows' defaults.
    QTemporaryDir data;
    if (data.isValid()) {
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", data.path().toLocal8Bit().constData(), 1);
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dipwb-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    MainWindow form;
    int failures = 0;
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
        std::fprintf(stderr, "cannot load the English translation from %s\n", qPrintable(TranslationsFolder()));
        ++failures;
    }
    shoot(&form, "main-window-en");
    RemoveTranslations();
    PictureStore& store = form.Store();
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
    form.Form8->CheckBox4->setChecked(true);
    form.Form8->CheckBox8->setChecked(true);
    shoot(form.Form8, "dialogs-histogram-3d");

    // The View menu's windows, after an FFT of the built-in picture.
    store.FftDone = 1;
    FrequencyViewWindow* view = form.SpectrumView();
    view->Refresh();
    shoot(view, "view-spectrum");
    MagnifierWindow* magnifier = form.Magnifier();
    magnifier->SetZoom(16);
    // At 16:1 a cell holds one value that reads: the red channel's.
    magnifier->ValuesBox->setCurrentIndex(1);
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
    return failures == 0 ? 0 : 1;
}
