#pragma once

#include <QDialog>

class QPushButton;

// The base of the parameter dialogs. `Accepted` records which button closed
// the dialog: 1 after the confirm button, 0 after the cancel button. Closing
// the window or pressing Esc counts as cancel, so a dismissed dialog never
// runs its operation. The dialog is kept between showings, so its controls
// keep the values the user left in them.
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

protected:
    // Sets every text of the dialog in the current language; each dialog
    // calls it once its controls exist, and again on a change of language.
    virtual void Retranslate() {}
    void changeEvent(QEvent* event) override;

    // Wires the two buttons; the confirm button is the default button, so
    // Enter confirms the dialog.
    void SetButtons(QPushButton* confirm, QPushButton* cancel);

private:
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    void ConfirmClick();
    void CancelClick();
};
