/*
 * Keeps the mask shapes in one vector and keeps every view of them in step: each change to the
 * list goes through ListShapes, which rebuilds the list widget, refreshes the selected shape's
 * text, enables the buttons, writes the frequency-mask command line and emits MaskChanged. The
 * spectrum view drives the panel through ShapeOfDrag, ExtendStroke, AddShape, ReplaceShape and
 * ShapeAt, while the list, the line edit and the buttons drive it from inside. The combo boxes get
 * empty items in the constructor and their texts from Retranslate, so item indices, not texts,
 * decide the tool and the action.
 */
#include "desktop/windows/MaskEditorPanel.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Euclidean distance rounded to the nearest integer, halves away from zero, with the coordinates
// widened to double before subtracting: (0,0) to (3,4) gives 5, (0,0) to (1,1) gives 1.41, so 1.
int RoundedDistance(MaskPoint a, MaskPoint b)
{
    return static_cast<int>(std::lround(std::hypot(static_cast<double>(a.u) - b.u, static_cast<double>(a.v) - b.v)));
}

} // namespace

MaskEditorPanel::MaskEditorPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("MaskPanel");
    ToolBox = new QComboBox(this);
    ToolBox->setObjectName("MaskToolBox");
    // Five empty items, one per Tool in enum order; CurrentTool casts the index straight to Tool
    // and Retranslate names the items by index, so all three must keep the same order.
    ToolBox->addItems(QStringList(5));
    ActionBox = new QComboBox(this);
    ActionBox->setObjectName("MaskActionBox");
    // Index 0 is Remove and index 1 Keep, as ShapeOfDrag reads them.
    ActionBox->addItems(QStringList(2));
    SymmetricBox = new QCheckBox(this);
    SymmetricBox->setObjectName("MaskSymmetricBox");
    SymmetricBox->setChecked(true);
    SoftSpin = new QSpinBox(this);
    SoftSpin->setObjectName("MaskSoftSpin");
    SoftSpin->setRange(0, MaxMaskSoftness);
    RadiusSpin = new QSpinBox(this);
    RadiusSpin->setObjectName("MaskRadiusSpin");
    RadiusSpin->setRange(0, MaskCoordinateLimit);
    // The radius a click without a drag and every brush stroke take.
    RadiusSpin->setValue(3);
    RingWidthSpin = new QSpinBox(this);
    RingWidthSpin->setObjectName("MaskRingWidthSpin");
    RingWidthSpin->setRange(0, MaskCoordinateLimit);
    RingWidthSpin->setValue(4);
    for (QComboBox* box : {ToolBox, ActionBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    ShapeList = new QListWidget(this);
    ShapeList->setObjectName("MaskShapeList");
    ShapeEdit = new QLineEdit(this);
    ShapeEdit->setObjectName("MaskShapeEdit");
    ShapeError = new QLabel(this);
    ShapeError->setObjectName("MaskShapeError");
    ShapeError->setWordWrap(true);
    ShapeError->setStyleSheet(QStringLiteral("color: #b00020"));
    DeleteButton = new QPushButton(this);
    DeleteButton->setObjectName("MaskDeleteButton");
    ClearButton = new QPushButton(this);
    ClearButton->setObjectName("MaskClearButton");
    ApplyButton = new QPushButton(this);
    ApplyButton->setObjectName("MaskApplyButton");
    LineLabel = new QLabel(this);
    LineLabel->setObjectName("MaskLineLabel");
    LineLabel->setWordWrap(true);
    LineLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    toolLabel_ = new QLabel(this);
    actionLabel_ = new QLabel(this);
    softLabel_ = new QLabel(this);
    radiusLabel_ = new QLabel(this);
    ringWidthLabel_ = new QLabel(this);
    listLabel_ = new QLabel(this);
    editLabel_ = new QLabel(this);
    for (QLabel* label : {toolLabel_, actionLabel_, softLabel_, radiusLabel_, ringWidthLabel_, listLabel_, editLabel_})
        label->setWordWrap(true);
    // The list gives up height before the spectrum's readout does.
    ShapeList->setMinimumHeight(fontMetrics().height() * 4);
    // The Ignored vertical policy lets the layout squeeze the list below its size hint, down to
    // the four-line minimum set above.
    ShapeList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each label becomes its field's buddy, so the label's mnemonic focuses the field; the rows
    // follow this list's order, with the symmetry box spanning both columns beneath them.
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{toolLabel_, ToolBox},
                                {actionLabel_, ActionBox},
                                {radiusLabel_, RadiusSpin},
                                {ringWidthLabel_, RingWidthSpin},
                                {softLabel_, SoftSpin}}) {
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(SymmetricBox, row, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DeleteButton);
    buttons->addWidget(ClearButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addWidget(listLabel_);
    layout->addWidget(ShapeList, 1);
    layout->addWidget(editLabel_);
    layout->addWidget(ShapeEdit);
    layout->addWidget(ShapeError);
    layout->addLayout(buttons);
    layout->addWidget(ApplyButton);
    layout->addWidget(LineLabel);

    connect(ShapeList, &QListWidget::currentRowChanged, this, &MaskEditorPanel::ShowSelected);
    connect(ShapeEdit, &QLineEdit::returnPressed, this, &MaskEditorPanel::EditSelected);
    connect(DeleteButton, &QPushButton::clicked, this, &MaskEditorPanel::DeleteSelected);
    // Clearing goes through ListShapes like any other change, so the buttons, the command line and
    // the overlay follow.
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        shapes_.clear();
        ListShapes();
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { emit ApplyRequested(Params()); });
    // Only the soft edge and the symmetry rebuild the list, because only they enter Params; the
    // tool, action, radius and ring width affect only shapes drawn later.
    for (QWidget* field : {static_cast<QWidget*>(SoftSpin)})
        connect(static_cast<QSpinBox*>(field), &QSpinBox::valueChanged, this, &MaskEditorPanel::ListShapes);
    connect(SymmetricBox, &QCheckBox::toggled, this, &MaskEditorPanel::ListShapes);
    Retranslate();
    // With no shapes yet this disables the delete, clear and apply buttons and shows the command
    // for an empty mask.
    ListShapes();
}

