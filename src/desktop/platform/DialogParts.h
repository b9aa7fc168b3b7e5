#pragma once

#include "engine/commands/ParameterForms.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class RadioGroup;
class QWidget;
class SpinEdit;

// Small builders shared by the parameter dialogs.
QLabel* MakeDialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int pixelSize = 0);
// Sets a label's text and sizes the label to it, as MakeDialogLabel does.
void SetLabelText(QLabel* label, const QString& text);
// A heading in the dialogs' "黑体" navy style.
QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text, int left, int top);
// A spin edit too narrow for its limits in its font is widened (see SpinEdit).
SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, int left, int top, int width, int height, int minimum,
                       int maximum, int value);
// A spin edit made from a control of a parameter form: its name, limits and
// starting value.
SpinEdit* MakeFormSpinEdit(QWidget* parent, const FormControlSpec& control, int left, int top, int width, int height);
// Runs a form's coupling over the dialog's controls, found by their object
// names: after `control`'s value was committed, or one of its items clicked.
void CoupleCommitted(QWidget& dialog, const FormSpec& form, std::string_view control);
void CoupleClicked(QWidget& dialog, const FormSpec& form, std::string_view control);
// A 75 x 25 push button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left, int top);
RadioGroup* MakeRadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                           const QRect& geometry, int itemIndex);
// Starts the group at the item whose word the settings keep under `key`
// (where they keep one of `words`), and keeps there the word of every item
// the user chooses from then on.
void RememberItem(RadioGroup* group, const QString& key, const QStringList& words);
// The words the settings and the scripts use for the two distances, corner first.
QStringList DistanceWords();
