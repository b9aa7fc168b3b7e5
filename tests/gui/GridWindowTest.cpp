/*
 * Tests the data-listing window, whose six grids on two tab pages list a picture before and after
 * a transform, filled from a PictureStore by FillSpatialGrids and FillFrequencyGrids. Each grid
 * adds a header row and column numbered from 1, so a 4 x 4 picture gives a 5 x 5 grid, while the
 * model's own indexes leave the headers out. A frequency listing lays its 256 x 256 block over the
 * earlier spatial texts as a second layer, and the next spatial listing lets that layer go. Other
 * tests check that columns widen to their longest entry, that the models pass
 * QAbstractItemModelTester, that selections copy as tab-separated lines, and that the main
 * window's buttons show the window modally.
 */
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "desktop/platform/StringGrid.h"
#include "engine/transforms/Transforms2D.h"
#include "desktop/windows/GridModel.h"
#include "desktop/windows/GridWindow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Cells are addressed in grid coordinates, column first, with the header row and column at 0.
QString Cell(GridWindow& form, const StringGrid* grid, int column, int row)
{
    return form.ModelOf(grid)->CellText(column, row);
}

TEST(GridWindow, PagesTabsAndGrids)
{
    GridWindow form;
    EXPECT_EQ(form.windowTitle(), "Form9");
    EXPECT_EQ(form.Label1->text(), "变换前的图像数据");
    EXPECT_EQ(form.Label1->pos(), QPoint(24, 8));
    // The label must end above row 32, where the upper pages begin.
    EXPECT_LE(form.Label1->geometry().bottom(), 31) << "clear of the pages below";
    EXPECT_GE(form.Label1->font().pixelSize(), 9);
    EXPECT_EQ(form.Label2->text(), "变换后的图像数据");
    EXPECT_EQ(form.Label2->pos(), QPoint(24, 264));
    EXPECT_EQ(form.PageControl1->geometry(), QRect(8, 32, 737, 225));
    EXPECT_EQ(form.PageControl2->geometry(), QRect(8, 296, 745, 233));
    for (QTabWidget* pages : {form.PageControl1, form.PageControl2})
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pages->tabText(i), (QStringList{"红", "绿", "蓝"}[i]));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3);
    EXPECT_EQ(form.PageControl2->currentWidget(), form.TabSheet4);
    EXPECT_EQ(form.StringGridb->parentWidget(), form.TabSheet3);
    EXPECT_EQ(form.StringGrid3->parentWidget(), form.TabSheet5);
    EXPECT_EQ(form.StringGrid2->parentWidget(), form.TabSheet6);
    EXPECT_EQ(form.StringGrid3->frameShape(), QFrame::NoFrame);
}

TEST(GridWindow, SpatialListingOfAFourByFourPicture)
{
    PictureStore store;
    // Red is 10x + y, green 100 + y and blue 200 + x, so each cell shows where it came from.
    store.AcceptOpenedPicture(
        MakePicture(4, 4, [](int x, int y) { return Bitmap::Rgb(10 * x + y, 100 + y, 200 + x); }));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k)
                store.DstPixels(r, c, k) = -(1000 * k + 10 * r + c);
    GridWindow form;
    form.FillSpatialGrids(store);
    const StringGrid* grids[] = {form.StringGridr, form.StringGridg, form.StringGridb,
                                 form.StringGrid1, form.StringGrid3, form.StringGrid2};
    for (const StringGrid* grid : grids) {
        GridModel* model = form.ModelOf(grid);
        // Four picture columns plus the header column make 5.
        EXPECT_EQ(model->GridColumns(), 5);
        EXPECT_EQ(model->GridRows(), 5);
        EXPECT_EQ(model->CellText(0, 0), "0");
        EXPECT_EQ(model->CellText(3, 0), "3");
        EXPECT_EQ(model->CellText(0, 2), "2");
        // Model header section 2 is grid column 3 and labels picture column 2 as "3".
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "3");
        EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "2");
        EXPECT_EQ(grid->CornerText(), "0");
    }
    // Cell (2, 3): picture column 1, row 2, on the tab of each channel.
    EXPECT_EQ(Cell(form, form.StringGridr, 2, 3), "12");
    EXPECT_EQ(Cell(form, form.StringGridg, 2, 3), "102");
    EXPECT_EQ(Cell(form, form.StringGridb, 2, 3), "201");
    EXPECT_EQ(Cell(form, form.StringGrid1, 2, 3), "-21");
    EXPECT_EQ(Cell(form, form.StringGrid3, 2, 3), "-1021");
    EXPECT_EQ(Cell(form, form.StringGrid2, 2, 3), "-2021");
    // data() takes the model's row and column with the headers left out: index(2, 1) is picture
    // row 2, column 1, the same -21.
    EXPECT_EQ(form.ModelOf(form.StringGrid1)->data(form.ModelOf(form.StringGrid1)->index(2, 1)).toString(), "-21");
}

