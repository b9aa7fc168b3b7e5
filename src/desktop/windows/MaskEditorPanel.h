#pragma once

#include "engine/frequency/FrequencyMask.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The spectrum view's mask editor: the tool that a drag on the centred
// spectrum draws with, whether it removes or keeps, the symmetry and the
// soft edge, the list of shapes (each selectable, edited as its numbers,
// deleted), and "应用", which asks for the frequency-mask command of the
// listed shapes. The shapes are in centred frequency coordinates.
class MaskEditorPanel : public QWidget {
    Q_OBJECT
public:
    enum class Tool { Select, Circle, Ring, Rectangle, Brush };

    explicit MaskEditorPanel(QWidget* parent = nullptr);

    Tool CurrentTool() const;
    const std::vector<MaskShape>& Shapes() const { return shapes_; }
    // The shape selected in the list, or -1.
    int Selected() const;
    void Select(int index);
    FrequencyMaskParams Params() const;
    // The new shape of the tool from `from` to `to` (where the drag began and
    // where it is), with the panel's action and radii.
    MaskShape ShapeOfDrag(MaskPoint from, MaskPoint to) const;
    // A brush stroke goes on to `to`; false when the point adds nothing.
    bool ExtendStroke(MaskShape& stroke, MaskPoint to) const;
    void AddShape(MaskShape shape);
    void ReplaceShape(int index, MaskShape shape);
    void DeleteSelected();
    // The listed shape under centred entry p (the last drawn first), or -1.
    int ShapeAt(MaskPoint p) const;

    QComboBox* ToolBox;
    QComboBox* ActionBox;
    QCheckBox* SymmetricBox;
    QSpinBox* SoftSpin;
    QSpinBox* RadiusSpin;
    QSpinBox* RingWidthSpin;
    QListWidget* ShapeList;
    QLineEdit* ShapeEdit;
    QLabel* ShapeError;
    QPushButton* DeleteButton;
    QPushButton* ClearButton;
    QPushButton* ApplyButton;
    // The command "应用" runs, as its script line.
    QLabel* LineLabel;

signals:
    // The shapes, the symmetry or the edge changed: the overlay follows.
    void MaskChanged();
    void ApplyRequested(const FrequencyMaskParams& params);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ListShapes();
    void ShowSelected();
    void EditSelected();

    std::vector<MaskShape> shapes_;
    QLabel* toolLabel_;
    QLabel* actionLabel_;
    QLabel* softLabel_;
    QLabel* radiusLabel_;
    QLabel* ringWidthLabel_;
    QLabel* listLabel_;
    QLabel* editLabel_;
};
