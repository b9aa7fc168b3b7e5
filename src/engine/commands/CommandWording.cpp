/*
 * Words command messages and the workbench's other notices in Chinese or English. Each function
 * passes Worded both patterns and the arguments in slot order, with the language picking the
 * pattern. CommandMessageText follows CommandMessage::Text() kind by kind, but several kinds are
 * worded differently here; NonlinearUnchanged, ResultEmpty and the undo and redo kinds drop the
 * command prefix and become full sentences. OutcomeText is the entry point for a whole command
 * outcome: a memory shortage is worded before a file error, and a file error before the message.
 * The message's causes are appended after it one by one, each worded recursively. The remaining
 * functions each build one notice, about memory, the undo history, the session file, the reduce
 * question or script runs.
 */
#include "engine/commands/CommandWording.h"

#include "engine/commands/Script.h"
#include "engine/io/FileWording.h"

#include <cstdio>

namespace {

// Plain decimal text of a number, with a leading minus for negatives.
std::string Number(long long value) { return std::to_string(value); }

// "a、b 或 c" or "a, b or c": a choice's words, or a command's targets.
std::string Choices(const std::vector<std::string>& words, TextLanguage language)
{
    // Zero words give an empty text and one word stands alone; from two words up, every word but
    // the last is joined by the separator, and the "or" pattern adds the last one, so
    // {"a","b","c"} gives "a, b or c" in English.
    if (words.size() < 2)
        return words.empty() ? std::string() : words.front();
    std::string first;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (i > 0)
            first += Worded(language, "、", ", ");
        first += words[i];
    }
    return Worded(language, "%1 或 %2", "%1 or %2", {first, words.back()});
}

// The system's reason behind a session-file problem, worded as for any file.
std::string SystemReason(const CommandMessage& message, TextLanguage language)
{
    // The errno in numbers[0] and the system's text in texts[1] become a system FileReason, so a
    // session-file failure is worded like any other file failure.
    return FileReasonText({FileReason::Kind::System, {message.Number(0)}, {message.TextAt(1)}}, language);
}

std::string MemoryReason(const MemoryShortage& shortage, TextLanguage language)
{
    char requested[32];
    // Below 10 MiB the request is shown with one decimal and from 10 MiB up as a whole number:
    // 3670016 bytes gives "3.5" and 52428800 gives "50".
    std::snprintf(requested, sizeof requested, shortage.requested < (std::size_t{10} << 20) ? "%.1f" : "%.0f",
                  static_cast<double>(shortage.requested) / (1 << 20));
    // The address limit is shifted down by 10 bits, so it is shown in KiB, the unit ulimit -v
    // uses; 1073741824 gives 1048576.
    const std::string limit = std::to_string(shortage.addressLimit >> 10);
    // Four wordings, chosen by which of the two values is known: both, the request alone, the
    // limit alone, or neither; a zero counts as unknown.
    if (shortage.requested > 0 && shortage.addressLimit > 0)
        return Worded(language, "还差 %1 MiB；地址空间限制为 %2 KiB（ulimit -v）",
                      "%1 MiB more could not be had; the address space is limited to %2 KiB (ulimit -v)",
                      {requested, limit});
    if (shortage.requested > 0)
        return Worded(language, "系统无法再提供 %1 MiB", "the system could not give %1 MiB more", {requested});
    if (shortage.addressLimit > 0)
        return Worded(language, "地址空间限制为 %1 KiB（ulimit -v）",
                      "the address space is limited to %1 KiB (ulimit -v)", {limit});
    return Worded(language, "系统已没有可用的内存", "the system has no more memory to give");
}

} // namespace

namespace {

// "source" or "result", as a message names the picture measured.
std::string PictureWord(const std::string& word, TextLanguage language)
{
    // English keeps the script's own word; Chinese maps "result" to one phrase and any other word
    // to the source picture's phrase.
    if (language == TextLanguage::English)
        return word;
    return word == "result" ? "结果图像" : "原图";
}

} // namespace

