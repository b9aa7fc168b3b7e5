/*
 * Turns a FileReason into the English sentence the batch runner prints, and prefixes it with the
 * action and path for a whole PictureFileError. Text switches on the kind and splices in the
 * reason's numbers and texts through its bounds-checked accessors. Small helpers print masks in
 * hex, channel indexes as colour names and an optional picture kind before the word "picture".
 * EnglishMessage and the FileReason stream operator both word their output through Text, so they
 * share one wording.
 */
#include "engine/io/FileReason.h"
#include "engine/io/Result.h"

#include "engine/core/PictureStore.h"

#include <cstdio>
#include <ostream>

namespace {

std::string Hex(long long value)
{
    // The buffer holds "0x", eight hex digits and the terminator; the value is cut to unsigned, so
    // a mask of 0x7C00 prints as 0x00007C00.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

std::string Channel(long long index)
{
    static const char* const names[] = {"red", "green", "blue"};
    // Channel numbers outside 0..2 print as "?" instead of reading past the table.
    return index >= 0 && index < 3 ? names[index] : "?";
}

// A picture's kind before the word "picture", or nothing when it is not known.
std::string KindWord(const std::string& name) { return name.empty() ? name : name + " "; }

} // namespace

std::string FileReason::Text() const
{
    using std::to_string;
    // Number(i) yields 0 for a missing entry and TextAt(i) an empty string, so a reason built with
    // too few arguments still produces a message instead of failing.
    const auto n = [this](std::size_t i) { return to_string(Number(i)); };
    switch (kind) {
    case Kind::System: return TextAt(0);
    case Kind::Folder: return "it is a folder, not a file";
    case Kind::NotRegularFile: return "it is not a regular file";
    case Kind::FileTooLarge:
        // Only the byte count comes from the reason; the rest of the sentence is fixed text.
        return "the file is too large to be a picture of at most 1024 x 1024 pixels (" + n(0) + " bytes)";
    case Kind::Empty: return "the file is empty";
    case Kind::NotAPicture: return "it is not a picture file the workbench can read";
    // With the kind text "PNG" this reads "the PNG picture cannot be decoded (...)"; with an empty
    // kind it reads "the picture cannot be decoded (...)".
    case Kind::CannotDecode: return "the " + KindWord(TextAt(0)) + "picture cannot be decoded (" + TextAt(1) + ")";
    case Kind::PictureEmpty: return "the picture is empty";
    case Kind::TooLarge:
        // Both declared sides are printed, whichever of them exceeds MaxSide.
        return "picture too large (" + n(0) + " x " + n(1) + " pixels; at most " + to_string(MaxSide) + " x " +
               to_string(MaxSide) + ")";
    case Kind::TooLargeToReduce:
        return "picture too large to reduce (" + n(0) + " x " + n(1) + " pixels; at most " + n(2) + " pixels)";
    case Kind::NothingToSave: return "the picture to save is empty (" + n(0) + " x " + n(1) + " pixels)";
    case Kind::SaveKind: return "cannot write \"" + TextAt(0) + "\" files (save writes .bmp, .png, .jpg and .jpeg)";
    case Kind::TooShortForHeader: return "the file is too short for a bitmap header";
    case Kind::NoSignature: return "not a Windows bitmap (no \"BM\" signature)";
    case Kind::HeaderSize: return "unsupported bitmap header size of " + n(0) + " bytes";
    case Kind::TruncatedHeader: return "truncated bitmap header";
    case Kind::Planes: return "the planes field is " + n(0) + "; a bitmap has 1";
    case Kind::Width: return "invalid width " + n(0);
    case Kind::HeightZero: return "invalid height 0";
    case Kind::BitDepth: return "unsupported bit depth of " + n(0) + " bits per pixel";
    case Kind::Os2Huffman: return "Huffman-compressed OS/2 bitmaps are not supported";
    case Kind::Os2Rle24: return "RLE24-compressed OS/2 bitmaps are not supported";
    case Kind::RleDepth: return "RLE" + n(0) + " compression with " + n(1) + " bits per pixel";
    case Kind::BitFieldDepth: return "bit-field pixels of " + n(0) + " bits (only 16 or 32 exist)";
    case Kind::EmbeddedJpeg: return "bitmaps with an embedded JPEG picture are not supported";
    case Kind::EmbeddedPng: return "bitmaps with an embedded PNG picture are not supported";
    case Kind::Compression: return "unknown compression method " + n(0);
    case Kind::EmbeddedProfile: return "bitmaps with an embedded colour profile are not supported";
    case Kind::RleTopDown: return "an RLE-compressed bitmap cannot be stored top-down";
    case Kind::Density: return "implausible pixel density of " + n(0) + " x " + n(1) + " pixels per metre";
    case Kind::OffsetInHeader: return "the pixel data offset " + n(0) + " lies inside the header";
    case Kind::OffsetPastEnd:
        return "truncated pixel data (the pixel data offset " + n(0) + " lies at or past the end of the " + n(1) +
               "-byte file)";
    case Kind::TruncatedStream:
        return "truncated pixel data (the header declares " + n(0) + " bytes, the file holds " + n(1) + ")";
    case Kind::TruncatedMasks: return "truncated colour masks";
    case Kind::MaskEmpty: return "the " + Channel(Number(0)) + " bit-field mask is empty";
    case Kind::MaskTooWide:
        // The first number picks the colour name and the second is printed in hex, where the
        // mask's run of bits is visible.
        return "the " + Channel(Number(0)) + " bit-field mask " + Hex(Number(1)) + " is wider than 16 bits";
    case Kind::MaskNotContiguous:
        return "the " + Channel(Number(0)) + " bit-field mask " + Hex(Number(1)) + " is not contiguous";
    case Kind::OffsetInColourTable: return "the pixel data offset " + n(0) + " lies inside the colour table";
    case Kind::ColourTableTooLong: return "the colour table of " + n(0) + " colours does not fit before the pixel data";
    case Kind::PaletteIndex: return "palette index " + n(0) + " beyond a " + n(1) + "-colour palette";
    case Kind::TruncatedPixels:
        return "truncated pixel data (the rows need " + n(0) + " bytes, the file holds " + n(1) + ")";
    case Kind::RlePastLastRow: return "RLE data past the last row";
    case Kind::RleRunPastRow: return "RLE run past the end of a row";
    case Kind::RleTruncated: return "truncated RLE data (no end-of-picture code)";
    case Kind::RleDeltaPastEnd: return "RLE delta moves past the end of the picture";
    case Kind::FolderNotCreated: {
        const std::string start = "cannot create the folder \"" + TextAt(0) + "\": ";
        // An empty second text means no path was found in the way, so the system's wording in the
        // third text explains the failure.
        if (TextAt(1).empty())
            return start + TextAt(2);
        // When the path in the way is the folder's own name, a file already holds that name.
        // Otherwise it is another path, e.g. folder "out/a" with "out" in the way gives "\"out\"
        // is a file, not a folder".
        if (TextAt(1) == TextAt(0))
            return start + "a file of that name is in the way";
        return start + "\"" + TextAt(1) + "\" is a file, not a folder";
    }
    case Kind::TruncatedPicture: return "the file ends before the " + KindWord(TextAt(0)) + "picture does";
    case Kind::DamagedPicture: return "the " + KindWord(TextAt(0)) + "picture's data is damaged (" + TextAt(1) + ")";
    case Kind::LinkLoop: return "the symbolic link \"" + TextAt(0) + "\" leads round in a loop";
    case Kind::LinkFolderMissing:
        return "the symbolic link \"" + TextAt(0) + "\" leads into \"" + TextAt(1) + "\", a folder that does not exist";
    }
    // Reached only by a kind value outside the listed cases, since every listed case returns.
    return "unknown reason";
}

std::string EnglishMessage(const PictureFileError& error)
{
    // Any action other than Open is worded as a save.
    const char* verb = error.action == PictureFileError::Action::Open ? "Cannot open \"" : "Cannot save \"";
    return verb + error.path + "\": " + error.reason.Text();
}

std::ostream& operator<<(std::ostream& out, const FileReason& reason) { return out << reason.Text(); }

// A failure prints as its reason alone, through the stream operator for the reason's type.
std::ostream& operator<<(std::ostream& out, const Failure& failure) { return out << failure.reason; }
