/*
 * Describes each parameter dialog as data and keeps one dialog's live state without widgets.
 * ParameterForms builds a static table of FormSpec entries: their controls, limits and starting
 * values, plus optional coupling functions. ParameterForm copies a spec's controls into
 * per-control state: shown text, current limits and checked item. Type, Step and Choose change
 * that state and run the spec's committed or clicked coupling. The coupling reaches the other
 * controls through a short-lived Wiring, whose SpinValue handles route writes back through
 * SetValue, so one coupling can set off another. Params then overlays the controls' values on the
 * command's defaults, after CommitAll when the confirm button is pressed.
 */
#include "engine/commands/ParameterForms.h"

#include "engine/commands/Commands.h"
#include "engine/core/PictureStore.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using Kind = FormControlSpec::Kind;

// The slider fields stay 0, which means no slider. Equal minimum and maximum mean the spin edit
// has no limits.
FormControlSpec Spin(std::string_view name, std::string_view parameter, int minimum, int maximum, int value)
{
    return {.name = name,
            .kind = Kind::Spin,
            .parameter = parameter,
            .minimum = minimum,
            .maximum = maximum,
            .value = value};
}

// A spin edit with a slider beside it over [sliderMinimum, sliderMaximum].
FormControlSpec WithSlider(FormControlSpec spin, int sliderMinimum, int sliderMaximum)
{
    // Only the slider span changes; the spin edit's own limits and value are kept.
    spin.sliderMinimum = sliderMinimum;
    spin.sliderMaximum = sliderMaximum;
    return spin;
}

// A spin edit whose slider spans its limits.
FormControlSpec SpinWithSlider(std::string_view name, std::string_view parameter, int minimum, int maximum, int value)
{
    return WithSlider(Spin(name, parameter, minimum, maximum, value), minimum, maximum);
}

// itemNames stays empty, so the group is addressed by its own name.
FormControlSpec Radio(std::string_view name, std::string_view parameter, int items, int index, int offset = 0)
{
    return {
        .name = name, .kind = Kind::Radio, .parameter = parameter, .items = items, .index = index, .offset = offset};
}

// A value one away without leaving the int range (the frequency filter's
// spin edits have no limits until its operation is first clicked).
int Plus(int value, int delta)
{
    // The sum is taken in long long and clamped, so INT_MAX plus 1 stays INT_MAX instead of
    // overflowing.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + delta,
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The linear map's a never lies above b: raising a raises b, lowering b lowers a.
void CoupleLinear(FormWiring& wiring, std::string_view control)
{
    // Each Spin call makes a new handle, owned by the wiring for the length of this call.
    SpinValue& a = wiring.Spin("a");
    SpinValue& b = wiring.Spin("b");
    // For example, with a at 200 and b at 100, committing a sets b to 200. That SetValue runs this
    // coupling again for "b", where b is no longer below a, so it stops.
    if (control == "a" && b.Value() < a.Value())
        b.SetValue(a.Value());
    else if (control == "b" && b.Value() < a.Value())
        a.SetValue(b.Value());
}

// A smoothing filter keeps D0 below D1, a sharpening one above it.
void CoupleFilterDistances(FormWiring& wiring, std::string_view control)
{
    SpinValue& dd0 = wiring.Spin("dd0");
    SpinValue& dd1 = wiring.Spin("dd1");
    // Item 0 of the caozuo group counts as smoothing; any other item counts as sharpening.
    const bool smoothing = wiring.Index("caozuo") == 0;
    // Both values are read before anything is set, so each branch decides from the values as they
    // were committed.
    const int d0 = dd0.Value();
    const int d1 = dd1.Value();
    // For example, when smoothing and dd0 is committed at 50 while dd1 is 40, dd1 becomes 51. Its
    // own coupling then sees 51 above 50 and changes nothing.
    if (control == "dd0") {
        if (smoothing) {
            if (d0 >= d1)
                dd1.SetValue(Plus(d0, 1));
        } else if (d0 <= d1) {
            dd1.SetValue(Plus(d0, -1));
        }
    } else if (control == "dd1") {
        if (smoothing) {
            if (d1 <= d0)
                dd0.SetValue(Plus(d1, -1));
        } else if (d1 >= d0) {
            dd0.SetValue(Plus(d1, 1));
        }
    }
}

// Choosing the operation starts D0 and D1 afresh and limits them to 0..255;
// each value is set before its spin edit gets the new limits.
void CoupleFilterOperation(FormWiring& wiring, std::string_view control)
{
    // Clicks on the other radio groups (filter, distance) leave the spin edits alone.
    if (control != "caozuo")
        return;
    SpinValue& dd0 = wiring.Spin("dd0");
    SpinValue& dd1 = wiring.Spin("dd1");
    if (wiring.Index("caozuo") == 0) {
        // SetValue still clamps to the old limits and runs the distance coupling for this spin
        // edit. SetLimits only stores the new limits and neither re-clamps the shown text nor runs
        // any coupling.
        dd0.SetValue(1);
        dd0.SetLimits(1, 255);
        dd1.SetValue(0);
        dd1.SetLimits(0, 254);
    } else {
        dd1.SetValue(1);
        dd1.SetLimits(1, 255);
        dd0.SetValue(0);
        dd0.SetLimits(0, 254);
    }
}

} // namespace

