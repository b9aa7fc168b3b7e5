#pragma once

#include "engine/core/TextLanguage.h"
#include "engine/io/FileReason.h"

#include <string>

// The workbench's wording of a file it could not open or save, in either of
// its languages: "无法打开“PATH”：REASON" or `Cannot open "PATH": REASON`. A
// picture too large to open keeps the window's own text "图像太大". The batch
// runner's English lines are FileReason::Text() and EnglishMessage().
std::string FileErrorText(const PictureFileError& error, TextLanguage language);
// The reason alone.
std::string FileReasonText(const FileReason& reason, TextLanguage language);
