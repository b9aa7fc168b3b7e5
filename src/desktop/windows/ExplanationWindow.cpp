/*
 * Turns one chosen pixel of the current result into a shown explanation. ExplainPixel, SetChannel,
 * FollowStore (through its timer) and showEvent all end in Refresh. Refresh settles a status, asks
 * ExplainResult for an explanation or a refusal, and hands the outcome to ShowOutcome, which fills
 * the labels and the steps widget. FollowStore only marks the window stale; a visible window
 * refreshes on the next pass of the event loop, and a hidden one when it is shown. Retranslate
 * rewrites the fixed texts and reruns ShowOutcome, since the explanation already carries both
 * languages.
 */
#include "desktop/windows/ExplanationWindow.h"

#include "desktop/messages/CommandMessages.h"
#include "desktop/messages/InterfaceLanguage.h"
#include "desktop/platform/WindowPlacement.h"
#include "desktop/windows/ExplanationSteps.h"
#include "engine/commands/ResultExplanation.h"
#include "engine/core/PictureStore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Engine strings come as std::string, and fromStdString reads them as UTF-8.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

ExplanationWindow::ExplanationWindow(PictureStore& store, const UndoHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), history_(history)
{
    setObjectName("Explanation");
    PlaceWhenShown(*this);

    // Every label made here wraps and can be selected with the mouse, so its text can be copied;
    // PointLabel turns wrapping off again below.
    const auto label = [this](const char* name) {
        auto* made = new QLabel(this);
        made->setObjectName(name);
        made->setWordWrap(true);
        made->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return made;
    };
    CommandLabel = label("CommandLabel");
    QFont bold = CommandLabel->font();
    bold.setBold(true);
    CommandLabel->setFont(bold);
    PointLabel = label("PointLabel");
    // A short line: no wrapping, so a new pixel moves nothing below it.
    PointLabel->setWordWrap(false);
    FormulaLabel = label("FormulaLabel");
    NoteLabel = label("NoteLabel");
    ChannelCaption = new QLabel(this);
    ChannelCaption->setObjectName("ChannelCaption");
    // The group's ids 0, 1 and 2 are the channel numbers Channel() uses, so the clicked id goes
    // straight to SetChannel.
    auto* channels = new QButtonGroup(this);
    const char* names[] = {"ChannelRed", "ChannelGreen", "ChannelBlue"};
    for (int k = 0; k < 3; ++k) {
        ChannelButtons[static_cast<std::size_t>(k)] = new QRadioButton(this);
        ChannelButtons[static_cast<std::size_t>(k)]->setObjectName(names[k]);
        channels->addButton(ChannelButtons[static_cast<std::size_t>(k)], k);
    }
    ChannelButtons[0]->setChecked(true);
    connect(channels, &QButtonGroup::idClicked, this, [this](int channel) { SetChannel(channel); });

    // Made without a parent: setWidget below reparents it to the scroll area.
    Steps = new ExplanationSteps;
    Steps->setObjectName("Steps");
    StepsArea = new QScrollArea(this);
    StepsArea->setObjectName("StepsArea");
    // A resizable area keeps the steps as wide as the viewport, and their height then comes from
    // heightForWidth.
    StepsArea->setWidgetResizable(true);
    StepsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One width for the steps whatever their height, so the rows a new pixel
    // shares with the one before keep their lines.
    StepsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StepsArea->setWidget(Steps);
    CopyButton = new QPushButton(this);
    CopyButton->setObjectName("CopyButton");
    connect(CopyButton, &QPushButton::clicked, this, &ExplanationWindow::CopyText);

    auto* pointLine = new QHBoxLayout;
    pointLine->addWidget(PointLabel, 1);
    pointLine->addWidget(ChannelCaption);
    for (QRadioButton* button : ChannelButtons)
        pointLine->addWidget(button);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CommandLabel);
    layout->addLayout(pointLine);
    layout->addWidget(FormulaLabel);
    layout->addWidget(StepsArea, 1);
    layout->addWidget(NoteLabel);
    layout->addLayout(buttons);
    resize(620, 560);

    // Zero interval and single shot: several FollowStore calls in one pass of the event loop
    // restart the same timer and end in one Refresh.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(0);
    connect(refreshTimer_, &QTimer::timeout, this, &ExplanationWindow::Refresh);

    // With no pixel yet, ShowOutcome shows the hint for clicking a pixel.
    Retranslate();
}

