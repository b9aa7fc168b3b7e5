/*
 * Shrinks a push button's font one pixel at a time until its caption fits inside the button, less
 * a fixed margin on each side, stopping at 8 pixels. FitCaptionFont repeats the CaptionFits test
 * after each step.
 */
#include "platform/FittedButton.h"

#include <QFontMetrics>
#include <QPushButton>

namespace {
// Room the button's frame and its focus rectangle take on each side.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 2;
constexpr int SmallestPixelSize = 8;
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
    // A font sized in points reports a pixel size of -1, so its current height in pixels becomes
    // the starting size.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontMetrics(font).height());
    button->setFont(font);
    while (!CaptionFits(button) && font.pixelSize() > SmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        button->setFont(font);
    }
}
