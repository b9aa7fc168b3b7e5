#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The base of the parameter dialogs. `Accepted` records which button closed
// the dialog: 1 after the confirm button, 0 after the cancel button. Closing
// the window or pressing Esc counts as cancel, so a dismissed dialog never
// runs its operation. The dialog is kept between showings, so its controls
// keep the values the user left in them.
//
// Each dialog has a check box "预览" (on at first, remembered for each dialog):
// while it is on, the main window shows the operation's result for every
// committed change of a parameter (see DialogPreview). ParametersChanged
// tells of each such change, after the dialog's own coupling has run.
class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParameterDialog(QWidget* parent = nullptr);

    int Accepted = 0;

    // Shows the dialog modally; true when it was confirmed.
    bool Run();

    void reject() override;

    // The buttons that close the dialog as confirmed and as cancelled.
    QPushButton* ConfirmButton() const { return confirm_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The check box "预览" and whether it is on.
    QCheckBox* PreviewBox() const { return previewBox_; }
    bool PreviewOn() const;

signals:
    // A parameter's value was committed (a spin edit's, a slider's, a choice).
    void ParametersChanged();
    // The check box "预览" was switched by the user.
    void PreviewSwitched(bool on);

protected:
    // Sets every text of the dialog in the current language; each dialog
    // calls it once its controls exist, and again on a change of language.
    virtual void Retranslate() {}
    void changeEvent(QEvent* event) override;

    // Wires the two buttons; the confirm button is the default button, so
    // Enter confirms the dialog.
    void SetButtons(QPushButton* confirm, QPushButton* cancel);
    // Makes the check box "预览" at `geometry`, starting as the settings
    // remember it for this dialog (on the first time).
    void AddPreviewBox(const QRect& geometry);
    // Tells ParametersChanged of every committed change of the dialog's spin
    // edits and choices; called once all of them and their coupling exist.
    void WatchParameters();

private:
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
    void ConfirmClick();
    void CancelClick();
    void RetranslatePreviewBox();
};
