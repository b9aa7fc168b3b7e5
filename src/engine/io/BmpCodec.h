#pragma once

#include "engine/core/AreaReduction.h"
#include "engine/core/Bitmap.h"
#include "engine/io/FileReason.h"
#include "engine/io/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// True when the bytes start with the "BM" signature of a Windows bitmap.
bool LooksLikeBmp(std::span<const std::uint8_t> file);

// Reads OS/2 (12- and 16..64-byte), BITMAPINFOHEADER and V2 to V5 headers;
// 1, 2, 4, 8, 16, 24 and 32 bits per pixel; colour tables (short ones too);
// bit fields with any contiguous masks; RLE4 and RLE8; bottom-up and top-down
// rows. Every size and offset is checked against the file before anything is
// read or allocated; pixels skipped by RLE delta and end-of-line codes are black.
// The file size and image size fields of the header only describe the file and
// are not trusted: the sizes come from width, height, bit depth and offset
// (the image size bounds only an RLE stream). A bit-field channel of k bits
// with value v becomes round(v * 255 / (2^k - 1)); an alpha channel is ignored.
// A header declaring more than MaxSide in a direction is a failure of kind
// TooLarge with the declared width and height; with OpenFit::Shrink such a
// picture of at most MaxFitPixels is decoded row by row straight into its
// area reduction to FittedSize (larger: TooLargeToReduce), so only one row of
// it is ever held. The picture is allocated filled with `unwritten`, which the
// decoder overwrites everywhere.
Result<Bitmap> DecodeBmp(std::span<const std::uint8_t> file, std::uint32_t unwritten = Bitmap::White,
                         OpenFit fit = OpenFit::No);

// Writes a 24-bit bottom-up bitmap with a 54-byte header, rows padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmp24(const Bitmap& picture);
