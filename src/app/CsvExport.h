#pragma once

#include "app/PictureStore.h"

#include <optional>
#include <string>

// "row,column,red,green,blue" and one line per pixel of the width x height
// area, rows outer, columns inner. Returns the reason of a failed write.
std::optional<std::string> ExportChannelCsv(const std::string& path, const ChannelArray& pixels, int width,
                                            int height);
