/*
 * Builds the pseudo-colour dialog, in which three radio groups choose a mask for each channel, a
 * fourth chooses where D is measured from, and a toggle opens a panel that draws the masks. Clicks
 * on any group or the toggle, SetBlock and Retranslate all call ScheduleTransfer, which hands the
 * work to transferRefresh_. That object asks TransferWanted for what to show and passes it to
 * ShowTransfer. params() is the one place the controls are read, both by callers and by the panel.
 */
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"

#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/TransferView.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/RadioGroup.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

FrequencyPseudoColourDialog::FrequencyPseudoColourDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form11", QString());
    // Kept as a value because both the panel's height and the toggle's placement are taken from
    // the described size.
    const QSize described(536, 344);
    setFixedSize(described);

    const FormSpec& form = *FormOf("frequency-pseudo-colour");
    // Each group takes its items and starting index from the "frequency-pseudo-colour" form and is
    // 185 wide; the default height of 105 fits three items, and the distance group passes 65 for
    // its two.
    auto group = [&](const char* name, int left, int top, int height = 105) {
        const FormControlSpec& control = form.Control(name);
        return MakeRadioGroup(this, name, QString(), QStringList(control.items), QRect(left, top, 185, height),
                              control.index);
    };
    RadioGroup1 = group("RadioGroup1", 272, 24);
    RadioGroup2 = group("RadioGroup2", 56, 152);
    RadioGroup3 = group("RadioGroup3", 272, 152);
    Button1 = MakeButton(this, "Button1", QString(), 176, 296);
    Button2 = MakeButton(this, "Button2", QString(), 288, 296);
    // In the free corner above the green filter: where the masks measure D from.
    distance = group("distance", 56, 24, 65);
    // Ties the distance choice to a settings key, so a reopened dialog starts from the last choice
    // rather than from the form's index.
    RememberItem(distance, QStringLiteral("frequencyPseudoColour/distance"), DistanceWords());
    // In the free space left of the confirm button.
    AddPreviewBox(QRect(56, 298, 112, 20));

    // Four short lines of notes under the picture.
    const int noteHeight = 4 * QFontMetrics(font()).lineSpacing() + 6;
    // The panel is as tall as the dialog and has one named colour per channel curve and two
    // markers. Its lower control area is sized to hold the four-line note.
    transfer = new TransferPanel(this, QSize(540, described.height()), 176,
                                 {{QStringLiteral("red"), QColor(255, 0, 0)},
                                  {QStringLiteral("green"), QColor(0, 160, 0)},
                                  {QStringLiteral("blue"), QColor(0, 0, 255)}},
                                 {QStringLiteral("M/4"), QStringLiteral("3M/4")}, noteHeight);
    // The numbers are left off the chart because the note below already prints M/4 and 3M/4.
    transfer->SetMarkerValuesShown(false);
    transferNote = MakeDialogLabel(transfer->ControlArea(), "TransferNote", QString(), 0, 0);
    transferNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note fills the control area and is aligned to the top left, so its four lines read
    // downward from the picture.
    transferNote->resize(transfer->ControlArea()->size());
    transferButton = MakeTransferToggle(*this, transfer, described, QRect(400, 296, 113, 25));

    Retranslate();

    SetButtons(Button1, Button2);
    setTabOrder(RadioGroup1, RadioGroup2);
    setTabOrder(RadioGroup2, RadioGroup3);
    setTabOrder(RadioGroup3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, distance);
    setTabOrder(distance, transferButton);

    // Each click only schedules a redraw, so several changes within one event pass cost a single
    // redraw.
    for (RadioGroup* group : {RadioGroup1, RadioGroup2, RadioGroup3, distance})
        connect(group, &RadioGroup::Clicked, this, &FrequencyPseudoColourDialog::ScheduleTransfer);
    connect(transferButton, &QPushButton::toggled, this, &FrequencyPseudoColourDialog::ScheduleTransfer);
    WatchParameters();
}

void FrequencyPseudoColourDialog::Retranslate()
{
    setWindowTitle(tr("Form11"));
    const QStringList items{tr("低通"), tr("带通"), tr("高通")};
    RadioGroup1->SetTexts(tr("red filter"), items);
    RadioGroup2->SetTexts(tr("green filter"), items);
    RadioGroup3->SetTexts(tr("blue filter"), items);
    distance->SetTexts(tr("距离"), {tr("自角点"), tr("自中心")});
    Button1->setText(tr("进行变换"));
    Button2->setText(tr("取消"));
    transferButton->setText(TransferPanel::tr("显示传递函数"));
    // The note under the picture is written when the panel is drawn.
    transferRefresh_.Invalidate();
    // The constructor also calls Retranslate, so this call gives the panel its first schedule.
    ScheduleTransfer();
}

FrequencyPseudoColourParams FrequencyPseudoColourDialog::params() const
{
    FrequencyPseudoColourParams params;
    const RadioGroup* groups[] = {RadioGroup1, RadioGroup2, RadioGroup3};
    for (std::size_t c = 0; c < params.masks.size(); ++c)
        params.masks[c] = static_cast<PseudoColourMask>(std::max(groups[c]->ItemIndex(), 0));
    // Index 1 means centred; 0 or no selection (-1) means corner.
    params.distance = distance->ItemIndex() == 1 ? FilterDistance::Centred : FilterDistance::Corner;
    return params;
}

void FrequencyPseudoColourDialog::SetBlock(const TransformBlock& block)
{
    block_ = block;
    ScheduleTransfer();
}

std::optional<TransferShown<FrequencyPseudoColourParams>> FrequencyPseudoColourDialog::TransferWanted() const
{
    // While the panel is closed nothing is computed, however often the controls change.
    if (!transferButton->isChecked())
        return std::nullopt;
    return TransferShown<FrequencyPseudoColourParams>{params(), block_.w, block_.h};
}

void FrequencyPseudoColourDialog::ShowTransfer(const TransferShown<FrequencyPseudoColourParams>& now)
{
    const FilterDistance measured = now.params.distance;
    // The note's formula depends on the distance: for a 256 x 256 block, M is √131072 ≈ 362.04
    // measured from the corner and half of that, ≈ 181.02, from the centre.
    const PseudoColourZones zones(now.w, now.h, measured);
    const TransferCurves shown = PseudoColourTransferCurves(now.params, now.w, now.h);
    const QString note = measured == FilterDistance::Centred
                             ? tr("D 自中心量起\nM = √(w² + h²) / 2\nM/4 = %1\n3M/4 = %2")
                             : tr("D 自角点量起\nM = √(w² + h²)\nM/4 = %1\n3M/4 = %2");
    // Six significant digits, so 90.50966… prints as 90.5097.
    transferNote->setText(note.arg(zones.nearLimit, 0, 'g', 6).arg(zones.farLimit, 0, 'g', 6));
    // The two markers are passed in the order of the names "M/4" and "3M/4" given to the panel in
    // the constructor.
    transfer->Show(CurvesOf(shown), shown.largest, {shown.markers[0], shown.markers[1]},
                   PseudoColourPicture(now.params, now.w, now.h));
}
