#pragma once

#include "engine/io/FileReason.h"

#include <QString>

// The workbench's wording of a file that could not be opened or saved, in the
// interface's language: "无法打开“PATH”：REASON". A picture too large to open
// keeps the window's own text "图像太大".
QString FileErrorMessage(const PictureFileError& error);
// The reason alone.
QString FileReasonText(const FileReason& reason);
