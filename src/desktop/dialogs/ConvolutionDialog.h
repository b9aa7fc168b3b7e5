#pragma once

#include "desktop/dialogs/ParameterDialog.h"
#include "engine/commands/CommandMessage.h"
#include "engine/neighbourhood/Convolution.h"

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpinEdit;

// The dialog "自定义卷积": a kernel of odd side 1..9 edited cell by cell or
// as one line of text (rows by ";"), its divisor and offset, the frame rule,
// ready-made kernels, and "归一化", which makes the divisor the kernel's sum.
// What the engine's reader refuses (a cell that is no integer, a divisor of
// 0) is shown under the kernel, and confirming waits until it is put right;
// meanwhile the preview keeps the last kernel that was accepted.
class ConvolutionDialog : public ParameterDialog {
    Q_OBJECT
public:
    explicit ConvolutionDialog(QWidget* parent = nullptr);

    // The last parameters the dialog accepted (the current ones, unless a
    // refusal is shown).
    ConvolveParams params() const { return accepted_; }
    // Puts parameters into the controls, as a preset does.
    void SetParams(const ConvolveParams& params);
    // Why the controls' parameters are refused, in the current language, or
    // an empty text.
    QString Refusal() const;

    // The controls, for the tests.
    QComboBox* SizeBox() const { return size_; }
    QComboBox* PresetBox() const { return preset_; }
    QLineEdit* Cell(int row, int column) const;
    QLineEdit* KernelLine() const { return text_; }
    SpinEdit* DivisorEdit() const { return divisor_; }
    SpinEdit* OffsetEdit() const { return offset_; }
    QRadioButton* BorderButton(ConvolutionBorder border) const;

protected:
    void Retranslate() override;

private:
    // The side the size box shows.
    int Side() const;
    void ShowSide(int side);
    // Reads the cells (or the line of text) into the kernel.
    void ReadCells();
    void ReadLine();
    void Read(const std::string& text);
    // Checks the whole, shows the refusal or takes the parameters and tells
    // of the change.
    void Check();
    int BorderIndexShown() const;
    void ShowKernel(const ConvolutionKernel& kernel);
    void SumAsDivisor();

    QLabel* sizeLabel_;
    QComboBox* size_;
    QLabel* presetLabel_;
    QComboBox* preset_;
    QGroupBox* kernelBox_;
    std::vector<QLineEdit*> cells_;
    QLabel* textLabel_;
    QLineEdit* text_;
    QLabel* refusal_;
    QLabel* divisorLabel_;
    SpinEdit* divisor_;
    QPushButton* sum_;
    QLabel* offsetLabel_;
    SpinEdit* offset_;
    QGroupBox* borderBox_;
    std::vector<QRadioButton*> borders_;
    QPushButton* confirm_;
    QPushButton* cancel_;

    ConvolveParams accepted_;
    // The kernel the cells show (the last one read), why the cells or the
    // line are refused, and why the whole is.
    ConvolutionKernel kernel_;
    std::optional<CommandMessage> kernelRefusal_;
    std::optional<CommandMessage> refused_;
};
