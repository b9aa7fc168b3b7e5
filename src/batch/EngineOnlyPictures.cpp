/*
 * Reads pictures for the build without Qt. A file is read whole, up to MaxPictureFileBytes, and
 * its first bytes are checked against the signatures of PNG, JPEG, GIF, TIFF and WebP. Only what
 * matches none of them reaches the engine's BMP decoder. A match is refused with a Failure naming
 * the kind. IsEngineOnlyPictureFile uses the same signature check to pick pictures out of a
 * folder, and EngineOnlyContext pairs the loader with PNG and JPEG writers that always fail.
 */
#include "batch/EngineOnlyPictures.h"

#include "engine/io/PictureFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The length check comes first, so a file shorter than the signature is never read past its end;
// for example, a 10-byte file cannot match "WEBP" at offset 8, which needs 12 bytes. Each
// character is compared as an unsigned byte so that signature bytes above 0x7F match.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature, std::size_t at = 0)
{
    return bytes.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; });
}

// A decoding failure with no error number, carrying the kind's name and a message saying where it
// can be read.
Failure ReadElsewhere(std::string_view kind)
{
    const std::string name(kind);
    return {{FileReason::Kind::CannotDecode,
             {},
             {name, name + " pictures are read by the desktop workbench and the web page; this dipwb-batch, built "
                           "for WebAssembly, reads BMP only"}}};
}

// Unlike the read refusal, this is a system failure carrying ENOTSUP as its error number.
Result<void> WrittenElsewhere(const char* kind)
{
    const std::string name(kind);
    return Failure{{FileReason::Kind::System,
                    {ENOTSUP},
                    {name + " files are written by the desktop workbench and the web page; this dipwb-batch, built "
                            "for WebAssembly, writes BMP only"}}};
}

} // namespace

std::string_view OtherPictureKind(std::span<const std::uint8_t> start)
{
    if (StartsWith(start, "\x89PNG\r\n\x1a\n"))
        return "PNG";
    if (StartsWith(start, "\xff\xd8\xff"))
        return "JPEG";
    if (StartsWith(start, "GIF87a") || StartsWith(start, "GIF89a"))
        return "GIF";
    // Both TIFF signatures hold a NUL, so their length is given explicitly; a plain literal would
    // be cut at the NUL to 3 bytes.
    if (StartsWith(start, std::string_view("II*\0", 4)) || StartsWith(start, std::string_view("MM\0*", 4)))
        return "TIFF";
    if (StartsWith(start, "RIFF") && StartsWith(start, "WEBP", 8))
        return "WebP";
    return {};
}

Result<Bitmap> LoadEngineOnlyPicture(const std::string& path, OpenFit fit)
{
    Result<std::vector<std::uint8_t>> file = ReadWholeFile(path, MaxPictureFileBytes);
    if (!file.ok())
        return std::move(file).failure();
    // The signature check runs before decoding, so a PNG is refused by name rather than by the BMP
    // decoder's own complaint.
    if (const std::string_view kind = OtherPictureKind(file.value()); !kind.empty())
        return ReadElsewhere(kind);
    return DecodeBmpBytes(file.value(), fit);
}

bool IsEngineOnlyPictureFile(const std::string& path)
{
    if (IsBmpFile(path))
        return true;
    // Only a regular file is opened: a FIFO would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    // 12 bytes cover the furthest check, "WEBP" at offset 8. gcount limits the span to the bytes
    // actually read, so a short file is only matched against what it holds.
    std::uint8_t start[12] = {};
    in.read(reinterpret_cast<char*>(start), sizeof start);
    return !OtherPictureKind(std::span(start, static_cast<std::size_t>(in.gcount()))).empty();
}

CommandContext EngineOnlyContext()
{
    CommandContext context;
    context.loadPicture = LoadEngineOnlyPicture;
    context.writePng = [](const std::string&, const ByteImage&) { return WrittenElsewhere("PNG"); };
    context.writeJpeg = [](const std::string&, const ByteImage&, int) { return WrittenElsewhere("JPEG"); };
    return context;
}
