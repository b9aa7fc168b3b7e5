/*
 * Inspects the raw bytes of a picture file without decoding its pixels. KindOfPicture names the
 * kind by a signature test or, for TGA, by a header whose every field must agree.
 * EndsBeforePicture then follows that kind's own structure (chunks, segments, directories,
 * container or header) to check that the data the file declares lies within it. GIF alone is
 * checked by running giflib over an in-memory reader, which CheckGifPicture also offers to tell
 * truncation from damage. Most position sums are kept in 64-bit values, so adding a declared
 * 32-bit length to a position does not wrap.
 */
#include "qtio/PictureStructure.h"

#include "engine/core/AreaReduction.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;

// The size test comes first, so a short span is never read past its end; e.g. a 5-byte span with a
// 4-byte prefix at 2 needs 6 bytes and gives false.
bool StartsWith(Bytes bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// Big- and little-endian reads of 16 and 32 bits; the caller must have made sure that at+1, or
// at+3, lies inside the span.
std::uint32_t Big16(Bytes b, std::size_t at) { return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]); }
std::uint32_t Big32(Bytes b, std::size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }
std::uint32_t Little16(Bytes b, std::size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8); }
std::uint32_t Little32(Bytes b, std::size_t at) { return Little16(b, at) | Little16(b, at + 2) << 16; }

// The fields of a TGA header, and whether they are consistent with each
// other; the format has no signature, so only that tells one apart.
struct TgaHeader {
    // Fields are widened to 32 bits so the products in BytesNeeded are formed in wider types.
    std::uint32_t idBytes = 0, colourMapType = 0, imageType = 0, colourMapLength = 0, colourMapDepth = 0;
    std::uint32_t width = 0, height = 0, depth = 0, descriptor = 0;

    explicit TgaHeader(Bytes b)
    {
        // A span shorter than the 18-byte header leaves every field zero, and imageType 0 fails
        // Consistent, so a short span is never taken for a TGA.
        if (b.size() < 18)
            return;
        idBytes = b[0];
        colourMapType = b[1];
        imageType = b[2];
        colourMapLength = Little16(b, 5);
        colourMapDepth = b[7];
        width = Little16(b, 12);
        height = Little16(b, 14);
        depth = b[16];
        descriptor = b[17];
    }

    bool Consistent() const
    {
        const bool mapped = imageType == 1 || imageType == 9;
        const bool knownType = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
        // A declared colour map must have entries and a listed entry depth; without one, the type
        // must not be mapped and both map fields must be zero; any other colourMapType fails.
        const bool colourMap = colourMapType == 1
                                   ? colourMapLength > 0 && (colourMapDepth == 15 || colourMapDepth == 16 ||
                                                             colourMapDepth == 24 || colourMapDepth == 32)
                                   : colourMapType == 0 && !mapped && colourMapLength == 0 && colourMapDepth == 0;
        const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        // Besides the listed types and depths, the two top bits of the descriptor must be clear
        // and both sizes nonzero.
        return knownType && colourMap && knownDepth && width > 0 && height > 0 && (descriptor & 0xC0) == 0;
    }

    // The bytes up to the end of the pixels; for run-length pictures only up
    // to their start, as their length is known only by decoding them.
    std::uint64_t BytesNeeded() const
    {
        // Example: an uncompressed 24-bit 100×50 picture with no ID and no map needs 18 + 100*50*3
        // = 15018 bytes; types above 3 add nothing for their pixels.
        std::uint64_t bytes = 18 + idBytes;
        if (colourMapType == 1)
            bytes += std::uint64_t{colourMapLength} * ((colourMapDepth + 7) / 8);
        if (imageType <= 3)
            bytes += std::uint64_t{width} * height * ((depth + 7) / 8);
        return bytes;
    }
};

bool PngEndsEarly(Bytes b)
{
    // Chunks start after the 8-byte signature; each is a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC, hence 12 plus the length.
    std::size_t at = 8;
    while (at + 8 <= b.size()) {
        const std::uint64_t end = at + std::uint64_t{12} + Big32(b, at);
        // A chunk running past the end, or chunks running out before IEND, means the file was cut
        // short.
        if (end > b.size())
            return true;
        if (StartsWith(b, "IEND", at + 4))
            return false;
        at = static_cast<std::size_t>(end);
    }
    return true;
}