TEST(GridWindow, FrequencyListingKeepsEarlierTextsBeyondTheBlock)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(300, 300));
    GridWindow form;
    for (int k = 0; k < 3; ++k)
        store.DstPixels(299, 299, k) = 4242;
    form.FillSpatialGrids(store);
    Fft2D(store);
    // An entry of 0.9 - 0.9i shows as "0+0j": both parts are cut to whole numbers without a minus.
    store.SpectrumBuf[0][0] = {0.9, -0.9};
    form.FillFrequencyGrids(store);
    GridModel* red = form.ModelOf(form.StringGrid1);
    EXPECT_EQ(red->GridColumns(), 301);
    EXPECT_EQ(red->CellText(1, 1), "0+0j");
    EXPECT_EQ(red->CellText(256, 0), "256");
    // Grid cell (300, 300) is pixel (299, 299), beyond the block, so it still shows the spatial
    // 4242.
    EXPECT_EQ(red->CellText(300, 300), "4242") << "beyond the 256 x 256 block: the spatial listing's text";
    // Grid column 257 is picture column 256, the first one past the block, so row 4 there still
    // shows the spatial value.
    EXPECT_EQ(red->CellText(257, 5), QString::number(store.DstPixels(4, 256, 0)));
    // Two layers: the spatial listing below, the frequency block over it.
    EXPECT_EQ(red->Layers(), 2);
    EXPECT_TRUE(Cell(form, form.StringGrid2, 256, 256).endsWith('i'));
    EXPECT_TRUE(Cell(form, form.StringGrid3, 256, 256).endsWith('j'));
    // Grid cell (3, 2) is entry column 2, row 1, which lies at 2 * 256 + 1 in the column-by-column
    // buffer.
    EXPECT_EQ(Cell(form, form.StringGrid2, 3, 2),
              QString::fromStdString(SpectrumEntryText(store.SpectrumBuf[2][2 * 256 + 1], 'i')));
    // The upper grids are not touched by the frequency listing and still show the source picture.
    EXPECT_EQ(Cell(form, form.StringGridg, 300, 300),
              QString::number(Bitmap::Green(store.SourcePicture().Pixel(299, 299))));

    // A later spatial listing covers the whole grid: the earlier ones are let go.
    form.FillSpatialGrids(store);
    // The new spatial listing covers every cell, so the frequency layer is dropped.
    EXPECT_EQ(red->Layers(), 1);
}

TEST(GridWindow, EveryEntryShowsWhole)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(300, 300));
    Fft2D(store);
    // Large parts make long texts to test that the columns widen to fit them.
    store.SpectrumBuf[0][1] = {-3383240.7, -1234567.2};
    store.SpectrumBuf[0][2] = {7.5, 9999999.1};
    GridWindow form;
    form.FillFrequencyGrids(store);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    StringGrid* grid = form.StringGrid1;
    const QFontMetrics metrics(grid->font());
    const QAbstractItemModel* model = grid->model();
    for (const QModelIndex& index : {model->index(1, 0), model->index(0, 0), model->index(2, 0)}) {
        const QString text = model->data(index).toString();
        // Each column must be wider than its text plus a 4-pixel margin.
        EXPECT_GT(grid->visualRect(index).width(), metrics.horizontalAdvance(text) + 4) << text.toStdString();
        EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), text) << "the tip stays";
    }
    // Fractions are cut off and the imaginary part keeps its minus after the "+".
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "-3383240+-1234567j");
    // The row header must be wide enough for the row number "300".
    EXPECT_GT(grid->verticalHeader()->width(), QFontMetrics(grid->verticalHeader()->font()).horizontalAdvance("300"));

    // A spatial listing of small values keeps the default width.
    form.FillSpatialGrids(store);
    EXPECT_EQ(grid->columnWidth(0), 64);
}

