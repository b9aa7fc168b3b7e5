#include "desktop/messages/CommandMessages.h"

#include "desktop/messages/FileMessages.h"
#include "desktop/messages/MemoryMessages.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The context of the command messages in the translation.
struct CommandMessages {
    Q_DECLARE_TR_FUNCTIONS(CommandMessages)
};

QString Word(const std::string& text) { return QString::fromStdString(text); }

// "a、b 或 c": a choice's words, or a command's targets.
QString Choices(const std::vector<std::string>& words)
{
    QStringList quoted;
    for (const std::string& word : words)
        quoted << Word(word);
    if (quoted.size() < 2)
        return quoted.join(QString());
    const QString last = quoted.takeLast();
    return CommandMessages::tr("%1 或 %2").arg(quoted.join(CommandMessages::tr("、")), last);
}

// The system's reason behind a session-file problem, worded as for any file.
QString SystemReason(const CommandMessage& message)
{
    return FileReasonText({FileReason::Kind::System, {message.Number(0)}, {message.TextAt(1)}});
}

} // namespace

QString CommandMessageText(const CommandMessage& message)
{
    using Kind = CommandMessage::Kind;
    const auto text = [&message](std::size_t i) { return Word(message.TextAt(i)); };
    const auto number = [&message](std::size_t i) { return QString::number(message.Number(i)); };
    switch (message.kind) {
    case Kind::None:
    case Kind::File: return {};
    case Kind::GateClosed: return CommandMessages::tr("%1：请先进行频域变换！").arg(text(0));
    case Kind::NonlinearUnchanged:
        return CommandMessages::tr("非线性变换没有改变图像：参数需满足 c > 1、b > 0、d > 0。");
    case Kind::ProcessedPictureEmpty:
        return CommandMessages::tr("%1：处理后的图像是空的（%2 x %3 像素）").arg(text(0), number(0), number(1));
    case Kind::ResultEmpty:
        return CommandMessages::tr("结果图像是空的（%1 x %2 像素），不能作为原图。").arg(number(0), number(1));
    case Kind::NothingToUndo: return CommandMessages::tr("没有可以撤销的步骤。");
    case Kind::NothingToRedo: return CommandMessages::tr("没有可以重做的步骤。");
    case Kind::StepNotRunAgain: return CommandMessages::tr("无法重新执行步骤 %1").arg(text(1));
    case Kind::WriterUnavailable:
        return CommandMessages::tr("无法保存“%1”：这里不能写 %2 文件").arg(text(1), text(2));
    case Kind::UnterminatedQuote: return CommandMessages::tr("引号中的路径缺少结束的引号");
    case Kind::NulCharacter: return CommandMessages::tr("这一行含有 NUL 字符");
    case Kind::UnknownCommand: return CommandMessages::tr("未知命令“%1”").arg(text(0));
    case Kind::MissingTarget:
        return CommandMessages::tr("%1：缺少目标（%2）").arg(text(0), Choices(message.TextsFrom(1)));
    case Kind::UnknownTarget:
        return CommandMessages::tr("%1：未知目标“%2”（可用：%3）").arg(text(0), text(1), Choices(message.TextsFrom(2)));
    case Kind::MissingPath: return CommandMessages::tr("%1：缺少路径").arg(text(0));
    case Kind::UnexpectedArgument: return CommandMessages::tr("%1：多余的参数“%2”").arg(text(0), text(1));
    case Kind::UnknownParameter: return CommandMessages::tr("%1：未知参数“%2”").arg(text(0), text(1));
    case Kind::ParameterGivenTwice: return CommandMessages::tr("%1：参数 %2 给了两次").arg(text(0), text(1));
    case Kind::NotAChoice:
        return CommandMessages::tr("%1：%2：%3 只能是 %4")
            .arg(text(0), text(1), text(2), Choices(message.TextsFrom(3)));
    case Kind::NotAnInteger: return CommandMessages::tr("%1：%2：“%3”不是整数").arg(text(0), text(1), text(2));
    case Kind::BeyondInt32: return CommandMessages::tr("%1：%2：超出 32 位整数的范围").arg(text(0), text(1));
    case Kind::OutsideLimits:
        return CommandMessages::tr("%1：%2：%3 必须在 %4..%5 之间")
            .arg(text(0), text(1), text(2), number(0), number(1));
    case Kind::LiesAbove:
        return CommandMessages::tr("%1：%2=%3 大于 %4=%5").arg(text(0), text(1), number(0), text(2), number(1));
    case Kind::SessionFolderNotMade:
        return CommandMessages::tr("无法创建文件夹“%1”：%2").arg(text(0), SystemReason(message));
    case Kind::SessionFileNotMade: return CommandMessages::tr("无法创建“%1”：%2").arg(text(0), SystemReason(message));
    case Kind::SessionNoFreeName: return CommandMessages::tr("在“%1”中找不到空闲的会话文件名").arg(text(0));
    case Kind::SessionFileNotWritten:
        return CommandMessages::tr("无法写入“%1”：%2").arg(text(0), SystemReason(message));
    }
    return {};
}

QString OutcomeText(const CommandOutcome& outcome)
{
    if (outcome.memoryShortage)
        return OutOfMemoryMessage(*outcome.memoryShortage);
    if (outcome.fileError)
        return FileErrorMessage(*outcome.fileError);
    QString text = CommandMessageText(outcome.reason);
    for (const CommandOutcome& cause : outcome.cause)
        text = CommandMessages::tr("%1：%2").arg(text, OutcomeText(cause));
    return text;
}
