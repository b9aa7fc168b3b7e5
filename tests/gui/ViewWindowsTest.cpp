// The View menu's windows on the offscreen platform: the spectrum view
// following the store, its readout and saving, the tooltips' pixel through
// the boxes' stretching, and the magnifier.
#include "TestSupport.h"
#include "desktop/app/MainWindow.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/io/BmpCodec.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/windows/MagnifierWindow.h"
#include "desktop/windows/FrequencyViewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class ViewWindows : public testing::Test {
protected:
    ViewWindows()
    {
        form.ShowMessage = [this](const QString& text) { messages << text; };
        const std::string path = folder.File("p.bmp");
        WriteBytes(path, EncodeBmp24(PatternPicture(40, 20)));
        form.OpenPictureFile(QString::fromStdString(path));
    }
    void Press(const char* name) { form.findChild<QPushButton*>(name)->click(); }
    QImage Expected(const ViewOptions& options)
    {
        const ByteImage picture = BuildSpectrumView(form.Store(), options).image;
        return QImage(picture.bytes.data(), picture.width, picture.height, picture.width * picture.channels,
                      picture.channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8)
            .copy();
    }

    TemporaryFolder folder;
    MainWindow form;
    QStringList messages;
};

TEST_F(ViewWindows, SpectrumViewFollowsTheStore)
{
    form.SPECTRUMVIEW->trigger();
    FrequencyViewWindow* view = form.SpectrumView();
    form.SPECTRUMVIEW->trigger();
    EXPECT_EQ(form.findChildren<FrequencyViewWindow*>().size(), 1) << "one window, raised again";
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(view->SaveButton->isEnabled()) << "nothing to show before an fft";
    EXPECT_FALSE(view->CopyAction->isEnabled());
    EXPECT_TRUE(view->StateLabel->text().contains("FFT"));

    Press("Bfft");
    EXPECT_EQ(view->Canvas->Image(), Expected(ViewOptions{}));
    EXPECT_EQ(view->Canvas->Image().size(), QSize(32, 16));
    EXPECT_TRUE(view->windowTitle().contains("居中"));

    view->QuantityBox->setCurrentIndex(static_cast<int>(ViewQuantity::Phase));
    view->ChannelBox->setCurrentIndex(static_cast<int>(ViewChannel::Green));
    view->CentredBox->setChecked(false);
    const ViewOptions phase{ViewQuantity::Phase, false, ViewChannel::Green, ViewSource::Spectrum};
    EXPECT_EQ(view->Options(), phase);
    EXPECT_EQ(view->Canvas->Image(), Expected(phase));
    EXPECT_TRUE(view->windowTitle().contains("按存储顺序"));

    // A filter rewrites the spectrum: the view shows the new values.
    const QImage before = view->Canvas->Image();
    form.Store().FftDone = 1;
    FrequencyFilterAndInverse(form.Store(), {FilterKind::Ideal, FilterOperation::Smooth, 3, 1, 0});
    view->Refresh();
    EXPECT_NE(view->Canvas->Image(), before);
    EXPECT_EQ(view->Canvas->Image(), Expected(phase));

    // The coefficients of a dct, while the result holds them.
    view->SourceBox->setCurrentIndex(1);
    EXPECT_FALSE(view->SaveButton->isEnabled());
    Press("Bdct");
    const ViewOptions coefficients{ViewQuantity::Phase, false, ViewChannel::Green, ViewSource::Coefficients};
    EXPECT_EQ(view->Canvas->Image(), Expected(coefficients));
    EXPECT_TRUE(view->StateLabel->text().contains("DCT"));
    Press("Brouhua");
    EXPECT_TRUE(view->Canvas->Image().isNull()) << "smoothing overwrote the coefficients";
    view->close();
}

