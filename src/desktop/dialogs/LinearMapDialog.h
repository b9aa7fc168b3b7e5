#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/point/PointOperations.h"

class MappingCurveView;
class MappingIllustration;
class QLabel;
class QPushButton;
class SpinEdit;

// The dialog of "灰度线性变换": the breakpoints (a, c) and (b, d). Raising a
// above b drags b up; lowering b below a drags a down. Beside the described
// controls: a slider by each spin edit, the mapping the parameters give as
// the transform computes it, and the check box "预览".
class LinearMapDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit LinearMapDialog(QWidget* parent = nullptr);

    LinearGrayParams params() const;

protected:
    void Retranslate() override;

private:
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1;
    QLabel* Label5;
    SpinEdit* a;
    SpinEdit* b;
    SpinEdit* c;
    SpinEdit* d;
    MappingIllustration* Image1;
    QPushButton* Button2;
    MappingCurveView* curve;

    void aChange();
    void FollowCurve();
    void bChange();
};
