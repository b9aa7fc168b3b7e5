/*
 * Builds the parameter dialog for the nonlinear gray-level mapping at fixed positions and reads
 * the user's choices back as NonlinearGrayParams. The constructor places the labels, the four spin
 * edits, and the two radio buttons with their illustrations. It then gives the edits a common
 * width and puts a slider to the right of each. The sliders are placed from the edits' final
 * geometry, so this order matters. After the buttons, the preview box and WatchParameters, each
 * ParametersChanged redraws the curve view through FollowCurve.
 */
#include "desktop/dialogs/NonlinearMapDialog.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/dialogs/MappingCurveView.h"
#include "desktop/dialogs/MappingIllustration.h"
#include "desktop/platform/SpinSlider.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

NonlinearMapDialog::NonlinearMapDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form4", QString(), 16);
    // The described 472 x 409, widened to the right for a slider by each spin
    // edit and, under them, the curve the parameters give.
    setFixedSize(708, 409);

    Label1 = MakeDialogLabel(this, "Label1", QString(), 264, 144);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 264, 184);
    Label3 = MakeDialogLabel(this, "Label3", QString(), 264, 216);
    Button1 = MakeButton(this, "Button1", QString(), 232, 336);
    Label5 = MakeHeading(this, "Label5", QString(), 256, 48);
    const FormSpec& form = *FormOf("nonlinear");
    a = MakeFormSpinEdit(this, form.Control("a"), 336, 128, 49, 30);
    b = MakeFormSpinEdit(this, form.Control("b"), 336, 168, 49, 30);
    c = MakeFormSpinEdit(this, form.Control("c"), 336, 208, 49, 30);
    d = MakeFormSpinEdit(this, form.Control("d"), 336, 240, 49, 30);
    Label4 = MakeDialogLabel(this, "Label4", QString(), 264, 248);
    feibian1 = new QRadioButton(QStringLiteral("g(x,y)=a+ln[f(x,y)+1]*d/b/lnc"), this);
    feibian1->setObjectName("feibian1");
    feibian1->setGeometry(16, 32, 225, 17);
    FitTextFont(feibian1);
    // The form's "feibian" index picks the starting curve: 0 checks the logarithmic button and 1
    // the exponential one.
    feibian1->setChecked(form.Control("feibian").index == 0);
    feibian2 = new QRadioButton(QStringLiteral("g(x,y)=pow{b,c*[f(x,y)-a]}-1"), this);
    feibian2->setObjectName("feibian2");
    feibian2->setGeometry(16, 216, 209, 17);
    FitTextFont(feibian2);
    feibian2->setChecked(form.Control("feibian").index == 1);
    // Each illustration sits under the radio button of its own curve.
    Image1 = new MappingIllustration(MappingIllustration::Curve::Logarithmic, this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(32, 64, 185, 129);
    Image2 = new MappingIllustration(MappingIllustration::Curve::Exponential, this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(32, 240, 185, 137);
    Button2 = MakeButton(this, "Button2", QString(), 320, 328);

    // The four boxes as wide as the widest of them needs.
    const int editWidth = std::max({a->width(), b->width(), c->width(), d->width()});
    // The edits are widened before the sliders are placed, because each slider starts from its
    // edit's right edge.
    for (SpinEdit* edit : {a, b, c, d})
        edit->resize(editWidth, edit->height());
    for (SpinEdit* edit : {a, b, c, d}) {
        // The edit's object name looks up its control spec again, to get the slider's range.
        const FormControlSpec& control = form.Control(edit->objectName().toStdString());
        auto* slider = new SpinSlider(edit, control.sliderMinimum, control.sliderMaximum, this);
        slider->setObjectName(edit->objectName() + QStringLiteral("Slider"));
        const int left = edit->x() + edit->width() + 8;
        // Example: an edit at x 336 and width 49 gives left 393 and a slider 307 wide, ending at
        // 700 inside the 708-wide dialog. It is centred on the edit: y + (30 − 22) / 2 = y + 4.
        slider->setGeometry(left, edit->y() + (edit->height() - 22) / 2, 700 - left, 22);
    }
    curve = new MappingCurveView(this);
    curve->setObjectName("Curve");
    curve->setGeometry(404, 280, 296, 121);
    AddPreviewBox(QRect(232, 370, 160, 24));
    // Runs after every control exists, because it also moves each label level with its edit.
    Retranslate();

    SetButtons(Button1, Button2);
    setTabOrder(Button1, a);
    setTabOrder(a, b);
    setTabOrder(b, c);
    setTabOrder(c, d);
    setTabOrder(d, feibian1);
    setTabOrder(feibian1, feibian2);
    setTabOrder(feibian2, Button2);
    // WatchParameters finds the edits and radio buttons that exist at this moment, so it must come
    // after all of them are created.
    WatchParameters();
    // The curve follows every committed value and the choice of the curve.
    connect(this, &ParameterDialog::ParametersChanged, this, &NonlinearMapDialog::FollowCurve);
    // Gives the view a curve before the user changes anything.
    FollowCurve();
}

void NonlinearMapDialog::FollowCurve() { curve->SetCurve(NonlinearMappingCurve(params())); }

void NonlinearMapDialog::Retranslate()
{
    setWindowTitle(tr("设定参数"));
    SetLabelText(Label1, tr("参数a:"));
    SetLabelText(Label2, tr("参数b:"));
    SetLabelText(Label3, tr("参数c"));
    SetLabelText(Label4, tr("参数d"));
    SetLabelText(Label5, tr("非线性灰度变换参数设置"));
    Button1->setText(tr("确定"));
    Button2->setText(tr("取消"));
    // Each label level with its box, beside it.
    const std::pair<QLabel*, SpinEdit*> rows[] = {{Label1, a}, {Label2, b}, {Label3, c}, {Label4, d}};
    // Centres each label on its edit: a 30-pixel edit and a 17-pixel label put the label 6 pixels
    // below the edit's top.
    for (auto [label, edit] : rows)
        label->move(label->x(), edit->y() + (edit->height() - label->height()) / 2);
}

NonlinearGrayParams NonlinearMapDialog::params() const
{
    // Logarithmic only while feibian1 is checked; any other state reads as exponential.
    return {feibian1->isChecked() ? NonlinearCurve::Logarithmic : NonlinearCurve::Exponential, a->Value(), b->Value(),
            c->Value(), d->Value()};
}
