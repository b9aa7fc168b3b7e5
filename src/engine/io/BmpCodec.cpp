/*
 * Decodes BMP files into a Bitmap and writes uncompressed 24-bit BMP files. Decoder::Run works in
 * a fixed order: ReadHeader, CheckLayout, ReadMasks, ReadPalette, then either DecodeRows or
 * DecodeRle. Each step returns a FileReason on failure, and each relies on what the earlier ones
 * checked or set (the header fields, tableStart_, channels_, palette_). Decoded rows go to a
 * RowSink, which fills a full Bitmap or streams rows through an AreaReduction when a side exceeds
 * MaxSide. EncodeBmp24 writes a bottom-up file with a 40-byte header.
 */
#include "engine/io/BmpCodec.h"

#include "engine/core/PictureStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t FileHeaderSize = 14;

// Little-endian reads with no bounds check: callers make sure the bytes exist.
std::uint16_t U16(Bytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }
std::uint32_t U32(Bytes data, std::size_t at)
{
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}
// Reinterprets the 32 bits as signed, since width and height fields may be negative.
std::int32_t I32(Bytes data, std::size_t at) { return static_cast<std::int32_t>(U32(data, at)); }

enum Compression : std::uint32_t {
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitfields = 3,
    BiJpeg = 4,
    BiPng = 5,
    BiAlphaBitfields = 6,
};

constexpr std::uint32_t ProfileEmbedded = 0x4D424544; // 'MBED'

// One colour channel of a bit-field pixel, scaled to the full 0..255 range.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t maximum = 0;

    // Rescales an n-bit field to 0..255 with rounding; maximum is the field's all-ones value. For
    // a 5-bit field with value 16: (16 * 255 + 15) / 31 = 132. 64-bit arithmetic keeps value * 255
    // from overflowing even for a 32-bit mask.
    int Extract(std::uint32_t pixel) const
    {
        const std::uint64_t value = (pixel & mask) >> shift;
        if (maximum == 255)
            return static_cast<int>(value);
        return static_cast<int>((value * 255 + maximum / 2) / maximum);
    }
};

struct Header {
    // Decides which header layout the remaining fields are read from.
    std::uint32_t headerSize = 0;
    bool core = false;   // OS/2 1.x: 16-bit sizes, 3-byte colour table entries
    bool os2v2 = false;  // OS/2 2.x: compression 3 and 4 mean Huffman and RLE24
    long long width = 0;
    long long height = 0; // absolute value
    bool topDown = false;
    int planes = 1;
    int bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t imageSize = 0;
    std::int32_t xDensity = 0;
    std::int32_t yDensity = 0;
    std::uint32_t coloursUsed = 0;
    // Where the pixel data starts, read from the file header.
    std::uint32_t pixelOffset = 0;
};

using Kind = FileReason::Kind;

// Pairs a reason with the numbers its message quotes.
FileReason Why(Kind kind, std::initializer_list<long long> numbers = {}) { return {kind, numbers, {}}; }
long long Size(std::size_t bytes) { return static_cast<long long>(bytes); }

// Where the decoded rows go, asked for in the order the file stores them
// (never going back): straight into the picture, or, for a picture larger than
// the store, one row at a time through the area reduction, so that the
// full-size picture is never held.
class RowSink {
public:
    void Start(int width, int height, bool topDown, std::uint32_t fill, std::optional<PictureSize> reducedTo)
    {
        height_ = height;
        topDown_ = topDown;
        fill_ = fill;
        if (reducedTo) {
            // Without a reduction, a full-size picture is allocated. With one, only a single row
            // of width pixels is kept, and each row is passed on when the decoder moves past it.
            reduction_ = std::make_unique<AreaReduction>(width, height, *reducedTo, !topDown);
            row_.assign(static_cast<std::size_t>(width), fill);
        } else {
            picture_ = Bitmap(width, height, fill);
        }
    }

    // The r-th row of the file (the bottom row first unless top-down), filled
    // with the fill value until the decoder writes it.
    std::uint32_t* Row(int r)
    {
        // File row r maps to picture row r when the file is top-down, otherwise to height - 1 - r;
        // with height 4, bottom-up, r = 0 is picture row 3.
        if (!reduction_)
            return picture_.Row(topDown_ ? r : height_ - 1 - r);
        // There is one row buffer, so rows must be asked for in non-decreasing order. Asking for a
        // later row passes on every row up to it; an RLE delta from row 2 to row 5 passes row 2 as
        // written and rows 3 and 4 as fill.
        while (current_ < r)
            Pass();
        return row_.data();
    }

