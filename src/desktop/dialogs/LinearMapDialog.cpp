/*
 * Builds the linear gray-map dialog: four spin edits a, b, c and d from the "linear" form, a
 * slider beside each, the fixed illustration, and on the right a MappingCurveView. Commits to a or
 * b go through the form's coupling, which keeps a from lying above b. Each committed parameter
 * change then raises ParametersChanged, and FollowCurve redraws the curve from params(). The curve
 * therefore shows the values after the coupling has moved them.
 */
#include "desktop/dialogs/LinearMapDialog.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/dialogs/MappingCurveView.h"
#include "desktop/dialogs/MappingIllustration.h"
#include "desktop/platform/SpinSlider.h"

#include <QLabel>
#include <QPushButton>

LinearMapDialog::LinearMapDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form3", QString());
    // The described 466 x 214, and to its right the curve the parameters give.
    setFixedSize(694, 214);

    Label1 = MakeDialogLabel(this, "Label1", QString(), 224, 48, 16);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 224, 80, 16);
    Label3 = MakeDialogLabel(this, "Label3", QString(), 224, 112, 16);
    Label4 = MakeDialogLabel(this, "Label4", QString(), 224, 152, 16);
    Button1 = MakeButton(this, "Button1", QString(), 72, 176);
    Label5 = MakeHeading(this, "Label5", QString(), 240, 16);
    const FormSpec& form = *FormOf("linear");
    a = MakeFormSpinEdit(this, form.Control("a"), 280, 48, 49, 22);
    b = MakeFormSpinEdit(this, form.Control("b"), 280, 80, 49, 22);
    c = MakeFormSpinEdit(this, form.Control("c"), 280, 112, 49, 22);
    d = MakeFormSpinEdit(this, form.Control("d"), 280, 144, 49, 22);
    Image1 = new MappingIllustration(MappingIllustration::Curve::Linear, this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 177, 129);
    Button2 = MakeButton(this, "Button2", QString(), 168, 176);

    // Beside each spin edit, in the free space to its right, a slider over its limits.
    for (SpinEdit* edit : {a, b, c, d}) {
        // The slider's range comes from the form control whose name is the edit's object name, so
        // the two names must match.
        const FormControlSpec& control = form.Control(edit->objectName().toStdString());
        auto* slider = new SpinSlider(edit, control.sliderMinimum, control.sliderMaximum, this);
        slider->setObjectName(edit->objectName() + QStringLiteral("Slider"));
        // The slider runs from 8 px right of its edit to x = 456. For a at x = 280 with width 49,
        // it starts at 337 and is 119 wide.
        slider->setGeometry(edit->x() + edit->width() + 8, edit->y(), 456 - edit->x() - edit->width() - 8,
                            edit->height());
    }
    curve = new MappingCurveView(this);
    curve->setObjectName("Curve");
    curve->setGeometry(472, 16, 208, 160);
    AddPreviewBox(QRect(472, 184, 208, 20));

    Retranslate();

    SetButtons(Button1, Button2);
    setTabOrder(Button1, a);
    setTabOrder(a, b);
    setTabOrder(b, c);
    setTabOrder(c, d);
    setTabOrder(d, Button2);
    // Only a and b are coupled; c and d take their commits unchanged.
    connect(a, &SpinEdit::Committed, this, &LinearMapDialog::aChange);
    connect(b, &SpinEdit::Committed, this, &LinearMapDialog::bChange);
    WatchParameters();
    // The curve follows every committed value, after the coupling.
    connect(this, &ParameterDialog::ParametersChanged, this, &LinearMapDialog::FollowCurve);
    // Draws the starting values before any commit has happened.
    FollowCurve();
}

void LinearMapDialog::FollowCurve() { curve->SetCurve(LinearMappingCurve(params())); }

void LinearMapDialog::Retranslate()
{
    setWindowTitle(tr("线性变换"));
    SetLabelText(Label1, tr("参数a:"));
    SetLabelText(Label2, tr("参数b:"));
    SetLabelText(Label3, tr("参数c"));
    SetLabelText(Label4, tr("参数d"));
    SetLabelText(Label5, tr("设定参数"));
    Button1->setText(tr("变换"));
    Button2->setText(tr("取消"));
}

// The fields are given in the order a, b, c, d.
LinearGrayParams LinearMapDialog::params() const { return {a->Value(), b->Value(), c->Value(), d->Value()}; }

// The form's coupling keeps a from lying above b.
void LinearMapDialog::aChange() { CoupleCommitted(*this, *FormOf("linear"), "a"); }

// Runs the same coupling as aChange, from b's side.
void LinearMapDialog::bChange() { CoupleCommitted(*this, *FormOf("linear"), "b"); }