// Throws std::out_of_range naming both the control and the form when no control has that name.
const FormControlSpec& FormSpec::Control(std::string_view name) const
{
    for (const FormControlSpec& control : controls)
        if (control.name == name)
            return control;
    throw std::out_of_range("no control " + std::string(name) + " in " + std::string(form));
}

const std::vector<FormSpec>& ParameterForms()
{
    // Built once on first call and never changed afterwards. FormOf's pointers and each
    // ParameterForm's spec reference point into this vector, as do the Control::spec pointers into
    // its controls.
    static const std::vector<FormSpec> forms{
        {.command = "frequency-pseudo-colour",
         .form = "Form11",
         .button = "Bpinyuweise",
         .controls = {Radio("RadioGroup1", "red", 3, 0), Radio("RadioGroup2", "green", 3, 2),
                      Radio("RadioGroup3", "blue", 3, 1), Radio("distance", "distance", 2, 0)}},
        {.command = "resize",
         .form = "chicunbianhuan",
         .button = "Bchicun",
         // The limit is the store's side, so the scaled picture always fits.
         .controls = {Spin("a", "width", 0, MaxSide, 0), Spin("b", "height", 0, MaxSide, 0)}},
        {.command = "linear",
         .form = "Form3",
         .button = "Bhuiduxianxin",
         .controls = {SpinWithSlider("a", "a", 0, 255, 0), SpinWithSlider("b", "b", 0, 255, 0),
                      SpinWithSlider("c", "c", 0, 255, 0), SpinWithSlider("d", "d", 0, 255, 0)},
         .committed = CoupleLinear},
        {.command = "nonlinear",
         .form = "Form4",
         .button = "Bhuidufeixian",
         .controls = {SpinWithSlider("a", "a", 0, 255, 0),
                      SpinWithSlider("b", "b", 1, 255, 1),
                      SpinWithSlider("c", "c", 1, 255, 1),
                      // d has no limits: any integer; the slider spans the
                      // values that keep the logarithm's result in 0..255.
                      WithSlider(Spin("d", "d", 0, 0, 0), 0, 255),
                      {.name = "feibian",
                       .kind = Kind::Radio,
                       .parameter = "curve",
                       .items = 2,
                       .itemNames = {"feibian1", "feibian2"}}}},
        {.command = "gradient",
         .form = "Form6",
         .button = "Bruihua2",
         .controls = {Radio("RadioGroup1", "method", 5, 0, 1), Radio("RadioGroup2", "operator", 2, 0),
                      Spin("T", "t", 0, 255, 0), Spin("Lg", "lg", 0, 255, 0), Spin("Lb", "lb", 0, 255, 0)}},
        {.command = "laplacian",
         .form = "Form7",
         .button = "Blapu",
         .controls = {Radio("RadioGroup1", "result", 2, 1)}},
        {.command = "frequency-filter",
         .form = "Form12",
         .button = "Bpinlvrouhua",
         // The spin edits start without limits; choosing the operation sets them.
         // The sliders span the distances the operation allows, and the
         // orders of the Butterworth and exponential filters a lesson uses.
         .controls = {WithSlider(Spin("dd0", "d0", 0, 0, 0), 0, 255), WithSlider(Spin("dd1", "d1", 0, 0, 1), 0, 255),
                      Radio("filter", "filter", 4, 0), WithSlider(Spin("n", "n", 0, 0, 0), 0, 10),
                      Radio("caozuo", "operation", 2, 0), Radio("distance", "distance", 2, 0)},
         .committed = CoupleFilterDistances,
         .clicked = CoupleFilterOperation},
    };
    return forms;
}

