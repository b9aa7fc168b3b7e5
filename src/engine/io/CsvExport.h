#pragma once

#include "engine/core/PictureStore.h"
#include "engine/histogram/Histogram.h"
#include "engine/io/Result.h"

#include <string>

// "row,column,red,green,blue" and one line per pixel of the width x height
// area, rows outer, columns inner.
Result<void> ExportChannelCsv(const std::string& path, const ChannelArray& pixels, int width, int height);

// "u,v,red_re,red_im,green_re,green_im,blue_re,blue_im" and one line per
// entry of the w x h transform block, u outer, v inner; every number printed
// so that it reads back to the same double.
Result<void> ExportSpectrumCsv(const std::string& path, const PictureStore& store);

// "value,red,green,blue" and the fractions for values 0..255, each printed so
// that it reads back to the same single-precision value.
Result<void> ExportHistogramCsv(const std::string& path, const HistogramFractions& fractions);