void MaskEditorPanel::Retranslate()
{
    // Renames existing items only, so it relies on the item counts the constructor added.
    const auto setItems = [](QComboBox* box, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i)
            box->setItemText(i, texts[i]);
    };
    setItems(ToolBox, {tr("选择/移动"), tr("圆"), tr("环"), tr("矩形"), tr("画笔")});
    setItems(ActionBox, {tr("去除"), tr("保留")});
    toolLabel_->setText(tr("掩模工具(&T)"));
    actionLabel_->setText(tr("形状作用"));
    radiusLabel_->setText(tr("半径（单击与画笔）"));
    ringWidthLabel_->setText(tr("环宽"));
    softLabel_->setText(tr("柔和边缘阶数 n（0 为硬边）"));
    SymmetricBox->setText(tr("对称"));
    SymmetricBox->setToolTip(tr("每个形状也作用于共轭对称项，逆变换保持为实数"));
    listLabel_->setText(tr("形状（中心化坐标，u 向右，v 向下）"));
    editLabel_->setText(tr("所选形状的数值（回车确认）"));
    DeleteButton->setText(tr("删除"));
    ClearButton->setText(tr("全部清除"));
    ApplyButton->setText(tr("应用"));
    ToolBox->setToolTip(tr("在居中显示的 FFT 频谱上拖动以绘制；“选择/移动”可选中并拖动形状"));
}

void MaskEditorPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

MaskEditorPanel::Tool MaskEditorPanel::CurrentTool() const { return static_cast<Tool>(ToolBox->currentIndex()); }

int MaskEditorPanel::Selected() const { return ShapeList->currentRow(); }

void MaskEditorPanel::Select(int index) { ShapeList->setCurrentRow(index); }

FrequencyMaskParams MaskEditorPanel::Params() const
{
    return {shapes_, SoftSpin->value(), SymmetricBox->isChecked() ? MaskSymmetry::Symmetric : MaskSymmetry::OneSided};
}

MaskShape MaskEditorPanel::ShapeOfDrag(MaskPoint from, MaskPoint to) const
{
    MaskShape shape;
    // Index 0 removes; any other index keeps.
    shape.action = ActionBox->currentIndex() == 0 ? MaskAction::Remove : MaskAction::Keep;
    shape.points = {from};
    // A click without a drag takes the radius of the panel.
    const int dragged = RoundedDistance(from, to);
    // Dragging from (0,0) to (3,4) gives radius 5; a click, at distance 0, takes RadiusSpin's
    // value.
    const int radius = dragged > 0 ? dragged : RadiusSpin->value();
    switch (CurrentTool()) {
    // The Select tool shares the circle case, so a shape made while it is chosen is a circle.
    case Tool::Select:
    case Tool::Circle:
        shape.kind = MaskShapeKind::Circle;
        shape.radius = radius;
        break;
    case Tool::Ring:
        shape.kind = MaskShapeKind::Ring;
        shape.radius = radius;
        // The hole is the radius less the ring width, held at zero: radius 10 and width 4 give an
        // inner radius of 6, radius 3 and width 4 give 0, a full disc.
        shape.innerRadius = std::max(0, radius - RingWidthSpin->value());
        break;
    case Tool::Rectangle:
        shape.kind = MaskShapeKind::Rectangle;
        // A rectangle is its two corners, where the drag began and where it is now; the radius is
        // left as it is.
        shape.points.push_back(to);
        break;
    case Tool::Brush:
        shape.kind = MaskShapeKind::Brush;
        // A brush takes the panel's radius, not the drag's length; the drag goes on through
        // ExtendStroke.
        shape.radius = RadiusSpin->value();
        break;
    }
    return shape;
}

