/*
 * Builds the gradient-sharpening dialog. RadioGroup1 picks one of five methods, RadioGroup2 picks
 * the operator, and three spin edits hold T, Lg and Lb under labels set level with the methods.
 * Below the form, one label shows the chosen operator's formula and five labels show the method
 * formulas, with the chosen one in bold. ShowFormulas rewrites all of them from params() on every
 * click of either group and on every retranslation, so what is shown follows both the controls and
 * the language.
 */
#include "desktop/dialogs/GradientDialog.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"
#include "engine/explain/OperationKernels.h"

#include <QLabel>
#include <QPushButton>

#include <string>

GradientDialog::GradientDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form6", QString(), 13);
    // The described 606 x 287, and under it the formulas.
    setFixedSize(606, 410);

    const FormSpec& form = *FormOf("gradient");
    const FormControlSpec& methods = form.Control("RadioGroup1");
    const FormControlSpec& operators = form.Control("RadioGroup2");
    RadioGroup1 = MakeRadioGroup(this, "RadioGroup1", QString(), QStringList(methods.items), QRect(20, 8, 93, 193),
                                 methods.index);
    RadioGroup2 = MakeRadioGroup(this, "RadioGroup2", QString(), QStringList(operators.items), QRect(360, 16, 217, 121),
                                 operators.index);
    Button2 = MakeButton(this, "Button2", QString(), 384, 232);
    T = MakeFormSpinEdit(this, form.Control("T"), 120, 216, 41, 26);
    Label1 = MakeDialogLabel(this, "Label1", QString(), 120, 64);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 120, 136);
    Label4 = MakeDialogLabel(this, "Label4", QString(), 120, 104);
    Label5 = MakeDialogLabel(this, "Label5", QString(), 120, 168);
    Label3 = MakeDialogLabel(this, "Label3", QString(), 176, 104);
    Label6 = MakeDialogLabel(this, "Label6", QString(), 176, 136);
    Label7 = MakeDialogLabel(this, "Label7", QString(), 176, 168);
    Label8 = MakeDialogLabel(this, "Label8", QString(), 240, 168);
    Lg = MakeFormSpinEdit(this, form.Control("Lg"), 176, 216, 41, 26);
    Lb = MakeFormSpinEdit(this, form.Control("Lb"), 240, 216, 41, 26);
    Button1 = MakeButton(this, "Button1", QString(), 488, 232);
    // In the free space between the levels and the confirm button.
    AddPreviewBox(QRect(292, 236, 88, 20));
    GradientFormula = MakeDialogLabel(this, "GradientFormula", QString(), 20, 272);
    // The labels are named MethodFormula1 to MethodFormula5 and stacked 20 px apart from y = 296,
    // so the fifth sits at 376, inside the 410-pixel height.
    for (std::size_t k = 0; k < MethodFormulas.size(); ++k) {
        const std::string name = "MethodFormula" + std::to_string(k + 1);
        MethodFormulas[k] = MakeDialogLabel(this, name.c_str(), QString(), 20, 296 + 20 * static_cast<int>(k));
    }
    // The spin edits are not connected, since ShowFormulas reads only the method and the operator.
    connect(RadioGroup1, &RadioGroup::Clicked, this, &GradientDialog::ShowFormulas);
    connect(RadioGroup2, &RadioGroup::Clicked, this, &GradientDialog::ShowFormulas);

    Retranslate();

    // Button2 ("确定") confirms and Button1 ("取消") cancels, the reverse of their names.
    SetButtons(Button2, Button1);
    setTabOrder(RadioGroup1, RadioGroup2);
    setTabOrder(RadioGroup2, Button2);
    setTabOrder(Button2, T);
    setTabOrder(T, Lg);
    setTabOrder(Lg, Lb);
    setTabOrder(Lb, Button1);
    WatchParameters();
}

void GradientDialog::Retranslate()
{
    setWindowTitle(tr("设定参数"));
    RadioGroup1->SetTexts(tr("增强图像方式"), {tr("方法一"), tr("方法二"), tr("方法三"), tr("方法四"), tr("方法五")});
    RadioGroup2->SetTexts(tr("选择梯度法"), {tr("水平垂直法"), tr("罗伯特")});
    for (QLabel* label : {Label1, Label2, Label4, Label5})
        SetLabelText(label, tr("参数T"));
    for (QLabel* label : {Label3, Label6, Label7})
        SetLabelText(label, tr("参数Lg"));
    SetLabelText(Label8, tr("参数Lb"));
    Button2->setText(tr("确定"));
    Button1->setText(tr("取消"));
    ShowFormulas();
}

void GradientDialog::ShowFormulas()
{
    // The language is read on each call, so the formulas switch when Retranslate runs.
    const TextLanguage language = InterfaceLanguage();
    const GradientParams chosen = params();
    SetLabelText(GradientFormula,
                 QString::fromStdString(GradientOperatorFormula(chosen.gradientOperator).In(language)));
    for (std::size_t k = 0; k < MethodFormulas.size(); ++k) {
        const int method = static_cast<int>(k) + 1;
        QFont font = MethodFormulas[k]->font();
        // The font is set anew for every label, which clears the bold from the label chosen
        // before. For example, method 3 makes only the label with k = 2 bold.
        font.setBold(method == chosen.method);
        MethodFormulas[k]->setFont(font);
        SetLabelText(MethodFormulas[k], QString::fromStdString(GradientMethodFormula(method).In(language)));
    }
}

GradientParams GradientDialog::params() const
{
    // Operator index 1 gives Roberts; any other index gives horizontal-vertical. The method is the
    // index plus one, so no selection (-1) gives 0, which no formula label matches.
    return {RadioGroup2->ItemIndex() == 1 ? GradientOperator::Roberts : GradientOperator::HorizontalVertical,
            RadioGroup1->ItemIndex() + 1, T->Value(), Lg->Value(), Lb->Value()};
}
