#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/point/PointOperations.h"

class MappingCurveView;
class MappingIllustration;
class QLabel;
class QPushButton;
class QRadioButton;
class SpinEdit;

// The dialog of "灰度非线性": the logarithmic or the exponential curve and
// its parameters a, b, c, d. Beside the described controls: a slider by each
// spin edit, the mapping the parameters give as the transform computes it,
// and the check box "预览".
class NonlinearMapDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit NonlinearMapDialog(QWidget* parent = nullptr);

    NonlinearGrayParams params() const;

protected:
    void Retranslate() override;

private:
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QLabel* Label5;
    SpinEdit* a;
    SpinEdit* b;
    SpinEdit* c;
    SpinEdit* d;
    QLabel* Label4;
    QRadioButton* feibian1;
    QRadioButton* feibian2;
    MappingIllustration* Image1;
    MappingIllustration* Image2;
    QPushButton* Button2;
    MappingCurveView* curve;

    void FollowCurve();
};