// Markers that are not followed by a length field.
bool IsStandaloneMarker(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Walks the segments, and the entropy-coded data after each start of scan, to
// the end-of-picture marker.
bool JpegEndsEarly(Bytes b)
{
    // Starts after the 2-byte start-of-picture marker; bytes before the next 0xFF are skipped, and
    // runs of 0xFF fill bytes are stepped over.
    std::size_t at = 2;
    for (;;) {
        while (at < b.size() && b[at] != 0xFF)
            ++at;
        while (at < b.size() && b[at] == 0xFF)
            ++at;
        if (at >= b.size())
            return true;
        const std::uint8_t marker = b[at++];
        // Reaching the end-of-picture marker means nothing is missing.
        if (marker == 0xD9)
            return false;
        // 0x00 after 0xFF is a stuffed data byte, not a marker.
        if (marker == 0x00 || IsStandaloneMarker(marker))
            continue;
        if (at + 2 > b.size())
            return true;
        // The 16-bit length counts its own two bytes, so adding it at the length's position lands
        // just after the segment.
        at += Big16(b, at);
        if (at > b.size())
            return true;
        // Only a start of scan (0xDA) is followed by entropy-coded data, whose end must be
        // searched for.
        if (marker != 0xDA)
            continue;
        // A byte 0xFF in the scan is followed by 0x00, a restart marker or the next marker.
        while (at + 1 < b.size() &&
               !(b[at] == 0xFF && b[at + 1] != 0x00 && b[at + 1] != 0xFF && !IsStandaloneMarker(b[at + 1])))
            ++at;
        // No real marker before the last byte means the scan was cut.
        if (at + 1 >= b.size())
            return true;
    }
}

// Byte size of one value of each field type, indexed by type; a type beyond the table counts as
// zero bytes, so its data is never range-checked.
std::uint32_t TiffTypeBytes(std::uint32_t type)
{
    static constexpr std::array<std::uint32_t, 14> bytes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < bytes.size() ? bytes[type] : 0;
}

// The first directory, the data its entries point to, and the strips or
// tiles of the first picture must all lie inside the file.
bool TiffEndsEarly(Bytes b)
{
    // The header's first byte gives the byte order: 'I' little-endian, anything else big-endian.
    const bool little = b[0] == 'I';
    const auto u16 = [&](std::uint64_t at) { return little ? Little16(b, at) : Big16(b, at); };
    const auto u32 = [&](std::uint64_t at) { return little ? Little32(b, at) : Big32(b, at); };
    // Eight bytes hold the byte order, the magic number and the offset of the first directory.
    if (b.size() < 8)
        return true;
    const std::uint64_t directory = u32(4);
    if (directory + 2 > b.size())
        return true;
    const std::uint64_t entries = u16(directory);
    // Each directory entry is 12 bytes, and the 4-byte offset of the next directory follows the
    // entries.
    if (directory + 2 + 12 * entries + 4 > b.size())
        return true;
    struct Field {
        std::uint32_t type = 0, count = 0;
        std::uint64_t at = 0; // where the values are
    };
    Field offsets, counts;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = directory + 2 + 12 * i;
        const std::uint32_t tag = u16(entry);
        // Values that fit in four bytes sit in the entry itself; larger ones lie at the offset
        // stored there, and that whole range must be inside the file.
        Field field{u16(entry + 2), u32(entry + 4), entry + 8};
        const std::uint64_t bytes = std::uint64_t{TiffTypeBytes(field.type)} * field.count;
        if (bytes > 4) {
            field.at = u32(entry + 8);
            if (field.at + bytes > b.size())
                return true;
        }
        // 273 and 324 list strip or tile offsets, and 279 and 325 their byte counts; a later tag
        // of either pair replaces an earlier one.
        if (tag == 273 || tag == 324)
            offsets = field;
        else if (tag == 279 || tag == 325)
            counts = field;
    }
    const auto value = [&](const Field& field, std::uint32_t i) {
        // Type 3 values are 16-bit and type 4 values 32-bit; any other type reads as zero.
        return field.type == 3 ? u16(field.at + 2 * i) : field.type == 4 ? u32(field.at + 4 * i) : 0;
    };
    const auto listed = [](const Field& field) { return field.type == 3 || field.type == 4; };
    // Unless both lists are of type 3 or 4 and of equal length, the pixel data cannot be located,
    // and the file is not called short.
    if (!listed(offsets) || !listed(counts) || offsets.count != counts.count)
        return false;
    for (std::uint32_t i = 0; i < offsets.count; ++i)
        if (std::uint64_t{value(offsets, i)} + value(counts, i) > b.size())
            return true;
    return false;
}

bool WebpEndsEarly(Bytes b)
{
    // The RIFF size at offset 4 counts everything after its own 8 bytes, so the container must end
    // by 8 plus that size.
    const std::uint64_t end = 8 + std::uint64_t{Little32(b, 4)};
    if (end > b.size())
        return true;
    // Chunks after the WEBP tag each have an 8-byte header and data padded to even length; only a
    // missing final pad byte is tolerated. Example: a 5-byte chunk at 12 ends at 26, so a 25-byte
    // file passes and a 24-byte one does not.
    for (std::uint64_t at = 12; at + 8 <= end;) {
        const std::uint64_t size = Little32(b, at + 4);
        at += 8 + size + (size & 1);
        if (at > b.size() && at - b.size() > (size & 1))
            return true;
    }
    return false;
}

