#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/point/PointOperations.h"

class MappingIllustration;
class QLabel;
class QPushButton;
class SpinEdit;

// The dialog of "灰度线性变换": the breakpoints (a, c) and (b, d). Raising a
// above b drags b up; lowering b below a drags a down.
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

    void aChange();
    void bChange();
};
