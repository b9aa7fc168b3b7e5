#pragma once

#include "core/ByteImage.h"
#include "frequency/FrequencyFilter.h"

// H over a w x h block as a centred gray picture: pixel (x, y) shows entry
// ((x + w/2) mod w, (y + h/2) mod h), g = round-half-up(255 H), with the
// factors the filter applies.
ByteImage TransferPicture(const FrequencyFilterParams& params, int w, int h);

// The largest distance D of any entry of a w x h block, as `distance` measures it.
double LargestDistance(int w, int h, FilterDistance distance);
