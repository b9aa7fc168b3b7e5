/*
 * Edits the parameters of the convolve command: a square kernel, a divisor, an offset and a border
 * rule. The kernel shows both in a grid of cells, where only the top-left side-by-side block is
 * visible, and as one line of text. Both views become one text that goes to the command's own
 * parameter reader in Read. Text the reader takes becomes kernel_ and is written back to both
 * views. Text it refuses is kept in kernelRefusal_. Check adds a zero-divisor test, shows any
 * refusal and disables confirming; otherwise it copies the controls into accepted_ and emits
 * ParametersChanged.
 */
#include "desktop/dialogs/ConvolutionDialog.h"

#include "desktop/messages/CommandMessages.h"
#include "desktop/messages/InterfaceLanguage.h"
#include "desktop/platform/FormSetup.h"
#include "desktop/platform/SpinEdit.h"
#include "engine/commands/Commands.h"
#include "engine/explain/ConvolutionExplanation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <numeric>

namespace {

// Each item of the size box carries its side as data, which Side reads back and ShowKernel finds
// with findData.
constexpr int Sides[] = {1, 3, 5, 7, 9};
// In the same order as the radio buttons and their group ids, so a button's index maps straight to
// a border.
constexpr ConvolutionBorder Borders[] = {ConvolutionBorder::Zero, ConvolutionBorder::Replicate,
                                         ConvolutionBorder::Mirror};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The grid is square: a kernel of other sides (from a script, or typed as
// one row) is shown centred in zeros, which add nothing to its sums.
ConvolutionKernel Squared(const ConvolutionKernel& kernel)
{
    if (kernel.rows == kernel.columns)
        return kernel;
    // Example: a 1x3 row gets side 3, a row offset of (3-1)/2 = 1 and a column offset of 0, so it
    // fills the middle row and the other rows stay 0.
    const int side = std::max(kernel.rows, kernel.columns);
    ConvolutionKernel square{side, side, std::vector<std::int32_t>(static_cast<std::size_t>(side * side), 0)};
    for (int i = 0; i < kernel.rows; ++i)
        for (int j = 0; j < kernel.columns; ++j)
            square.weights[static_cast<std::size_t>((i + (side - kernel.rows) / 2) * side + j +
                                                    (side - kernel.columns) / 2)] = kernel.At(i, j);
    return square;
}

} // namespace

ConvolutionDialog::ConvolutionDialog(QWidget* parent) : ParameterDialog(parent)
{
    SetUpForm(*this, "ConvolutionDialog", QString(), 13);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    sizeLabel_ = new QLabel(this);
    size_ = new QComboBox(this);
    size_->setObjectName("KernelSize");
    for (int side : Sides)
        size_->addItem(QStringLiteral("%1 × %1").arg(side), side);
    presetLabel_ = new QLabel(this);
    preset_ = new QComboBox(this);
    preset_->setObjectName("Preset");
    // The names change with the language: the box follows their width.
    preset_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(sizeLabel_);
    top->addWidget(size_);
    top->addSpacing(16);
    top->addWidget(presetLabel_);
    top->addWidget(preset_, 1);
    layout->addLayout(top);

    kernelBox_ = new QGroupBox(this);
    kernelBox_->setObjectName("KernelBox");
    auto* grid = new QGridLayout(kernelBox_);
    grid->setSpacing(3);
    // Every cell is as wide as the text -99999 in the dialog's font.
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("-99999"));
    for (int i = 0; i < MaxKernelSide; ++i)
        for (int j = 0; j < MaxKernelSide; ++j) {
            auto* cell = new QLineEdit(kernelBox_);
            cell->setObjectName(QStringLiteral("Cell%1%2").arg(i).arg(j));
            cell->setAlignment(Qt::AlignRight);
            cell->setFixedWidth(cellWidth);
            grid->addWidget(cell, i, j);
            // editingFinished also comes when focus leaves an untouched cell, so only a cell the
            // user changed is read. Clearing the flag first keeps one change from being read
            // twice.
            connect(cell, &QLineEdit::editingFinished, this, [this, cell] {
                if (cell->isModified()) {
                    cell->setModified(false);
                    ReadCells();
                }
            });
            // The cells are stored row by row, MaxKernelSide to a row, which is the order Cell's
            // index row * MaxKernelSide + column relies on.
            cells_.push_back(cell);
        }
    layout->addWidget(kernelBox_, 0, Qt::AlignHCenter);

