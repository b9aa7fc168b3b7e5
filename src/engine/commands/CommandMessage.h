#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a command, the script parser or the session record has to tell the
// user, as a kind plus the numbers and texts its wording needs. The batch
// runner prints the English wording (Text()); the workbench, and any other
// shell, words the same value in its own language, so that all say the same.
// A command's or parameter's script word stays as it is in every language.
struct CommandMessage {
    enum class Kind {
        None, // nothing to say
        File, // a file could not be opened or written: see CommandOutcome::fileError

        // A command that ran (texts[0]: its script name).
        GateClosed,            // texts: command
        NonlinearUnchanged,    // texts: command
        ProcessedPictureEmpty, // texts: command; numbers: width, height
        ResultEmpty,           // texts: command; numbers: width, height
        NothingToUndo,         // texts: command
        NothingToRedo,         // texts: command
        StepNotRunAgain,       // texts: command (undo), the step's command; the cause is CommandOutcome::cause
        WriterUnavailable,     // texts: command, path, the kind of file ("PNG", "JPEG")
        NothingToExplain,      // texts: command
        NotExplainable,        // texts: command, the result's command
        PointOutsideResult,    // texts: command; numbers: x, y, the result's width and height
        EntryOutsideBlock,     // texts: command, the result's command; numbers: u, v, the block's w and h
        MaskShapeOutsideBlock, // texts: command, the shape's text; numbers: the shape (from 1), the block's w and h
        MaskShapesRefused,     // texts: the reason in English, in Chinese; numbers: the shape (from 1; 0 the list)
        LineWithoutLength,     // texts: command; numbers: x, y of both ends
        LineOutsidePicture,    // texts: command, "source" or "result"; numbers: the ends, the picture's w and h
        RegionEmpty,           // texts: command; numbers: the region's width and height
        RegionOutsidePicture,  // texts: command, "source" or "result"; numbers: x, y, w, h, the picture's w and h

        // A script line the parser refuses (texts[0]: the command, where the line names one).
        UnterminatedQuote,   //
        NulCharacter,        //
        UnknownCommand,      // texts: word
        MissingTarget,       // texts: command, then the targets it takes
        UnknownTarget,       // texts: command, target, then the targets it takes
        MissingPath,         // texts: command
        MissingArgument,     // texts: command, the argument's name
        UnexpectedArgument,  // texts: command, argument
        UnknownParameter,    // texts: command, parameter
        ParameterGivenTwice, // texts: command, parameter
        NotAChoice,          // texts: command, name=value, parameter, then its words
        NotAnInteger,        // texts: command, name=value, value
        NotAGroup,           // texts: command, name=value, the group's name, its form ("x,y")
        BeyondInt32,         // texts: command, name=value
        OutsideLimits,       // texts: command, name=value, parameter; numbers: minimum, maximum
        LiesAbove,           // texts: command, parameter, other parameter; numbers: value, other value
        TextRefused,         // texts: command, parameter; the reader's reason is detail[0]
        ZeroDivisor,         // texts: command

        // Why a convolution kernel's text is refused (the detail of a TextRefused).
        KernelEmpty,        //
        KernelRowEmpty,     // numbers: row
        KernelNotAnInteger, // texts: word; numbers: row
        KernelEntryOutside, // texts: word; numbers: row, the limit
        KernelRowsDiffer,   // numbers: row, its count, the first row's count
        KernelEvenRows,     // numbers: rows
        KernelEvenColumns,  // numbers: columns
        KernelTooLarge,     // numbers: rows, columns, the largest side

        // Why the session file is not (or no longer) written.
        SessionFolderNotMade,  // texts: folder, the system's wording; numbers: errno
        SessionFileNotMade,    // texts: path, the system's wording; numbers: errno
        SessionNoFreeName,     // texts: folder
        SessionFileNotWritten, // texts: path, the system's wording; numbers: errno
    };
    Kind kind = Kind::None;
    std::vector<long long> numbers;
    std::vector<std::string> texts;
    // The message this one wraps: the reason a text parameter's reader gives.
    std::vector<CommandMessage> detail;

    long long Number(std::size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
    std::string TextAt(std::size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    // texts[from] and every text after it: the words of a choice, the targets of a command.
    std::vector<std::string> TextsFrom(std::size_t from) const;
    // The English wording, as the batch runner prints it (empty for None and File).
    std::string Text() const;

    bool operator==(const CommandMessage&) const = default;
};

// A word a user typed, as a message quotes it: its first MaxQuotedCharacters
// characters and "..." where it was cut (UTF-8 characters, never one cut in
// two), so that a message about a word of megabytes stays one line.
inline constexpr std::size_t MaxQuotedCharacters = 80;
std::string QuotedWord(std::string_view word);

// "a, b or c", as the English messages list a choice's words.
std::string JoinChoices(const std::vector<std::string>& words);
