/*
 * Keeps the radio buttons in a QButtonGroup whose ids are their indices, so checkedId gives
 * ItemIndex directly, and places them by hand in equal rows inside the box rather than through a
 * layout; the rows are recomputed on every resize and after the texts change.
 */
#include "desktop/platform/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        buttons_.append(button);
    }
    // The user checking another item; a click on the checked one changes nothing.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !signalsBlocked())
            emit Clicked();
    });
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index)
{
    // Blocking this object's signals makes the lambda skip Clicked for changes made from code; the
    // earlier blocked state is restored, not simply cleared.
    const bool blocked = blockSignals(true);
    if (index >= 0 && index < buttons_.size()) {
        buttons_[index]->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the moment; an index out of range thus leaves nothing checked and ItemIndex returns -1.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
    blockSignals(blocked);
}

// QList::value gives nullptr for an index out of range.
QRadioButton* RadioGroup::Item(int index) const { return buttons_.value(index); }
int RadioGroup::Count() const { return static_cast<int>(buttons_.size()); }

void RadioGroup::SetTexts(const QString& caption, const QStringList& items)
{
    setTitle(caption);
    for (int i = 0; i < buttons_.size() && i < items.size(); ++i)
        buttons_[i]->setText(items[i]);
    LayOutItems();
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    LayOutItems();
}

void RadioGroup::LayOutItems()
{
    const QRect inside = contentsRect().adjusted(8, 0, -4, -2);
    if (buttons_.isEmpty())
        return;
    // Each item gets an equal share of the height: 3 items in 61 pixels get 20 each, the last
    // pixel unused.
    const int step = inside.height() / static_cast<int>(buttons_.size());
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(inside.left(), inside.top() + i * step, inside.width(), step);
}