    auto* line = new QHBoxLayout;
    textLabel_ = new QLabel(this);
    text_ = new QLineEdit(this);
    text_->setObjectName("KernelText");
    line->addWidget(textLabel_);
    line->addWidget(text_, 1);
    layout->addLayout(line);
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        if (text_->isModified()) {
            text_->setModified(false);
            ReadLine();
        }
    });

    refusal_ = new QLabel(this);
    refusal_->setObjectName("Refusal");
    refusal_->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal_->setWordWrap(true);
    layout->addWidget(refusal_);

    auto* numbers = new QGridLayout;
    divisorLabel_ = new QLabel(this);
    divisor_ = new SpinEdit(this);
    divisor_->setObjectName("divisor");
    divisor_->SetLimits(-MaxDivisor, MaxDivisor);
    divisor_->WidenToShowValues();
    sum_ = new QPushButton(this);
    sum_->setObjectName("SumAsDivisor");
    offsetLabel_ = new QLabel(this);
    offset_ = new SpinEdit(this);
    offset_->setObjectName("offset");
    offset_->SetLimits(-MaxOffset, MaxOffset);
    offset_->WidenToShowValues();
    // The minimum is the size WidenToShowValues left, so the layout cannot squeeze an edit below
    // the size that shows its widest value.
    for (SpinEdit* edit : {divisor_, offset_})
        edit->setMinimumSize(edit->size());
    numbers->addWidget(divisorLabel_, 0, 0);
    numbers->addWidget(divisor_, 0, 1);
    numbers->addWidget(sum_, 0, 2);
    numbers->addWidget(offsetLabel_, 1, 0);
    numbers->addWidget(offset_, 1, 1);
    numbers->setColumnStretch(3, 1);
    layout->addLayout(numbers);

    borderBox_ = new QGroupBox(this);
    borderBox_->setObjectName("border");
    auto* borderRow = new QHBoxLayout(borderBox_);
    auto* borderGroup = new QButtonGroup(this);
    for (std::size_t k = 0; k < std::size(Borders); ++k) {
        auto* button = new QRadioButton(borderBox_);
        button->setObjectName(QStringLiteral("Border%1").arg(k));
        borderRow->addWidget(button);
        // The button's id is its index in Borders.
        borderGroup->addButton(button, static_cast<int>(k));
        borders_.push_back(button);
    }
    borderRow->addStretch(1);
    layout->addWidget(borderBox_);

    auto* bottom = new QHBoxLayout;
    AddPreviewBox(QRect());
    confirm_ = new QPushButton(this);
    confirm_->setObjectName("Button1");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Button2");
    bottom->addWidget(PreviewBox());
    bottom->addStretch(1);
    bottom->addWidget(confirm_);
    bottom->addWidget(cancel_);
    layout->addLayout(bottom);
    // The dialog takes its layout's size and cannot be resized by hand, so hiding the cells of a
    // smaller kernel shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetButtons(confirm_, cancel_);
    // A new size first re-centres the shown kernel, then reads the cells so the reader checks them
    // and the refusal and parameters follow.
    connect(size_, &QComboBox::activated, this, [this] {
        ShowSide(Side());
        ReadCells();
    });
    // Item 0 is the "choose a preset" placeholder, so preset k sits at index k + 1.
    connect(preset_, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            SetParams(ConvolutionPresets().at(static_cast<std::size_t>(index - 1)).params);
    });
    connect(sum_, &QPushButton::clicked, this, &ConvolutionDialog::SumAsDivisor);
    for (SpinEdit* edit : {divisor_, offset_})
        connect(edit, &SpinEdit::Committed, this, &ConvolutionDialog::Check);
    connect(borderGroup, &QButtonGroup::idClicked, this, &ConvolutionDialog::Check);

    Retranslate();
    SetParams(ConvolveParams{});
}

