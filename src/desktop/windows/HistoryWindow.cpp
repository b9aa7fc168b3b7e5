/*
 * Lists the commands of a SessionRecord with each one's time. The current step is marked and bold,
 * and the steps redo would restore follow it, greyed and italic. A label gives the session file,
 * or why recording stopped. The window keeps a reference to the record and reads it only in
 * Refresh, so the owner must call Refresh after the record changes and keep the record alive for
 * as long as the window. Save writes the record's script text to a chosen file and Copy puts it on
 * the clipboard; both are enabled only while there are current lines.
 */
#include "desktop/windows/HistoryWindow.h"

#include "desktop/messages/CommandMessages.h"
#include "desktop/platform/FileDialogs.h"
#include "desktop/messages/FileMessages.h"
#include "engine/commands/SessionRecord.h"
#include "engine/io/PictureFiles.h"
#include "desktop/platform/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(const SessionRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record)
{
    setObjectName("History");
    PlaceWhenShown(*this);
    ChooseSavePath = [this] {
        return RunFileDialog(this, {.title = tr("保存为脚本"),
                                    .folder = FileFolder::Scripts,
                                    .filters = {tr("脚本 (*.dipwb)"), tr("文本文件 (*.txt)")},
                                    .save = true,
                                    .suffixes = {QStringLiteral("dipwb"), QStringLiteral("txt")}});
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    Lines = new QListWidget(this);
    Lines->setObjectName("Lines");
    FileLabel = new QLabel(this);
    FileLabel->setObjectName("FileLabel");
    FileLabel->setWordWrap(true);
    FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SaveButton = new QPushButton(this);
    SaveButton->setObjectName("SaveButton");
    CopyButton = new QPushButton(this);
    CopyButton->setObjectName("CopyButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addWidget(CopyButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the list all the extra height; the label and buttons keep their
    // natural size.
    layout->addWidget(Lines, 1);
    layout->addWidget(FileLabel);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(SaveButton, &QPushButton::clicked, this, &HistoryWindow::SaveScript);
    connect(CopyButton, &QPushButton::clicked, this, &HistoryWindow::CopyScript);
    // Retranslate ends in Refresh, so the list is filled as soon as the window is built.
    Retranslate();
}

void HistoryWindow::Retranslate()
{
    setWindowTitle(tr("历史"));
    SaveButton->setText(tr("保存为脚本…"));
    CopyButton->setText(tr("复制"));
    // The list is rebuilt because its tooltips and the file label are translated texts.
    Refresh();
}

void HistoryWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void HistoryWindow::Refresh()
{
    // Items are never updated in place; each Refresh rebuilds the whole list from the record.
    Lines->clear();
    auto add = [&](const SessionRecord::Line& line, const QString& mark) {
        // The mark is glued to the text and the time gets one decimal; for example, a line "blur"
        // that took 12.34 ms reads "▶ blur    (12.3 ms)".
        return new QListWidgetItem(QStringLiteral("%1%2    (%3 ms)")
                                       .arg(mark, QString::fromStdString(line.text))
                                       .arg(line.milliseconds, 0, 'f', 1),
                                   Lines);
    };
    const std::vector<SessionRecord::Line> lines = record_.CurrentLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The last of the current lines is the step the session stands at.
        const bool current = i + 1 == lines.size();
        QListWidgetItem* item = add(lines[i], current ? QStringLiteral("▶ ") : QStringLiteral("   "));
        if (current) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    // What redo would bring back, greyed, after the current step.
    for (const SessionRecord::Line& line : record_.RedoLines()) {
        QListWidgetItem* item = add(line, QStringLiteral("   "));
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        QFont italic = item->font();
        italic.setItalic(true);
        item->setFont(italic);
        item->setToolTip(tr("已撤销，可重做"));
    }
    // The list scrolls to the current step, not the end, so redo lines may lie below the view.
    if (!lines.empty())
        Lines->scrollToItem(Lines->item(static_cast<int>(lines.size()) - 1));
    // Three cases: recording stopped after a file had been started, no file could be kept at all,
    // or the file is being written normally.
    if (!record_.Problem().empty() && !record_.FilePath().empty())
        FileLabel->setText(
            tr("会话文件“%1”只记录了此前的命令，已停止写入：%2")
                .arg(QString::fromStdString(record_.FilePath()), CommandMessageText(record_.ProblemReason())));
    else if (!record_.Problem().empty())
        FileLabel->setText(tr("本次会话未被记录到文件：%1").arg(CommandMessageText(record_.ProblemReason())));
    else
        FileLabel->setText(tr("会话文件：%1").arg(QString::fromStdString(record_.FilePath())));
    // Redo lines alone do not enable saving or copying; only current lines do.
    SaveButton->setEnabled(!lines.empty());
    CopyButton->setEnabled(!lines.empty());
}

void HistoryWindow::SaveScript()
{
    // A name typed without an extension is a script all the same.
    const QString path = WithSuffixIfNone(ChooseSavePath(), QStringLiteral("dipwb"));
    // An empty path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    // Replaced whole or not at all, as every file the workbench writes.
    const Result<void> written = WriteTextReplacing(path.toStdString(), record_.ScriptText());
    if (!written.ok())
        ShowMessage(FileErrorMessage({PictureFileError::Action::Save, path.toStdString(), written.failure().reason}));
}

// The clipboard gets the same script text that SaveScript writes to a file.
void HistoryWindow::CopyScript() { QApplication::clipboard()->setText(QString::fromStdString(record_.ScriptText())); }