// Linear search by command name; it returns nullptr when no form gives that command.
const FormSpec* FormOf(std::string_view command)
{
    for (const FormSpec& form : ParameterForms())
        if (form.command == command)
            return &form;
    return nullptr;
}

int ParameterForm::Control::Value() const
{
    // As a spin edit reads its text: blanks around it and a leading + allowed.
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Blanks are the space and the characters tab through carriage return.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    // std::from_chars accepts a leading '-' but not '+', so one '+' is skipped here. In "++7" the
    // second '+' still fails the parse.
    if (begin < end && text[begin] == '+')
        ++begin;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    // An empty text, a parse error (including an out-of-range number) or trailing characters all
    // read as the current minimum. For example, "abc", "12x" and "" give the minimum, while " +7 "
    // gives 7.
    if (begin == end || error != std::errc() || stop != text.data() + end)
        return minimum;
    return value;
}

// The form's own controls as its coupling sees them.
class ParameterForm::Wiring final : public FormWiring {
public:
    explicit Wiring(ParameterForm& form) : form_(form) {}

    // Throws for a name that is no spin edit of the form.
    SpinValue& Spin(std::string_view name) override
    {
        Control* control = form_.Mutable(name);
        if (control == nullptr || control->spec->kind != Kind::Spin)
            throw std::out_of_range("no spin edit " + std::string(name));
        // Handles sit behind unique_ptr so that a reference returned earlier stays valid when the
        // vector grows.
        handles_.push_back(std::make_unique<Handle>(form_, *control));
        return *handles_.back();
    }
    int Index(std::string_view name) const override
    {
        const Control* control = form_.Find(name);
        // An unknown name reads as -1.
        return control != nullptr ? control->index : -1;
    }

private:
    class Handle final : public SpinValue {
    public:
        Handle(ParameterForm& form, Control& control) : form_(form), control_(control) {}
        int Value() const override { return control_.Value(); }
        // Writes go through the form, so a coupling that sets another spin edit runs that
        // control's coupling in turn.
        void SetValue(int value) override { form_.SetValue(control_, value); }
        void SetLimits(int minimum, int maximum) override
        {
            // Only the limits change; the shown text is left as it is.
            control_.minimum = minimum;
            control_.maximum = maximum;
        }

    private:
        ParameterForm& form_;
        Control& control_;
    };
    ParameterForm& form_;
    std::vector<std::unique_ptr<Handle>> handles_;
};

// Each Control points into spec.controls, and the form keeps a reference to spec, so the spec must
// outlive the form. controls_ grows only here, which keeps the Control references held by handles
// valid.
ParameterForm::ParameterForm(const FormSpec& spec) : spec_(spec)
{
    for (const FormControlSpec& control : spec.controls)
        controls_.push_back({&control, std::to_string(control.value), control.minimum, control.maximum, control.index});
}

const ParameterForm::Control* ParameterForm::Find(std::string_view name) const
{
    for (const Control& control : controls_)
        if (control.spec->name == name)
            return &control;
    return nullptr;
}