bool MaskEditorPanel::ExtendStroke(MaskShape& stroke, MaskPoint to) const
{
    // A point every half radius (at least one entry) keeps the stroke's
    // text short without leaving gaps.
    const int step = std::max(1, stroke.radius / 2);
    // The stroke must already hold a point, since back() is read. With radius 7 the step is 3, so
    // a point 2 away from the last is refused; radius 0 or 1 gives step 1.
    if (stroke.points.size() >= static_cast<std::size_t>(MaxBrushPoints) ||
        RoundedDistance(stroke.points.back(), to) < step)
        return false;
    stroke.points.push_back(to);
    return true;
}

void MaskEditorPanel::AddShape(MaskShape shape)
{
    // At the limit the shape is dropped with a message, and nothing is listed or emitted.
    if (static_cast<int>(shapes_.size()) >= MaxMaskShapes) {
        ShapeError->setText(tr("最多 %1 个形状").arg(MaxMaskShapes));
        return;
    }
    shapes_.push_back(std::move(shape));
    ListShapes();
    // Selecting the new last row after ListShapes, which kept the old selection, moves the edit
    // field to the new shape.
    Select(static_cast<int>(shapes_.size()) - 1);
}

void MaskEditorPanel::ReplaceShape(int index, MaskShape shape)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(shapes_.size()))
        return;
    shapes_[static_cast<std::size_t>(index)] = std::move(shape);
    ListShapes();
    Select(index);
}

void MaskEditorPanel::DeleteSelected()
{
    const int index = Selected();
    if (index < 0 || index >= static_cast<int>(shapes_.size()))
        return;
    shapes_.erase(shapes_.begin() + index);
    ListShapes();
    // The selection moves to the shape that took the deleted one's place, or to the new last one:
    // deleting index 2 of three selects index 1, and deleting the only shape gives -1, no
    // selection.
    Select(std::min(index, static_cast<int>(shapes_.size()) - 1));
}

int MaskEditorPanel::ShapeAt(MaskPoint p) const
{
    // Walks from the last shape to the first, so where shapes overlap the one drawn latest wins.
    for (int i = static_cast<int>(shapes_.size()) - 1; i >= 0; --i) {
        const MaskShape& shape = shapes_[static_cast<std::size_t>(i)];
        // A ring is taken by its whole disc, so its hole can be grabbed too.
        MaskShape area = shape;
        area.innerRadius = 0;
        // Any coverage above zero at p counts as a hit.
        if (MaskCoverage(area, p, 0) > 0.0)
            return i;
    }
    return -1;
}

void MaskEditorPanel::ListShapes()
{
    // Read before the list is cleared, since clearing drops the current row.
    const int selected = Selected();
    {
        // Without the blocker, clearing and refilling would fire currentRowChanged at each step;
        // ShowSelected runs once below instead.
        const QSignalBlocker blocker(ShapeList);
        ShapeList->clear();
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            ShapeList->addItem(
                QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(MaskShapeText(shapes_[i]))));
        // The old row, clamped when the list has shrunk; an empty list gives -1.
        ShapeList->setCurrentRow(std::min(selected, static_cast<int>(shapes_.size()) - 1));
    }
    ShowSelected();
    DeleteButton->setEnabled(!shapes_.empty());
    ClearButton->setEnabled(!shapes_.empty());
    ApplyButton->setEnabled(!shapes_.empty());
    // Built from the same Params that "应用" sends with ApplyRequested, so the label shows exactly
    // the command that would run.
    LineLabel->setText(QString::fromStdString(FormatCommandLine(commands::FrequencyMask()(Params()))));
    emit MaskChanged();
}

void MaskEditorPanel::ShowSelected()
{
    const int index = Selected();
    // False for -1 and for a row left behind by a list that has shrunk.
    const bool any = index >= 0 && index < static_cast<int>(shapes_.size());
    ShapeEdit->setEnabled(any);
    ShapeEdit->setText(any ? QString::fromStdString(MaskShapeText(shapes_[static_cast<std::size_t>(index)]))
                           : QString());
    // Any earlier error goes away once the selection or the list changes.
    ShapeError->clear();
    emit MaskChanged();
}

void MaskEditorPanel::EditSelected()
{
    const int index = Selected();
    if (index < 0 || index >= static_cast<int>(shapes_.size()))
        return;
    const MaskShapesParse parse = ParseMaskShapes(ShapeEdit->text().toStdString());
    if (parse.error) {
        // A parse error is shown in the interface language and the shape stays as it was.
        ShapeError->setText(QString::fromStdString(parse.error->reason.In(InterfaceLanguage())));
        return;
    }
    // The parser accepts several shapes, but only a single one can replace the selected one.
    if (parse.shapes.size() != 1) {
        ShapeError->setText(tr("请只写一个形状"));
        return;
    }
    // ReplaceShape lists again, so the edit field then shows the parsed shape as MaskShapeText
    // writes it.
    ReplaceShape(index, parse.shapes.front());
}
