#pragma once

#include "app/ParameterDialog.h"
#include "frequency/FrequencyFilter.h"

class QLabel;
class QPushButton;
class RadioGroup;
class SpinEdit;

// The dialog of "频率法平滑锐化": filter kind, operation and D0, D1, n. The
// change handlers keep D0 below D1 when smoothing and above it when
// sharpening; the first click on the operation group gives both spin edits
// their limits.
class TForm12 : public ParameterDialog {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);

    FrequencyFilterParams params() const;

private:
    SpinEdit* dd0;
    SpinEdit* dd1;
    RadioGroup* filter;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;
    SpinEdit* n;
    QLabel* Lable3;
    RadioGroup* caozuo;
    QPushButton* Button2;

    void FormCreate();
    void dd0Change();
    void dd1Change();
    void caozuoClick();
    bool Smoothing() const;
};
