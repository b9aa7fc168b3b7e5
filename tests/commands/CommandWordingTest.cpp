/*
 * Checks both wordings, Chinese and English, of command messages and file reasons. Every kind in
 * each enum, from its first named value to its last, must give non-empty text with every %-digit
 * marker filled. A few fixed messages must match the desktop's words exactly, and WithArguments
 * must never fill a marker that an argument itself brought in.
 */
#include "engine/commands/CommandWording.h"
#include "engine/io/FileWording.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A marker left unfilled: % and a digit.
bool HasMarker(const std::string& text)
{
    // Each '%' is examined in turn; a '%' as the last character is not a marker. The cast to
    // unsigned char keeps isdigit defined for the high bytes of UTF-8 text.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return true;
    return false;
}

// Every kind of message has its words in both languages, with every marker
// filled: a kind left out of the wording, or an argument missing, shows here.
TEST(Wording, EveryMessageKindIsWordedInBothLanguagesWithItsArgumentsFilled)
{
    // Three numbers and four texts are passed to every kind. Any marker left without an argument
    // therefore stays in the text as %-digit, and HasMarker finds it.
    const std::vector<long long> numbers{7, 8, 9};
    const std::vector<std::string> texts{"t0", "t1", "t2", "t3"};
    // The kinds are walked by their integer values from GateClosed to SessionFileNotWritten
    // inclusive. Only kinds declared between those two are checked.
    for (int kind = static_cast<int>(CommandMessage::Kind::GateClosed);
         kind <= static_cast<int>(CommandMessage::Kind::SessionFileNotWritten); ++kind)
        for (const TextLanguage language : {TextLanguage::Chinese, TextLanguage::English}) {
            const std::string text =
                CommandMessageText({static_cast<CommandMessage::Kind>(kind), numbers, texts}, language);
            EXPECT_FALSE(text.empty()) << "command message " << kind;
            EXPECT_FALSE(HasMarker(text)) << text;
        }
    for (int kind = static_cast<int>(FileReason::Kind::System);
         kind <= static_cast<int>(FileReason::Kind::LinkFolderMissing); ++kind)
        for (const TextLanguage language : {TextLanguage::Chinese, TextLanguage::English}) {
            const FileReason reason{static_cast<FileReason::Kind>(kind), numbers, texts};
            const std::string text = FileReasonText(reason, language);
            EXPECT_FALSE(text.empty()) << "file reason " << kind;
            EXPECT_FALSE(HasMarker(text)) << text;
        }
}

TEST(Wording, SaysWhatTheDesktopSays)
{
    // The numbers {48, 38} fill the text in order: the bytes the rows need, then the bytes the
    // file holds.
    const PictureFileError cut{
        PictureFileError::Action::Open, "a b.bmp", {FileReason::Kind::TruncatedPixels, {48, 38}, {}}};
    EXPECT_EQ(FileErrorText(cut, TextLanguage::Chinese),
              "无法打开“a b.bmp”：像素数据不完整（各行需要 48 字节，文件只有 38 字节）");
    EXPECT_EQ(FileErrorText(cut, TextLanguage::English),
              "Cannot open \"a b.bmp\": truncated pixel data (the rows need 48 bytes, the file holds 38)");
    // The first number, 1, picks the channel (green here). The mask is printed as eight hex
    // digits, so 0x0F0F shows as 0x00000F0F.
    const FileReason mask{FileReason::Kind::MaskNotContiguous, {1, 0x0F0F}, {}};
    EXPECT_EQ(FileReasonText(mask, TextLanguage::Chinese), "绿色位域掩码 0x00000F0F 不连续");
    // The six texts are the parameter, the argument as written, the parameter again, then the
    // three choices. The last two choices are joined by "or" (or "或").
    const CommandMessage choice{CommandMessage::Kind::NotAChoice, {}, {"fit", "fit=x", "fit", "no", "shrink", "maybe"}};
    EXPECT_EQ(CommandMessageText(choice, TextLanguage::Chinese), "fit：fit=x：fit 只能是 no、shrink 或 maybe");
    EXPECT_EQ(CommandMessageText(choice, TextLanguage::English), "fit: fit=x: fit must be no, shrink or maybe");
    // 3 << 19 bytes is 1572864, shown as 1.5 MiB. 200000 << 10 bytes is shown back in KiB, the
    // unit `ulimit -v` uses.
    EXPECT_EQ(OutOfMemoryMessage({std::size_t{3} << 19, std::size_t{200000} << 10}, TextLanguage::English),
              "Out of memory (1.5 MiB more could not be had; the address space is limited to 200000 KiB (ulimit -v)): "
              "the command did not run; the pictures and values are as they were.");
    // An argument's own marker is never filled again.
    EXPECT_EQ(WithArguments("%1 and %2", {"%2", "x"}), "%2 and x");
}

} // namespace
