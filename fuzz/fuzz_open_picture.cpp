// The open path of the batch runner and of the workbench's bitmaps: the bytes
// are written to a file and opened through the store. Either the store then
// holds a picture of 1..1024 x 1..1024 pixels whose channel values are the
// picture's, or the command fails with a message naming the file and the
// store is exactly as it was.
#include "FuzzSupport.h"
#include "engine/commands/Commands.h"
#include "engine/io/PictureFiles.h"
#include "engine/core/PictureStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PictureStore store;
    const std::string& path = WriteInputFile(data, size);

    const Bitmap before = store.SourcePicture();
    const Bitmap resultBefore = store.ResultPicture();
    const CommandOutcome outcome = Execute(store, commands::Open()({path}), CommandContext{LoadBmpFile});
    if (outcome.IsOk()) {
        RequireOpenedPictureFits(store);
        const Bitmap& picture = store.SourcePicture();
        for (int y = 0; y < picture.Height(); y += std::max(1, picture.Height() / 7))
            for (int x = 0; x < picture.Width(); x += std::max(1, picture.Width() / 7)) {
                const std::uint32_t pixel = picture.Pixel(x, y);
                Require(store.SrcPixels(y, x, 0) == Bitmap::Red(pixel) &&
                            store.SrcPixels(y, x, 1) == Bitmap::Green(pixel) &&
                            store.SrcPixels(y, x, 2) == Bitmap::Blue(pixel),
                        "SrcPixels differs from the opened picture");
            }
    } else {
        Require(!outcome.message.empty(), "a failure without a message");
        Require(outcome.message.find(path) != std::string::npos, "the message does not name the file");
        Require(store.SourcePicture() == before, "a failed open changed the opened picture");
        Require(store.ResultPicture() == resultBefore, "a failed open changed the result");
    }
    return 0;
}
