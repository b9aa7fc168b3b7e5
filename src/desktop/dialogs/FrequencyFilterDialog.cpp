#include "desktop/dialogs/FrequencyFilterDialog.h"

#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/TransferView.h"

#include "desktop/platform/DialogParts.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// D0 + 1 and D1 - 1 without leaving the int range (the spin edits have no
// limits until the operation group is first clicked).
int Plus(int value, int delta)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + delta,
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The spin edits start without limits: FormCreate and the coupling handlers
// set them.
SpinEdit* MakeUnlimitedSpinEdit(QWidget* parent, const char* name, int left, int top)
{
    auto* edit = new SpinEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, 81, 22);
    edit->WidenToShowValues();
    return edit;
}
} // namespace

FrequencyFilterDialog::FrequencyFilterDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form12", QString());
    const QSize described(485, 274);
    setFixedSize(described);

    dd0 = MakeUnlimitedSpinEdit(this, "dd0", 352, 24);
    dd1 = MakeUnlimitedSpinEdit(this, "dd1", 352, 88);
    filter = MakeRadioGroup(this, "filter", QString(), {"ILPF", "BLPF", "ELPF", "TLPF"}, QRect(24, 24, 185, 105), 0);
    Label1 = MakeDialogLabel(this, "Label1", QString(), 240, 32);
    Label2 = MakeDialogLabel(this, "Label2", QString(), 232, 96);
    Button1 = MakeButton(this, "Button1", QString(), 232, 200);
    n = MakeUnlimitedSpinEdit(this, "n", 352, 56);
    Lable3 = MakeDialogLabel(this, "Lable3", QString(), 240, 64);
    caozuo = MakeRadioGroup(this, "caozuo", QString(), QStringList(2), QRect(24, 144, 185, 65), 0);
    Button2 = MakeButton(this, "Button2", QString(), 344, 200);

    // Between the parameters and the buttons: the choice that decides whether
    // a low-pass keeps the low frequencies at every corner of the spectrum.
    distance = MakeRadioGroup(this, "distance", QString(), QStringList(2), QRect(232, 120, 201, 65), 0);
    RememberItem(distance, QStringLiteral("frequencyFilter/distance"), DistanceWords());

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
    FormCreate();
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
    params.kind = static_cast<FilterKind>(std::max(filter->ItemIndex(), 0));
    params.operation = Smoothing() ? FilterOperation::Smooth : FilterOperation::Sharpen;
    params.d0 = dd0->Value();
    params.d1 = dd1->Value();
    params.n = n->Value();
    params.distance = distance->ItemIndex() == 1 ? FilterDistance::Centred : FilterDistance::Corner;
    return params;
}

void FrequencyFilterDialog::SetBlock(const TransformBlock& block)
{
    block_ = block;
    ScheduleTransfer();
}

std::optional<TransferShown<FrequencyFilterParams>> FrequencyFilterDialog::TransferWanted() const
{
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

bool FrequencyFilterDialog::Smoothing() const { return caozuo->ItemIndex() == 0; }

void FrequencyFilterDialog::FormCreate() { dd1->SetValue(1); }

void FrequencyFilterDialog::dd0Change()
{
    const int d0 = dd0->Value();
    const int d1 = dd1->Value();
    if (Smoothing()) {
        if (d0 >= d1)
            dd1->SetValue(Plus(d0, 1));
    } else if (d0 <= d1) {
        dd1->SetValue(Plus(d0, -1));
    }
}

void FrequencyFilterDialog::dd1Change()
{
    const int d0 = dd0->Value();
    const int d1 = dd1->Value();
    if (Smoothing()) {
        if (d1 <= d0)
            dd0->SetValue(Plus(d1, -1));
    } else if (d1 >= d0) {
        dd0->SetValue(Plus(d1, 1));
    }
}

void FrequencyFilterDialog::caozuoClick()
{
    // Each value is set before its spin edit gets the new limits.
    if (Smoothing()) {
        dd0->SetValue(1);
        dd0->SetLimits(1, 255);
        dd1->SetValue(0);
        dd1->SetLimits(0, 254);
    } else {
        dd1->SetValue(1);
        dd1->SetLimits(1, 255);
        dd0->SetValue(0);
        dd0->SetLimits(0, 254);
    }
}
