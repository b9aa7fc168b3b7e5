#include "desktop/platform/SpinSlider.h"

#include "desktop/platform/SpinEdit.h"

#include <algorithm>

SpinSlider::SpinSlider(SpinEdit* edit, int spanMinimum, int spanMaximum, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), edit_(edit), spanMinimum_(spanMinimum), spanMaximum_(spanMaximum)
{
    setFocusPolicy(Qt::StrongFocus);
    setPageStep(10);
    Follow();
    connect(this, &QSlider::valueChanged, this, &SpinSlider::Moved);
    // Every value the edit shows from code or commits; a text still being typed waits.
    connect(edit, &SpinEdit::Committed, this, &SpinSlider::Follow);
}

void SpinSlider::Follow()
{
    const bool limited = edit_->MinValue() != edit_->MaxValue();
    const int low = limited ? std::min(edit_->MinValue(), edit_->MaxValue()) : spanMinimum_;
    const int high = limited ? std::max(edit_->MinValue(), edit_->MaxValue()) : spanMaximum_;
    following_ = true;
    setRange(low, high);
    setValue(std::clamp(edit_->Value(), low, high));
    following_ = false;
}

void SpinSlider::Moved(int value)
{
    if (following_)
        return;
    // A value the slider can show stays as the edit holds it: a drag that
    // ends where it began leaves an edit's out-of-span value alone.
    if (std::clamp(edit_->Value(), minimum(), maximum()) == value)
        return;
    edit_->SetValue(value);
    // The edit's limits may have kept it from the value.
    Follow();
}
