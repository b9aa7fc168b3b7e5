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
// Committed is the signal controls that depend on the value listen to: it
// fires for a value set from code or by an arrow step (with Changed), and for
// a typed text only once the user commits it with Enter or by leaving the
// edit, so the prefixes of a number being typed reach no other control.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);
    // The edit loses its focus while its children are destroyed, after this
    // object is no SpinEdit any more: it must reach none of our handlers then.
    ~SpinEdit() override;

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
    // Commits a typed text that is not committed yet, as Enter would.
    void Commit();

    // The texts the edit must be able to show whole: its limits, or, without
    // limits, a four-character value such as -999.
    QStringList WidestValueTexts() const;
    // Widens the edit, keeping its place, just enough to show each of those
    // texts whole in its font.
    void WidenToShowValues();

signals:
    void Changed();
    void Committed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(long long delta);
    static int ArrowWidth(int total);

    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 0;
    bool settingValue_ = false;
    bool uncommitted_ = false;
};