int ConvolutionDialog::Side() const { return size_->currentData().toInt(); }

QLineEdit* ConvolutionDialog::Cell(int row, int column) const
{
    // at() throws for a row or column past the grid instead of reading outside it.
    return cells_.at(static_cast<std::size_t>(row * MaxKernelSide + column));
}

QRadioButton* ConvolutionDialog::BorderButton(ConvolutionBorder border) const
{
    // The border's enum value is used as the button's index.
    return borders_.at(static_cast<std::size_t>(border));
}

void ConvolutionDialog::ShowSide(int side)
{
    // The kernel stays centred: a larger side adds zeros around it, a
    // smaller one keeps its middle.
    const int oldSide = kernel_.rows;
    // Cells past the side are hidden, not deleted, so a larger side later only shows them again.
    for (int i = 0; i < MaxKernelSide; ++i)
        for (int j = 0; j < MaxKernelSide; ++j)
            Cell(i, j)->setVisible(i < side && j < side);
    if (oldSide == side)
        return;
    ConvolutionKernel resized{side, side, std::vector<std::int32_t>(static_cast<std::size_t>(side * side), 0)};
    // Example: going from 5 to 3 gives a shift of 1, so the new (0,0) takes the old (1,1) and the
    // middle 3x3 is kept. Going from 3 to 5 gives a shift of -1, so the outer ring falls outside
    // the old kernel and stays 0.
    const int shift = (oldSide - side) / 2;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const int from = i + shift;
            const int fromColumn = j + shift;
            if (from >= 0 && from < oldSide && fromColumn >= 0 && fromColumn < kernel_.columns)
                resized.weights[static_cast<std::size_t>(i * side + j)] = kernel_.At(from, fromColumn);
        }
    ShowKernel(resized);
}

void ConvolutionDialog::ShowKernel(const ConvolutionKernel& kernel)
{
    // The kernel is stored before it is shown, so ShowSide and SumAsDivisor work on what the cells
    // display.
    kernel_ = kernel;
    size_->setCurrentIndex(size_->findData(kernel.rows));
    for (int i = 0; i < MaxKernelSide; ++i)
        for (int j = 0; j < MaxKernelSide; ++j) {
            const bool inside = i < kernel.rows && j < kernel.columns;
            Cell(i, j)->setText(inside ? QString::number(kernel.At(i, j)) : QString());
            Cell(i, j)->setVisible(inside);
        }
    // The line is written from the same kernel, so cells and line agree after each show.
    text_->setText(Text(KernelText(kernel)));
}

void ConvolutionDialog::SetParams(const ConvolveParams& params)
{
    // A non-square kernel, for example one from a script, is padded to a square before it is
    // shown.
    const ConvolutionKernel kernel = Squared(params.kernel);
    ShowKernel(kernel);
    divisor_->SetValue(params.divisor);
    offset_->SetValue(params.offset);
    BorderButton(params.border)->setChecked(true);
    // A refusal of the earlier kernel no longer applies to the replaced one, so it is cleared
    // before Check.
    kernelRefusal_.reset();
    Check();
}

void ConvolutionDialog::ReadCells()
{
    // An empty cell counts as 0; any other text goes to the kernel's reader,
    // which says what is wrong with it.
    const int side = Side();
    // Builds the same text a script line holds, with rows joined by ";" and each value preceded by
    // a space. Example: 3x3 cells 1 2 1 / empty row / 1 2 1 give " 1 2 1; 0 0 0; 1 2 1".
    std::string text;
    for (int i = 0; i < side; ++i) {
        if (i > 0)
            text += ';';
        for (int j = 0; j < side; ++j) {
            const QString cell = Cell(i, j)->text().trimmed();
            text += ' ' + (cell.isEmpty() ? std::string("0") : cell.toStdString());
        }
    }
    Read(text);
}

void ConvolutionDialog::ReadLine() { Read(text_->text().toStdString()); }

