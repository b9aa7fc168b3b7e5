/*
 * Builds the dialog for frequency-domain filters from the form description "frequency-filter". The
 * dialog offers four filter kinds, smoothing or sharpening, D0, n and D1 each with a slider, and
 * whether distance is measured from the spectrum's corner or its centre. params reads the controls
 * into FrequencyFilterParams. Committing D0 or D1, or choosing the operation, applies the form's
 * coupling rules before the transfer view is scheduled. That view is computed only while its
 * toggle is checked, and it draws H(D) with D0 and D1 markers for the block size SetBlock gave.
 */
#include "desktop/dialogs/FrequencyFilterDialog.h"

#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/TransferView.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/platform/SpinSlider.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The form's spin edits start without limits: choosing the operation sets them.
SpinEdit* MakeFilterSpinEdit(QWidget* parent, const char* name, int left, int top)
{
    // The control named in the form supplies the settings; the edit's size is fixed at 81 x 22.
    return MakeFormSpinEdit(parent, FormOf("frequency-filter")->Control(name), left, top, 81, 22);
}

// The item a radio group starts on, as the form gives it.
int StartIndex(const char* name) { return FormOf("frequency-filter")->Control(name).index; }
} // namespace

FrequencyFilterDialog::FrequencyFilterDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form12", QString());
    // The described 485 x 274, widened to the right for a slider by each spin edit.
    const QSize described(645, 274);
    setFixedSize(described);

    dd0 = MakeFilterSpinEdit(this, "dd0", 352, 24);
    dd1 = MakeFilterSpinEdit(this, "dd1", 352, 88);
    // params casts the item index straight to FilterKind, so this order has to follow that enum.
    filter = MakeRadioGroup(this, "filter", QString(), {"ILPF", "BLPF", "ELPF", "TLPF"}, QRect(24, 24, 185, 105),
                            StartIndex("filter"));
    Label1 = MakeDialogLabel(this, "Label1", QString(), 240, 32);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 232, 96);
    Button1 = MakeButton(this, "Button1", QString(), 232, 200);
    n = MakeFilterSpinEdit(this, "n", 352, 56);
    Lable3 = MakeDialogLabel(this, "Lable3", QString(), 240, 64);
    // Two empty items whose texts Retranslate sets.
    caozuo = MakeRadioGroup(this, "caozuo", QString(), QStringList(2), QRect(24, 144, 185, 65), StartIndex("caozuo"));
    Button2 = MakeButton(this, "Button2", QString(), 344, 200);

    // Between the parameters and the buttons: the choice that decides whether
    // a low-pass keeps the low frequencies at every corner of the spectrum.
    distance =
        MakeRadioGroup(this, "distance", QString(), QStringList(2), QRect(232, 120, 201, 65), StartIndex("distance"));
    RememberItem(distance, QStringLiteral("frequencyFilter/distance"), DistanceWords());

    for (SpinEdit* edit : {dd0, n, dd1}) {
        const FormControlSpec& control = FormOf("frequency-filter")->Control(edit->objectName().toStdString());
        auto* slider = new SpinSlider(edit, control.sliderMinimum, control.sliderMaximum, this);
        slider->setObjectName(edit->objectName() + QStringLiteral("Slider"));
        // Each slider starts 8 pixels right of its edit and ends 14 pixels short of the dialog's
        // right edge. For D0 at 352 and 81 wide, left is 441 and width is 645 - 14 - 441 = 190.
        const int left = edit->x() + edit->width() + 8;
        slider->setGeometry(left, edit->y(), described.width() - 14 - left, edit->height());
        sliders_.append(slider);
    }
    AddPreviewBox(QRect(448, 202, 183, 20));

    transfer = new TransferPanel(this, QSize(520, described.height()), 176, {{QStringLiteral("H(D)"), Qt::black}},
                                 {QStringLiteral("D0"), QStringLiteral("D1")});
    transferButton = MakeTransferToggle(*this, transfer, described, QRect(24, 224, 185, 25));

    Retranslate();

    SetButtons(Button1, Button2);
    setTabOrder(dd0, dd1);
    setTabOrder(dd1, filter);
    setTabOrder(filter, Button1);
    setTabOrder(Button1, n);
    setTabOrder(n, caozuo);
    setTabOrder(caozuo, Button2);
    setTabOrder(Button2, distance);
    setTabOrder(distance, transferButton);

    connect(dd0, &SpinEdit::Committed, this, &FrequencyFilterDialog::dd0Change);
    connect(dd1, &SpinEdit::Committed, this, &FrequencyFilterDialog::dd1Change);
    connect(caozuo, &RadioGroup::Clicked, this, &FrequencyFilterDialog::caozuoClick);
    // After the coupling handlers, so the panel sees the values they leave.
    for (SpinEdit* edit : {dd0, dd1, n})
        connect(edit, &SpinEdit::Committed, this, &FrequencyFilterDialog::ScheduleTransfer);
    for (RadioGroup* group : {filter, caozuo, distance})
        connect(group, &RadioGroup::Clicked, this, &FrequencyFilterDialog::ScheduleTransfer);
    connect(transferButton, &QPushButton::toggled, this, &FrequencyFilterDialog::ScheduleTransfer);
    WatchParameters();
}

