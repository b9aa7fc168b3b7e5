#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <sys/stat.h>
#endif

int main(int argc, char** argv)
{
#if defined(__EMSCRIPTEN__)
    // Emscripten's own umask starts at 0777: the files the tests write get
    // the mode Node's process gives them, as a native run's do.
    ::umask(static_cast<mode_t>(MAIN_THREAD_EM_ASM_INT({ return process.umask(); })));
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
