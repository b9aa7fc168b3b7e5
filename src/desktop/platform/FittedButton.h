#pragma once

class QAbstractButton;
class QLabel;
class QPushButton;

// Chooses the largest font size, at most the button's own, at which the
// button's caption fits its fixed size, so a Chinese caption stays readable
// in a 75 x 25 button whatever font the system substitutes.
void FitCaptionFont(QPushButton* button);

// Whether the caption fits inside the button with its current font.
bool CaptionFits(const QPushButton* button);

// The same for a radio button or a check box: the largest font, at most its
// own, at which the text beside the indicator fits the button's fixed size.
void FitTextFont(QAbstractButton* button);

// The largest font, at most the label's own, at which its text fits `height`.
void FitLabelFont(QLabel* label, int height);

// Fonts are never made smaller than this, to stay readable.
constexpr int SmallestFittedPixelSize = 9;
