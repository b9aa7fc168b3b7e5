#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Why a file was refused or could not be written: a kind plus the numbers and
// texts its message needs. The batch runner words it in English (Text()); the
// workbench words the same value in its own language, so both say the same.
struct FileReason {
    enum class Kind {
        System,              // numbers: errno; texts: the system's wording
        Folder,              //
        NotRegularFile,      //
        FileTooLarge,        // numbers: file bytes
        Empty,               //
        NotAPicture,         //
        CannotDecode,        // texts: kind ("" when unsure), the decoder's wording
        PictureEmpty,        //
        TooLarge,            // numbers: width, height (as the header declares them)
        TooLargeToReduce,    // numbers: width, height, the most pixels a reduced picture may have
        NothingToSave,       // numbers: width, height
        SaveKind,            // texts: the extension of the name, dot included
        TooShortForHeader,   //
        NoSignature,         //
        HeaderSize,          // numbers: header bytes
        TruncatedHeader,     //
        Planes,              // numbers: planes
        Width,               // numbers: width
        HeightZero,          //
        BitDepth,            // numbers: bits per pixel
        Os2Huffman,          //
        Os2Rle24,            //
        RleDepth,            // numbers: 8 or 4 (the RLE kind), bits per pixel
        BitFieldDepth,       // numbers: bits per pixel
        EmbeddedJpeg,        //
        EmbeddedPng,         //
        Compression,         // numbers: compression method
        EmbeddedProfile,     //
        RleTopDown,          //
        Density,             // numbers: x, y pixels per metre
        OffsetInHeader,      // numbers: pixel data offset
        OffsetPastEnd,       // numbers: pixel data offset, file bytes
        TruncatedStream,     // numbers: bytes the header declares, bytes present
        TruncatedMasks,      //
        MaskEmpty,           // numbers: channel (0 red, 1 green, 2 blue)
        MaskTooWide,         // numbers: channel, mask
        MaskNotContiguous,   // numbers: channel, mask
        OffsetInColourTable, // numbers: pixel data offset
        ColourTableTooLong,  // numbers: colours
        PaletteIndex,        // numbers: index, palette colours
        TruncatedPixels,     // numbers: bytes the rows need, bytes present
        RlePastLastRow,      //
        RleRunPastRow,       //
        RleTruncated,        //
        RleDeltaPastEnd,     //
        FolderNotCreated,    // numbers: errno; texts: the folder, the path in the way (or ""), the system's wording
        TruncatedPicture,    // texts: kind ("" when unsure)
        DamagedPicture,      // texts: kind ("" when unsure), the decoder's wording
        LinkLoop,            // texts: a symbolic link that leads round in a loop
        LinkFolderMissing,   // texts: the symbolic link, the missing folder it leads into
    };
    Kind kind = Kind::NotAPicture;
    std::vector<long long> numbers;
    std::vector<std::string> texts;

    long long Number(std::size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
    std::string TextAt(std::size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    // The English wording, as the batch runner prints it.
    std::string Text() const;
};

std::ostream& operator<<(std::ostream& out, const FileReason& reason);

// A file that could not be opened or saved, with its path and the reason.
struct PictureFileError {
    enum class Action { Open, Save };
    Action action = Action::Open;
    std::string path;
    FileReason reason;
};

// The batch runner's message: `Cannot open "PATH": REASON`, a too-large
// picture as `Cannot open "PATH": picture too large (W x H pixels; at most 1024 x 1024)`.
std::string EnglishMessage(const PictureFileError& error);
