#pragma once

#include <QSlider>

class SpinEdit;

// A horizontal slider beside a spin edit, coupled both ways: dragging it (or
// its keys) sets the edit's value as an arrow step would, which commits it at
// once, so a dialog follows the slider as it moves; a value the edit commits
// moves the slider. The slider spans the edit's limits where the edit has
// them, else its own span; a value beyond the span puts it at the end.
class SpinSlider : public QSlider {
    Q_OBJECT
public:
    SpinSlider(SpinEdit* edit, int spanMinimum, int spanMaximum, QWidget* parent = nullptr);

    SpinEdit* Edit() const { return edit_; }
    // Brings the slider's span and place up to the edit (after its limits changed).
    void Follow();

private:
    void Moved(int value);

    SpinEdit* edit_;
    int spanMinimum_;
    int spanMaximum_;
    bool following_ = false;
};
