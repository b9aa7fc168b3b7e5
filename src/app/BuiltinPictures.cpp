/*
 * Decodes the two BMP files linked into the program, each on the first call of its accessor, and
 * keeps the result in a function-local static for the rest of the run. A file that fails to decode
 * throws std::logic_error carrying the decoder's reason.
 */
#include "app/BuiltinPictures.h"

#include "app/BmpCodec.h"

#include <stdexcept>

// The two files of src/app/resources, embedded at build time.
extern const unsigned char BuiltinSourcePictureFile[];
extern const unsigned long BuiltinSourcePictureFileSize;
extern const unsigned char BuiltinResultPictureFile[];
extern const unsigned long BuiltinResultPictureFileSize;

namespace {
// Anything but an Ok status throws, so callers never see an empty built-in picture. The decoded
// picture is moved out of the result.
Bitmap DecodeBuiltin(const unsigned char* data, unsigned long size)
{
    BmpDecodeResult decoded = DecodeBmp(std::span<const std::uint8_t>(data, size));
    if (decoded.status != BmpDecodeResult::Status::Ok)
        throw std::logic_error("built-in picture does not decode: " + decoded.reason.Text());
    return std::move(decoded.picture);
}
} // namespace

const Bitmap& BuiltinSourcePicture()
{
    // A static local is initialised once, even with concurrent callers. If the decode throws,
    // initialisation is tried again on the next call.
    static const Bitmap picture = DecodeBuiltin(BuiltinSourcePictureFile, BuiltinSourcePictureFileSize);
    return picture;
}

const Bitmap& BuiltinResultPicture()
{
    static const Bitmap picture = DecodeBuiltin(BuiltinResultPictureFile, BuiltinResultPictureFileSize);
    return picture;
}
