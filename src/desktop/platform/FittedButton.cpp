/*
 * Shrinks a widget's font one pixel at a time, starting from its current size in pixels, until a
 * fit test passes or the size reaches SmallestFittedPixelSize. Push buttons are tested against
 * their whole rectangle less fixed margins, radio buttons and check boxes against the style's
 * contents rectangle beside the indicator, and labels against a given height. Each step sets the
 * font on the widget, so every test measures the font the widget keeps.
 */
#include "desktop/platform/FittedButton.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Room the button's frame and its focus rectangle take on each side.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 2;

// Starts the fitting from the font's size in pixels.
QFont PixelSizedFont(const QWidget* widget)
{
    QFont font = widget->font();
    // A font given in points reports a pixel size of -1; QFontInfo supplies the size it resolves
    // to, so the loops have a pixel count to decrease.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

bool TextBesideIndicatorFits(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Any button that is not a check box is measured as a radio button.
    const QStyle::SubElement element =
        qobject_cast<const QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(element, &option, button);
    const QFontMetrics metrics(button->font());
    return metrics.horizontalAdvance(button->text()) <= room.width() &&
           metrics.boundingRect(button->text()).height() <= room.height() + 2;
}
} // namespace

bool CaptionFits(const QPushButton* button)
{
    const QFontMetrics metrics(button->font());
    return metrics.horizontalAdvance(button->text()) <= button->width() - 2 * HorizontalMargin &&
           metrics.height() <= button->height() - 2 * VerticalMargin;
}

void FitCaptionFont(QPushButton* button)
{
    QFont font = button->font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontMetrics(font).height());
    button->setFont(font);
    // Stops at the smallest size even if the caption still overflows; a font already at or below
    // that size is set but never shrunk.
    while (!CaptionFits(button) && font.pixelSize() > SmallestFittedPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        button->setFont(font);
    }
}

void FitTextFont(QAbstractButton* button)
{
    // Push buttons take the caption test, which measures against the whole button.
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        FitCaptionFont(push);
        return;
    }
    QFont font = PixelSizedFont(button);
    button->setFont(font);
    while (!TextBesideIndicatorFits(button) && font.pixelSize() > SmallestFittedPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        button->setFont(font);
    }
}

void FitLabelFont(QLabel* label, int height)
{
    QFont font = PixelSizedFont(label);
    label->setFont(font);
    // Measured on the text itself: Chinese characters come from a fallback
    // font whose lines are taller than the label font's own.
    auto fits = [&] { return QFontMetrics(font).boundingRect(label->text()).height() <= height; };
    while (!fits() && font.pixelSize() > SmallestFittedPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }
    // The label is resized to its text in the font finally chosen.
    label->adjustSize();
}
