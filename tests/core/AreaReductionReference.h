#pragma once

#include "engine/core/Bitmap.h"

// Area averaging computed cell by cell, straight from its definition: target
// pixel (x, y) averages the source over [x W / W', (x + 1) W / W') x
// [y H / H', (y + 1) H / H'), each source pixel weighed by the area it shares
// with that cell, rounded half up. Slow, and independent of the engine's
// row-by-row reduction.
Bitmap ReferenceAreaReduction(const Bitmap& source, int targetWidth, int targetHeight);