    Bitmap Finish()
    {
        if (!reduction_)
            return std::move(picture_);
        // Rows the decoder never reached, such as after an early RLE end of picture, still reach
        // the reduction as fill, so it always sees height rows.
        while (current_ < height_)
            Pass();
        return reduction_->Finish();
    }

private:
    // Hands the current row on and starts the next one.
    void Pass()
    {
        reduction_->AddRow(row_.data());
        // Refills the buffer so that each new row starts as the fill value, as the full-size
        // picture does.
        std::fill(row_.begin(), row_.end(), fill_);
        ++current_;
    }

    int height_ = 0;
    bool topDown_ = false;
    std::uint32_t fill_ = 0;
    Bitmap picture_;
    std::unique_ptr<AreaReduction> reduction_;
    std::vector<std::uint32_t> row_;
    int current_ = 0;
};

class Decoder {
public:
    Decoder(Bytes file, std::uint32_t unwritten, OpenFit fit) : file_(file), unwritten_(unwritten), fit_(fit) {}

    Result<Bitmap> Run()
    {
        if (auto reason = ReadHeader())
            return Invalid(*reason);
        if (auto reason = CheckLayout())
            return Invalid(*reason);
        if (auto reason = ReadMasks())
            return Invalid(*reason);
        if (auto reason = ReadPalette())
            return Invalid(*reason);
        const bool rle = header_.compression == BiRle8 || header_.compression == BiRle4;
        const int width = static_cast<int>(header_.width);
        const int height = static_cast<int>(header_.height);
        std::optional<PictureSize> reducedTo;
        // A side above MaxSide gets this far only when fitting was allowed and CanReduceToFit
        // passed in ReadHeader.
        if (width > MaxSide || height > MaxSide)
            reducedTo = FittedSize(width, height);
        // Pixels that an RLE stream skips are black, never left undefined.
        rows_.Start(width, height, header_.topDown, rle ? Bitmap::Rgb(0, 0, 0) : unwritten_, reducedTo);
        std::optional<FileReason> reason;
        if (rle)
            reason = DecodeRle();
        else
            reason = DecodeRows();
        if (reason)
            return Invalid(*reason);
        return rows_.Finish();
    }

private:
    static Result<Bitmap> Invalid(FileReason reason) { return Failure{std::move(reason)}; }

    std::optional<FileReason> ReadHeader()
    {
        // 18 bytes hold the 14-byte file header and the 4-byte header size field that decides the
        // rest.
        if (file_.size() < FileHeaderSize + 4)
            return Why(file_.empty() ? Kind::Empty : Kind::TooShortForHeader);
        if (!LooksLikeBmp(file_))
            return Why(Kind::NoSignature);
        Header& h = header_;
        h.pixelOffset = U32(file_, 10);
        h.headerSize = U32(file_, 14);
        // 12 is the OS/2 1.x layout, 16 and 64 are OS/2 2.x, and 40, 52, 56, 108 and 124 are the
        // Windows layouts read the same way up to their length.
        switch (h.headerSize) {
        case 12: h.core = true; break;
        case 16:
        case 64: h.os2v2 = true; break;
        case 40:
        case 52:
        case 56:
        case 108:
        case 124: break;
        default: return Why(Kind::HeaderSize, {h.headerSize});
        }
        // The whole info header must be present before any of its fields are read.
        if (file_.size() < FileHeaderSize + h.headerSize)
            return Why(Kind::TruncatedHeader);
        const std::size_t at = FileHeaderSize;
        if (h.core) {
            // The OS/2 1.x sizes are unsigned 16-bit values, so these files are never top-down.
            h.width = U16(file_, at + 4);
            h.height = U16(file_, at + 6);
            h.planes = U16(file_, at + 8);
            h.bitsPerPixel = U16(file_, at + 10);
        } else {
            h.width = I32(file_, at + 4);
            const long long height = I32(file_, at + 8);
            h.topDown = height < 0;
            // Negating in long long keeps a height of INT32_MIN from overflowing; a negative
            // height marks rows stored top row first.
            h.height = height < 0 ? -height : height;
            h.planes = U16(file_, at + 12);
            h.bitsPerPixel = U16(file_, at + 14);
            // A field beyond the header's length reads as 0; a 16-byte OS/2 2.x header thus reads
            // as uncompressed with no colour count.
            auto field = [&](std::size_t offset) { return h.headerSize >= offset + 4 ? U32(file_, at + offset) : 0u; };
            h.compression = field(16);
            h.imageSize = field(20);
            h.xDensity = static_cast<std::int32_t>(field(24));
            h.yDensity = static_cast<std::int32_t>(field(28));
            h.coloursUsed = field(32);
        }
        if (h.planes != 1)
            return Why(Kind::Planes, {h.planes});
        if (h.width <= 0)
            return Why(Kind::Width, {h.width});
        if (h.height == 0)
            return Why(Kind::HeightZero);
        // An oversized picture is refused outright unless the caller allows fitting, and even then
        // only if it can be reduced.
        if (h.width > MaxSide || h.height > MaxSide) {
            if (fit_ == OpenFit::No)
                return Why(Kind::TooLarge, {h.width, h.height});
            if (!CanReduceToFit(h.width, h.height))
                return Why(Kind::TooLargeToReduce, {h.width, h.height, MaxFitPixels});
        }
        return std::nullopt;
    }

