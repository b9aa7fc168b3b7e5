#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/neighbourhood/Neighbourhood.h"

class QLabel;
class QPushButton;
class ResizeIllustration;
class SpinEdit;

// The dialog of "尺寸变换": the new width a and height b, 0..1024 each.
class ResizeDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit ResizeDialog(QWidget* parent = nullptr);

    ResizeParams params() const;

protected:
    void Retranslate() override;

private:
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;
    SpinEdit* a;
    SpinEdit* b;
    ResizeIllustration* Image1;
    QPushButton* Button2;
};