void ConvolutionDialog::Read(const std::string& text)
{
    // The command's own reader, so the dialog accepts and refuses exactly
    // what a script line does, in the same words.
    static const std::vector<ParameterInfo> parameters = commands::Convolve().Parameters();
    // The first parameter of convolve reads the text into either a canonical form or a refusal.
    const TextReading reading = parameters.front().readText(text);
    // On a refusal, kernel_ and accepted_ are left as they were. The cells keep the user's text
    // while the preview keeps the last accepted kernel.
    if (!reading.canonical) {
        kernelRefusal_ = CommandMessage{CommandMessage::Kind::TextRefused, {}, {"convolve", "kernel"}};
        kernelRefusal_->detail.push_back(reading.refusal);
        Check();
        return;
    }
    kernelRefusal_.reset();
    ConvolutionKernel kernel;
    // The canonical form, not the user's text, is turned into numbers.
    ReadKernel(*reading.canonical, kernel);
    // Showing the kernel rewrites cells and line in canonical form, and a one-row text is squared.
    ShowKernel(Squared(kernel));
    Check();
}

void ConvolutionDialog::Check()
{
    // A kernel refusal comes before the zero-divisor test, so only one message is shown at a time.
    refused_ = kernelRefusal_;
    if (!refused_ && divisor_->Value() == 0)
        refused_ = CommandMessage{CommandMessage::Kind::ZeroDivisor, {}, {"convolve"}};
    refusal_->setText(Refusal());
    refusal_->setVisible(refused_.has_value());
    confirm_->setEnabled(!refused_);
    if (refused_)
        return;
    // The border index falls back to 0 (Zero) when no button is checked.
    accepted_ = {kernel_, divisor_->Value(), offset_->Value(),
                 Borders[static_cast<std::size_t>(std::max(0, BorderIndexShown()))]};
    emit ParametersChanged();
}

int ConvolutionDialog::BorderIndexShown() const
{
    for (std::size_t k = 0; k < borders_.size(); ++k)
        if (borders_[k]->isChecked())
            return static_cast<int>(k);
    return 0;
}

QString ConvolutionDialog::Refusal() const { return refused_ ? CommandMessageText(*refused_) : QString(); }

void ConvolutionDialog::SumAsDivisor()
{
    // A kernel that sums to 0 (an edge kernel) keeps its values: divisor 1.
    const long long sum = std::accumulate(kernel_.weights.begin(), kernel_.weights.end(), 0LL);
    divisor_->SetValue(sum == 0 ? 1 : static_cast<int>(sum));
    Check();
}

void ConvolutionDialog::Retranslate()
{
    setWindowTitle(tr("自定义卷积"));
    sizeLabel_->setText(tr("核大小："));
    presetLabel_->setText(tr("预设："));
    // The presets are listed again in the new language while the chosen index is kept. The -1 of
    // an empty box becomes the placeholder, 0.
    const int chosen = preset_->currentIndex();
    preset_->clear();
    preset_->addItem(tr("（选择预设）"));
    for (const ConvolutionPreset& preset : ConvolutionPresets())
        preset_->addItem(Text(preset.name.In(InterfaceLanguage())));
    preset_->setCurrentIndex(std::max(0, chosen));
    kernelBox_->setTitle(tr("卷积核（第一行对准上方的行）"));
    textLabel_->setText(tr("文本："));
    text_->setToolTip(tr("每行的数用空格分隔，行与行用“;”分隔，例如 1 2 1; 2 4 2; 1 2 1"));
    divisorLabel_->setText(tr("除数："));
    sum_->setText(tr("归一化"));
    sum_->setToolTip(tr("把除数设为核中各数之和（和为 0 时设为 1）"));
    offsetLabel_->setText(tr("偏移："));
    borderBox_->setTitle(tr("图像外的像素"));
    // The buttons are named in the order of Borders: zero, replicate, mirror.
    borders_[0]->setText(tr("补零"));
    borders_[1]->setText(tr("复制边缘"));
    borders_[2]->setText(tr("镜像"));
    confirm_->setText(tr("确定"));
    cancel_->setText(tr("取消"));
    // The message is built again from refused_, so a refusal already shown follows the language.
    refusal_->setText(Refusal());
}
