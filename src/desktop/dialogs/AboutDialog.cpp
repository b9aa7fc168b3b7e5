/*
 * Builds the About window from three labels placed by hand in a 27-pixel font, then fits the
 * window around them. The constructor makes the labels once and places the window with
 * PlaceWhenShown. Retranslate fills the texts and sets the fixed width again, and changeEvent
 * calls it on each language change.
 */
#include "desktop/dialogs/AboutDialog.h"

#include "desktop/platform/WindowPlacement.h"

#include <QEvent>
#include <QLabel>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(27);
    label->setFont(font);
    label->move(left, top);
    return label;
}

// At least the described size, and as large as the text needs.
void SetLabel(QLabel* label, const QString& text, int width, int height)
{
    label->setText(text);
    label->adjustSize();
    // The size only grows: a label described as 268 wide whose text needs 300 becomes 300 wide.
    label->resize(std::max(width, label->width()), std::max(height, label->height()));
}
} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form2");
    Label1 = MakeLabel(this, "Label1", 88, 24);
    Label3 = MakeLabel(this, "Label3", 48, 72);
    Label2 = MakeLabel(this, "Label2", 48, 120);
    Retranslate();
    PlaceWhenShown(*this);
}

void AboutDialog::Retranslate()
{
    setWindowTitle(tr("Form2"));
    SetLabel(Label1, tr("DIP Workbench %1").arg(QStringLiteral(DIPWB_VERSION)), 268, 32);
    SetLabel(Label3, tr("数字图像处理课程工作台"), 282, 32);
    SetLabel(Label2, tr("Qt 6 · C++20 版"), 357, 27);
    // The width is at least 453, or more if a label's right edge plus a 24-pixel margin needs it;
    // the height stays 202.
    int right = 453;
    for (const QLabel* label : {Label1, Label3, Label2})
        right = std::max(right, label->x() + label->width() + 24);
    setFixedSize(right, 202);
}

void AboutDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
