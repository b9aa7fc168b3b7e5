#pragma once

#include "engine/core/AreaReduction.h"
#include "engine/core/Bitmap.h"
#include "engine/io/FileReason.h"
#include "engine/io/Result.h"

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

// Reads a whole regular file of at most `limit` bytes. Folders, FIFOs and
// devices are refused without blocking.
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit);

// The folder a file of that path goes into: "." for a bare name.
std::string ParentFolder(const std::string& path);

// Makes a folder and every missing folder above it, as `mkdir -p` does, so that
// a script can write out/{stem}.bmp before out/ exists. A symbolic link on the
// way that leads nowhere, or round in a loop, is refused naming it.
Result<void> CreateMissingFolders(const std::string& folder);
// Why CreateMissingFolders would fail, found without making anything: a file
// where a folder must be, or a folder in which the missing ones cannot be made.
std::optional<FileReason> FolderCreationProblem(const std::string& folder);

// Writes the whole file or nothing: the bytes go to a temporary file in the
// target's folder, synced, which then takes the target's name in one step,
// and the folder is synced so the new name survives a power loss. A failed
// write, or a process killed at any moment, leaves the old file intact.
//
// The temporary file has no name while it is written (O_TMPFILE), so a kill
// leaves nothing behind; only to replace a file does it take a name,
// ".NAME.dipwb-tmp", for the instant between linking it there and renaming
// it over the target. Where the file system has no unnamed files, it is
// written under that name. Either way a writer killed with the name in use
// leaves it, and the next write to the same target removes it; writers of
// one target wait for each other at that name.
//
// A symbolic link is followed: the file it points to is written, in its own
// folder, and the link stays. A loop of links, or a link into a folder that
// does not exist, is refused naming the link. The missing folders of the
// path as written are made first (CreateMissingFolders), but never at the
// place a link leads to: a link left pointing at a removed folder is more
// likely a mistake than a wish to make that folder again.
Result<void> WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);
// The same for a text, written byte for byte.
Result<void> WriteTextReplacing(const std::string& path, std::string_view text);
// Tests force the way taken where the file system has no unnamed files.
void UseNamedTemporaryFilesOnly(bool only);

// Appends ".bmp" to a file name that has no extension.
std::string WithDefaultExtension(const std::string& path);
// The extension of the file name, dot included (".png"), or "" when it has none.
std::string ExtensionOf(const std::string& path);
// What save writes for a name, by its extension in any case: .bmp, .png, .jpg
// and .jpeg; any other is refused.
enum class SavedKind { Bmp, Png, Jpeg, Other };
SavedKind SavedKindOf(const std::string& path);

// The message a user of the batch runner sees for a file that cannot be read or
// written.
std::string OpenErrorMessage(const std::string& path, const std::string& reason);
std::string SaveErrorMessage(const std::string& path, const std::string& reason);

// Reads a picture file into memory and decodes it; a picture larger than the
// store holds is a failure of kind TooLarge, or with OpenFit::Shrink reduced
// to fit (see DecodeBmp).
using PictureLoader = std::function<Result<Bitmap>(const std::string& path, OpenFit fit)>;

// Reads Windows bitmaps only; the GUI and the batch runner use the loader of
// the picture-file layer, which reads the other kinds too.
Result<Bitmap> LoadBmpFile(const std::string& path, OpenFit fit = OpenFit::No);
// Decodes bytes already read; other kinds are refused.
Result<Bitmap> DecodeBmpBytes(std::span<const std::uint8_t> bytes, OpenFit fit = OpenFit::No);
// Whether a regular file starts as a Windows bitmap does (the loader's first
// test of a file's content).
bool IsBmpFile(const std::string& path);

// Saves a picture as a 24-bit Windows bitmap.
Result<void> SavePictureFile(const std::string& path, const Bitmap& picture);
