/*
 * Gives each command-message kind and each file-reason kind the name the web page reads it by,
 * spelled exactly as the enumerator. Both KindName overloads are plain switches with one case per
 * enumerator and no default, and a value no case names falls through to a fixed fallback after the
 * switch. WebSession puts these names in the kind field of the messages it answers with, so
 * renaming a case changes what the page must match.
 */
#include "web/MessageKinds.h"

// The switch has no default, so compilers that check switches over enumerations can warn when a
// new enumerator gets no case here.
std::string_view KindName(CommandMessage::Kind kind)
{
    using Kind = CommandMessage::Kind;
    // Each case returns a string literal, so the views stay valid for the life of the program.
    switch (kind) {
    case Kind::None: return "None";
    case Kind::File: return "File";
    case Kind::GateClosed: return "GateClosed";
    case Kind::NonlinearUnchanged: return "NonlinearUnchanged";
    case Kind::ProcessedPictureEmpty: return "ProcessedPictureEmpty";
    case Kind::ResultEmpty: return "ResultEmpty";
    case Kind::NothingToUndo: return "NothingToUndo";
    case Kind::NothingToRedo: return "NothingToRedo";
    case Kind::StepNotRunAgain: return "StepNotRunAgain";
    case Kind::WriterUnavailable: return "WriterUnavailable";
    case Kind::NothingToExplain: return "NothingToExplain";
    case Kind::NotExplainable: return "NotExplainable";
    case Kind::PointOutsideResult: return "PointOutsideResult";
    case Kind::EntryOutsideBlock: return "EntryOutsideBlock";
    case Kind::MaskShapeOutsideBlock: return "MaskShapeOutsideBlock";
    case Kind::MaskShapesRefused: return "MaskShapesRefused";
    case Kind::LineWithoutLength: return "LineWithoutLength";
    case Kind::LineOutsidePicture: return "LineOutsidePicture";
    case Kind::RegionEmpty: return "RegionEmpty";
    case Kind::RegionOutsidePicture: return "RegionOutsidePicture";
    case Kind::UnterminatedQuote: return "UnterminatedQuote";
    case Kind::NulCharacter: return "NulCharacter";
    case Kind::UnknownCommand: return "UnknownCommand";
    case Kind::MissingTarget: return "MissingTarget";
    case Kind::UnknownTarget: return "UnknownTarget";
    case Kind::MissingPath: return "MissingPath";
    case Kind::MissingArgument: return "MissingArgument";
    case Kind::UnexpectedArgument: return "UnexpectedArgument";
    case Kind::UnknownParameter: return "UnknownParameter";
    case Kind::ParameterGivenTwice: return "ParameterGivenTwice";
    case Kind::NotAGroup: return "NotAGroup";
    case Kind::NotAChoice: return "NotAChoice";
    case Kind::NotAnInteger: return "NotAnInteger";
    // The kind InvocationOf in WebSession gives a whole number outside the int range.
    case Kind::BeyondInt32: return "BeyondInt32";
    case Kind::OutsideLimits: return "OutsideLimits";
    case Kind::LiesAbove: return "LiesAbove";
    case Kind::TextRefused: return "TextRefused";
    case Kind::ZeroDivisor: return "ZeroDivisor";
    case Kind::KernelEmpty: return "KernelEmpty";
    case Kind::KernelRowEmpty: return "KernelRowEmpty";
    case Kind::KernelNotAnInteger: return "KernelNotAnInteger";
    case Kind::KernelEntryOutside: return "KernelEntryOutside";
    case Kind::KernelRowsDiffer: return "KernelRowsDiffer";
    case Kind::KernelEvenRows: return "KernelEvenRows";
    case Kind::KernelEvenColumns: return "KernelEvenColumns";
    case Kind::KernelTooLarge: return "KernelTooLarge";
    case Kind::SessionFolderNotMade: return "SessionFolderNotMade";
    case Kind::SessionFileNotMade: return "SessionFileNotMade";
    case Kind::SessionNoFreeName: return "SessionNoFreeName";
    case Kind::SessionFileNotWritten: return "SessionFileNotWritten";
    }
    // Reached only for a value outside the enumerators, which is reported as None.
    return "None";
}

// Names a file reason's kind in the same way, with the same lack of a default case.
std::string_view KindName(FileReason::Kind kind)
{
    using Kind = FileReason::Kind;
    switch (kind) {
    case Kind::System: return "System";
    case Kind::Folder: return "Folder";
    case Kind::NotRegularFile: return "NotRegularFile";
    case Kind::FileTooLarge: return "FileTooLarge";
    case Kind::Empty: return "Empty";
    case Kind::NotAPicture: return "NotAPicture";
    case Kind::CannotDecode: return "CannotDecode";
    case Kind::PictureEmpty: return "PictureEmpty";
    case Kind::TooLarge: return "TooLarge";
    case Kind::TooLargeToReduce: return "TooLargeToReduce";
    case Kind::NothingToSave: return "NothingToSave";
    case Kind::SaveKind: return "SaveKind";
    case Kind::TooShortForHeader: return "TooShortForHeader";
    case Kind::NoSignature: return "NoSignature";
    case Kind::HeaderSize: return "HeaderSize";
    case Kind::TruncatedHeader: return "TruncatedHeader";
    case Kind::Planes: return "Planes";
    case Kind::Width: return "Width";
    case Kind::HeightZero: return "HeightZero";
    case Kind::BitDepth: return "BitDepth";
    case Kind::Os2Huffman: return "Os2Huffman";
    case Kind::Os2Rle24: return "Os2Rle24";
    case Kind::RleDepth: return "RleDepth";
    case Kind::BitFieldDepth: return "BitFieldDepth";
    case Kind::EmbeddedJpeg: return "EmbeddedJpeg";
    case Kind::EmbeddedPng: return "EmbeddedPng";
    case Kind::Compression: return "Compression";
    case Kind::EmbeddedProfile: return "EmbeddedProfile";
    case Kind::RleTopDown: return "RleTopDown";
    case Kind::Density: return "Density";
    case Kind::OffsetInHeader: return "OffsetInHeader";
    case Kind::OffsetPastEnd: return "OffsetPastEnd";
    case Kind::TruncatedStream: return "TruncatedStream";
    case Kind::TruncatedMasks: return "TruncatedMasks";
    case Kind::MaskEmpty: return "MaskEmpty";
    case Kind::MaskTooWide: return "MaskTooWide";
    case Kind::MaskNotContiguous: return "MaskNotContiguous";
    case Kind::OffsetInColourTable: return "OffsetInColourTable";
    case Kind::ColourTableTooLong: return "ColourTableTooLong";
    case Kind::PaletteIndex: return "PaletteIndex";
    case Kind::TruncatedPixels: return "TruncatedPixels";
    case Kind::RlePastLastRow: return "RlePastLastRow";
    case Kind::RleRunPastRow: return "RleRunPastRow";
    case Kind::RleTruncated: return "RleTruncated";
    case Kind::RleDeltaPastEnd: return "RleDeltaPastEnd";
    case Kind::FolderNotCreated: return "FolderNotCreated";
    case Kind::TruncatedPicture: return "TruncatedPicture";
    case Kind::DamagedPicture: return "DamagedPicture";
    case Kind::LinkLoop: return "LinkLoop";
    case Kind::LinkFolderMissing: return "LinkFolderMissing";
    }
    // Reached only for a value outside the enumerators; such a reason is reported as NotAPicture
    // rather than under a name of its own.
    return "NotAPicture";
}
