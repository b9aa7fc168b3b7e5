#pragma once

#include "engine/core/Bitmap.h"

// The two 256 x 256 pictures the boxes show at start-up: a light-blue striped
// field lettered "待处理图像" (upper box) and "处理后图像" (lower box).
const Bitmap& BuiltinSourcePicture();
const Bitmap& BuiltinResultPicture();

// The notch lab's demo: a 256 x 256 scene (sky, sun, hills, a house; drawn
// with integer arithmetic alone, so every build gives the same bytes) and
// the same scene with periodic interference, a cosine of amplitude
// NotchDemoAmplitude added to every channel with NotchDemoU cycles across and
// NotchDemoV cycles down the picture. Its frequency is an exact entry of the
// 256 x 256 block, so the spectrum shows it as two sharp peaks, at
// (NotchDemoU, NotchDemoV) and (-NotchDemoU, -NotchDemoV) of the centred view.
inline constexpr int NotchDemoSide = 256;
inline constexpr int NotchDemoU = 24;
inline constexpr int NotchDemoV = 16;
inline constexpr int NotchDemoAmplitude = 32;
const Bitmap& NotchDemoScene();
const Bitmap& NotchDemoPicture();
