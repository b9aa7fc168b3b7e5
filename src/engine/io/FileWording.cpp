/*
 * Turns a FileReason into a sentence in Chinese or English through Worded, passing the values that
 * fill its %1, %2 placeholders. FileReasonText switches on the reason's kind and reads Number(i)
 * and TextAt(i) for the details that kind carries. System reasons go to SystemText, which gives
 * fixed wording for common errno values. FileErrorText then puts the reason after an open or save
 * phrase that names the path.
 */
#include "engine/io/FileWording.h"

#include "engine/core/PictureStore.h"

#include <cerrno>
#include <cstdio>

namespace {

std::string Number(long long value) { return std::to_string(value); }

// Maps a mask's channel index to its colour word: 0 red, 1 green, 2 blue. Any other index gives
// "?" in both languages, so a mask message can still be printed.
std::string Channel(long long index, TextLanguage language)
{
    switch (index) {
    case 0: return Worded(language, "红色", "red");
    case 1: return Worded(language, "绿色", "green");
    case 2: return Worded(language, "蓝色", "blue");
    }
    return "?";
}

// Keeps only the low 32 bits and prints them as 0x plus eight upper-case hex digits. For example,
// 0x7C00 prints as "0x00007C00" and -1 prints as "0xFFFFFFFF". The 16-byte buffer holds those 10
// characters and the terminator.
std::string Hex(long long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value) & 0xFFFFFFFFull);
    return text;
}

// Number(0) of a System reason is the errno value. Several codes share one wording: EACCES with
// EPERM, and ENOSPC with EDQUOT.
std::string SystemText(const FileReason& reason, TextLanguage language)
{
    switch (reason.Number(0)) {
    case ENOENT: return Worded(language, "文件或文件夹不存在", "no such file or folder");
    case EACCES:
    case EPERM: return Worded(language, "没有访问权限", "permission denied");
    case ENOTDIR: return Worded(language, "路径中有一部分不是文件夹", "a part of the path is not a folder");
    case ENAMETOOLONG: return Worded(language, "文件名太长", "the file name is too long");
    case ELOOP: return Worded(language, "符号链接层数太多", "too many levels of symbolic links");
    case ENOSPC:
    case EDQUOT: return Worded(language, "磁盘空间不足", "no space left on the disk");
    case EROFS: return Worded(language, "文件系统只读", "the file system is read-only");
    case EFBIG: return Worded(language, "文件超过了允许的大小", "the file exceeds the allowed size");
    case EIO: return Worded(language, "输入输出错误", "input/output error");
    }
    // For any code not listed, the number and TextAt(0) (the system's own text) are shown side by
    // side, so no errno is ever left unworded.
    return Worded(language, "系统错误 %1（%2）", "system error %1 (%2)", {Number(reason.Number(0)), reason.TextAt(0)});
}

} // namespace

