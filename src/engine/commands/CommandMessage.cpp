/*
 * Builds the English line the batch runner prints for a CommandMessage, plus two quoting helpers.
 * QuotedWord shortens a typed word to at most MaxQuotedCharacters UTF-8 characters, and
 * JoinChoices lists words as "a, b or c". Text() switches on the kind and reads its arguments only
 * through TextAt, Number and TextsFrom. Past the end these give an empty text, 0 or an empty list,
 * so a message built with too few arguments still produces wording instead of failing. TextRefused
 * recurses into its first detail message to get the reader's reason.
 */
#include "engine/commands/CommandMessage.h"

#include "engine/commands/Command.h"

std::vector<std::string> CommandMessage::TextsFrom(std::size_t from) const
{
    // A start at or past the end gives an empty list, so a MissingTarget that holds only the
    // command word lists no targets; the cast keeps the unsigned index from being mixed with the
    // iterator's signed difference.
    return from < texts.size()
               ? std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end())
               : std::vector<std::string>();
}

std::string QuotedWord(std::string_view word)
{
    // at is the byte offset just past the characters counted so far; the loop stops at the word's
    // end or after MaxQuotedCharacters characters, whichever comes first.
    std::size_t at = 0;
    for (std::size_t characters = 0; at < word.size() && characters < MaxQuotedCharacters; ++characters) {
        // A lead byte says how many continuation bytes follow; a stray
        // continuation byte counts as a character of its own.
        const auto lead = static_cast<unsigned char>(word[at]);
        // Lead bytes below 0xC0 (ASCII and stray continuation bytes) take one byte, 0xC0 to 0xDF
        // two, 0xE0 to 0xEF three, and anything higher four; for example, 0xE4 opens a three-byte
        // character.
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t end = at + length;
        // Skips only continuation bytes of the form 10xxxxxx, up to the lead's length and the
        // word's end, so a short sequence stops before the next lead byte instead of swallowing
        // it, and the cut lands on a lead byte or the end.
        for (++at; at < word.size() && at < end && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80; ++at) {
        }
    }
    // If every byte was consumed, the word comes back untouched with no "..."; a word of exactly
    // MaxQuotedCharacters characters also lands here.
    if (at == word.size())
        return std::string(word);
    // Otherwise the first at bytes are kept and "..." is appended; for 81 ASCII letters that gives
    // 80 letters and the dots.
    return std::string(word.substr(0, at)) + "...";
}

std::string JoinChoices(const std::vector<std::string>& words)
{
    std::string joined;
    // Every separator is ", " except the last, which is " or ": {"a","b","c"} gives "a, b or c",
    // {"a","b"} gives "a or b", one word is itself and no words give an empty text.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += i + 1 == words.size() ? " or " : ", ";
        joined += words[i];
    }
    return joined;
}

