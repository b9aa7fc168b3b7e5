#pragma once

#include "engine/io/FileReason.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the bytes of a picture file say about themselves, read without
// decoding them: the kind their signature shows, and whether the file holds
// all the data its own structure declares. Qt's readers guess some kinds from
// weak evidence (an uncompressed TGA starts like a cursor file) and fill in
// silently for data that never came, so the loader asks these first.
enum class PictureKind { Unknown, Png, Jpeg, Gif, Tiff, Webp, Tga };

// The kind by a signature that cannot be mistaken, or a TGA by a header that
// is consistent in every field; Unknown otherwise.
PictureKind KindOfPicture(std::span<const std::uint8_t> bytes);

// The kind as messages name it ("PNG", "JPEG", ...); "" for Unknown.
std::string KindName(PictureKind kind);

// Whether a TGA file carries the footer of version 2, which Qt's TGA reader
// needs to take it.
bool HasTgaFooter(std::span<const std::uint8_t> bytes);

// Whether the file ends before the data its structure declares: a PNG chunk,
// a JPEG segment or scan, a TIFF directory or strip, the WebP container or a
// TGA's pixels running past the end. False for kinds it cannot tell.
bool EndsBeforePicture(PictureKind kind, std::span<const std::uint8_t> bytes);

// A GIF's first picture decoded by giflib, which tells truncated and damaged
// data apart where Qt's GIF reader fills what is missing without a word. The
// reason of a refusal, or nothing when the picture's data is whole.
std::optional<FileReason> CheckGifPicture(std::span<const std::uint8_t> bytes);
