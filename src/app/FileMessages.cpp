/*
 * Turns file errors into translatable messages for the workbench's windows. FileErrorMessage picks
 * the open or the save wording and puts the path before the reason. FileReasonText words the
 * reason by its kind, filling in the numbers and texts the reason carries, and SystemText words
 * the operating-system errors among them. Every text passes through Qt's translation under the one
 * context "FileMessages".
 */
#include "app/FileMessages.h"

#include "core/PictureStore.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("FileMessages", text); }

// Names channel 0, 1 or 2 for the bit-field mask messages; any other index gives "?".
QString Channel(long long index)
{
    switch (index) {
    case 0: return Tr("红色");
    case 1: return Tr("绿色");
    case 2: return Tr("蓝色");
    }
    return QStringLiteral("?");
}

// Writes the low 32 bits as eight upper-case hexadecimal digits: 0xF800 gives "0x0000F800", and -1
// gives "0xFFFFFFFF" because the mask drops the upper bits.
QString Hex(long long value)
{
    return QStringLiteral("0x") + QString::number(value & 0xFFFFFFFF, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// The reason's first number is taken as an errno value; the common ones have their own text, and
// any other is shown with its number and the reason's first text.
QString SystemText(const FileReason& reason)
{
    switch (reason.Number(0)) {
    case ENOENT: return Tr("文件或文件夹不存在");
    case EACCES:
    case EPERM: return Tr("没有访问权限");
    case ENOTDIR: return Tr("路径中有一部分不是文件夹");
    case ENAMETOOLONG: return Tr("文件名太长");
    case ELOOP: return Tr("符号链接层数太多");
    case ENOSPC:
    case EDQUOT: return Tr("磁盘空间不足");
    case EROFS: return Tr("文件系统只读");
    case EFBIG: return Tr("文件超过了允许的大小");
    case EIO: return Tr("输入输出错误");
    }
    return Tr("系统错误 %1（%2）").arg(reason.Number(0)).arg(QString::fromStdString(reason.TextAt(0)));
}

} // namespace

QString FileReasonText(const FileReason& reason)
{
    using Kind = FileReason::Kind;
    // n(i) is the reason's i-th number in decimal, for the %1 and %2 placeholders.
    const auto n = [&reason](std::size_t i) { return QString::number(reason.Number(i)); };
    switch (reason.kind) {
    case Kind::System: return SystemText(reason);
    case Kind::Folder: return Tr("这是文件夹，不是文件");
    case Kind::NotRegularFile: return Tr("这不是普通文件");
    case Kind::FileTooLarge: return Tr("文件太大，不可能是至多 1024 x 1024 像素的图像（%1 字节）").arg(n(0));
    case Kind::Empty: return Tr("文件是空的");
    case Kind::NotAPicture: return Tr("不是本程序能读取的图像文件");
    case Kind::CannotDecode:
        return Tr("无法解码这个 %1 图像（%2）")
            .arg(QString::fromStdString(reason.TextAt(0)), QString::fromStdString(reason.TextAt(1)));
    case Kind::PictureEmpty: return Tr("图像是空的");
    // %3 appears twice, so MaxSide fills both sides of the limit.
    case Kind::TooLarge: return Tr("图像太大（%1 x %2 像素；至多 %3 x %3）").arg(n(0), n(1), QString::number(MaxSide));
    case Kind::NothingToSave: return Tr("要保存的图像是空的（%1 x %2 像素）").arg(n(0), n(1));
    case Kind::TooShortForHeader: return Tr("文件太短，容不下位图文件头");
    case Kind::NoSignature: return Tr("不是 Windows 位图（没有“BM”标志）");
    case Kind::HeaderSize: return Tr("不支持 %1 字节的位图信息头").arg(n(0));
    case Kind::TruncatedHeader: return Tr("位图信息头不完整");
    case Kind::Planes: return Tr("位平面数为 %1；位图只有 1 个").arg(n(0));
    case Kind::Width: return Tr("宽度 %1 无效").arg(n(0));
    case Kind::HeightZero: return Tr("高度 0 无效");
    case Kind::BitDepth: return Tr("不支持每像素 %1 位的位深度").arg(n(0));
    case Kind::Os2Huffman: return Tr("不支持 Huffman 压缩的 OS/2 位图");
    case Kind::Os2Rle24: return Tr("不支持 RLE24 压缩的 OS/2 位图");
    case Kind::RleDepth: return Tr("RLE%1 压缩却是每像素 %2 位").arg(n(0), n(1));
    case Kind::BitFieldDepth: return Tr("位域像素为 %1 位（只有 16 位或 32 位）").arg(n(0));
    case Kind::EmbeddedJpeg: return Tr("不支持内嵌 JPEG 图像的位图");
    case Kind::EmbeddedPng: return Tr("不支持内嵌 PNG 图像的位图");
    case Kind::Compression: return Tr("未知的压缩方式 %1").arg(n(0));
    case Kind::EmbeddedProfile: return Tr("不支持内嵌颜色配置文件的位图");
    case Kind::RleTopDown: return Tr("RLE 压缩的位图不能自上而下存放");
    case Kind::Density: return Tr("像素密度 %1 x %2 像素/米不合理").arg(n(0), n(1));
    case Kind::OffsetInHeader: return Tr("像素数据偏移 %1 落在文件头内").arg(n(0));
    case Kind::OffsetPastEnd:
        return Tr("像素数据不完整（像素数据偏移 %1 位于 %2 字节的文件末尾或之后）").arg(n(0), n(1));
    case Kind::TruncatedStream: return Tr("像素数据不完整（文件头声明 %1 字节，文件只有 %2 字节）").arg(n(0), n(1));
    case Kind::TruncatedMasks: return Tr("颜色掩码不完整");
    case Kind::MaskEmpty: return Tr("%1位域掩码为空").arg(Channel(reason.Number(0)));
    case Kind::MaskTooWide: return Tr("%1位域掩码 %2 超过 16 位").arg(Channel(reason.Number(0)), Hex(reason.Number(1)));
    case Kind::MaskNotContiguous:
        return Tr("%1位域掩码 %2 不连续").arg(Channel(reason.Number(0)), Hex(reason.Number(1)));
    case Kind::OffsetInColourTable: return Tr("像素数据偏移 %1 落在调色板内").arg(n(0));
    case Kind::ColourTableTooLong: return Tr("%1 种颜色的调色板放不进像素数据之前").arg(n(0));
    case Kind::PaletteIndex: return Tr("调色板索引 %1 超出 %2 色的调色板").arg(n(0), n(1));
    case Kind::TruncatedPixels: return Tr("像素数据不完整（各行需要 %1 字节，文件只有 %2 字节）").arg(n(0), n(1));
    case Kind::RlePastLastRow: return Tr("RLE 数据超出最后一行");
    case Kind::RleRunPastRow: return Tr("RLE 游程超出行尾");
    case Kind::RleTruncated: return Tr("RLE 数据不完整（没有图像结束码）");
    case Kind::RleDeltaPastEnd: return Tr("RLE 位移超出图像范围");
    }
    // Reached only for a kind value outside the cases above.
    return Tr("未知原因");
}

QString FileErrorMessage(const PictureFileError& error)
{
    // An open refused for size gets a short message alone, without the path or the reason's
    // numbers.
    if (error.action == PictureFileError::Action::Open && error.reason.kind == FileReason::Kind::TooLarge)
        return Tr("图像太大");
    const QString path = QString::fromStdString(error.path);
    const QString reason = FileReasonText(error.reason);
    // The two-argument arg fills %1 and %2 in one pass, so a % in the path is not read as a
    // placeholder.
    if (error.action == PictureFileError::Action::Open)
        return Tr("无法打开“%1”：%2").arg(path, reason);
    return Tr("无法保存“%1”：%2").arg(path, reason);
}