std::string CommandMessage::Text() const
{
    // texts[0] is the command's script name for most kinds, but it is the typed word for
    // UnknownCommand, the refused word for the kernel kinds and the folder or path for the session
    // kinds, which is why those cases use command in these roles.
    const std::string command = TextAt(0);
    const std::string prefix = command + ": ";
    // Formats number argument i as decimal text, giving 0 where the argument is missing.
    const auto n = [this](std::size_t i) { return std::to_string(Number(i)); };
    switch (kind) {
    case Kind::None:
    // Both give an empty text; a File problem is worded from the outcome's file error, not from
    // this message.
    case Kind::File: return {};
    case Kind::GateClosed: return prefix + "run a frequency transform first";
    case Kind::NonlinearUnchanged: return prefix + "parameters leave the picture unchanged (needs c > 1, b > 0, d > 0)";
    case Kind::ProcessedPictureEmpty:
        return prefix + "the processed picture is empty (" + n(0) + " x " + n(1) + " pixels)";
    case Kind::ResultEmpty: return prefix + "the result is empty (" + n(0) + " x " + n(1) + " pixels)";
    case Kind::NothingToUndo: return prefix + "nothing to undo";
    case Kind::NothingToRedo: return prefix + "nothing to redo";
    case Kind::StepNotRunAgain: return prefix + "a step could not be run again";
    case Kind::WriterUnavailable:
        return "Cannot save \"" + TextAt(1) + "\": " + TextAt(2) + " files cannot be written here";
    case Kind::NothingToExplain:
        return prefix + "the current result was drawn by no command that the undo history still holds";
    case Kind::NotExplainable: return prefix + "the result of " + TextAt(1) + " has no explanation";
    case Kind::PointOutsideResult:
        return prefix + "(" + n(0) + ", " + n(1) + ") lies outside the result (" + n(2) + " x " + n(3) + " pixels)";
    case Kind::EntryOutsideBlock:
        return prefix + "the result of " + TextAt(1) + " is explained at a spectrum entry, and (" + n(0) + ", " + n(1) +
               ") lies outside the transform block (" + n(2) + " x " + n(3) + ")";
    // The block's u and v ranges are centred on 0: a width of 8 gives u -4..3 and a width of 7
    // gives -3..3, so on an even side the extra entry goes to the negative half.
    case Kind::MaskShapeOutsideBlock:
        return prefix + "shape " + n(0) + " (" + TextAt(1) + ") lies wholly outside the " + n(1) + " x " + n(2) +
               " block (u " + std::to_string(-(Number(1) / 2)) + ".." + std::to_string(Number(1) - Number(1) / 2 - 1) +
               ", v " + std::to_string(-(Number(2) / 2)) + ".." + std::to_string(Number(2) - Number(2) / 2 - 1) + ")";
    // Number(0) is the shape's place counted from 1; 0 means the list as a whole, which gets the
    // bare English reason from texts[0] with no "shape" prefix; neither form has a command prefix.
    case Kind::MaskShapesRefused: return Number(0) > 0 ? "shape " + n(0) + ": " + TextAt(0) : TextAt(0);
    case Kind::LineWithoutLength:
        return prefix + "the line from (" + n(0) + ", " + n(1) + ") to (" + n(2) + ", " + n(3) + ") has no length";
    case Kind::LineOutsidePicture:
        return prefix + "the line from (" + n(0) + ", " + n(1) + ") to (" + n(2) + ", " + n(3) +
               ") lies wholly outside the " + TextAt(1) + " (" + n(4) + " x " + n(5) + " pixels)";
    case Kind::RegionEmpty: return prefix + "the region is empty (" + n(0) + " x " + n(1) + " pixels)";
    case Kind::RegionOutsidePicture:
        return prefix + "the region " + n(2) + " x " + n(3) + " at (" + n(0) + ", " + n(1) +
               ") lies wholly outside the " + TextAt(1) + " (" + n(4) + " x " + n(5) + " pixels)";
    case Kind::UnterminatedQuote: return "unterminated quoted path";
    case Kind::NulCharacter: return "the line holds a NUL character";
    case Kind::UnknownCommand: return "unknown command '" + command + "'";
    // The targets start at texts[1], right after the command.
    case Kind::MissingTarget: return prefix + "missing target (" + JoinChoices(TextsFrom(1)) + ")";
    case Kind::UnknownTarget: return prefix + "unknown target '" + TextAt(1) + "' (" + JoinChoices(TextsFrom(2)) + ")";
    case Kind::MissingPath: return prefix + "missing path";
    case Kind::MissingArgument: return prefix + "missing " + TextAt(1);
    case Kind::UnexpectedArgument: return prefix + "unexpected argument '" + TextAt(1) + "'";
    case Kind::UnknownParameter: return prefix + "unknown parameter '" + TextAt(1) + "'";
    case Kind::ParameterGivenTwice: return prefix + "parameter " + TextAt(1) + " given twice";
    case Kind::NotAChoice: return prefix + TextAt(1) + ": " + TextAt(2) + " must be " + JoinChoices(TextsFrom(3));
    case Kind::NotAnInteger: return prefix + TextAt(1) + ": '" + TextAt(2) + "' is not an integer";
    case Kind::NotAGroup:
        return prefix + TextAt(1) + ": " + TextAt(2) + " must be written " + TextAt(2) + "=" + TextAt(3);
    case Kind::BeyondInt32: return prefix + TextAt(1) + ": beyond the 32-bit range";
    case Kind::OutsideLimits: return prefix + TextAt(1) + ": " + TextAt(2) + " must lie in " + n(0) + ".." + n(1);
    case Kind::LiesAbove: return prefix + TextAt(1) + "=" + n(0) + " lies above " + TextAt(2) + "=" + n(1);
    case Kind::TextRefused: return prefix + TextAt(1) + ": " + (detail.empty() ? std::string() : detail[0].Text());
    case Kind::ZeroDivisor: return prefix + "the divisor must not be 0";
    // The kernel kinds carry no command prefix, because they are worded inside a TextRefused that
    // supplies it; command here holds the refused word.
    case Kind::KernelEmpty: return "the kernel is empty";
    case Kind::KernelRowEmpty: return "row " + n(0) + " is empty";
    case Kind::KernelNotAnInteger: return "row " + n(0) + ": '" + command + "' is not an integer";
    // The limit applies on both sides: a limit of 255 is shown as -255..255.
    case Kind::KernelEntryOutside: return "row " + n(0) + ": " + command + " lies outside -" + n(1) + ".." + n(1);
    case Kind::KernelRowsDiffer: return "row " + n(0) + " has " + n(1) + " numbers where row 1 has " + n(2);
    case Kind::KernelEvenRows: return n(0) + " rows: a kernel's sides must be odd";
    case Kind::KernelEvenColumns: return n(0) + " columns: a kernel's sides must be odd";
    case Kind::KernelTooLarge: return n(0) + " x " + n(1) + " is too large: at most " + n(2) + " x " + n(2);
    // The session kinds quote the folder or path from texts[0] and append the system's wording
    // from texts[1].
    case Kind::SessionFolderNotMade: return "cannot make the folder \"" + command + "\": " + TextAt(1);
    case Kind::SessionFileNotMade: return "cannot create \"" + command + "\": " + TextAt(1);
    case Kind::SessionNoFreeName: return "cannot find a free name for the session file in \"" + command + "\"";
    case Kind::SessionFileNotWritten: return "cannot write to \"" + command + "\": " + TextAt(1);
    }
    // Reached only for a value outside the enumeration, since each listed kind returns inside the
    // switch.
    return {};
}
