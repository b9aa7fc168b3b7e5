/*
 * Builds a fixed-size dialog offering two choices for the Laplacian result, with confirm and
 * cancel buttons; params() turns the chosen radio item into LaplacianParams.
 */
#include "neighbourhood/TForm7.h"

#include "platform/DialogParts.h"
#include "platform/FormSetup.h"
#include "platform/RadioGroup.h"

#include <QPushButton>

TForm7::TForm7(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form7", tr("设定参数"), QPoint(253, 163), 13);
    setFixedSize(434, 197);

    Button2 = MakeButton(this, "Button2", tr("确定"), 160, 152);
    RadioGroup1 = MakeRadioGroup(this, "RadioGroup1", tr("选择处理结果"),
                                 {QStringLiteral("V2f"), QStringLiteral("f-v2f")}, QRect(48, 16, 185, 105), 1);
    Button1 = MakeButton(this, "Button1", tr("取消"), 256, 152);

    SetButtons(Button2, Button1);
    // Tab order runs confirm, choices, cancel, not the order the widgets were created in.
    setTabOrder(Button2, RadioGroup1);
    setTabOrder(RadioGroup1, Button1);
}

LaplacianParams TForm7::params() const
{
    // Item 0 gives Laplacian; any other index gives Sharpened.
    return {RadioGroup1->ItemIndex() == 0 ? LaplacianResult::Laplacian : LaplacianResult::Sharpened};
}
