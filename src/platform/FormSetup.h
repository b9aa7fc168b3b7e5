#pragma once

#include "platform/WindowPlacement.h"

#include <QPoint>
#include <QString>
#include <QWidget>

// The settings every window of the workbench starts from: its object name,
// caption, the 11-pixel font of its controls, and its place on the screen,
// moved just enough to lie on the screen's available area when it is shown.
inline void SetUpForm(QWidget& form, const char* name, const QString& caption, QPoint position, int fontPixels = 11)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    QFont formFont = form.font();
    formFont.setPixelSize(fontPixels);
    form.setFont(formFont);
    form.move(position);
    KeepOnScreenWhenShown(form);
}