    std::optional<FileReason> CheckLayout()
    {
        const Header& h = header_;
        // Depths 1, 2, 4 and 8 use the colour table; 16, 24 and 32 hold colours directly.
        switch (h.bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return Why(Kind::BitDepth, {h.bitsPerPixel});
        }
        // OS/2 2.x reuses compression values 3 and 4, so these are rejected before the Windows
        // meanings of those values are considered.
        if (h.os2v2 && h.compression == 3)
            return Why(Kind::Os2Huffman);
        if (h.os2v2 && h.compression == 4)
            return Why(Kind::Os2Rle24);
        switch (h.compression) {
        case BiRgb: break;
        case BiRle8:
            if (h.bitsPerPixel != 8)
                return Why(Kind::RleDepth, {8, h.bitsPerPixel});
            break;
        case BiRle4:
            if (h.bitsPerPixel != 4)
                return Why(Kind::RleDepth, {4, h.bitsPerPixel});
            break;
        case BiBitfields:
        case BiAlphaBitfields:
            if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
                return Why(Kind::BitFieldDepth, {h.bitsPerPixel});
            break;
        case BiJpeg: return Why(Kind::EmbeddedJpeg);
        case BiPng: return Why(Kind::EmbeddedPng);
        default: return Why(Kind::Compression, {h.compression});
        }
        // Colour management is beyond this workbench; an embedded profile would
        // make the decoded colours differ from what the file means.
        if (h.headerSize >= 124 && U32(file_, FileHeaderSize + 56) == ProfileEmbedded)
            return Why(Kind::EmbeddedProfile);
        // DecodeRle counts rows from the bottom, so only bottom-up RLE files are accepted.
        if (h.topDown && (h.compression == BiRle8 || h.compression == BiRle4))
            return Why(Kind::RleTopDown);
        // The file size field is not checked: writers leave it 0 or wrong, and
        // only the pixel data that the picture needs has to be present.
        if (h.xDensity > 0 && h.yDensity > 0) {
            const auto [low, high] = std::minmax(h.xDensity, h.yDensity);
            // Integer ratio of the larger to the smaller density, checked only when both are
            // positive; 2835 against 2 gives 1417 and is refused.
            if (high / low > 1000)
                return Why(Kind::Density, {h.xDensity, h.yDensity});
        }
        // These two checks keep file_.size() - pixelOffset from wrapping in the later size tests.
        if (h.pixelOffset < FileHeaderSize + h.headerSize)
            return Why(Kind::OffsetInHeader, {h.pixelOffset});
        if (h.pixelOffset >= file_.size())
            return Why(Kind::OffsetPastEnd, {h.pixelOffset, Size(file_.size())});
        // The image size bounds an RLE stream, which has no other end; for
        // uncompressed rows it only describes them (0 or wrong in many files).
        const bool rle = h.compression == BiRle8 || h.compression == BiRle4;
        if (rle && h.imageSize != 0 && h.imageSize > file_.size() - h.pixelOffset)
            return Why(Kind::TruncatedStream, {h.imageSize, Size(file_.size() - h.pixelOffset)});
        return std::nullopt;
    }

