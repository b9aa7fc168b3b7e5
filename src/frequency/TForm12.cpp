/*
 * Builds the frequency smoothing and sharpening dialog, with a filter-kind group, an operation
 * group and spin edits for D0, D1 and n, and reads them back as filter parameters. When one D edit
 * crosses the other, its change handler pushes the other one, so D0 stays below D1 when smoothing
 * and above it when sharpening. Clicking the operation group resets both values and then gives the
 * edits their limits.
 */
#include "frequency/TForm12.h"

#include "platform/FormSetup.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {
// D0 + 1 and D1 - 1 without leaving the int range (the spin edits have no
// limits until the operation group is first clicked).
int Plus(int value, int delta)
{
    // The sum is formed in long long and clamped, so Plus(INT_MAX, 1) stays INT_MAX; at that edge
    // D1 ends equal to D0 instead of above it.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + delta,
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, int left, int top)
{
    auto* edit = new SpinEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, 81, 22);
    return edit;
}
} // namespace

TForm12::TForm12(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "Form12", tr("Form12"), QPoint(113, 330));
    setFixedSize(485, 274);

    dd0 = MakeSpinEdit(this, "dd0", 352, 24);
    dd1 = MakeSpinEdit(this, "dd1", 352, 88);
    filter = new RadioGroup(tr("选择滤波器"), {"ILPF", "BLPF", "ELPF", "TLPF"}, this);
    filter->setObjectName("filter");
    filter->setGeometry(24, 24, 185, 105);
    filter->SetItemIndex(0);
    Label1 = MakeLabel(this, "Label1", tr("参数D0:"), 240, 32);
    Label2 = MakeLabel(this, "Label2", tr("参数D1(仅用于TLPF):"), 232, 96);
    Button1 = new QPushButton(tr("确定"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(232, 200, 75, 25);
    n = MakeSpinEdit(this, "n", 352, 56);
    Lable3 = MakeLabel(this, "Lable3", tr("参数n"), 240, 64);
    caozuo = new RadioGroup(tr("操作"), {tr("平滑"), tr("锐化")}, this);
    caozuo->setObjectName("caozuo");
    caozuo->setGeometry(24, 144, 185, 65);
    caozuo->SetItemIndex(0);
    Button2 = new QPushButton(tr("取消"), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(344, 200, 75, 25);

    SetButtons(Button1, Button2);
    setTabOrder(dd0, dd1);
    setTabOrder(dd1, filter);
    setTabOrder(filter, Button1);
    setTabOrder(Button1, n);
    setTabOrder(n, caozuo);
    setTabOrder(caozuo, Button2);

    connect(dd0, &SpinEdit::Changed, this, &TForm12::dd0Change);
    connect(dd1, &SpinEdit::Changed, this, &TForm12::dd1Change);
    connect(caozuo, &RadioGroup::Clicked, this, &TForm12::caozuoClick);
    FormCreate();
}

FrequencyFilterParams TForm12::params() const
{
    FrequencyFilterParams params;
    // A negative index, meaning no kind is chosen, counts as the first kind, ILPF.
    params.kind = static_cast<FilterKind>(std::max(filter->ItemIndex(), 0));
    params.operation = Smoothing() ? FilterOperation::Smooth : FilterOperation::Sharpen;
    params.d0 = dd0->Value();
    params.d1 = dd1->Value();
    params.n = n->Value();
    return params;
}

// Any index other than 0, including none chosen, counts as sharpening.
bool TForm12::Smoothing() const { return caozuo->ItemIndex() == 0; }

void TForm12::FormCreate() { dd1->SetValue(1); }

void TForm12::dd0Change()
{
    const int d0 = dd0->Value();
    const int d1 = dd1->Value();
    if (Smoothing()) {
        // When smoothing with D0 at or above D1, D1 is lifted to D0 + 1: D0 5 and D1 5 give D1 6.
        // When sharpening with D0 at or below D1, D1 drops to D0 - 1.
        if (d0 >= d1)
            dd1->SetValue(Plus(d0, 1));
    } else if (d0 <= d1) {
        dd1->SetValue(Plus(d0, -1));
    }
}

void TForm12::dd1Change()
{
    const int d0 = dd0->Value();
    const int d1 = dd1->Value();
    if (Smoothing()) {
        // The mirror case for D1: when smoothing with D1 at or below D0, D0 is lowered to D1 - 1;
        // when sharpening with D1 at or above D0, D0 is raised to D1 + 1.
        if (d1 <= d0)
            dd0->SetValue(Plus(d1, -1));
    } else if (d1 >= d0) {
        dd0->SetValue(Plus(d1, 1));
    }
}

void TForm12::caozuoClick()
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