TEST_F(ViewWindows, SpectrumViewReadsOutZoomsAndSaves)
{
    Press("Bfft");
    form.SPECTRUMVIEW->trigger();
    FrequencyViewWindow* view = form.SpectrumView();
    view->SetZoom(4);
    EXPECT_EQ(view->Canvas->size(), QSize(128, 64));
    // The cursor over view pixel (17, 3), centred: entry (1, 11), shown as (1, -5).
    QMouseEvent move(QEvent::MouseMove, QPointF(17 * 4 + 2, 3 * 4 + 1), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->Canvas, &move);
    const Readout red = ReadoutAt(form.Store(), ViewOptions{}, 0, 17, 3);
    EXPECT_EQ(red.u, 1);
    EXPECT_EQ(red.v, -5);
    const QString text = view->ReadoutLabel->text();
    // Stored at (1, 11): 11.0454 from the corner, sqrt(26) from the centre.
    EXPECT_TRUE(text.startsWith("u = 1, v = -5, D 自角点 = 11.0454, D 自中心 = 5.09902\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(red.entry.re, 'g', 6))) << text.toStdString();
    EXPECT_EQ(text.count('\n'), 3) << "a line for the place, one for each channel";

    // The readout follows the store: after a filter it shows the new parts of the same entry.
    FrequencyFilterAndInverse(form.Store(), {FilterKind::Butterworth, FilterOperation::Smooth, 3, 1, 1});
    view->Refresh();
    EXPECT_NE(view->ReadoutLabel->text(), text);
    EXPECT_EQ(view->ReadoutLabel->text(), view->ReadoutText({17, 3}));

    // The wheel steps the zoom, up to 16:1.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), view->Canvas->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->Canvas, &event);
    };
    wheel(120);
    EXPECT_EQ(view->Zoom(), 5);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(view->Zoom(), 3);
    view->SetZoom(16);
    wheel(120);
    EXPECT_EQ(view->Zoom(), 16);
    EXPECT_EQ(view->Canvas->size(), QSize(512, 256));

    const std::string path = folder.File("view");
    view->ChooseSavePath = [&] { return QString::fromStdString(path); };
    view->SaveButton->click();
    const QImage saved(QString::fromStdString(path + ".png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB888), Expected(ViewOptions{}));

    // Ctrl+C and the picture's menu copy the same picture.
    view->CopyAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), Expected(ViewOptions{}));
    EXPECT_TRUE(view->Canvas->actions().contains(view->CopyAction));

    // A file where the folder should be: the save says so, naming the path.
    WriteBytes(folder.File("in-the-way"), {'x'});
    const QString blocked = QString::fromStdString(folder.File("in-the-way/v.png"));
    view->ChooseSavePath = [&] { return blocked; };
    view->ShowMessage = [this](const QString& text) { messages << text; };
    view->SaveButton->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(blocked));
}

// After a picture of another block is opened, the kept spectrum would be
// sliced by the new block: the view says whose it is and shows nothing
// until the next fft.
TEST_F(ViewWindows, SpectrumViewAsksForANewFftAfterAPictureOfAnotherBlock)
{
    Press("Bfft");
    form.SPECTRUMVIEW->trigger();
    FrequencyViewWindow* view = form.SpectrumView();
    view->SetZoom(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(3.5, 2.5), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->Canvas, &move);
    ASSERT_FALSE(view->ReadoutLabel->text().isEmpty());

    const std::string wide = folder.File("wide.bmp");
    WriteBytes(wide, EncodeBmp24(PatternPicture(70, 20)));
    form.OpenPictureFile(QString::fromStdString(wide));
    EXPECT_TRUE(view->Canvas->Image().isNull());
    EXPECT_TRUE(view->ReadoutLabel->text().isEmpty());
    EXPECT_FALSE(view->SaveButton->isEnabled());
    const QString state = view->StateLabel->text();
    EXPECT_TRUE(state.contains("32 × 16") && state.contains("64 × 16") && state.contains("FFT")) << state.toStdString();

    // Another picture of the spectrum's own block shows it again; so does a new fft.
    const std::string same = folder.File("same.bmp");
    WriteBytes(same, EncodeBmp24(PatternPicture(33, 31)));
    form.OpenPictureFile(QString::fromStdString(same));
    EXPECT_EQ(view->Canvas->Image().size(), QSize(32, 16));
    form.OpenPictureFile(QString::fromStdString(wide));
    Press("Bfft");
    EXPECT_EQ(view->Canvas->Image().size(), QSize(64, 16));
    EXPECT_TRUE(view->SaveButton->isEnabled());
    // Undoing the fft brings the earlier spectrum back, stale again.
    form.UNDO->trigger();
    EXPECT_TRUE(view->Canvas->Image().isNull());
    view->close();
}

TEST(PictureBoxPixel, MapsTheCursorThroughTheStretching)
{
    PictureBox box;
    box.resize(201, 201);
    const Bitmap tall(3, 1000);
    box.SetPicture(tall);
    const struct {
        QPoint at;
        QPoint pixel;
    } cases[] = {{{0, 0}, {0, 0}}, {{200, 200}, {2, 995}}, {{67, 100}, {1, 497}}, {{66, 0}, {0, 0}}, {{134, 1}, {2, 4}}};
    for (const auto& c : cases) {
        const std::optional<QPoint> pixel = box.PixelAt(c.at);
        ASSERT_TRUE(pixel.has_value());
        EXPECT_EQ(*pixel, c.pixel) << c.at.x() << "," << c.at.y();
    }
    EXPECT_FALSE(box.PixelAt({201, 5}).has_value());
    box.SetPicture(Bitmap());
    EXPECT_FALSE(box.PixelAt({5, 5}).has_value());
}