// Reader state giflib reaches through UserData: the whole file and how far it has been read.
struct GifInput {
    Bytes bytes;
    std::size_t at = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* input = static_cast<GifInput*>(gif->UserData);
    // Copies at most what remains, so a short file gives a short read, which giflib takes as a
    // read failure; a negative request copies nothing.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(wanted, 0)), input->bytes.size() - input->at);
    std::memcpy(out, input->bytes.data() + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

// A read failure means the data ran out; any other code is damage, described by giflib's text, or
// by the bare number when giflib has none.
FileReason GifRefusal(int error)
{
    if (error == D_GIF_ERR_READ_FAILED)
        return {FileReason::Kind::TruncatedPicture, {}, {"GIF"}};
    const char* words = GifErrorString(error);
    return {FileReason::Kind::DamagedPicture, {}, {"GIF", words ? words : "giflib error " + std::to_string(error)}};
}

// Lets unique_ptr close the handle on every return path; the close status is ignored.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

} // namespace

// Signatures are tested first because a TGA has none, so a file with a real signature is never
// taken for a TGA.
PictureKind KindOfPicture(Bytes bytes)
{
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return PictureKind::Gif;
    if (StartsWith(bytes, std::string_view("II*\0", 4)) || StartsWith(bytes, std::string_view("MM\0*", 4)))
        return PictureKind::Tiff;
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8))
        return PictureKind::Webp;
    if (TgaHeader(bytes).Consistent())
        return PictureKind::Tga;
    return PictureKind::Unknown;
}

std::string KindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Unknown: return {};
    case PictureKind::Png: return "PNG";
    case PictureKind::Jpeg: return "JPEG";
    case PictureKind::Gif: return "GIF";
    case PictureKind::Tiff: return "TIFF";
    case PictureKind::Webp: return "WebP";
    case PictureKind::Tga: return "TGA";
    }
    return {};
}

bool HasTgaFooter(Bytes bytes)
{
    constexpr std::string_view signature("TRUEVISION-XFILE.\0", 18);
    // The footer is the last 26 bytes and ends with the 18-byte signature; the file must also hold
    // the 18-byte header, hence 18 + 26.
    return bytes.size() >= 18 + 26 && StartsWith(bytes, signature, bytes.size() - signature.size());
}

bool EndsBeforePicture(PictureKind kind, Bytes bytes)
{
    switch (kind) {
    case PictureKind::Png: return PngEndsEarly(bytes);
    case PictureKind::Jpeg: return JpegEndsEarly(bytes);
    case PictureKind::Tiff: return TiffEndsEarly(bytes);
    case PictureKind::Webp: return WebpEndsEarly(bytes);
    // A run-length TGA is counted only up to its pixels, so it is called short only when its
    // header, ID or map is cut.
    case PictureKind::Tga: return TgaHeader(bytes).BytesNeeded() > bytes.size();
    case PictureKind::Gif:
        // A GIF is short only when giflib's refusal was a read failure; no refusal, or a damaged
        // one, is not short.
        return CheckGifPicture(bytes).value_or(FileReason{}).kind == FileReason::Kind::TruncatedPicture;
    case PictureKind::Unknown: return false;
    }
    return false;
}

std::optional<FileReason> CheckGifPicture(Bytes bytes)
{
    // giflib pulls bytes through ReadGifBytes from this input; declared before gif, it is
    // destroyed after the handle is closed.
    GifInput input{bytes};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadGifBytes, &error));
    if (!gif) {
        // giflib calls any failure to read the screen descriptor or the colour
        // table after it "no screen descriptor"; their length tells.
        const std::size_t colours = bytes.size() > 10 && (bytes[10] & 0x80) != 0 ? 3u << ((bytes[10] & 7) + 1) : 0;
        return GifRefusal(bytes.size() < 13 + colours ? D_GIF_ERR_READ_FAILED : error);
    }
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        // Records are read in order, skipping each extension block by block, until the first image
        // descriptor.
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return GifRefusal(gif->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return std::nullopt; // no picture at all: Qt's reader says so
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return GifRefusal(gif->Error);
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return GifRefusal(gif->Error);
            continue;
        }
        // Any other record is reported as a wrong record.
        if (record != IMAGE_DESC_RECORD_TYPE)
            return GifRefusal(D_GIF_ERR_WRONG_RECORD);
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return GifRefusal(gif->Error);
        const int width = gif->Image.Width;
        const int height = gif->Image.Height;
        // Beyond what any picture the loader takes could show, Qt's reader decides.
        if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxFitPixels)
            return std::nullopt;
        // Row by row, so only one row is held whatever the picture's size.
        std::vector<GifPixelType> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y)
            if (DGifGetLine(gif.get(), row.data(), width) == GIF_ERROR)
                return GifRefusal(gif->Error);
        // Only the first picture is checked; later frames are never read.
        return std::nullopt;
    }
}