TEST(GridWindow, ModelsPassTheModelTester)
{
    PictureStore store;
    store.AcceptOpenedPicture(PatternPicture(7, 5));
    GridWindow form;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const StringGrid* grid : {form.StringGridr, form.StringGrid1, form.StringGrid2})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            form.ModelOf(grid), QAbstractItemModelTester::FailureReportingMode::Fatal));
    form.FillSpatialGrids(store);
    Fft2D(store);
    form.FillFrequencyGrids(store);
    // A picture with no columns must still give a model the tester accepts: no columns, three
    // rows.
    store.WorkBitmap = Bitmap(0, 3);
    form.FillSpatialGrids(store);
    EXPECT_EQ(form.ModelOf(form.StringGrid1)->columnCount(), 0);
    EXPECT_EQ(form.ModelOf(form.StringGrid1)->rowCount(), 3);
}

TEST(StringGrid, CopiesTheSelectedCellsAsTabSeparatedLines)
{
    PictureStore store;
    store.AcceptOpenedPicture(MakePicture(3, 3, [](int x, int y) { return Bitmap::Rgb(x + 10 * y, 0, 0); }));
    GridWindow form;
    form.FillSpatialGrids(store);
    StringGrid* grid = form.StringGridr;
    auto* model = form.ModelOf(grid);
    grid->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 1)), QItemSelectionModel::Select);
    grid->selectionModel()->select(model->index(2, 2), QItemSelectionModel::Select);
    // The text spans the bounding rectangle of the selection, rows 0 to 2 and columns 0 to 2, with
    // unselected cells left empty, tabs between cells and a newline after each row; red is x +
    // 10y, so (1, 1) reads 11.
    EXPECT_EQ(grid->SelectedText(), "0\t1\t\n10\t11\t\n\t\t22\n");

    QApplication::clipboard()->clear();
    // The Copy shortcut puts the same text on the clipboard.
    QTest::keySequence(grid, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), grid->SelectedText());

    // Only row 0, column 2 stays selected, whose red value is 2.
    grid->selectionModel()->select(model->index(0, 2), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMenu> menu(grid->CreateContextMenu(grid));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "复制");
    menu->actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "2\n");

    grid->clearSelection();
    std::unique_ptr<QMenu> empty(grid->CreateContextMenu(grid));
    // With nothing selected the copy action is still in the menu but disabled.
    EXPECT_FALSE(empty->actions()[0]->isEnabled());
}

TEST(GridButtons, ShowTheWindowModallyAndKeepTheChosenTabs)
{
    MainWindow form;
    form.Store().AcceptOpenedPicture(PatternPicture(5, 4));
    bool shownModal = false;
    auto press = [&](const char* button, const std::function<void()>& inWindow) {
        // The click shows the window modally and blocks, so this lambda runs inside its loop;
        // inWindow is copied in so the lambda does not refer to the parameter.
        QTimer::singleShot(0, &form, [&, inWindow] {
            shownModal = form.Form9->isVisible() && form.Form9->isModal();
            inWindow();
            form.Form9->close();
        });
        form.findChild<QPushButton*>(button)->click();
    };
    press("Button1", [&] { form.Form9->PageControl1->setCurrentWidget(form.Form9->TabSheet1); });
    EXPECT_TRUE(shownModal);
    // Button1 lists the 5-wide picture, which with the header column gives 6 columns.
    EXPECT_EQ(form.Form9->ModelOf(form.Form9->StringGrid1)->GridColumns(), 6);
    shownModal = false;
    press("Button2", [] {});
    EXPECT_TRUE(shownModal);
    // The tab chosen while the window was first shown is still current the next time it is shown.
    EXPECT_EQ(form.Form9->PageControl1->currentWidget(), form.Form9->TabSheet1);
    // After Button2 the grid shows a spectrum entry, which ends in "j".
    EXPECT_TRUE(form.Form9->ModelOf(form.Form9->StringGrid1)->CellText(1, 1).endsWith('j'));
}

} // namespace
