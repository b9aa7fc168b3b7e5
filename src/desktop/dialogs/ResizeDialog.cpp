/*
 * Builds the resize dialog at fixed positions: an illustration, then the width and height spin
 * edits. It reads their values back as ResizeParams. As in the other parameter dialogs,
 * Retranslate, SetButtons and WatchParameters run after every control exists, so all texts get set
 * and both edits are watched.
 */
#include "desktop/dialogs/ResizeDialog.h"

#include "engine/core/PictureStore.h"
#include "desktop/dialogs/ResizeIllustration.h"
#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLabel>
#include <QPushButton>

ResizeDialog::ResizeDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "chicunbianhuan", QString(), 16);
    setFixedSize(407, 178);

    Label1 = MakeDialogLabel(this, "Label1", QString(), 232, 24);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 232, 72);
    Button1 = MakeButton(this, "Button1", QString(), 216, 136);
    const FormSpec& form = *FormOf("resize");
    a = MakeFormSpinEdit(this, form.Control("a"), 312, 16, 49, 30);
    b = MakeFormSpinEdit(this, form.Control("b"), 312, 64, 49, 30);
    Image1 = new ResizeIllustration(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 185, 137);
    Button2 = MakeButton(this, "Button2", QString(), 296, 136);
    // In the free space under the height's box.
    AddPreviewBox(QRect(232, 102, 150, 24));

    // Sets the title, labels and button texts now that they exist.
    Retranslate();

    SetButtons(Button1, Button2);
    setTabOrder(Button1, a);
    setTabOrder(a, b);
    setTabOrder(b, Button2);
    // Called last so both spin edits already exist and report their commits.
    WatchParameters();
}

void ResizeDialog::Retranslate()
{
    setWindowTitle(tr("尺寸变换"));
    SetLabelText(Label1, tr("参数宽a:"));
    SetLabelText(Label2, tr("参数高b:"));
    Button1->setText(tr("确定"));
    Button2->setText(tr("取消"));
}

// Width first, then height, in the order ResizeParams takes them.
ResizeParams ResizeDialog::params() const { return {a->Value(), b->Value()}; }
