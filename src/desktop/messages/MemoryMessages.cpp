#include "desktop/messages/MemoryMessages.h"

#include <QCoreApplication>

namespace {
class MemoryMessages {
    Q_DECLARE_TR_FUNCTIONS(MemoryMessages)

public:
    static QString Reason(const MemoryShortage& shortage)
    {
        const QString requested = QString::number(static_cast<double>(shortage.requested) / (1 << 20), 'f',
                                                  shortage.requested < (std::size_t{10} << 20) ? 1 : 0);
        const QString limit = QString::number(static_cast<qulonglong>(shortage.addressLimit >> 10));
        if (shortage.requested > 0 && shortage.addressLimit > 0)
            return tr("还差 %1 MiB；地址空间限制为 %2 KiB（ulimit -v）").arg(requested, limit);
        if (shortage.requested > 0)
            return tr("系统无法再提供 %1 MiB").arg(requested);
        if (shortage.addressLimit > 0)
            return tr("地址空间限制为 %1 KiB（ulimit -v）").arg(limit);
        return tr("系统已没有可用的内存");
    }
    static QString Message(const MemoryShortage& shortage)
    {
        return tr("内存不足（%1）：命令没有执行，图像和数据保持原样。").arg(Reason(shortage));
    }
    static QString Text(const MemoryShortage& shortage) { return tr("内存不足（%1）").arg(Reason(shortage)); }
    static QString UndoShortage() { return tr("内存不足：撤销历史无法保留之前的步骤，它们已不能再撤销。"); }
};
} // namespace

QString OutOfMemoryMessage(const MemoryShortage& shortage) { return MemoryMessages::Message(shortage); }

QString OutOfMemoryText(const MemoryShortage& shortage) { return MemoryMessages::Text(shortage); }

QString UndoShortageMessage() { return MemoryMessages::UndoShortage(); }