    std::optional<FileReason> ReadMasks()
    {
        const Header& h = header_;
        // Set even when no masks follow, since ReadPalette reads the colour table from here.
        tableStart_ = FileHeaderSize + h.headerSize;
        if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
            return std::nullopt;
        std::array<std::uint32_t, 3> masks{};
        if (h.compression == BiBitfields || h.compression == BiAlphaBitfields) {
            // Headers of 52 bytes or more hold the masks at offsets 40, 44 and 48. A 40-byte
            // header is followed by three masks, or four with alpha, and the colour table starts
            // after them.
            if (h.headerSize >= 52) {
                masks = {U32(file_, FileHeaderSize + 40), U32(file_, FileHeaderSize + 44),
                         U32(file_, FileHeaderSize + 48)};
            } else {
                const std::size_t count = h.compression == BiAlphaBitfields ? 4 : 3;
                if (tableStart_ + 4 * count > file_.size())
                    return Why(Kind::TruncatedMasks);
                // Only the first three masks are kept. The alpha mask, when present, is skipped
                // past but not read.
                masks = {U32(file_, tableStart_), U32(file_, tableStart_ + 4), U32(file_, tableStart_ + 8)};
                tableStart_ += 4 * count;
            }
        } else if (h.bitsPerPixel == 16) {
            masks = {0x7C00, 0x03E0, 0x001F};
        } else {
            masks = {0xFF0000, 0x00FF00, 0x0000FF};
        }
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t mask = masks[c];
            if (mask == 0)
                return Why(Kind::MaskEmpty, {c});
            if (h.bitsPerPixel == 16 && mask > 0xFFFF)
                return Why(Kind::MaskTooWide, {c, mask});
            const int shift = std::countr_zero(mask);
            const std::uint32_t bits = mask >> shift;
            // After the trailing zeros are shifted off, a contiguous mask is 2^n - 1, so bits &
            // (bits + 1) is 0: 0x7C00 gives 0x1F and passes, while 0x0505 gives 0x505 & 0x506 =
            // 0x504 and fails. 0xFFFFFFFF passes because bits + 1 wraps to 0.
            if ((bits & (bits + 1)) != 0)
                return Why(Kind::MaskNotContiguous, {c, mask});
            // maximum is the field's largest value, bits, which Extract scales to 255.
            channels_[c] = {mask, shift, bits};
        }
        return std::nullopt;
    }

    std::optional<FileReason> ReadPalette()
    {
        const Header& h = header_;
        if (h.bitsPerPixel > 8)
            return std::nullopt;
        const std::size_t entrySize = h.core ? 3 : 4;
        const std::size_t indexCount = std::size_t{1} << h.bitsPerPixel;
        // The colour table must end at or before the pixel data.
        if (tableStart_ > h.pixelOffset)
            return Why(Kind::OffsetInColourTable, {h.pixelOffset});
        // The number of whole entries between the table start and the pixel data; with a 40-byte
        // header and offset 1078 this is (1078 - 54) / 4 = 256.
        const std::size_t room = (h.pixelOffset - tableStart_) / entrySize;
        std::size_t count = indexCount;
        // A colour count of 0 means the full 2^bits. A larger count is capped at 2^bits, but it is
        // refused if it exceeds the room.
        if (!h.core && h.coloursUsed != 0) {
            if (h.coloursUsed > room)
                return Why(Kind::ColourTableTooLong, {h.coloursUsed});
            count = std::min<std::size_t>(h.coloursUsed, indexCount);
        }
        // Some writers store a shorter table than the bit depth implies.
        count = std::min(count, room);
        palette_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = tableStart_ + i * entrySize;
            // Entries are stored blue, green, red, followed by a fourth byte outside OS/2 1.x.
            palette_[i] = Bitmap::Rgb(file_[at + 2], file_[at + 1], file_[at]);
        }
        return std::nullopt;
    }

    std::optional<FileReason> BadIndex(unsigned index) const
    {
        return Why(Kind::PaletteIndex, {index, Size(palette_.size())});
    }

    std::optional<FileReason> DecodeRows()
    {
        const Header& h = header_;
        const int width = static_cast<int>(h.width);
        const int height = static_cast<int>(h.height);
        const std::size_t bitsPerRow = static_cast<std::size_t>(width) * h.bitsPerPixel;
        // Rows are padded to 4 bytes, but the last row only needs its unpadded bytes. For width 5
        // at 24 bits: 120 bits give a row of 16 bytes, and the last row needs 15 bytes, so a
        // height of 3 needs 16 * 2 + 15 = 47 bytes.
        const std::size_t rowBytes = (bitsPerRow + 31) / 32 * 4;
        const std::size_t needed = rowBytes * (height - 1) + (bitsPerRow + 7) / 8;
        const std::size_t available = file_.size() - h.pixelOffset;
        if (needed > available)
            return Why(Kind::TruncatedPixels, {Size(needed), Size(available)});
        // The usual 32-bit layout copies bytes straight across and skips the mask arithmetic.
        const bool defaultRgb32 = h.bitsPerPixel == 32 && channels_[0].mask == 0xFF0000 &&
                                  channels_[1].mask == 0xFF00 && channels_[2].mask == 0xFF;
        for (int r = 0; r < height; ++r) {
            const std::uint8_t* in = file_.data() + h.pixelOffset + static_cast<std::size_t>(r) * rowBytes;
            std::uint32_t* out = rows_.Row(r);
            switch (h.bitsPerPixel) {
            case 24:
                for (int x = 0; x < width; ++x, in += 3)
                    out[x] = Bitmap::Rgb(in[2], in[1], in[0]);
                break;
            case 32:
                if (defaultRgb32) {
                    for (int x = 0; x < width; ++x, in += 4)
                        out[x] = Bitmap::Rgb(in[2], in[1], in[0]);
                } else {
                    for (int x = 0; x < width; ++x, in += 4)
                        out[x] = FromMasks(U32(Bytes(in, 4), 0));
                }
                break;
            case 16:
                for (int x = 0; x < width; ++x, in += 2)
                    out[x] = FromMasks(static_cast<std::uint32_t>(in[0] | (in[1] << 8)));
                break;
            default: {
                const int bits = h.bitsPerPixel;
                const unsigned valueMask = (1u << bits) - 1;
                for (int x = 0; x < width; ++x) {
                    const std::size_t bit = static_cast<std::size_t>(x) * bits;
                    // Indices are packed from the most significant bit. At 4 bits, x = 0 shifts by
                    // 4 (the high nibble) and x = 1 by 0; at 1 bit, x = 3 shifts by 4.
                    const unsigned index = (in[bit / 8] >> (8 - bits - bit % 8)) & valueMask;
                    // A short colour table leaves some indices without an entry, and a pixel using
                    // one fails the decode.
                    if (index >= palette_.size())
                        return BadIndex(index);
                    out[x] = palette_[index];
                }
            }
            }
        }
        return std::nullopt;
    }

    std::uint32_t FromMasks(std::uint32_t pixel) const
    {
        return Bitmap::Rgb(channels_[0].Extract(pixel), channels_[1].Extract(pixel), channels_[2].Extract(pixel));
    }

    std::optional<FileReason> DecodeRle()
    {
        const Header& h = header_;
        const bool rle4 = h.compression == BiRle4;
        const long long width = h.width;
        const long long height = h.height;
        std::size_t pos = h.pixelOffset;
        // The image size, when given, ends the stream; otherwise the end of the file does.
        const std::size_t end = h.imageSize != 0 ? h.pixelOffset + h.imageSize : file_.size();
        long long x = 0;
        long long y = 0; // counted from the bottom row
        // put writes at (x, y) only after startRun has checked that the row exists and the whole
        // run fits, so x stays below width.
        auto put = [&](unsigned index) -> std::optional<FileReason> {
            if (index >= palette_.size())
                return BadIndex(index);
            rows_.Row(static_cast<int>(y))[x] = palette_[index];
            ++x;
            return std::nullopt;
        };
        auto startRun = [&](long long count) -> std::optional<FileReason> {
            if (y >= height)
                return Why(Kind::RlePastLastRow);
            if (x + count > width)
                return Why(Kind::RleRunPastRow);
            return std::nullopt;
        };
        while (true) {
            // Each record is two bytes, and only an end-of-picture record ends the stream without
            // an error.
            if (end - pos < 2)
                return Why(Kind::RleTruncated);
            const unsigned count = file_[pos];
            const unsigned value = file_[pos + 1];
            pos += 2;
            if (count > 0) {
                if (auto reason = startRun(count))
                    return reason;
                for (unsigned k = 0; k < count; ++k) {
                    // An RLE4 run alternates the high and low nibble of its value; count 5 with
                    // value 0x12 gives 1, 2, 1, 2, 1.
                    const unsigned index = rle4 ? ((k % 2 == 0) ? value >> 4 : value & 0x0F) : value;
                    if (auto reason = put(index))
                        return reason;
                }
                continue;
            }
            // Count 0 starts an escape: 0 ends the line, 1 ends the picture, 2 is a delta, and
            // 3..255 is an absolute run of that many pixels.
            if (value == 0) { // end of line
                x = 0;
                // Moving past the last row is not an error by itself; only a later run there
                // fails, in startRun.
                ++y;
            } else if (value == 1) { // end of picture
                return std::nullopt;
            } else if (value == 2) { // delta
                if (end - pos < 2)
                    return Why(Kind::RleTruncated);
                // The offsets are unsigned, so a delta only moves right and up, and y never goes
                // back, as RowSink requires. x may reach exactly width, the end of the row.
                x += file_[pos];
                y += file_[pos + 1];
                pos += 2;
                if (x > width || y > height)
                    return Why(Kind::RleDeltaPastEnd);
            } else { // absolute run
                // RLE8 uses a byte per pixel and RLE4 a nibble, and the run is padded to an even
                // byte count; RLE4 with 5 pixels takes 3 bytes and pads to 4.
                const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
                const std::size_t padded = bytes + (bytes & 1);
                if (end - pos < padded)
                    return Why(Kind::RleTruncated);
                if (auto reason = startRun(value))
                    return reason;
                for (unsigned k = 0; k < value; ++k) {
                    const unsigned byte = file_[pos + (rle4 ? k / 2 : k)];
                    const unsigned index = rle4 ? ((k % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte;
                    if (auto reason = put(index))
                        return reason;
                }
                // Skips the pad byte along with the run.
                pos += padded;
            }
        }
    }

    Bytes file_;
    std::uint32_t unwritten_;
    Header header_;
    std::size_t tableStart_ = 0;
    std::array<ChannelMask, 3> channels_{};
    std::vector<std::uint32_t> palette_;
    OpenFit fit_;
    RowSink rows_;
};

// Little-endian, as the format stores every field.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

Result<Bitmap> DecodeBmp(std::span<const std::uint8_t> file, std::uint32_t unwritten, OpenFit fit)
{
    return Decoder(file, unwritten, fit).Run();
}

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& picture)
{
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    // Rows are padded to 4 bytes; width 5 needs 15 bytes and gets 16.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowBytes * height;
    const std::uint32_t headersSize = FileHeaderSize + 40;
    std::vector<std::uint8_t> out;
    out.reserve(headersSize + imageSize);
    out.push_back('B');
    out.push_back('M');
    // File size, then four reserved zero bytes, then the pixel offset of 54 bytes.
    Put32(out, headersSize + imageSize);
    Put32(out, 0);
    Put32(out, headersSize);
    Put32(out, 40);
    Put32(out, width);
    // A positive height means bottom-up, which is why the rows are written from the picture's last
    // row.
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, BiRgb);
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    // A colour count of 0 and an important-colours count of 0, as no colour table is written.
    Put32(out, 0);
    Put32(out, 0);
    // The zero fill also sets the padding bytes at the end of each row.
    out.resize(headersSize + imageSize, 0);
    std::uint8_t* row = out.data() + headersSize;
    for (std::uint32_t r = 0; r < height; ++r, row += rowBytes) {
        const std::uint32_t* in = picture.Row(static_cast<int>(height - 1 - r));
        for (std::uint32_t x = 0; x < width; ++x) {
            // Each pixel is stored blue, green, red.
            row[3 * x] = static_cast<std::uint8_t>(Bitmap::Blue(in[x]));
            row[3 * x + 1] = static_cast<std::uint8_t>(Bitmap::Green(in[x]));
            row[3 * x + 2] = static_cast<std::uint8_t>(Bitmap::Red(in[x]));
        }
    }
    return out;
}
