#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An integer edit box with up and down arrows, with the behaviour the
// parameter dialogs are built on:
// - MinValue and MaxValue limit the value only when they differ (both are 0
//   at creation: no limit);
// - SetValue first limits the value to the current limits, then shows it; the
//   Changed signal fires, at once, only if the shown text changes, exactly as
//   for a user's edit;
// - setting the limits neither changes the value nor fires Changed;
// - Value() reads the shown text; a text that is no integer reads as MinValue.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return minimum_; }
    int MaxValue() const { return maximum_; }
    void SetMinValue(int minimum) { minimum_ = minimum; }
    void SetMaxValue(int maximum) { maximum_ = maximum; }
    void SetLimits(int minimum, int maximum);

    QString Text() const;
    QLineEdit* Editor() const { return editor_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // The arrows: one step up or down, limited like SetValue.
    void StepUp();
    void StepDown();

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(long long delta);

    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 0;
};
