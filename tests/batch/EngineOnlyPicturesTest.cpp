// dipwb-batch without Qt (the WebAssembly build under Node) opens bitmaps
// through the engine's codec and refuses every other kind, naming it and
// where it is read; PNG and JPEG are not written there either.
#include "TestSupport.h"
#include "batch/BatchRunner.h"
#include "batch/EngineOnlyPictures.h"
#include "engine/io/BmpCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing::HasSubstr;

// Each file is named just "picture", with no extension, so recognition rests on the opening bytes
// alone; every kind must be recognised as a picture and still be refused with a message that names
// the kind twice.
TEST(EngineOnlyPictures, OtherKindsAreRefusedNamingTheKindAndWhereTheyAreRead)
{
    TemporaryFolder folder;
    // The TIFF and WebP starts are built with an explicit length because they hold zero bytes,
    // where the const char* constructor of std::string would stop; TIFF appears once for each of
    // its two byte orders.
    const struct {
        const char* kind;
        std::string start;
    } cases[] = {
        {"PNG", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
        {"JPEG", "\xff\xd8\xff\xe0\0\x10JFIF"},
        {"GIF", "GIF89a\1\0\1\0"},
        {"TIFF", std::string("II*\0\x08\0\0\0", 8)},
        {"TIFF", std::string("MM\0*\0\0\0\x08", 8)},
        {"WebP", std::string("RIFF\x1a\0\0\0WEBPVP8L", 16)},
    };
    for (const auto& test : cases) {
        // The same path is rewritten on every pass, so each case reads only its own bytes.
        const std::string path = folder.File("picture");
        WriteBytes(path, std::vector<std::uint8_t>(test.start.begin(), test.start.end()));
        EXPECT_TRUE(IsEngineOnlyPictureFile(path)) << test.kind;
        const Result<Bitmap> loaded = LoadEngineOnlyPicture(path, OpenFit::No);
        ASSERT_FALSE(loaded.ok()) << test.kind;
        EXPECT_EQ(loaded.failure().reason.Text(),
                  std::string("the ") + test.kind + " picture cannot be decoded (" + test.kind +
                      " pictures are read by the desktop workbench and the web page; this dipwb-batch, built for "
                      "WebAssembly, reads BMP only)");
    }
}

TEST(EngineOnlyPictures, BitmapsOpenThroughTheEngineAndAnythingElseAsItRefuses)
{
    TemporaryFolder folder;
    const Bitmap picture = PatternPicture(3, 2);
    WriteBytes(folder.File("p.bmp"), EncodeBmp24(picture));
    const Result<Bitmap> loaded = LoadEngineOnlyPicture(folder.File("p.bmp"), OpenFit::No);
    // On failure the failure itself is streamed, so a broken BMP load shows its reason.
    ASSERT_TRUE(loaded.ok()) << loaded.failure();
    EXPECT_EQ(loaded.value(), picture);

    // Text that is no known kind falls through to the BMP codec, and that codec's
    // missing-signature message comes back unchanged.
    WriteBytes(folder.File("notes.txt"), std::vector<std::uint8_t>(100, 'x'));
    EXPECT_FALSE(IsEngineOnlyPictureFile(folder.File("notes.txt")));
    EXPECT_EQ(LoadEngineOnlyPicture(folder.File("notes.txt"), OpenFit::No).failure().reason.Text(),
              "not a Windows bitmap (no \"BM\" signature)");
    // A folder is not a picture file either.
    EXPECT_FALSE(IsEngineOnlyPictureFile(folder.Path()));
}

TEST(EngineOnlyPictures, TheRunnerNamesTheFileOfEveryRefusal)
{
    TemporaryFolder folder;
    const std::string png = folder.File("photo.png");
    // Eight signature bytes are enough for the refusal; no image data follows them.
    WriteBytes(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    // Each call feeds one script line on a fresh input stream, with "-" as the script argument,
    // and returns the exit status together with everything written to the error stream.
    const auto run = [&](const std::string& line) {
        std::istringstream in(line + "\n");
        std::ostringstream out, err;
        const int status = RunBatch({"-"}, in, out, err, EngineOnlyContext());
        return std::pair{status, err.str()};
    };
    const auto [openStatus, openSaid] = run("open \"" + png + "\"");
    EXPECT_EQ(openStatus, BatchCommandFailed);
    EXPECT_THAT(openSaid, HasSubstr("Cannot open \"" + png + "\": the PNG picture cannot be decoded (PNG pictures"));
    for (const char* kind : {"PNG", "JPEG"}) {
        // PNG gets the .png extension and JPEG gets .jpg, chosen by the kind's first letter.
        const std::string target = folder.File(std::string("out.") + (kind[0] == 'P' ? "png" : "jpg"));
        // No open precedes the save, so only the kind of the target is in question.
        const auto [saveStatus, saveSaid] = run("save " + target);
        EXPECT_EQ(saveStatus, BatchCommandFailed) << kind;
        EXPECT_THAT(saveSaid, HasSubstr("Cannot save \"" + target + "\": " + kind +
                                        " files are written by the desktop workbench and the web page; this "
                                        "dipwb-batch, built for WebAssembly, writes BMP only"));
        // A refused save must not leave even a partial file at the target.
        EXPECT_FALSE(FileExists(target)) << kind;
    }
}

} // namespace
