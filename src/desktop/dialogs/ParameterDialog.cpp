/*
 * The shared base of the parameter dialogs. It records in Accepted whether the confirm button
 * closed the dialog, keeps a preview check box whose state is remembered for each dialog, and
 * turns committed changes of the controls into ParametersChanged. A subclass calls SetButtons,
 * AddPreviewBox and WatchParameters once its controls exist.
 */
#include "desktop/dialogs/ParameterDialog.h"

#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

namespace {
// The key depends only on the object name, so dialogs with the same name share one remembered
// state.
QString PreviewKey(const QObject& dialog) { return QStringLiteral("preview/") + dialog.objectName(); }
} // namespace

ParameterDialog::ParameterDialog(QWidget* parent) : QDialog(parent) {}

void ParameterDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        RetranslatePreviewBox();
        Retranslate();
    }
    QDialog::changeEvent(event);
}

bool ParameterDialog::Run()
{
    exec();
    // The result comes from Accepted, not from exec's return value; only ConfirmClick sets it to
    // 1.
    return Accepted != 0;
}

void ParameterDialog::reject()
{
    // Esc and closing the window both come here, so they count as a cancel.
    Accepted = 0;
    QDialog::reject();
}

bool ParameterDialog::PreviewOn() const { return previewBox_ && previewBox_->isChecked(); }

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

void ParameterDialog::AddPreviewBox(const QRect& geometry)
{
    previewBox_ = new QCheckBox(this);
    previewBox_->setObjectName(QStringLiteral("PreviewBox"));
    previewBox_->setGeometry(geometry);
    // When nothing is stored yet, the box starts checked.
    previewBox_->setChecked(QSettings().value(PreviewKey(*this), true).toBool());
    RetranslatePreviewBox();
    // Connected after the restore above, so restoring the saved state neither writes the settings
    // nor emits PreviewSwitched.
    connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
        QSettings().setValue(PreviewKey(*this), on);
        emit PreviewSwitched(on);
    });
}

void ParameterDialog::RetranslatePreviewBox()
{
    if (previewBox_)
        previewBox_->setText(tr("预览"));
}

void ParameterDialog::WatchParameters()
{
    for (SpinEdit* edit : findChildren<SpinEdit*>())
        connect(edit, &SpinEdit::Committed, this, &ParameterDialog::ParametersChanged);
    for (RadioGroup* group : findChildren<RadioGroup*>())
        connect(group, &RadioGroup::Clicked, this, &ParameterDialog::ParametersChanged);
    // Radio buttons of their own (not an item of a group) tell when checked.
    for (QRadioButton* button : findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                emit ParametersChanged();
        });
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
