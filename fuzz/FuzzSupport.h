// What the fuzz targets share: a check that aborts with its reason (libFuzzer
// keeps the input as a crash), and the file through which the open paths read
// each input.
#pragma once

#include "engine/core/PictureStore.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
        std::abort();
    }
}

// The input written to a file of its own, made once per process and
// overwritten by each input.
inline const std::string& WriteInputFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char name[] = "/tmp/dipwb-fuzz-XXXXXX";
        const int descriptor = mkstemp(name);
        Require(descriptor >= 0, "cannot make the input file");
        close(descriptor);
        return std::string(name);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot write the input file");
    if (size > 0)
        Require(std::fwrite(data, 1, size, file) == size, "short write");
    Require(std::fclose(file) == 0, "cannot write the input file");
    return path;
}

// A picture the store took: within the store's bounds, and the work bitmap
// of its size.
inline void RequireOpenedPictureFits(const PictureStore& store)
{
    const Bitmap& picture = store.SourcePicture();
    Require(picture.Width() >= 1 && picture.Width() <= MaxSide, "width out of range");
    Require(picture.Height() >= 1 && picture.Height() <= MaxSide, "height out of range");
    Require(store.WorkBitmap.Width() == picture.Width() && store.WorkBitmap.Height() == picture.Height(),
            "the work bitmap does not have the picture's size");
}
