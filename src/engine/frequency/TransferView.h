#pragma once

#include "engine/core/ByteImage.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyPseudoColour.h"

// H over a w x h block as a centred gray picture: pixel (x, y) shows entry
// ((x + w/2) mod w, (y + h/2) mod h), g = round-half-up(255 H), with the
// factors the filter applies.
ByteImage TransferPicture(const FrequencyFilterParams& params, int w, int h);

// The largest distance D of any entry of a w x h block, as `distance` measures it.
double LargestDistance(int w, int h, FilterDistance distance);

// The three masks over a w x h block as a centred colour picture, centred as
// TransferPicture is: channel k of pixel (x, y) is round-half-up(255 H_k),
// limited to 0 .. 255, with H_k the factor mask k gives the entry at its
// distance as the parameters measure it.
ByteImage PseudoColourPicture(const FrequencyPseudoColourParams& params, int w, int h);
