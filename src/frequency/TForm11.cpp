/*
 * Builds the pseudo-colour dialog, with one radio group per channel offering low, band and high
 * pass, and reads the three choices back as per-channel masks.
 */
#include "frequency/TForm11.h"

#include "platform/DialogParts.h"
#include "platform/FormSetup.h"
#include "platform/RadioGroup.h"

#include <QPushButton>

#include <algorithm>

TForm11::TForm11(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form11", tr("Form11"), QPoint(175, 60));
    setFixedSize(536, 344);

    const QStringList items{tr("低通"), tr("带通"), tr("高通")};
    auto group = [&](const char* name, const QString& caption, int left, int top, int start) {
        return MakeRadioGroup(this, name, caption, items, QRect(left, top, 185, 105), start);
    };
    RadioGroup1 = group("RadioGroup1", tr("red filter"), 272, 24, 0);
    // The start choices differ per channel: red low-pass, green high-pass, blue band-pass.
    RadioGroup2 = group("RadioGroup2", tr("green filter"), 56, 152, 2);
    RadioGroup3 = group("RadioGroup3", tr("blue filter"), 272, 152, 1);
    Button1 = MakeButton(this, "Button1", tr("进行变换"), 176, 296);
    Button2 = MakeButton(this, "Button2", tr("取消"), 288, 296);

    SetButtons(Button1, Button2);
    setTabOrder(RadioGroup1, RadioGroup2);
    setTabOrder(RadioGroup2, RadioGroup3);
    setTabOrder(RadioGroup3, Button1);
    setTabOrder(Button1, Button2);
}

FrequencyPseudoColourParams TForm11::params() const
{
    FrequencyPseudoColourParams params;
    const RadioGroup* groups[] = {RadioGroup1, RadioGroup2, RadioGroup3};
    for (std::size_t c = 0; c < params.masks.size(); ++c)
        params.masks[c] = static_cast<PseudoColourMask>(std::max(groups[c]->ItemIndex(), 0));
    return params;
}
