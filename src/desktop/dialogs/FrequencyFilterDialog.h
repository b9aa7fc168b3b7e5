#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/core/TransformBlock.h"
#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/FrequencyFilter.h"

#include <optional>

class QLabel;
class QPushButton;
class RadioGroup;
class SpinEdit;
class SpinSlider;

// The dialog of "频率法平滑锐化": filter kind, operation and D0, D1, n. The
// change handlers keep D0 below D1 when smoothing and above it when
// sharpening; the first click on the operation group gives both spin edits
// their limits. The choice of distance (from the corner, as the dialog has
// always filtered, or from the centre) sits beside them and is remembered in
// the settings. A panel the toggle "显示传递函数" opens shows the transfer
// function of the filter the controls describe, for the block SetBlock gives.
// Beside the described controls: a slider by each spin edit and the check box
// "预览".
class FrequencyFilterDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit FrequencyFilterDialog(QWidget* parent = nullptr);

    FrequencyFilterParams params() const;
    // The block the filter will apply to (256 x 256 until set).
    void SetBlock(const TransformBlock& block);

protected:
    void Retranslate() override;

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
    TransferPanel* transfer;
    RadioGroup* distance;
    QPushButton* transferButton;
    QList<SpinSlider*> sliders_;
    TransformBlock block_ = TransformBlockOf(256, 256);
    // The panel follows the controls once the events of a change are done.
    TransferRefresh<FrequencyFilterParams> transferRefresh_{
        this, [this] { return TransferWanted(); },
        [this](const TransferShown<FrequencyFilterParams>& shown) { ShowTransfer(shown); }};

    void dd0Change();
    void dd1Change();
    void caozuoClick();
    bool Smoothing() const;
    void ScheduleTransfer() { transferRefresh_.Schedule(); }
    // What the panel should show, or nothing while it is closed.
    std::optional<TransferShown<FrequencyFilterParams>> TransferWanted() const;
    void ShowTransfer(const TransferShown<FrequencyFilterParams>& now);
};
