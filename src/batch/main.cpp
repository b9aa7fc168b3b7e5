#include "qtio/PictureLoader.h"
#include "batch/BatchRunner.h"
#include "engine/core/BigArray.h"

#include <csignal>
#include <new>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A write beyond a file-size limit must fail with an error, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
    PrepareHeapForPictures();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandContext context;
    context.loadPicture = LoadPictureFile;
    context.writePng = SavePngFile;
    context.writeJpeg = SaveJpegFile;
    try {
        return RunBatch(arguments, std::cin, std::cout, std::cerr, context, ::isatty(STDERR_FILENO) == 1,
                        IsPictureFile);
    } catch (const std::bad_alloc& error) {
        // Commands report their own lack of memory with their line; this is
        // what is left (reading the script, a picture list).
        std::cerr << "dipwb-batch: " << EnglishMessage(MemoryShortage::Of(error)) << '\n';
        return BatchCommandFailed;
    } catch (const std::exception& error) {
        std::cerr << "dipwb-batch: " << error.what() << '\n';
        return BatchCommandFailed;
    }
}
