#pragma once

#include "engine/core/ByteImage.h"
#include "engine/io/PictureFiles.h"

// Opens any picture file the workbench reads: Windows bitmaps through our own
// decoder, every other kind Qt's image reader knows (PNG, JPEG, GIF, ...).
// The kind is decided by the file's content, not by its name. A picture
// larger than the store is refused, or with OpenFit::Shrink (up to
// MaxFitPixels) decoded and reduced to its FittedSize by area averaging.
Result<Bitmap> LoadPictureFile(const std::string& path, OpenFit fit = OpenFit::No);

// Whether a file holds a picture by the loader's test of its content (a
// bitmap's signature, or a kind Qt's readers recognise), whatever its name.
// Reads only as much of the file as that takes.
bool IsPictureFile(const std::string& path);

// Writes an 8-bit gray or RGB picture as a PNG file, replacing the file as a
// save does.
Result<void> SavePngFile(const std::string& path, const ByteImage& picture);
// Writes an 8-bit gray or RGB picture as a JPEG file of quality 1..100, the
// same way.
Result<void> SaveJpegFile(const std::string& path, const ByteImage& picture, int quality);
