#pragma once

#include "engine/core/Bitmap.h"

#include <cstdint>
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
// A number from the environment (a seed, a count), or the fallback.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback);

// A picture whose pixel (x, y) is colour(x, y).
Bitmap MakePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour);
// A picture in which every pixel differs from its neighbours.
Bitmap PatternPicture(int width, int height);