std::string CommandMessageText(const CommandMessage& message, TextLanguage language)
{
    using Kind = CommandMessage::Kind;
    // t and n read arguments by the same rule as Text(), giving an empty text or 0 when missing;
    // say fixes the language, so each case passes only its two patterns and its arguments.
    const auto t = [&message](std::size_t i) { return message.TextAt(i); };
    const auto n = [&message](std::size_t i) { return Number(message.Number(i)); };
    const auto say = [language](std::string_view zh, std::string_view en,
                                std::initializer_list<std::string_view> arguments = {}) {
        return Worded(language, zh, en, arguments);
    };
    switch (message.kind) {
    case Kind::None:
    case Kind::File: return {};
    case Kind::GateClosed: return say("%1：请先进行频域变换！", "%1: run a frequency transform first", {t(0)});
    case Kind::NonlinearUnchanged:
        // Unlike Text(), this wording names no command and takes no arguments.
        return say("非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。",
                   "The nonlinear transform left the picture unchanged: it needs c > 1, b > 0 and d > 0.");
    case Kind::ProcessedPictureEmpty:
        return say("%1：处理后的图像是空的（%2 x %3 像素）", "%1: the processed picture is empty (%2 x %3 pixels)",
                   {t(0), n(0), n(1)});
    case Kind::ResultEmpty:
        // This wording has no command slot, so the width and height fill %1 and %2.
        return say("结果图像是空的（%1 x %2 像素），不能作为原图。",
                   "The result is empty (%1 x %2 pixels) and cannot become the opened picture.", {n(0), n(1)});
    case Kind::NothingToUndo: return say("没有可以撤销的步骤。", "There is nothing to undo.");
    case Kind::NothingToRedo: return say("没有可以重做的步骤。", "There is nothing to redo.");
    // Names the step's own command from texts[1], not the undo command in texts[0]; OutcomeText
    // appends the cause.
    case Kind::StepNotRunAgain: return say("无法重新执行步骤 %1", "The step %1 could not be run again", {t(1)});
    case Kind::WriterUnavailable:
        return say("无法保存“%1”：这里不能写 %2 文件", "Cannot save \"%1\": %2 files cannot be written here",
                   {t(1), t(2)});
    case Kind::NothingToExplain:
        return say("%1：当前结果不是撤销历史中仍保留的命令生成的",
                   "%1: the current result was drawn by no command that the undo history still holds", {t(0)});
    case Kind::NotExplainable:
        return say("%1：%2 的结果没有计算过程说明", "%1: the result of %2 has no explanation", {t(0), t(1)});
    case Kind::PointOutsideResult:
        return say("%1：(%2, %3) 在结果（%4 x %5 像素）之外", "%1: (%2, %3) lies outside the result (%4 x %5 pixels)",
                   {t(0), n(0), n(1), n(2), n(3)});
    case Kind::EntryOutsideBlock:
        return say("%1：%2 的结果按频谱项说明，而 (%3, %4) 在变换块（%5 x %6）之外",
                   "%1: the result of %2 is explained at a spectrum entry, and (%3, %4) lies outside the transform "
                   "block (%5 x %6)",
                   {t(0), t(1), n(0), n(1), n(2), n(3)});
    case Kind::MaskShapeOutsideBlock: {
        const long long w = message.Number(1);
        const long long h = message.Number(2);
        // The same centred ranges as Text(): w = 8 gives u -4..3, and h = 5 gives v -2..2.
        const std::string uRange = Number(-(w / 2)) + ".." + Number(w - w / 2 - 1);
        const std::string vRange = Number(-(h / 2)) + ".." + Number(h - h / 2 - 1);
        // The shape's place is the second argument and the shape's text the third, matching %2 and
        // %3 in both patterns.
        return say("%1：第 %2 个形状（%3）完全在 %4 x %5 的块之外（u %6，v %7）",
                   "%1: shape %2 (%3) lies wholly outside the %4 x %5 block (u %6, v %7)",
                   {t(0), n(0), t(1), n(1), n(2), uRange, vRange});
    }
    case Kind::MaskShapesRefused:
        // The reason arrives already worded in both languages, English in texts[0] and Chinese in
        // texts[1], so this case only picks one and adds the shape's place when Number(0) is above
        // 0.
        if (message.Number(0) > 0)
            return say("第 %1 个形状：%2", "shape %1: %2", {n(0), language == TextLanguage::English ? t(0) : t(1)});
        return language == TextLanguage::English ? t(0) : t(1);
    case Kind::LineWithoutLength:
        return say("%1：从 (%2, %3) 到 (%4, %5) 的线段没有长度", "%1: the line from (%2, %3) to (%4, %5) has no length",
                   {t(0), n(0), n(1), n(2), n(3)});
    case Kind::LineOutsidePicture:
        return say("%1：从 (%2, %3) 到 (%4, %5) 的线段完全在%6（%7 x %8 像素）之外",
                   "%1: the line from (%2, %3) to (%4, %5) lies wholly outside the %6 (%7 x %8 pixels)",
                   {t(0), n(0), n(1), n(2), n(3), PictureWord(t(1), language), n(4), n(5)});
    case Kind::RegionEmpty:
        return say("%1：区域是空的（%2 x %3 像素）", "%1: the region is empty (%2 x %3 pixels)", {t(0), n(0), n(1)});
    case Kind::RegionOutsidePicture:
        // The English pattern puts the size %4 x %5 before the place (%2, %3), so the arguments
        // keep one order for both languages: x, y, w, h, as the numbers hold them.
        return say("%1：位于 (%2, %3) 的 %4 x %5 区域完全在%6（%7 x %8 像素）之外",
                   "%1: the region %4 x %5 at (%2, %3) lies wholly outside the %6 (%7 x %8 pixels)",
                   {t(0), n(0), n(1), n(2), n(3), PictureWord(t(1), language), n(4), n(5)});
    case Kind::UnterminatedQuote: return say("引号中的路径缺少结束的引号", "unterminated quoted path");
    case Kind::NulCharacter: return say("这一行含有 NUL 字符", "the line holds a NUL character");
    case Kind::UnknownCommand: return say("未知命令“%1”", "unknown command '%1'", {t(0)});
    case Kind::MissingTarget:
        // The targets start at texts[1]; Choices joins them with the separator and "or" of the
        // chosen language.
        return say("%1：缺少目标（%2）", "%1: missing target (%2)", {t(0), Choices(message.TextsFrom(1), language)});
    case Kind::UnknownTarget:
        return say("%1：未知目标“%2”（可用：%3）", "%1: unknown target '%2' (%3)",
                   {t(0), t(1), Choices(message.TextsFrom(2), language)});
    case Kind::MissingPath: return say("%1：缺少路径", "%1: missing path", {t(0)});
    case Kind::MissingArgument: return say("%1：缺少 %2", "%1: missing %2", {t(0), t(1)});
    case Kind::UnexpectedArgument: return say("%1：多余的参数“%2”", "%1: unexpected argument '%2'", {t(0), t(1)});
    case Kind::UnknownParameter: return say("%1：未知参数“%2”", "%1: unknown parameter '%2'", {t(0), t(1)});
    case Kind::ParameterGivenTwice: return say("%1：参数 %2 给了两次", "%1: parameter %2 given twice", {t(0), t(1)});
    case Kind::NotAChoice:
        return say("%1：%2：%3 只能是 %4", "%1: %2: %3 must be %4",
                   {t(0), t(1), t(2), Choices(message.TextsFrom(3), language)});
    case Kind::NotAnInteger: return say("%1：%2：“%3”不是整数", "%1: %2: '%3' is not an integer", {t(0), t(1), t(2)});
    case Kind::NotAGroup:
        // %3 appears twice, so the group's name is repeated in front of its form.
        return say("%1：%2：%3 应写成 %3=%4", "%1: %2: %3 must be written %3=%4", {t(0), t(1), t(2), t(3)});
    case Kind::BeyondInt32: return say("%1：%2：超出 32 位整数的范围", "%1: %2: beyond the 32-bit range", {t(0), t(1)});
    case Kind::OutsideLimits:
        return say("%1：%2：%3 必须在 %4..%5 之间", "%1: %2: %3 must lie in %4..%5", {t(0), t(1), t(2), n(0), n(1)});
    case Kind::LiesAbove:
        return say("%1：%2=%3 大于 %4=%5", "%1: %2=%3 lies above %4=%5", {t(0), t(1), n(0), t(2), n(1)});
    case Kind::TextRefused:
        return say(
            "%1：%2：%3", "%1: %2: %3",
            {t(0), t(1), message.detail.empty() ? std::string() : CommandMessageText(message.detail[0], language)});
    case Kind::ZeroDivisor: return say("%1：除数不能为 0", "%1: the divisor must not be 0", {t(0)});
    case Kind::KernelEmpty: return say("卷积核是空的", "the kernel is empty");
    case Kind::KernelRowEmpty: return say("第 %1 行是空的", "row %1 is empty", {n(0)});
    case Kind::KernelNotAnInteger: return say("第 %1 行：“%2”不是整数", "row %1: '%2' is not an integer", {n(0), t(0)});
    case Kind::KernelEntryOutside:
        // -%3..%3 uses the one limit on both sides of the range.
        return say("第 %1 行：%2 不在 -%3..%3 之间", "row %1: %2 lies outside -%3..%3", {n(0), t(0), n(1)});
    case Kind::KernelRowsDiffer:
        return say("第 %1 行有 %2 个数，而第 1 行有 %3 个", "row %1 has %2 numbers where row 1 has %3",
                   {n(0), n(1), n(2)});
    case Kind::KernelEvenRows:
        return say("%1 行：卷积核的边长必须是奇数", "%1 rows: a kernel's sides must be odd", {n(0)});
    case Kind::KernelEvenColumns:
        return say("%1 列：卷积核的边长必须是奇数", "%1 columns: a kernel's sides must be odd", {n(0)});
    case Kind::KernelTooLarge:
        return say("%1 x %2 太大：至多 %3 x %3", "%1 x %2 is too large: at most %3 x %3", {n(0), n(1), n(2)});
    case Kind::SessionFolderNotMade:
        return say("无法创建文件夹“%1”：%2", "cannot make the folder \"%1\": %2",
                   {t(0), SystemReason(message, language)});
    case Kind::SessionFileNotMade:
        return say("无法创建“%1”：%2", "cannot create \"%1\": %2", {t(0), SystemReason(message, language)});
    case Kind::SessionNoFreeName:
        return say("在“%1”中找不到空闲的会话文件名", "cannot find a free name for the session file in \"%1\"", {t(0)});
    case Kind::SessionFileNotWritten:
        return say("无法写入“%1”：%2", "cannot write to \"%1\": %2", {t(0), SystemReason(message, language)});
    }
    // Reached only for a value outside the enumeration; each listed kind returns inside the
    // switch.
    return {};
}

