#pragma once

#include "io/PictureFiles.h"

// Opens any picture file the workbench reads: Windows bitmaps through our own
// decoder, every other kind Qt's image reader knows (PNG, JPEG, GIF, ...).
// The kind is decided by the file's content, not by its name.
Result<Bitmap> LoadPictureFile(const std::string& path);
