/*
 * Builds the Laplacian dialog: one radio group holds the two formula items, its starting index
 * comes from the "laplacian" form, and a pair of buttons confirms or cancels. params() turns the
 * chosen index into a LaplacianResult.
 */
#include "desktop/dialogs/LaplacianDialog.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/RadioGroup.h"

#include <QPushButton>

LaplacianDialog::LaplacianDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form7", QString(), 13);
    setFixedSize(434, 197);

    Button2 = MakeButton(this, "Button2", QString(), 160, 152);
    // The items are fixed literals, so Retranslate sets only the group's title.
    RadioGroup1 = MakeRadioGroup(this, "RadioGroup1", QString(), {QStringLiteral("V2f"), QStringLiteral("f-v2f")},
                                 QRect(48, 16, 185, 105), FormOf("laplacian")->Control("RadioGroup1").index);
    Button1 = MakeButton(this, "Button1", QString(), 256, 152);
    // In the free space left of the confirm button.
    AddPreviewBox(QRect(48, 156, 104, 20));

    Retranslate();

    // Button2 confirms and Button1 cancels.
    SetButtons(Button2, Button1);
    setTabOrder(Button2, RadioGroup1);
    setTabOrder(RadioGroup1, Button1);
    WatchParameters();
}

void LaplacianDialog::Retranslate()
{
    setWindowTitle(tr("设定参数"));
    // The items are formulas, the same in every language.
    RadioGroup1->SetTexts(tr("选择处理结果"));
    Button2->setText(tr("确定"));
    Button1->setText(tr("取消"));
}

LaplacianParams LaplacianDialog::params() const
{
    // Index 0 gives the Laplacian; index 1, and also no selection (-1), give the sharpened
    // picture.
    return {RadioGroup1->ItemIndex() == 0 ? LaplacianResult::Laplacian : LaplacianResult::Sharpened};
}
