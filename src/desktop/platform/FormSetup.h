#pragma once

#include "desktop/platform/WindowPlacement.h"

#include <QString>
#include <QWidget>

// The settings every window of the workbench starts from: its object name,
// caption, the 11-pixel font of its controls, and its place: beside the main
// window, inside the available area of that window's screen.
inline void SetUpForm(QWidget& form, const char* name, const QString& caption, int fontPixels = 11)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    QFont formFont = form.font();
    formFont.setPixelSize(fontPixels);
    form.setFont(formFont);
    PlaceWhenShown(form);
}
