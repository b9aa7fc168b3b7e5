/*
 * Combines a QLineEdit with two auto-repeating arrow buttons laid out by hand, the arrows taking
 * at most 16 pixels at the right. The text is the value: Value parses it, SetValue writes it with
 * settingValue_ set, and uncommitted_ records a typed change not yet committed, so Committed fires
 * once per commit whether it comes from editingFinished, an arrow, an Up or Down key or SetValue.
 */
#include "desktop/platform/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <limits>

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent)
{
    editor_ = new QLineEdit(QStringLiteral("0"), this);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        // The arrows take no focus, so clicking one does not take focus from the editor, whose
        // loss of focus would fire editingFinished.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    setFocusProxy(editor_);
    setFocusPolicy(Qt::StrongFocus);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, [this] {
        // Text written by SetValue is no typed change and leaves the commit flag alone; Changed
        // fires either way.
        if (!settingValue_)
            uncommitted_ = true;
        emit Changed();
    });
    connect(editor_, &QLineEdit::editingFinished, this, &SpinEdit::Commit);
    connect(up_, &QToolButton::clicked, this, &SpinEdit::StepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::StepDown);
}

SpinEdit::~SpinEdit()
{
    editor_->removeEventFilter(this);
    disconnect(editor_, nullptr, this, nullptr);
    disconnect(up_, nullptr, this, nullptr);
    disconnect(down_, nullptr, this, nullptr);
}

int SpinEdit::Value() const
{
    // Latin-1 is enough for digits and signs; a leading '+' is skipped because std::from_chars
    // accepts only '-'.
    const QByteArray text = editor_->text().trimmed().toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Empty text, trailing characters such as "12a", or a number beyond the int range all read as
    // the minimum.
    if (error != std::errc() || stop != end || begin == end)
        return minimum_;
    return value;
}

void SpinEdit::SetValue(int value)
{
    // Equal limits mean no limit; taking min and max lets limits given in either order still bound
    // the value.
    if (minimum_ != maximum_)
        value = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    const QString text = QString::number(value);
    if (text == editor_->text())
        return;
    settingValue_ = true;
    editor_->setText(text); // fires Changed through textChanged
    settingValue_ = false;
    // The typed text just replaced counts as committed.
    uncommitted_ = false;
    emit Committed();
}

void SpinEdit::Commit()
{
    if (!uncommitted_)
        return;
    uncommitted_ = false;
    emit Committed();
}

void SpinEdit::SetLimits(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

QString SpinEdit::Text() const { return editor_->text(); }

void SpinEdit::StepUp() { Step(1); }
void SpinEdit::StepDown() { Step(-1); }

void SpinEdit::Step(long long delta)
{
    // Value() + delta is computed in long long, so stepping up at INT_MAX cannot overflow; the sum
    // is brought back into int range, then SetValue applies the limits.
    const long long stepped =
        std::clamp<long long>(Value() + delta, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SetValue(static_cast<int>(stepped));
    // A step that leaves the typed text as it was still commits it.
    Commit();
}

QStringList SpinEdit::WidestValueTexts() const
{
    if (minimum_ == maximum_)
        return {QStringLiteral("-999")};
    return {QString::number(minimum_), QString::number(maximum_)};
}

void SpinEdit::WidenToShowValues()
{
    const QFontMetrics metrics(editor_->font());
    int widest = 0;
    for (const QString& text : WidestValueTexts())
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The editor's place before any layout has run: what resizeEvent gives it.
    const int editorWidth = width() - ArrowWidth(width());
    QStyleOptionFrame option;
    option.initFrom(editor_);
    option.rect = QRect(0, 0, editorWidth, height());
    option.lineWidth = editor_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, editor_);
    const int frame =
        editorWidth - editor_->style()->subElementRect(QStyle::SE_LineEditContents, &option, editor_).width();
    // The line edit keeps 2 pixels on each side of its text and one column for the cursor.
    const int needed = widest + 2 * 2 + 1 + frame;
    int total = width();
    while (total - ArrowWidth(total) < needed)
        ++total;
    if (total != width())
        resize(total, height());
}

// A third of the width, at most 16: 30 pixels give 10, 48 or more give 16.
int SpinEdit::ArrowWidth(int total) { return std::min(16, total / 3); }

void SpinEdit::resizeEvent(QResizeEvent*)
{
    const int arrowWidth = ArrowWidth(width());
    editor_->setGeometry(0, 0, width() - arrowWidth, height());
    up_->setGeometry(width() - arrowWidth, 0, arrowWidth, height() / 2);
    // The down arrow takes the odd pixel: a height of 21 gives 10 above and 11 below.
    down_->setGeometry(width() - arrowWidth, height() / 2, arrowWidth, height() - height() / 2);
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down in the editor step like the arrows and are consumed, so the line edit does
        // not also handle them.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
