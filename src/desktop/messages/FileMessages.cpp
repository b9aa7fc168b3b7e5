#include "desktop/messages/FileMessages.h"

#include "engine/core/PictureStore.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

// The context of the file messages in the translation.
struct FileMessages {
    Q_DECLARE_TR_FUNCTIONS(FileMessages)
};

QString Channel(long long index)
{
    switch (index) {
    case 0: return FileMessages::tr("红色");
    case 1: return FileMessages::tr("绿色");
    case 2: return FileMessages::tr("蓝色");
    }
    return QStringLiteral("?");
}

QString Hex(long long value)
{
    return QStringLiteral("0x") + QString::number(value & 0xFFFFFFFF, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString SystemText(const FileReason& reason)
{
    switch (reason.Number(0)) {
    case ENOENT: return FileMessages::tr("文件或文件夹不存在");
    case EACCES:
    case EPERM: return FileMessages::tr("没有访问权限");
    case ENOTDIR: return FileMessages::tr("路径中有一部分不是文件夹");
    case ENAMETOOLONG: return FileMessages::tr("文件名太长");
    case ELOOP: return FileMessages::tr("符号链接层数太多");
    case ENOSPC:
    case EDQUOT: return FileMessages::tr("磁盘空间不足");
    case EROFS: return FileMessages::tr("文件系统只读");
    case EFBIG: return FileMessages::tr("文件超过了允许的大小");
    case EIO: return FileMessages::tr("输入输出错误");
    }
    return FileMessages::tr("系统错误 %1（%2）").arg(reason.Number(0)).arg(QString::fromStdString(reason.TextAt(0)));
}

} // namespace

QString FileReasonText(const FileReason& reason)
{
    using Kind = FileReason::Kind;
    const auto n = [&reason](std::size_t i) { return QString::number(reason.Number(i)); };
    switch (reason.kind) {
    case Kind::System: return SystemText(reason);
    case Kind::Folder: return FileMessages::tr("这是文件夹，不是文件");
    case Kind::NotRegularFile: return FileMessages::tr("这不是普通文件");
    case Kind::FileTooLarge:
        return FileMessages::tr("文件太大，不可能是至多 1024 x 1024 像素的图像（%1 字节）").arg(n(0));
    case Kind::Empty: return FileMessages::tr("文件是空的");
    case Kind::NotAPicture: return FileMessages::tr("不是本程序能读取的图像文件");
    case Kind::CannotDecode:
        // The kind is left out where Qt's guess of it is unreliable.
        if (reason.TextAt(0).empty())
            return FileMessages::tr("无法解码这个图像（%1）").arg(QString::fromStdString(reason.TextAt(1)));
        return FileMessages::tr("无法解码这个 %1 图像（%2）")
            .arg(QString::fromStdString(reason.TextAt(0)), QString::fromStdString(reason.TextAt(1)));
    case Kind::TruncatedPicture:
        if (reason.TextAt(0).empty())
            return FileMessages::tr("文件在图像完整之前就结束了");
        return FileMessages::tr("文件在 %1 图像完整之前就结束了").arg(QString::fromStdString(reason.TextAt(0)));
    case Kind::DamagedPicture:
        if (reason.TextAt(0).empty())
            return FileMessages::tr("图像数据已损坏（%1）").arg(QString::fromStdString(reason.TextAt(1)));
        return FileMessages::tr("%1 图像的数据已损坏（%2）")
            .arg(QString::fromStdString(reason.TextAt(0)), QString::fromStdString(reason.TextAt(1)));
    case Kind::PictureEmpty: return FileMessages::tr("图像是空的");
    case Kind::TooLarge:
        return FileMessages::tr("图像太大（%1 x %2 像素；至多 %3 x %3）").arg(n(0), n(1), QString::number(MaxSide));
    case Kind::TooLargeToReduce:
        return FileMessages::tr("图像太大，无法缩小读入（%1 x %2 像素；至多 %3 像素）").arg(n(0), n(1), n(2));
    case Kind::NothingToSave: return FileMessages::tr("要保存的图像是空的（%1 x %2 像素）").arg(n(0), n(1));
    case Kind::SaveKind:
        return FileMessages::tr("不能写入“%1”文件（只能保存为 .bmp、.png、.jpg 和 .jpeg）")
            .arg(QString::fromStdString(reason.TextAt(0)));
    case Kind::TooShortForHeader: return FileMessages::tr("文件太短，容不下位图文件头");
    case Kind::NoSignature: return FileMessages::tr("不是 Windows 位图（没有“BM”标志）");
    case Kind::HeaderSize: return FileMessages::tr("不支持 %1 字节的位图信息头").arg(n(0));
    case Kind::TruncatedHeader: return FileMessages::tr("位图信息头不完整");
    case Kind::Planes: return FileMessages::tr("位平面数为 %1；位图只有 1 个").arg(n(0));
    case Kind::Width: return FileMessages::tr("宽度 %1 无效").arg(n(0));
    case Kind::HeightZero: return FileMessages::tr("高度 0 无效");
    case Kind::BitDepth: return FileMessages::tr("不支持每像素 %1 位的位深度").arg(n(0));
    case Kind::Os2Huffman: return FileMessages::tr("不支持 Huffman 压缩的 OS/2 位图");
    case Kind::Os2Rle24: return FileMessages::tr("不支持 RLE24 压缩的 OS/2 位图");
    case Kind::RleDepth: return FileMessages::tr("RLE%1 压缩却是每像素 %2 位").arg(n(0), n(1));
    case Kind::BitFieldDepth: return FileMessages::tr("位域像素为 %1 位（只有 16 位或 32 位）").arg(n(0));
    case Kind::EmbeddedJpeg: return FileMessages::tr("不支持内嵌 JPEG 图像的位图");
    case Kind::EmbeddedPng: return FileMessages::tr("不支持内嵌 PNG 图像的位图");
    case Kind::Compression: return FileMessages::tr("未知的压缩方式 %1").arg(n(0));
    case Kind::EmbeddedProfile: return FileMessages::tr("不支持内嵌颜色配置文件的位图");
    case Kind::RleTopDown: return FileMessages::tr("RLE 压缩的位图不能自上而下存放");
    case Kind::Density: return FileMessages::tr("像素密度 %1 x %2 像素/米不合理").arg(n(0), n(1));
    case Kind::OffsetInHeader: return FileMessages::tr("像素数据偏移 %1 落在文件头内").arg(n(0));
    case Kind::OffsetPastEnd:
        return FileMessages::tr("像素数据不完整（像素数据偏移 %1 位于 %2 字节的文件末尾或之后）").arg(n(0), n(1));
    case Kind::TruncatedStream:
        return FileMessages::tr("像素数据不完整（文件头声明 %1 字节，文件只有 %2 字节）").arg(n(0), n(1));
    case Kind::TruncatedMasks: return FileMessages::tr("颜色掩码不完整");
    case Kind::MaskEmpty: return FileMessages::tr("%1位域掩码为空").arg(Channel(reason.Number(0)));
    case Kind::MaskTooWide:
        return FileMessages::tr("%1位域掩码 %2 超过 16 位").arg(Channel(reason.Number(0)), Hex(reason.Number(1)));
    case Kind::MaskNotContiguous:
        return FileMessages::tr("%1位域掩码 %2 不连续").arg(Channel(reason.Number(0)), Hex(reason.Number(1)));
    case Kind::OffsetInColourTable: return FileMessages::tr("像素数据偏移 %1 落在调色板内").arg(n(0));
    case Kind::ColourTableTooLong: return FileMessages::tr("%1 种颜色的调色板放不进像素数据之前").arg(n(0));
    case Kind::PaletteIndex: return FileMessages::tr("调色板索引 %1 超出 %2 色的调色板").arg(n(0), n(1));
    case Kind::TruncatedPixels:
        return FileMessages::tr("像素数据不完整（各行需要 %1 字节，文件只有 %2 字节）").arg(n(0), n(1));
    case Kind::RlePastLastRow: return FileMessages::tr("RLE 数据超出最后一行");
    case Kind::RleRunPastRow: return FileMessages::tr("RLE 游程超出行尾");
    case Kind::RleTruncated: return FileMessages::tr("RLE 数据不完整（没有图像结束码）");
    case Kind::RleDeltaPastEnd: return FileMessages::tr("RLE 位移超出图像范围");
    case Kind::FolderNotCreated: {
        const QString folder = QString::fromStdString(reason.TextAt(0));
        const QString inTheWay = QString::fromStdString(reason.TextAt(1));
        if (inTheWay.isEmpty()) {
            const FileReason system{Kind::System, {reason.Number(0)}, {reason.TextAt(2)}};
            return FileMessages::tr("无法创建文件夹“%1”：%2").arg(folder, SystemText(system));
        }
        if (inTheWay == folder)
            return FileMessages::tr("无法创建文件夹“%1”：已有同名的文件").arg(folder);
        return FileMessages::tr("无法创建文件夹“%1”：“%2”是文件，不是文件夹").arg(folder, inTheWay);
    }
    case Kind::LinkLoop:
        return FileMessages::tr("符号链接“%1”绕成了循环").arg(QString::fromStdString(reason.TextAt(0)));
    case Kind::LinkFolderMissing:
        return FileMessages::tr("符号链接“%1”指向的文件夹“%2”不存在")
            .arg(QString::fromStdString(reason.TextAt(0)), QString::fromStdString(reason.TextAt(1)));
    }
    return FileMessages::tr("未知原因");
}

QString FileErrorMessage(const PictureFileError& error)
{
    if (error.action == PictureFileError::Action::Open && error.reason.kind == FileReason::Kind::TooLarge)
        return FileMessages::tr("图像太大");
    const QString path = QString::fromStdString(error.path);
    const QString reason = FileReasonText(error.reason);
    if (error.action == PictureFileError::Action::Open)
        return FileMessages::tr("无法打开“%1”：%2").arg(path, reason);
    return FileMessages::tr("无法保存“%1”：%2").arg(path, reason);
}
