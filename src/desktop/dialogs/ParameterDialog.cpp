#include "desktop/dialogs/ParameterDialog.h"

#include "desktop/platform/SpinEdit.h"

#include <QEvent>
#include <QPushButton>

ParameterDialog::ParameterDialog(QWidget* parent) : QDialog(parent) {}

void ParameterDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

bool ParameterDialog::Run()
{
    exec();
    return Accepted != 0;
}

void ParameterDialog::reject()
{
    Accepted = 0;
    QDialog::reject();
}

void ParameterDialog::SetButtons(QPushButton* confirm, QPushButton* cancel)
{
    confirm_ = confirm;
    cancel_ = cancel;
    // Enter confirms, unless the focus is on the cancel button: a focused
    // button takes Enter for itself.
    for (QPushButton* button : {confirm, cancel})
        button->setAutoDefault(true);
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &ParameterDialog::ConfirmClick);
    connect(cancel, &QPushButton::clicked, this, &ParameterDialog::CancelClick);
}

void ParameterDialog::ConfirmClick()
{
    // A number still being typed counts as committed, with its couplings,
    // before the operation reads the controls.
    for (SpinEdit* edit : findChildren<SpinEdit*>())
        edit->Commit();
    Accepted = 1;
    done(QDialog::Accepted);
}

void ParameterDialog::CancelClick()
{
    Accepted = 0;
    done(QDialog::Rejected);
}
