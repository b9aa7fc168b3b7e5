#pragma once

#include "engine/core/Bitmap.h"

// The two 256 x 256 pictures the boxes show at start-up: a light-blue striped
// field lettered "待处理图像" (upper box) and "处理后图像" (lower box).
const Bitmap& BuiltinSourcePicture();
const Bitmap& BuiltinResultPicture();
