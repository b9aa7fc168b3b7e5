// The BMP decoder alone, from a memory buffer into a picture of its own: no
// file and no store, so it runs fast enough to reach deep into the format.
// Every accepted picture lies within the size limits and has every pixel
// written (the picture starts filled with a value the decoder never writes);
// every refusal gives a reason. Decoded to fit, a picture that fits comes out
// the same, and a larger one at its fitted size.
#include "FuzzSupport.h"
#include "engine/io/BmpCodec.h"
#include "engine/core/PictureStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Alpha 0: the decoder writes opaque pixels only.
constexpr std::uint32_t Unwritten = 0x00000000u;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const Result<Bitmap> decoded = DecodeBmp(file, Unwritten);
    const Result<Bitmap> fitted = DecodeBmp(file, Unwritten, OpenFit::Shrink);
    if (!fitted.ok()) {
        Require(!fitted.failure().reason.Text().empty(), "a refusal to fit without a reason");
        Require(!decoded.ok(), "a picture that fits was refused when opened to fit");
    } else if (decoded.ok()) {
        Require(fitted.value() == decoded.value(), "a picture that fits changed when opened to fit");
    } else {
        Require(decoded.failure().reason.kind == FileReason::Kind::TooLarge, "opened to fit despite a refusal");
        const FileReason& reason = decoded.failure().reason;
        const PictureSize size = FittedSize(static_cast<int>(reason.Number(0)), static_cast<int>(reason.Number(1)));
        Require(fitted.value().Width() == size.width && fitted.value().Height() == size.height,
                "a reduced picture not of its fitted size");
    }
    if (!decoded.ok()) {
        Require(!decoded.failure().reason.Text().empty(), "a refusal without a reason");
        return 0;
    }
    const Bitmap& picture = decoded.value();
    Require(picture.Width() >= 1 && picture.Width() <= MaxSide, "width out of range");
    Require(picture.Height() >= 1 && picture.Height() <= MaxSide, "height out of range");
    const std::uint32_t* pixel = picture.Data();
    const std::size_t count = static_cast<std::size_t>(picture.Width()) * picture.Height();
    for (std::size_t i = 0; i < count; ++i)
        Require((pixel[i] >> 24) == 0xFF, "a pixel was not written");
    return 0;
}
