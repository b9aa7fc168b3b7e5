// dipwb-batch without Qt: the WebAssembly build that Node runs. Bitmaps are
// read and written by the engine's codec; other picture kinds are refused
// naming them (see EngineOnlyPictures.h).
#include "batch/BatchRunner.h"
#include "batch/EngineOnlyPictures.h"

#include <iostream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

int main(int argc, char** argv)
{
#if defined(__EMSCRIPTEN__)
    // Emscripten's own umask starts at 0777, which would make every file
    // written unreadable: the files get the mode Node's process gives them.
    ::umask(static_cast<mode_t>(MAIN_THREAD_EM_ASM_INT({ return process.umask(); })));
    // Its standard streams are terminals to isatty() even into a pipe or a file.
    const bool errIsTerminal = MAIN_THREAD_EM_ASM_INT({ return process.stderr.isTTY ? 1 : 0; }) == 1;
#else
    const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
#endif
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        return RunBatch(arguments, std::cin, std::cout, std::cerr, EngineOnlyContext(), errIsTerminal,
                        IsEngineOnlyPictureFile);
    } catch (const std::bad_alloc& error) {
        std::cerr << "dipwb-batch: " << EnglishMessage(MemoryShortage::Of(error)) << '\n';
        return BatchCommandFailed;
    } catch (const std::exception& error) {
        std::cerr << "dipwb-batch: " << error.what() << '\n';
        return BatchCommandFailed;
    }
}
