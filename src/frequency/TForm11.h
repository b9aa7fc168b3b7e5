#pragma once

#include "app/ParameterDialog.h"
#include "frequency/FrequencyPseudoColour.h"

class QPushButton;
class RadioGroup;

// The dialog of "频域伪色彩": a low-, band- or high-pass mask per channel.
class TForm11 : public ParameterDialog {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);

    FrequencyPseudoColourParams params() const;

private:
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    RadioGroup* RadioGroup3;
    QPushButton* Button1;
    QPushButton* Button2;
};
