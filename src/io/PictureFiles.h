#pragma once

#include "core/Bitmap.h"
#include "io/FileReason.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// No picture the store can hold comes anywhere near this; a larger file is
// refused before it is read.
inline constexpr std::size_t MaxPictureFileBytes = 256u << 20;

struct FileReadResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    FileReason reason;
};

// Reads a whole regular file of at most `limit` bytes. Folders, FIFOs and
// devices are refused without blocking.
FileReadResult ReadWholeFile(const std::string& path, std::size_t limit);

// Writes through a temporary file in the same folder and renames it over the
// target, so a failed write leaves an existing file intact. Returns the reason
// of a failure.
std::optional<FileReason> WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);
// The same for a text, written byte for byte; the reason in English.
std::optional<std::string> WriteTextReplacing(const std::string& path, std::string_view text);

// Appends ".bmp" to a file name that has no extension.
std::string WithDefaultExtension(const std::string& path);

// The message a user of the batch runner sees for a file that cannot be read or
// written.
std::string OpenErrorMessage(const std::string& path, const std::string& reason);
std::string SaveErrorMessage(const std::string& path, const std::string& reason);

// A picture file read into memory and decoded.
struct LoadedPicture {
    enum class Status { Ok, TooLarge, Failed };
    Status status = Status::Failed;
    Bitmap picture;
    FileReason reason;
};
using PictureLoader = std::function<LoadedPicture(const std::string& path)>;

// Reads Windows bitmaps only; the GUI and the batch runner use the loader of
// the picture-file layer, which reads the other kinds too.
LoadedPicture LoadBmpFile(const std::string& path);
// Decodes bytes already read; other kinds are refused.
LoadedPicture DecodeBmpBytes(std::span<const std::uint8_t> bytes);

// Saves a picture as a 24-bit Windows bitmap; returns the reason of a failure.
std::optional<FileReason> SavePictureFile(const std::string& path, const Bitmap& picture);