// On gray pictures this is always red, but channel_ keeps the last choice for when colour comes
// back.
int ExplanationWindow::Channel() const { return colour_ ? channel_ : 0; }

void ExplanationWindow::SetChannel(int channel)
{
    // Out-of-range values are pulled in, e.g. 5 gives 2 and -1 gives 0. setChecked does not emit
    // the group's click signal, so this cannot loop.
    channel_ = std::clamp(channel, 0, 2);
    ChannelButtons[static_cast<std::size_t>(channel_)]->setChecked(true);
    // Without a pixel the choice is only remembered.
    if (pixel_)
        Refresh();
}

void ExplanationWindow::ExplainPixel(QPoint pixel)
{
    pixel_ = pixel;
    Refresh();
}

void ExplanationWindow::FollowStore()
{
    // Both flags are set so the next Refresh also decides again whether the channel can be chosen.
    stale_ = true;
    coloursStale_ = true;
    if (isVisible())
        refreshTimer_->start();
}

void ExplanationWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        Refresh();
}

void ExplanationWindow::Refresh()
{
    // Stopped so a pending timeout does not explain the same store a second time.
    refreshTimer_->stop();
    stale_ = false;
    if (coloursStale_) {
        // The choice of a channel only where the three can differ.
        colour_ = !store_.SourcePicture().IsGray() || !store_.ResultPicture().IsGray();
        coloursStale_ = false;
    }
    // Cleared first so an earlier explanation or refusal never shows beside the new status.
    explanation_.reset();
    refusal_ = {};
    if (!pixel_) {
        status_ = Status::NoPixel;
    } else if (PreviewShown && PreviewShown()) {
        // A look is no step of the history: what drew it cannot be explained from there.
        status_ = Status::Previewing;
    } else {
        // Only running out of memory is turned into a status; any other exception passes on.
        try {
            ExplainOutcome outcome = ExplainResult(store_, history_, {pixel_->x(), pixel_->y(), Channel()});
            explanation_ = std::move(outcome.explanation);
            refusal_ = std::move(outcome.refusal);
            // Without an explanation, refusal_ holds the reason, worded by RefusalText.
            status_ = explanation_ ? Status::Explained : Status::Refused;
        } catch (const std::bad_alloc&) {
            status_ = Status::OutOfMemory;
        }
    }
    ShowOutcome();
}

// Words four refusal kinds from their numbers and names; every other kind falls back to
// CommandMessageText.
QString ExplanationWindow::RefusalText() const
{
    using Kind = CommandMessage::Kind;
    switch (refusal_.kind) {
    case Kind::NothingToExplain:
        return tr("当前结果不是由撤销历史中保留的命令算出的（例如内置起始图像），没有计算过程可以显示。");
    case Kind::NotExplainable: return tr("%1 的结果没有计算过程说明。").arg(FromUtf8(refusal_.TextAt(1)));
    case Kind::PointOutsideResult:
        // Numbers 2 and 3 are the result's size: a zero side means an empty result, so the clicked
        // point is not quoted.
        if (refusal_.Number(2) == 0 || refusal_.Number(3) == 0)
            return tr("当前结果是空图像，没有像素可以说明。");
        return tr("(%1, %2) 在当前结果（%3 × %4 像素）之外：请在结果上重新点击一个像素。")
            .arg(refusal_.Number(0))
            .arg(refusal_.Number(1))
            .arg(refusal_.Number(2))
            .arg(refusal_.Number(3));
    case Kind::EntryOutsideBlock:
        return tr("%1 的结果按频谱项说明，而 (%2, %3) 在变换块（%4 × %5）之外。")
            .arg(FromUtf8(refusal_.TextAt(1)))
            .arg(refusal_.Number(0))
            .arg(refusal_.Number(1))
            .arg(refusal_.Number(2))
            .arg(refusal_.Number(3));
    default: return CommandMessageText(refusal_);
    }
}

