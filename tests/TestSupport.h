#pragma once

#include "engine/core/Bitmap.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Tests that hold a process to a limit of its address space: the sanitizers
// reserve more than any such limit, so under them these are skipped.
#ifdef DIPWB_SANITIZED
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers reserve more address space than any limit here"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

// Tests that fork a child, or limit what the process may write or map: the
// WebAssembly build under Node is one process, and its limits cannot be set.
#if defined(__EMSCRIPTEN__)
#define SKIP_WITHOUT_PROCESS_LIMITS()                                                                                  \
    GTEST_SKIP() << "WebAssembly under Node runs as one process: no child to fork, no limit to set"
#else
#define SKIP_WITHOUT_PROCESS_LIMITS() (void)0
#endif

// std::bit_cast, which Emscripten's C++ library does not have yet.
template <typename To, typename From> To BitCast(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// A temporary folder, removed with everything in it at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
bool FileExists(const std::string& path);
// The number of entries in a folder.
int EntriesIn(const std::string& folder);
// Makes a FIFO (Emscripten's mkfifo makes a plain file; under Node the
// system's mkfifo makes a real one); false when it cannot.
bool MakeFifo(const std::string& path);
// A number from the environment (a seed, a count), or the fallback.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback);

// A picture whose pixel (x, y) is colour(x, y).
Bitmap MakePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour);
// A picture in which every pixel differs from its neighbours.
Bitmap PatternPicture(int width, int height);
