/*
 * Builds the grid dialog: two tab pages of three StringGrids each, every grid backed by its own
 * GridModel for channel 0, 1 or 2. FillSpatialGrids and FillFrequencyGrids pick a listing for each
 * page and pass it to ShowPage. ShowPage refreshes each grid's model and then sets the grid's
 * corner text and column widths. Retranslate supplies every caption, both at construction and on
 * LanguageChange.
 */
#include "desktop/windows/GridWindow.h"

#include "engine/core/PictureStore.h"
#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/StringGrid.h"
#include "engine/views/GridListing.h"
#include "desktop/windows/GridModel.h"

#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QTabWidget* MakePages(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(name);
    pages->setGeometry(geometry);
    return pages;
}

// A tab whose whole area is one grid listing `channel`.
StringGrid* AddGridTab(QTabWidget* pages, const char* tabName, const char* gridName, const QString& caption,
                       int channel, QWidget** tab)
{
    *tab = new QWidget(pages);
    (*tab)->setObjectName(tabName);
    // Zero margins let the grid fill the whole tab.
    auto* layout = new QVBoxLayout(*tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new StringGrid(*tab);
    grid->setObjectName(gridName);
    // The grid parents its model, and ModelOf's static_cast depends on this model being a
    // GridModel.
    grid->setModel(new GridModel(channel, grid));
    layout->addWidget(grid);
    pages->addTab(*tab, caption);
    return grid;
}

} // namespace

GridWindow::GridWindow(QWidget* parent) : QDialog(parent)
{
    SetUpForm(*this, "Form9", QString());
    resize(775, 530);

    Label1 = MakeDialogLabel(this, "Label1", QString(), 24, 8, 19);
    PageControl1 = MakePages(this, "PageControl1", QRect(8, 32, 737, 225));
    StringGridr = AddGridTab(PageControl1, "TabSheet1", "StringGridr", QString(), 0, &TabSheet1);
    StringGridg = AddGridTab(PageControl1, "TabSheet2", "StringGridg", QString(), 1, &TabSheet2);
    StringGridb = AddGridTab(PageControl1, "TabSheet3", "StringGridb", QString(), 2, &TabSheet3);
    // The upper page opens on its third tab, which Retranslate captions blue.
    PageControl1->setCurrentWidget(TabSheet3);

    Label2 = MakeDialogLabel(this, "Label2", QString(), 24, 264, 19);
    PageControl2 = MakePages(this, "PageControl2", QRect(8, 296, 745, 233));
    StringGrid1 = AddGridTab(PageControl2, "TabSheet4", "StringGrid1", QString(), 0, &TabSheet4);
    // The green tab's grid is StringGrid3, on channel 1, and Lower lists the grids in channel
    // order to match.
    StringGrid3 = AddGridTab(PageControl2, "TabSheet5", "StringGrid3", QString(), 1, &TabSheet5);
    StringGrid2 = AddGridTab(PageControl2, "TabSheet6", "StringGrid2", QString(), 2, &TabSheet6);
    StringGrid3->setFrameShape(QFrame::NoFrame);
    PageControl2->setCurrentWidget(TabSheet4);
    // The label and tab texts were created empty; Retranslate fills them in.
    Retranslate();
}

void GridWindow::Retranslate()
{
    setWindowTitle(tr("Form9"));
    // The heading has 24 pixels above the pages; its font is fitted afresh
    // from the 19-pixel heading font for each text.
    QFont heading = font();
    heading.setPixelSize(19);
    Label1->setFont(heading);
    Label1->setText(tr("变换前的图像数据"));
    FitLabelFont(Label1, PageControl1->y() - Label1->y());
    Label2->setText(tr("变换后的图像数据"));
    // Label2 takes Label1's fitted font instead of fitting its own, so both headings match.
    // adjustSize then sizes it to its text.
    Label2->setFont(Label1->font());
    Label2->adjustSize();
    // Tab indices 0, 1 and 2 follow the channel order of the grids added above.
    for (QTabWidget* pages : {PageControl1, PageControl2}) {
        pages->setTabText(0, tr("红"));
        pages->setTabText(1, tr("绿"));
        pages->setTabText(2, tr("蓝"));
    }
}

void GridWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// This cast holds only for grids whose model AddGridTab set.
GridModel* GridWindow::ModelOf(const StringGrid* grid) const { return static_cast<GridModel*>(grid->model()); }

void GridWindow::ShowPage(const std::array<StringGrid*, 3>& grids, const ListingFill& fill)
{
    for (StringGrid* grid : grids) {
        GridModel* model = ModelOf(grid);
        // Each model gets the whole fill; it was built with its own channel number.
        model->Show(fill);
        // This runs after Show, so the corner reads the refreshed grid cell (0, 0).
        grid->SetCornerText(model->CellText(0, 0));
        grid->FitColumnsTo(model->WidestCandidates());
    }
}

void GridWindow::FillSpatialGrids(const PictureStore& store)
{
    const int width = store.WorkBitmap.Width();
    const int height = store.WorkBitmap.Height();
    // Both pixel buffers are listed at the WorkBitmap's size. The result goes below and the opened
    // picture above.
    ShowPage(Lower(), ChannelListing(store.DstPixels, width, height));
    ShowPage(Upper(), ChannelListing(store.SrcPixels, width, height));
}

void GridWindow::FillFrequencyGrids(const PictureStore& store)
{
    // Only the lower page changes source; the upper one lists the opened picture as in
    // FillSpatialGrids.
    ShowPage(Lower(), SpectrumListing(store));
    ShowPage(Upper(), ChannelListing(store.SrcPixels, store.WorkBitmap.Width(), store.WorkBitmap.Height()));
}
