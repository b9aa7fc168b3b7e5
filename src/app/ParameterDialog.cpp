/*
 * A modal dialog whose confirm and cancel buttons record the answer in its Accepted member; Run
 * shows the dialog and reads that member back.
 */
#include "app/ParameterDialog.h"

#include <QKeyEvent>
#include <QPushButton>

ParameterDialog::ParameterDialog(QWidget* parent) : QDialog(parent) {}

bool ParameterDialog::Run()
{
    exec();
    // Accepted here is the dialog's own member, set by ConfirmClick, CancelClick or reject; the
    // value exec returns is not used.
    return Accepted != 0;
}

void ParameterDialog::reject()
{
    // Escape and the window's close button come here, so they count as a cancel.
    Accepted = 0;
    QDialog::reject();
}

void ParameterDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button and nothing else: there is no default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ParameterDialog::SetButtons(QPushButton* confirm, QPushButton* cancel)
{
    confirm_ = confirm;
    cancel_ = cancel;
    for (QPushButton* button : {confirm, cancel}) {
        // With neither button a default, Enter is handled only by keyPressEvent.
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    connect(confirm, &QPushButton::clicked, this, &ParameterDialog::ConfirmClick);
    connect(cancel, &QPushButton::clicked, this, &ParameterDialog::CancelClick);
}

void ParameterDialog::ConfirmClick()
{
    Accepted = 1;
    done(QDialog::Accepted);
}

void ParameterDialog::CancelClick()
{
    Accepted = 0;
    done(QDialog::Rejected);
}
