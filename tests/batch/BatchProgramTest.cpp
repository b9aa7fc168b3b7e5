// The dipwb-batch executable itself: exit statuses and where its words go.
#include "TestSupport.h"
#include "batch/ProgramRun.h"

#include "engine/core/PictureStore.h"
#include "engine/frequency/TransferView.h"
#include "qtio/PictureLoader.h"
#include "engine/transforms/Transforms2D.h"
#include "engine/views/FrequencyView.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// RunProgram runs the real executable. The statuses pinned here are 0 for success, 2 for a script
// or usage error found before anything runs, and 1 for a command that fails while running.
TEST(BatchProgram, ExitStatusesAndMessages)
{
    TemporaryFolder folder;
    const QString out = QString::fromStdString(folder.File("out.bmp"));
    // "-" makes the script come from the second argument, as standard input. A clean run prints
    // nothing on either stream.
    const ProgramRun ok = RunProgram({"-"}, ("save " + out + "\nexport dst " + out + ".csv\n").toUtf8());
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "");
    EXPECT_TRUE(FileExists(folder.File("out.bmp")));

    // An open with no path is refused while parsing, so the status is 2, not 1.
    const ProgramRun scriptError = RunProgram({"-"}, "open\n");
    EXPECT_EQ(scriptError.status, 2);
    EXPECT_EQ(scriptError.err, "dipwb-batch: line 1: open: missing path\n");

    // The file system's own reason comes after the quoted path, and standard output stays empty.
    const ProgramRun failed = RunProgram({"-"}, "open /nonexistent/x.png\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "dipwb-batch: line 1: Cannot open \"/nonexistent/x.png\": No such file or directory\n");
    EXPECT_EQ(failed.out, "");

    // Without arguments the usage text goes to standard error with status 2.
    const ProgramRun usage = RunProgram({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.startsWith("usage: dipwb-batch"));
}

TEST(BatchProgram, EveryRunStartsTheGeneratorAfresh)
{
    // The built-in picture, diffused once and then again, in two processes.
    TemporaryFolder folder;
    // Each call starts a fresh process, so no generator state can carry over between the runs "a"
    // and "b".
    auto run = [&](const std::string& prefix) {
        const QString script = QString::fromStdString("diffuse\nsave " + folder.File(prefix + "1.bmp") +
                                                      "\ndiffuse\nsave " + folder.File(prefix + "2.bmp") + "\n");
        const ProgramRun result = RunProgram({"-"}, script.toUtf8());
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    };
    run("a");
    run("b");
    // Equal files across the two processes show that the generator starts the same way in every
    // run. The inequality below shows that the second diffuse does not repeat the first.
    EXPECT_EQ(ReadBytes(folder.File("a1.bmp")), ReadBytes(folder.File("b1.bmp")));
    EXPECT_EQ(ReadBytes(folder.File("a2.bmp")), ReadBytes(folder.File("b2.bmp")));
    EXPECT_NE(ReadBytes(folder.File("a1.bmp")), ReadBytes(folder.File("a2.bmp")));
}

// The PNG files of export view and export transfer hold, pixel for pixel,
// the pictures the workbench builds: gray for one channel, RGB for all three.
TEST(BatchProgram, ExportsTheViewAndTheTransferAsPng)
{
    TemporaryFolder folder;
    const std::string picture = folder.File("p.bmp");
    // A 20 x 9 source. The 16 x 8 passed to TransferPicture below is the size the exported
    // transfer picture is compared at for this source.
    ASSERT_TRUE(SavePictureFile(picture, PatternPicture(20, 9)).ok());
    // Before any frequency transform export view fails at run time with status 1, and it leaves no
    // file behind.
    const ProgramRun gated = RunProgram({"-"}, QString::fromStdString("export view " + folder.File("v.png") + "\n").toUtf8());
    EXPECT_EQ(gated.status, 1);
    EXPECT_FALSE(FileExists(folder.File("v.png")));

    // The options quantity=phase, centre=no and channel=green correspond to the
    // ViewQuantity::Phase, false and ViewChannel::Green passed to BuildSpectrumView below. The
    // transfer line leaves d1 and operation at their defaults.
    const std::string script = "open " + picture + "\nfft\nexport view " + folder.File("rgb.png") +
                               "\nexport view " + folder.File("phase.png") +
                               " quantity=phase centre=no channel=green\nexport transfer " + folder.File("h.png") +
                               " filter=butterworth d0=5 n=2 distance=centred\n";
    const ProgramRun run = RunProgram({"-"}, QString::fromStdString(script).toUtf8());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    // The same state is rebuilt in this process by opening the same file and running Fft2D, so the
    // expected pictures come from the engine itself rather than from stored files.
    PictureStore store;
    store.AcceptOpenedPicture(LoadPictureFile(picture).value());
    Fft2D(store);
    auto expectSame = [](const std::string& path, const ByteImage& expected) {
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << path;
        ASSERT_EQ(image.width(), expected.width);
        ASSERT_EQ(image.height(), expected.height);
        // A one-channel view must be saved as a grayscale PNG and a three-channel view as RGB.
        EXPECT_EQ(image.isGrayscale(), expected.channels == 1) << path;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) {
                const QRgb pixel = image.pixel(x, y);
                const std::uint8_t* want = expected.Pixel(x, y);
                if (expected.channels == 1)
                    ASSERT_EQ(qGray(pixel), want[0]) << path << " at " << x << "," << y;
                else
                    ASSERT_EQ((std::array<int, 3>{qRed(pixel), qGreen(pixel), qBlue(pixel)}),
                              (std::array<int, 3>{want[0], want[1], want[2]}))
                        << path << " at " << x << "," << y;
            }
    };
    // ViewOptions{} is what export view uses when given no options.
    expectSame(folder.File("rgb.png"), BuildSpectrumView(store, ViewOptions{}).image);
    expectSame(folder.File("phase.png"),
               BuildSpectrumView(store, {ViewQuantity::Phase, false, ViewChannel::Green, ViewSource::Spectrum}).image);
    expectSame(folder.File("h.png"),
               TransferPicture({FilterKind::Butterworth, FilterOperation::Smooth, 5, 1, 2, FilterDistance::Centred}, 16, 8));
}

} // namespace
