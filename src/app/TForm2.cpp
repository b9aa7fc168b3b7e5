/*
 * Builds the about window: three labels at fixed places and a fixed window size.
 */
#include "app/TForm2.h"

#include "platform/WindowPlacement.h"

#include <QLabel>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                  int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(27);
    label->setFont(font);
    label->setGeometry(left, top, width, height);
    label->adjustSize();
    // adjustSize fits the text; the given size stays the least, so a longer translation only
    // widens the label.
    label->resize(std::max(width, label->width()), std::max(height, label->height()));
    return label;
}
} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form2");
    setWindowTitle(tr("Form2"));
    Label1 = MakeLabel(this, "Label1", tr("DIP Workbench %1").arg(QStringLiteral(DIPWB_VERSION)), 88, 24, 268, 32);
    Label3 = MakeLabel(this, "Label3", tr("数字图像处理课程工作台"), 48, 72, 282, 32);
    Label2 = MakeLabel(this, "Label2", tr("Qt 6 · C++20 版"), 48, 120, 357, 27);
    // At least 453 pixels wide, widened to keep 24 pixels to the right of the widest label.
    setFixedSize(std::max(453, Label2->x() + Label2->width() + 24), 202);
    move(248, 229);
    KeepOnScreenWhenShown(*this);
}
