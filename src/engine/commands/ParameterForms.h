#pragma once

#include "engine/commands/Command.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parameter dialogs as the desktop shows them and the web page mirrors
// them: which controls each has, the limits and values they start with, the
// parameter each gives, and how a change of one couples the others. The
// desktop's dialogs build their controls from these forms and call their
// coupling; ParameterForm below keeps a dialog's state the same way for a
// shell without widgets.

// A spin edit's value as a dialog's coupling sees it. Its limits apply only
// when they differ; SetValue limits the value to them and, when the shown
// value changes, commits it, which runs the coupling of that control in turn.
class SpinValue {
public:
    virtual ~SpinValue() = default;
    virtual int Value() const = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetLimits(int minimum, int maximum) = 0;
};

// A dialog's controls by their object names, for its coupling.
class FormWiring {
public:
    virtual ~FormWiring() = default;
    virtual SpinValue& Spin(std::string_view name) = 0;
    // The checked item of a radio group (-1: none).
    virtual int Index(std::string_view name) const = 0;
};

struct FormControlSpec {
    enum class Kind { Spin, Radio };
    // The control's object name, as the desktop's dialog names it.
    std::string_view name;
    Kind kind = Kind::Spin;
    // The script parameter the control gives, or "" for none.
    std::string_view parameter;
    // A spin edit's limits (none while they are equal) and starting value.
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    // The span of the slider beside a spin edit, for dragging through the
    // values a lesson shows (none while equal). Where the spin edit has limits
    // of its own at the moment, the slider spans those instead; a value beyond
    // the slider's span puts it at its end.
    int sliderMinimum = 0;
    int sliderMaximum = 0;
    // A radio group's items and the one checked at the start; the parameter
    // is the checked item's number plus `offset`. Radio buttons that are no
    // group of their own name each item.
    int items = 0;
    int index = 0;
    int offset = 0;
    std::vector<std::string_view> itemNames;
};

struct FormSpec {
    // The command the dialog's confirm button runs, and the dialog's and its
    // button's object names.
    std::string_view command;
    std::string_view form;
    std::string_view button;
    // In the order the dialog makes them.
    std::vector<FormControlSpec> controls;
    // What a spin edit's committed value and a click on a radio item do to the
    // other controls (none: nothing).
    std::function<void(FormWiring&, std::string_view control)> committed;
    std::function<void(FormWiring&, std::string_view control)> clicked;

    const FormControlSpec& Control(std::string_view name) const;
};

// The parameter dialogs, in the order of their buttons.
const std::vector<FormSpec>& ParameterForms();
// The form of a command, or nullptr for a command without a dialog.
const FormSpec* FormOf(std::string_view command);

// One dialog's controls as the desktop's widgets behave: a spin edit reads a
// text that is no integer as its minimum and is limited only when its limits
// differ; a typed text counts once it is committed; a radio group's click on
// the checked item changes nothing. Kept between showings, as a dialog is.
class ParameterForm {
public:
    struct Control {
        const FormControlSpec* spec;
        std::string text; // a spin edit's shown text
        int minimum = 0;
        int maximum = 0;
        int index = 0; // a radio group's checked item
        bool uncommitted = false;
        int Value() const;
    };

    explicit ParameterForm(const FormSpec& spec);
    ParameterForm(const ParameterForm&) = delete;
    ParameterForm& operator=(const ParameterForm&) = delete;

    const FormSpec& Spec() const { return spec_; }
    const std::vector<Control>& Controls() const { return controls_; }
    const Control* Find(std::string_view name) const;

    // A text typed into a spin edit and committed (Enter, or leaving it).
    // False for a name that is no spin edit of the form.
    bool Type(std::string_view name, std::string_view text);
    // The arrows: `steps` up (or down, negative), limited like SetValue.
    bool Step(std::string_view name, int steps);
    // The user checks item `index` of a radio group.
    bool Choose(std::string_view name, int index);
    // What the confirm button does before it reads the controls: every typed
    // text counts as committed, with its coupling.
    void CommitAll();
    // The command with the controls' values, as the dialog's params() gives it.
    Invocation Params() const;

private:
    class Wiring;
    Control* Mutable(std::string_view name);
    void SetValue(Control& control, int value);
    void Commit(Control& control);

    const FormSpec& spec_;
    std::vector<Control> controls_;
};