TEST_F(ViewWindows, ToolTipsShowTheValuesTheStoreKeeps)
{
    // PatternPicture: red (7x + y) & 255, green (5y + 3x + 1) & 255, blue (xy + 11) & 255.
    EXPECT_EQ(form.UpperToolTip({3, 2}), "(3, 2)\n红 23  绿 20  蓝 17");
    EXPECT_EQ(form.UpperToolTip({40, 0}), "") << "beyond the picture";
    Press("Bfudiao");
    const PictureStore& store = form.Store();
    EXPECT_EQ(form.LowerToolTip({5, 6}), QString("(5, 6)\n红 %1  绿 %2  蓝 %3")
                                             .arg(store.DstPixels(6, 5, 0))
                                             .arg(store.DstPixels(6, 5, 1))
                                             .arg(store.DstPixels(6, 5, 2)));
    Press("Bfft");
    const Complex entry = store.SpectrumBuf[0][5 * 16 + 6];
    const QString text = form.LowerToolTip({5, 6});
    EXPECT_TRUE(text.startsWith("(5, 6)  u = 5, v = 6\n红 " + QString::number(entry.re, 'g', 8))) << text.toStdString();
    // Beyond the block the result keeps its channel values.
    EXPECT_TRUE(form.LowerToolTip({35, 6}).startsWith("(35, 6)\n红 ")) << form.LowerToolTip({35, 6}).toStdString();
}

TEST_F(ViewWindows, MagnifierShowsBothBoxesAroundTheCursor)
{
    Press("Bquse");
    form.MAGNIFIER->trigger();
    MagnifierWindow* magnifier = form.Magnifier();
    form.MAGNIFIER->trigger();
    EXPECT_EQ(form.findChildren<MagnifierWindow*>().size(), 1);
    ASSERT_TRUE(magnifier->isVisible());
    // The lower box is 201 x 201 for a 40 x 20 picture: (100, 150) is pixel (19, 14).
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 150), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Image2, &move);
    EXPECT_TRUE(magnifier->PlaceLabel->text().contains("(19, 14)")) << magnifier->PlaceLabel->text().toStdString();
    EXPECT_TRUE(magnifier->PlaceLabel->text().contains("下方"));
    magnifier->SetZoom(16);
    EXPECT_EQ(magnifier->Zoom(), 16);
    const QSize cells = magnifier->UpperPane->Cells();
    EXPECT_EQ(cells.width() % 2, 1) << "the cursor's pixel in the middle";
    EXPECT_EQ(cells.height() % 2, 1);
    const PictureStore& store = form.Store();
    // The result is gray: one value a cell. The source is in colour: three.
    EXPECT_EQ(magnifier->LowerPane->CellText({19, 14}), QString::number(store.DstPixels(14, 19, 0)));
    EXPECT_EQ(magnifier->UpperPane->CellText({19, 14}), QString("%1\n%2\n%3")
                                                            .arg(store.SrcPixels(14, 19, 0))
                                                            .arg(store.SrcPixels(14, 19, 1))
                                                            .arg(store.SrcPixels(14, 19, 2)));

    // At 16:1 a gray cell's value reads; three values do not fit a cell at a
    // size that reads, so the colour pane leaves them out and the window says
    // so, until one channel is chosen or the zoom is 32:1.
    const auto readable = [](const MagnifierPane* pane) {
        const std::optional<QFont> font = pane->ValueFont();
        return font && font->pixelSize() * pane->devicePixelRatioF() >= MagnifierPane::SmallestValuePixels;
    };
    EXPECT_TRUE(readable(magnifier->LowerPane));
    EXPECT_TRUE(readable(magnifier->UpperPane));
    EXPECT_TRUE(magnifier->LowerPane->EveryValueShown());
    EXPECT_FALSE(magnifier->UpperPane->EveryValueShown());
    EXPECT_FALSE(magnifier->ValuesNote->text().isEmpty());
    magnifier->ValuesBox->setCurrentIndex(2); // green
    EXPECT_EQ(magnifier->UpperPane->CellText({19, 14}), QString::number(store.SrcPixels(14, 19, 1)));
    EXPECT_TRUE(magnifier->UpperPane->EveryValueShown());
    EXPECT_TRUE(magnifier->ValuesNote->text().isEmpty());
    magnifier->ValuesBox->setCurrentIndex(0);
    magnifier->SetZoom(32);
    EXPECT_TRUE(magnifier->UpperPane->EveryValueShown());
    EXPECT_TRUE(readable(magnifier->UpperPane));
    EXPECT_TRUE(magnifier->ValuesNote->text().isEmpty());
    magnifier->SetZoom(8);
    EXPECT_FALSE(magnifier->UpperPane->ValueFont().has_value()) << "no values below 16:1";

    // The panes grow with the window and hold more cells.
    const QSize before = magnifier->UpperPane->size();
    const QSize cellsBefore = magnifier->UpperPane->Cells();
    magnifier->resize(magnifier->size() + QSize(300, 200));
    QCoreApplication::processEvents();
    EXPECT_GT(magnifier->UpperPane->width(), before.width());
    EXPECT_GT(magnifier->UpperPane->height(), before.height());
    EXPECT_GT(magnifier->UpperPane->Cells().width(), cellsBefore.width());
    EXPECT_GT(magnifier->UpperPane->Cells().height(), cellsBefore.height());
    // Painting at every zoom, near a corner, on both sides.
    for (int zoom : {4, 8, 16, 32}) {
        magnifier->SetZoom(zoom);
        magnifier->ShowAround(MagnifierPane::Box::Upper, {0, 0});
        EXPECT_FALSE(magnifier->grab().isNull());
    }
    magnifier->close();
}

} // namespace
