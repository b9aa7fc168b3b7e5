#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <array>

class QLabel;
class QPushButton;
class RadioGroup;
class SpinEdit;

// The dialog of "锐化2": the rule (methods one to five), the gradient
// operator and the levels T, Lg and Lb. The labels stand level with the
// methods and tell which levels each one uses. Confirms with Button2.
// Under the described controls, the chosen operator's G and the five rules
// as formulas, one line each, the chosen rule in bold.
class GradientDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit GradientDialog(QWidget* parent = nullptr);

    GradientParams params() const;

protected:
    void Retranslate() override;

private:
    // The formulas in the interface's language, the chosen ones set apart.
    void ShowFormulas();

private:
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    QPushButton* Button2;
    SpinEdit* T;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    SpinEdit* Lg;
    SpinEdit* Lb;
    QPushButton* Button1;
    QLabel* GradientFormula;
    std::array<QLabel*, 5> MethodFormulas{};
};
