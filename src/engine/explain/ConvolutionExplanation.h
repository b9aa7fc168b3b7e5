#pragma once

#include "engine/explain/Explanation.h"
#include "engine/neighbourhood/Convolution.h"

// The explanation of a custom convolution at out.x, out.y, out.channel, from
// the opened picture it read: the window of inputs (where the frame rule
// supplied them), the kernel, the sum, the divisor, the offset and the limit.
void ExplainConvolve(Explanation& out, const PictureStore::Pixels& source, const ConvolveParams& params);

// The border rule's name, "零"/"zero", "复制边缘"/"replicate", "镜像"/"mirror".
BilingualText BorderName(ConvolutionBorder border);

// The kernels the convolution dialog offers ready-made: the smoothing,
// sharpening, Laplacian and emboss kernels of the described operations (from
// OperationKernels, in whole numbers with the divisor that makes them so),
// then Sobel and Prewitt in x and y and a 5 x 5 Gaussian. The edge kernels
// sum to 0 and take an offset of 128, so both signs of an edge show.
struct ConvolutionPreset {
    BilingualText name;
    ConvolveParams params;
};
const std::vector<ConvolutionPreset>& ConvolutionPresets();