std::string OutcomeText(const CommandOutcome& outcome, TextLanguage language)
{
    // A memory shortage is worded alone, ahead of any file error or message, and a file error
    // comes ahead of the message; only the message path appends causes.
    if (outcome.memoryShortage)
        return OutOfMemoryMessage(*outcome.memoryShortage, language);
    if (outcome.fileError)
        return FileErrorText(*outcome.fileError, language);
    std::string text = CommandMessageText(outcome.reason, language);
    // Each cause is worded in full, with its own causes, and added after a colon; with causes A
    // and B the text reads "message: A: B".
    for (const CommandOutcome& cause : outcome.cause)
        text = Worded(language, "%1：%2", "%1: %2", {text, OutcomeText(cause, language)});
    return text;
}

std::string OutOfMemoryMessage(const MemoryShortage& shortage, TextLanguage language)
{
    // The notice for a command that did not run; its reason is the same one MemoryReason builds
    // for OutOfMemoryText.
    return Worded(language, "内存不足（%1）：命令没有执行，图像和数据保持原样。",
                  "Out of memory (%1): the command did not run; the pictures and values are as they were.",
                  {MemoryReason(shortage, language)});
}

std::string OutOfMemoryText(const MemoryShortage& shortage, TextLanguage language)
{
    return Worded(language, "内存不足（%1）", "Out of memory (%1)", {MemoryReason(shortage, language)});
}

