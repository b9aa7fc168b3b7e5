#pragma once

class QPushButton;

// Chooses the largest font size, at most the button's own, at which the
// button's caption fits its fixed size, so a Chinese caption stays readable
// in a 75 x 25 button whatever font the system substitutes.
void FitCaptionFont(QPushButton* button);

// Whether the caption fits inside the button with its current font.
bool CaptionFits(const QPushButton* button);