void FrequencyFilterDialog::Retranslate()
{
    setWindowTitle(tr("Form12"));
    // The filters' names are the same in every language.
    filter->SetTexts(tr("选择滤波器"));
    SetLabelText(Label1, tr("参数D0:"));
    SetLabelText(Label2, tr("参数D1(仅用于TLPF):"));
    SetLabelText(Lable3, tr("参数n"));
    caozuo->SetTexts(tr("操作"), {tr("平滑"), tr("锐化")});
    distance->SetTexts(tr("距离"), {tr("自角点"), tr("自中心")});
    Button1->setText(tr("确定"));
    Button2->setText(tr("取消"));
    transferButton->setText(TransferPanel::tr("显示传递函数"));
}

FrequencyFilterParams FrequencyFilterDialog::params() const
{
    FrequencyFilterParams params;
    // With no filter chosen (-1) the first kind, ILPF, is used.
    params.kind = static_cast<FilterKind>(std::max(filter->ItemIndex(), 0));
    params.operation = Smoothing() ? FilterOperation::Smooth : FilterOperation::Sharpen;
    params.d0 = dd0->Value();
    params.d1 = dd1->Value();
    params.n = n->Value();
    // Any item except 1 measures from the corner.
    params.distance = distance->ItemIndex() == 1 ? FilterDistance::Centred : FilterDistance::Corner;
    return params;
}

void FrequencyFilterDialog::SetBlock(const TransformBlock& block)
{
    block_ = block;
    // A new block changes the width and height the curves are drawn for.
    ScheduleTransfer();
}

std::optional<TransferShown<FrequencyFilterParams>> FrequencyFilterDialog::TransferWanted() const
{
    // Nothing is computed while the transfer panel is hidden.
    if (!transferButton->isChecked())
        return std::nullopt;
    return TransferShown<FrequencyFilterParams>{params(), block_.w, block_.h};
}

void FrequencyFilterDialog::ShowTransfer(const TransferShown<FrequencyFilterParams>& now)
{
    const TransferCurves shown = FilterTransferCurves(now.params, now.w, now.h);
    transfer->Show(CurvesOf(shown), shown.largest, {shown.markers[0], shown.markers[1]},
                   TransferPicture(now.params, now.w, now.h));
}

// Item 0 is smoothing; any other item sharpens.
bool FrequencyFilterDialog::Smoothing() const { return caozuo->ItemIndex() == 0; }

// The form's coupling keeps D0 below D1 for smoothing and above it for sharpening.
void FrequencyFilterDialog::dd0Change() { CoupleCommitted(*this, *FormOf("frequency-filter"), "dd0"); }

void FrequencyFilterDialog::dd1Change() { CoupleCommitted(*this, *FormOf("frequency-filter"), "dd1"); }

void FrequencyFilterDialog::caozuoClick()
{
    // The coupling runs first, since it sets the limits the sliders then follow.
    CoupleClicked(*this, *FormOf("frequency-filter"), "caozuo");
    // The operation gave D0 and D1 new limits, which their sliders span.
    for (SpinSlider* slider : sliders_)
        slider->Follow();
}
