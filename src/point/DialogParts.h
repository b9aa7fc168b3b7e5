#pragma once

#include <QString>

class QLabel;
class QWidget;
class SpinEdit;

// Small builders shared by the gray-level dialogs.
QLabel* MakeDialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                        int pixelSize = 0);
// A heading in the dialogs' "黑体" navy style.
QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text, int left, int top);
SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, int left, int top, int width, int height, int minimum,
                       int maximum, int value);