// Shares Find's search; the const is cast away from a Control that this non-const form owns.
ParameterForm::Control* ParameterForm::Mutable(std::string_view name) { return const_cast<Control*>(Find(name)); }

void ParameterForm::SetValue(Control& control, int value)
{
    // With equal limits the value passes unclamped. std::min and std::max let reversed limits
    // still clamp. For example, limits 1 to 255 turn 300 into 255.
    if (control.minimum != control.maximum)
        value =
            std::clamp(value, std::min(control.minimum, control.maximum), std::max(control.minimum, control.maximum));
    std::string text = std::to_string(value);
    // An unchanged text runs no coupling, which is what ends a chain of couplings that set each
    // other.
    if (text == control.text)
        return;
    control.text = std::move(text);
    // A value set this way counts as committed, so a later Commit does not run the coupling a
    // second time.
    control.uncommitted = false;
    if (spec_.committed) {
        Wiring wiring(*this);
        spec_.committed(wiring, control.spec->name);
    }
}

void ParameterForm::Commit(Control& control)
{
    if (!control.uncommitted)
        return;
    control.uncommitted = false;
    if (spec_.committed) {
        Wiring wiring(*this);
        spec_.committed(wiring, control.spec->name);
    }
}

// The text is stored as typed, without clamping; Value reads it later.
bool ParameterForm::Type(std::string_view name, std::string_view text)
{
    Control* control = Mutable(name);
    if (control == nullptr || control->spec->kind != Kind::Spin)
        return false;
    // Retyping the shown text marks nothing, so Commit runs the coupling only if an earlier change
    // is still pending.
    if (control->text != text) {
        control->text = std::string(text);
        control->uncommitted = true;
    }
    Commit(*control);
    return true;
}

bool ParameterForm::Step(std::string_view name, int steps)
{
    Control* control = Mutable(name);
    if (control == nullptr || control->spec->kind != Kind::Spin)
        return false;
    // The step starts from the text's reading (a text that is no integer gives the minimum) and is
    // widened to long long against overflow.
    const long long stepped = std::clamp<long long>(static_cast<long long>(control->Value()) + steps,
                                                    std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SetValue(*control, static_cast<int>(stepped));
    // A step that leaves the typed text as it was still commits it.
    Commit(*control);
    return true;
}

bool ParameterForm::Choose(std::string_view name, int index)
{
    Control* control = Mutable(name);
    // False for a name that is no radio group, or an index outside 0 to items - 1.
    if (control == nullptr || control->spec->kind != Kind::Radio || index < 0 || index >= control->spec->items)
        return false;
    // A click on the checked item changes nothing.
    if (control->index == index)
        return true;
    // Only the clicked coupling runs here; the committed coupling is not called for radio groups.
    control->index = index;
    if (spec_.clicked) {
        Wiring wiring(*this);
        spec_.clicked(wiring, control->spec->name);
    }
    return true;
}

void ParameterForm::CommitAll()
{
    for (Control& control : controls_)
        if (control.spec->kind == Kind::Spin)
            Commit(control);
}

Invocation ParameterForm::Params() const
{
    // The result is dereferenced unchecked, so the spec's command must be one FindCommand knows.
    const Command* command = FindCommand(spec_.command);
    Invocation invocation = command->Defaults();
    const std::vector<ParameterInfo> parameters = command->Parameters();
    for (const Control& control : controls_) {
        const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const ParameterInfo& info) {
            return info.name == control.spec->parameter;
        });
        // Controls whose parameter the command lacks, such as those with parameter "", and Text
        // parameters keep the defaults.
        if (parameter == parameters.end() || parameter->kind == ParameterKind::Text)
            continue;
        // A radio group gives its item number plus offset. For example, item 0 of the gradient
        // form's RadioGroup1 gives method 1.
        const int value = control.spec->kind == Kind::Spin ? control.Value() : control.index + control.spec->offset;
        // The parameter's position in Parameters() is the slot Invocation::SetValue fills.
        invocation.SetValue(static_cast<std::size_t>(parameter - parameters.begin()), value);
    }
    return invocation;
}
