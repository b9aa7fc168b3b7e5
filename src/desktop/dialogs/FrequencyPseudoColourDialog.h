#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/core/TransformBlock.h"
#include "desktop/dialogs/TransferPanel.h"
#include "engine/frequency/FrequencyPseudoColour.h"

#include <optional>

class QLabel;
class QPushButton;
class RadioGroup;

// The dialog of "频域伪色彩": a low-, band- or high-pass mask per channel,
// and beside them where the masks measure D from (remembered in the
// settings). A panel the toggle "显示传递函数" opens shows the three masks the
// controls choose, for the block SetBlock gives.
class FrequencyPseudoColourDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit FrequencyPseudoColourDialog(QWidget* parent = nullptr);

    FrequencyPseudoColourParams params() const;
    // The block the masks will apply to (256 x 256 until set).
    void SetBlock(const TransformBlock& block);

protected:
    void Retranslate() override;

private:
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    RadioGroup* RadioGroup3;
    QPushButton* Button1;
    QPushButton* Button2;
    RadioGroup* distance;
    TransferPanel* transfer;
    QLabel* transferNote;
    QPushButton* transferButton;
    TransformBlock block_ = TransformBlockOf(256, 256);
    // The panel follows the controls once the events of a change are done.
    TransferRefresh<FrequencyPseudoColourParams> transferRefresh_{
        this, [this] { return TransferWanted(); },
        [this](const TransferShown<FrequencyPseudoColourParams>& shown) { ShowTransfer(shown); }};

    void ScheduleTransfer() { transferRefresh_.Schedule(); }
    // What the panel should show, or nothing while it is closed.
    std::optional<TransferShown<FrequencyPseudoColourParams>> TransferWanted() const;
    void ShowTransfer(const TransferShown<FrequencyPseudoColourParams>& now);
};