std::string FileReasonText(const FileReason& reason, TextLanguage language)
{
    using Kind = FileReason::Kind;
    // These helpers keep the cases short. n(i) is detail number i as decimal text, t(i) is detail
    // text i, and say fixes the language so each case passes only the two wordings and their
    // arguments.
    const auto n = [&reason](std::size_t i) { return Number(reason.Number(i)); };
    const auto t = [&reason](std::size_t i) { return reason.TextAt(i); };
    const auto say = [language](std::string_view zh, std::string_view en,
                                std::initializer_list<std::string_view> arguments = {}) {
        return Worded(language, zh, en, arguments);
    };
    // A kind that matches no case falls out of the switch to the "unknown reason" wording at the
    // end.
    switch (reason.kind) {
    case Kind::System: return SystemText(reason, language);
    case Kind::Folder: return say("这是文件夹，不是文件", "it is a folder, not a file");
    case Kind::NotRegularFile: return say("这不是普通文件", "it is not a regular file");
    // Number(0) is the file's size in bytes. The 1024 in the wording is fixed text and is not read
    // from the limit that was checked.
    case Kind::FileTooLarge:
        return say("文件太大，不可能是至多 1024 x 1024 像素的图像（%1 字节）",
                   "the file is too large to be a picture of at most 1024 x 1024 pixels (%1 bytes)", {n(0)});
    case Kind::Empty: return say("文件是空的", "the file is empty");
    case Kind::NotAPicture: return say("不是本程序能读取的图像文件", "it is not a picture file the workbench can read");
    case Kind::CannotDecode:
        // The kind is left out where the decoder's guess of it is unreliable.
        if (t(0).empty())
            return say("无法解码这个图像（%1）", "the picture cannot be decoded (%1)", {t(1)});
        return say("无法解码这个 %1 图像（%2）", "the %1 picture cannot be decoded (%2)", {t(0), t(1)});
    // As with CannotDecode, an empty TextAt(0) leaves out the picture kind, so the sentence never
    // shows an empty slot.
    case Kind::TruncatedPicture:
        if (t(0).empty())
            return say("文件在图像完整之前就结束了", "the file ends before the picture does");
        return say("文件在 %1 图像完整之前就结束了", "the file ends before the %1 picture does", {t(0)});
    case Kind::DamagedPicture:
        if (t(0).empty())
            return say("图像数据已损坏（%1）", "the picture's data is damaged (%1)", {t(1)});
        return say("%1 图像的数据已损坏（%2）", "the %1 picture's data is damaged (%2)", {t(0), t(1)});
    case Kind::PictureEmpty: return say("图像是空的", "the picture is empty");
    // The bound is MaxSide from PictureStore for both sides, so %3 appears twice. Only the
    // measured width and height come from the reason.
    case Kind::TooLarge:
        return say("图像太大（%1 x %2 像素；至多 %3 x %3）",
                   "the picture is too large (%1 x %2 pixels; at most %3 x %3)", {n(0), n(1), Number(MaxSide)});
    // Here the limit is a pixel count carried in the reason as Number(2), not MaxSide.
    case Kind::TooLargeToReduce:
        return say("图像太大，无法缩小读入（%1 x %2 像素；至多 %3 像素）",
                   "picture too large to reduce (%1 x %2 pixels; at most %3 pixels)", {n(0), n(1), n(2)});
    case Kind::NothingToSave:
        return say("要保存的图像是空的（%1 x %2 像素）", "the picture to save is empty (%1 x %2 pixels)", {n(0), n(1)});
    case Kind::SaveKind:
        return say("不能写入“%1”文件（只能保存为 .bmp、.png、.jpg 和 .jpeg）",
                   "cannot write \"%1\" files (saving writes .bmp, .png, .jpg and .jpeg)", {t(0)});
    case Kind::TooShortForHeader: return say("文件太短，容不下位图文件头", "the file is too short for a bitmap header");
    case Kind::NoSignature:
        return say("不是 Windows 位图（没有“BM”标志）", "not a Windows bitmap (no \"BM\" signature)");
    case Kind::HeaderSize:
        return say("不支持 %1 字节的位图信息头", "unsupported bitmap header size of %1 bytes", {n(0)});
    case Kind::TruncatedHeader: return say("位图信息头不完整", "truncated bitmap header");
    case Kind::Planes: return say("位平面数为 %1；位图只有 1 个", "the planes field is %1; a bitmap has 1", {n(0)});
    case Kind::Width: return say("宽度 %1 无效", "invalid width %1", {n(0)});
    case Kind::HeightZero: return say("高度 0 无效", "invalid height 0");
    case Kind::BitDepth: return say("不支持每像素 %1 位的位深度", "unsupported bit depth of %1 bits per pixel", {n(0)});
    case Kind::Os2Huffman:
        return say("不支持 Huffman 压缩的 OS/2 位图", "Huffman-compressed OS/2 bitmaps are not supported");
    case Kind::Os2Rle24: return say("不支持 RLE24 压缩的 OS/2 位图", "RLE24-compressed OS/2 bitmaps are not supported");
    case Kind::RleDepth:
        return say("RLE%1 压缩却是每像素 %2 位", "RLE%1 compression with %2 bits per pixel", {n(0), n(1)});
    case Kind::BitFieldDepth:
        return say("位域像素为 %1 位（只有 16 位或 32 位）", "bit-field pixels of %1 bits (only 16 or 32 exist)",
                   {n(0)});
    case Kind::EmbeddedJpeg:
        return say("不支持内嵌 JPEG 图像的位图", "bitmaps with an embedded JPEG picture are not supported");
    case Kind::EmbeddedPng:
        return say("不支持内嵌 PNG 图像的位图", "bitmaps with an embedded PNG picture are not supported");
    case Kind::Compression: return say("未知的压缩方式 %1", "unknown compression method %1", {n(0)});
    case Kind::EmbeddedProfile:
        return say("不支持内嵌颜色配置文件的位图", "bitmaps with an embedded colour profile are not supported");
    case Kind::RleTopDown:
        return say("RLE 压缩的位图不能自上而下存放", "an RLE-compressed bitmap cannot be stored top-down");
    case Kind::Density:
        return say("像素密度 %1 x %2 像素/米不合理", "implausible pixel density of %1 x %2 pixels per metre",
                   {n(0), n(1)});
    case Kind::OffsetInHeader:
        return say("像素数据偏移 %1 落在文件头内", "the pixel data offset %1 lies inside the header", {n(0)});
    case Kind::OffsetPastEnd:
        return say("像素数据不完整（像素数据偏移 %1 位于 %2 字节的文件末尾或之后）",
                   "truncated pixel data (the pixel data offset %1 lies at or past the end of the %2-byte file)",
                   {n(0), n(1)});
    case Kind::TruncatedStream:
        return say("像素数据不完整（文件头声明 %1 字节，文件只有 %2 字节）",
                   "truncated pixel data (the header declares %1 bytes, the file holds %2)", {n(0), n(1)});
    case Kind::TruncatedMasks: return say("颜色掩码不完整", "truncated colour masks");
    // The colour word sits directly before "位域" in Chinese and before "bit-field" in English, so
    // Channel's words need no joining text.
    case Kind::MaskEmpty:
        return say("%1位域掩码为空", "the %1 bit-field mask is empty", {Channel(reason.Number(0), language)});
    case Kind::MaskTooWide:
        // Number(1) holds the raw mask and is shown in hex, because the problem is the pattern of
        // its bits.
        return say("%1位域掩码 %2 超过 16 位", "the %1 bit-field mask %2 is wider than 16 bits",
                   {Channel(reason.Number(0), language), Hex(reason.Number(1))});
    case Kind::MaskNotContiguous:
        return say("%1位域掩码 %2 不连续", "the %1 bit-field mask %2 is not contiguous",
                   {Channel(reason.Number(0), language), Hex(reason.Number(1))});
    case Kind::OffsetInColourTable:
        return say("像素数据偏移 %1 落在调色板内", "the pixel data offset %1 lies inside the colour table", {n(0)});
    case Kind::ColourTableTooLong:
        return say("%1 种颜色的调色板放不进像素数据之前",
                   "the colour table of %1 colours does not fit before the pixel data", {n(0)});
    case Kind::PaletteIndex:
        return say("调色板索引 %1 超出 %2 色的调色板", "palette index %1 beyond a %2-colour palette", {n(0), n(1)});
    case Kind::TruncatedPixels:
        return say("像素数据不完整（各行需要 %1 字节，文件只有 %2 字节）",
                   "truncated pixel data (the rows need %1 bytes, the file holds %2)", {n(0), n(1)});
    case Kind::RlePastLastRow: return say("RLE 数据超出最后一行", "RLE data past the last row");
    case Kind::RleRunPastRow: return say("RLE 游程超出行尾", "RLE run past the end of a row");
    case Kind::RleTruncated:
        return say("RLE 数据不完整（没有图像结束码）", "truncated RLE data (no end-of-picture code)");
    case Kind::RleDeltaPastEnd: return say("RLE 位移超出图像范围", "RLE delta past the end of the picture");
    // TextAt(0) is the folder that was asked for, TextAt(1) is the path that turned out to be a
    // file, and TextAt(2) is the system's text for Number(0). The braces give the locals a scope
    // inside the switch.
    case Kind::FolderNotCreated: {
        const std::string folder = t(0);
        const std::string inTheWay = t(1);
        if (inTheWay.empty()) {
            // With no file in the way, the failure is a plain system error. It is rebuilt as a
            // System reason from Number(0) and TextAt(2), so SystemText words it the same way as
            // any other errno.
            const FileReason system{Kind::System, {reason.Number(0)}, {t(2)}};
            return say("无法创建文件夹“%1”：%2", "cannot create the folder \"%1\": %2",
                       {folder, SystemText(system, language)});
        }
        // When the blocking file is the folder itself, its name is given once. When it is a folder
        // above, both paths are named.
        if (inTheWay == folder)
            return say("无法创建文件夹“%1”：已有同名的文件",
                       "cannot create the folder \"%1\": a file of that name is in the way", {folder});
        return say("无法创建文件夹“%1”：“%2”是文件，不是文件夹",
                   "cannot create the folder \"%1\": \"%2\" is a file, not a folder", {folder, inTheWay});
    }
    case Kind::LinkLoop: return say("符号链接“%1”绕成了循环", "the symbolic link \"%1\" leads round in a loop", {t(0)});
    case Kind::LinkFolderMissing:
        return say("符号链接“%1”指向的文件夹“%2”不存在",
                   "the symbolic link \"%1\" leads into \"%2\", a folder that does not exist", {t(0), t(1)});
    }
    // Reached only for a kind value that none of the cases above names.
    return say("未知原因", "unknown reason");
}

// Error.action chooses the opening phrase. Only Open is tested, so every other action is worded as
// a save.
std::string FileErrorText(const PictureFileError& error, TextLanguage language)
{
    // An open refused for size gets the short text alone, with no path and no detail. A save whose
    // reason is TooLarge still gets the full sentence below.
    if (error.action == PictureFileError::Action::Open && error.reason.kind == FileReason::Kind::TooLarge)
        return Worded(language, "图像太大", "Picture too large");
    // The reason is worded once and used by whichever of the two sentences follows.
    const std::string reason = FileReasonText(error.reason, language);
    if (error.action == PictureFileError::Action::Open)
        return Worded(language, "无法打开“%1”：%2", "Cannot open \"%1\": %2", {error.path, reason});
    return Worded(language, "无法保存“%1”：%2", "Cannot save \"%1\": %2", {error.path, reason});
}