std::string UndoShortageMessage(TextLanguage language)
{
    return Worded(language, "内存不足：撤销历史无法保留之前的步骤，它们已不能再撤销。",
                  "Out of memory: the undo history cannot keep the earlier steps; they can no longer be undone.");
}

std::string SessionFileStoppedMessage(const CommandMessage& problem, TextLanguage language)
{
    // The problem is worded by CommandMessageText and set inside the sentence, after the colon.
    return Worded(language,
                  "会话文件不再写入：%1。此前的命令都已完整写入；此后的命令只记在“历史”窗口中，"
                  "可用其中的“保存为脚本…”保存。",
                  "The session file is no longer written: %1. Every command before is in it, whole; from now on the "
                  "commands are kept only in the History window, where “Save as script…” saves them.",
                  {CommandMessageText(problem, language)});
}

std::string ReduceQuestion(const std::string& fileName, long long width, long long height, int fittedWidth,
                           int fittedHeight, TextLanguage language)
{
    // The width and height arrive as long long and the fitted size as int; all four pass through
    // Number into slots %2 to %5.
    return Worded(language,
                  "“%1”有 %2 x %3 像素，超过 1024 x 1024。\n是否保持宽高比，按面积平均缩小为 %4 x %5 像素后打开？",
                  "\"%1\" has %2 x %3 pixels, more than 1024 x 1024.\nReduce it to %4 x %5 pixels by area averaging, "
                  "keeping its shape, and open it?",
                  {fileName, Number(width), Number(height), Number(fittedWidth), Number(fittedHeight)});
}

