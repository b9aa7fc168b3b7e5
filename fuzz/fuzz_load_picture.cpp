// Bytes opened as a picture of any kind through the loader the batch runner
// uses (the BMP decoder, Qt's readers and the checks of each kind's
// structure), once as they stand and once to fit. Either the store then holds
// a picture of 1..1024 x 1..1024 pixels, or the command fails with a message
// naming the file and the store is exactly as it was; a picture that fits
// opens the same both ways, and only one refused as too large opens to fit.
#include "FuzzSupport.h"
#include "engine/commands/Commands.h"
#include "qtio/PictureLoader.h"
#include "engine/core/PictureStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Runs the open; on failure the store must be as it was.
CommandOutcome Open(PictureStore& store, const std::string& path, OpenFit fit)
{
    const Bitmap before = store.SourcePicture();
    const Bitmap resultBefore = store.ResultPicture();
    CommandContext context;
    context.loadPicture = LoadPictureFile;
    const CommandOutcome outcome = Execute(store, commands::Open()({path, fit}), context);
    if (outcome.IsOk()) {
        RequireOpenedPictureFits(store);
    } else {
        Require(outcome.message.find(path) != std::string::npos, "the message does not name the file");
        Require(outcome.fileError.has_value(), "a failure that is no file error");
        Require(store.SourcePicture() == before, "a failed open changed the opened picture");
        Require(store.ResultPicture() == resultBefore, "a failed open changed the result");
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PictureStore store;
    const std::string& path = WriteInputFile(data, size);

    const CommandOutcome plain = Open(store, path, OpenFit::No);
    const Bitmap opened = plain.IsOk() ? store.SourcePicture() : Bitmap();
    const CommandOutcome fitted = Open(store, path, OpenFit::Shrink);
    if (plain.IsOk()) {
        Require(fitted.IsOk(), "a picture that fits was refused when opened to fit");
        Require(store.SourcePicture() == opened, "a picture that fits changed when opened to fit");
    } else if (fitted.IsOk()) {
        Require(plain.fileError->reason.kind == FileReason::Kind::TooLarge, "opened to fit despite a refusal");
    }
    return 0;
}
