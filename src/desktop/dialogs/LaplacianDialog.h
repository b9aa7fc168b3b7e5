#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/neighbourhood/Neighbourhood.h"

class QPushButton;
class RadioGroup;

// The dialog of "拉普拉斯预算": the Laplacian itself ("V2f") or the picture
// sharpened by it ("f-v2f", the first choice shown). Confirms with Button2.
class LaplacianDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit LaplacianDialog(QWidget* parent = nullptr);

    LaplacianParams params() const;

protected:
    void Retranslate() override;

private:
    QPushButton* Button2;
    RadioGroup* RadioGroup1;
    QPushButton* Button1;
};