void ExplanationWindow::ShowOutcome()
{
    // Reads only stored state (status_, explanation_, pixel_, colour_), so Retranslate can call it
    // again without explaining anew.
    const TextLanguage language = InterfaceLanguage();
    const bool explained = status_ == Status::Explained;
    // Tested only when explained, because explanation_ is empty otherwise.
    const bool spectrum = explained && explanation_->place == ExplainedPlace::Spectrum;

    CommandLabel->setText(explained ? tr("命令：%1").arg(FromUtf8(explanation_->commandLine)) : tr("命令：—"));
    if (!pixel_)
        PointLabel->setText(tr("像素 —"));
    else if (spectrum)
        PointLabel->setText(tr("频谱项 (%1, %2)").arg(pixel_->x()).arg(pixel_->y()));
    else
        PointLabel->setText(colour_ ? tr("像素 (%1, %2)").arg(pixel_->x()).arg(pixel_->y())
                                    : tr("像素 (%1, %2)，灰度图像（三个通道相同）").arg(pixel_->x()).arg(pixel_->y()));
    ChannelCaption->setVisible(colour_);
    for (QRadioButton* button : ChannelButtons)
        button->setVisible(colour_);
    FormulaLabel->setText(explained ? tr("公式：%1").arg(FromUtf8(explanation_->formula.In(language))) : QString());
    FormulaLabel->setVisible(explained);

    // When nothing is explained the rows stay empty, which clears the steps.
    std::vector<ExplanationRow> rows;
    if (explained)
        for (const ExplanationStep& step : explanation_->steps)
            rows.push_back({FromUtf8(step.text.In(language)), step.gridColumns, step.grid});
    Steps->SetRows(std::move(rows));

    QString note;
    // An explained pixel outside the spectrum leaves the note empty, and the label is then hidden.
    switch (status_) {
    case Status::NoPixel:
        note = tr("在对比视图的结果上点击一个像素，或按住 Ctrl 点击主窗口的下方框，这里就显示它的值是怎样算出的。");
        break;
    case Status::Explained:
        // The same for every entry, so a new click leaves the note as it is.
        if (spectrum)
            note =
                tr("这一结果按保存的频谱项说明：点击的像素 (x, y) 即频谱项 u = x，v = y；下方框显示的是它的逆变换。");
        break;
    case Status::Refused: note = RefusalText(); break;
    case Status::Previewing:
        note = tr("下方框显示的是参数对话框的预览，它不是撤销历史中的一步：对话框关闭后这里再说明。");
        break;
    case Status::OutOfMemory: note = tr("内存不足，无法说明这个值。"); break;
    }
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
    // The button copies the full explanation only; the note alone stays uncopied.
    CopyButton->setEnabled(explained);
}

// An explained value gives the engine's full text; otherwise the note, as shown, stands for the
// panel.
QString ExplanationWindow::Text() const
{
    if (status_ == Status::Explained)
        return FromUtf8(ExplanationText(*explanation_, InterfaceLanguage()));
    return NoteLabel->text();
}

void ExplanationWindow::CopyText() { QApplication::clipboard()->setText(Text()); }

void ExplanationWindow::Retranslate()
{
    setWindowTitle(tr("计算过程"));
    ChannelCaption->setText(tr("通道："));
    const QString names[] = {tr("红"), tr("绿"), tr("蓝")};
    for (std::size_t k = 0; k < ChannelButtons.size(); ++k)
        ChannelButtons[k]->setText(names[k]);
    CopyButton->setText(tr("复制为文本"));
    // The engine words its steps in either language: the same explanation, reworded.
    ShowOutcome();
}

void ExplanationWindow::changeEvent(QEvent* event)
{
    // Retranslated before the base class sees the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
