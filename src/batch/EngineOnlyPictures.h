#pragma once

#include "engine/commands/Command.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The picture files of a dipwb-batch built without Qt (the WebAssembly build
// that runs under Node): bitmaps through the engine's own codec. Every other
// kind is refused naming it, since the desktop workbench and the web page are
// where it is read and written.

// The kind a file's first bytes show ("PNG", "JPEG", "GIF", "TIFF", "WebP"),
// or "" for a bitmap or anything else.
std::string_view OtherPictureKind(std::span<const std::uint8_t> start);

// Opens a bitmap; another picture kind is refused naming it, and anything
// else as the engine's codec refuses it.
Result<Bitmap> LoadEngineOnlyPicture(const std::string& path, OpenFit fit);

// Whether a file is a picture this build opens or names when it refuses it,
// for the runs over a folder: each such file is run, and refused alone.
bool IsEngineOnlyPictureFile(const std::string& path);

// The loader and the PNG and JPEG writers (which refuse, naming the kind) of
// this build.
CommandContext EngineOnlyContext();