std::string ScriptLineMessage(const std::string& script, int line, const std::string& reason, TextLanguage language)
{
    // The line number is shown as given, and the reason arrives already worded.
    return Worded(language, "脚本“%1”第 %2 行：%3", "Script \"%1\", line %2: %3", {script, Number(line), reason});
}

std::string ScriptTooLargeMessage(const std::string& script, long long bytes, TextLanguage language)
{
    // MaxScriptBytes is shifted down 20 bits, so the limit is shown in whole MiB, truncated if it
    // is not an exact multiple.
    return Worded(language, "无法打开“%1”：脚本太大（%2 字节；至多 %3 MiB）",
                  "Cannot open \"%1\": script too large (%2 bytes; at most %3 MiB)",
                  {script, Number(bytes), Number(static_cast<long long>(MaxScriptBytes >> 20))});
}

std::string ScriptStoppedBeforeFirstMessage(const std::string& script, TextLanguage language)
{
    return Worded(language, "脚本“%1”在第一条命令之前停止，没有运行任何命令。",
                  "The script \"%1\" stopped before its first command; nothing ran.", {script});
}

std::string ScriptStoppedMessage(const std::string& script, int lastLine, std::string_view lastCommand, int ran,
                                 int count, TextLanguage language)
{
    // ran and count are shown as "ran of count", and lastCommand is inserted as given.
    return Worded(language, "脚本“%1”已停止：最后运行的是第 %2 行的 %3（%4 / %5 条命令）。",
                  "The script \"%1\" stopped after line %2, %3 (%4 of %5 commands ran).",
                  {script, Number(lastLine), lastCommand, Number(ran), Number(count)});
}
