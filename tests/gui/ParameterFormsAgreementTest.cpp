/*
 * Drives each engine-side ParameterForm and its matching desktop dialog through the same random
 * sequence of radio choices, arrow steps and typed texts. After every press it asserts that both
 * show the same spin texts and limits and the same radio index, and that both format the same
 * command line. ParameterForms() supplies the FormSpec list, Make picks the dialog by the spec's
 * command name, and RandomText supplies typed input that includes malformed and out-of-range
 * numbers. The generator is seeded through EnvironmentNumber with DIPWB_SEED, so the same seed
 * repeats a failing sequence.
 */
#include "GuiSupport.h"
#include "TestSupport.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/NonlinearMapDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/platform/RadioGroup.h"
#include "engine/commands/Commands.h"
#include "engine/commands/ParameterForms.h"
#include "engine/commands/Script.h"

#include <QRadioButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// A dialog with the line its confirm button would run.
struct DialogUnderTest {
    std::unique_ptr<QWidget> dialog;
    // The closure holds the raw dialog pointer, so it is valid only while dialog still owns that
    // widget.
    std::function<Invocation()> params;
};

DialogUnderTest Make(std::string_view command)
{
    // The distance choices start where the settings left them: start them at
    // the form's own start.
    QSettings().remove(QStringLiteral("frequencyFilter/distance"));
    QSettings().remove(QStringLiteral("frequencyPseudoColour/distance"));
    // The returned closure calls command on dialog->params() each time it runs, so the line
    // reflects the dialog's state at call time, not at creation.
    const auto with = [](auto* dialog, auto& command) {
        return DialogUnderTest{std::unique_ptr<QWidget>(dialog),
                               [dialog, &command] { return command(dialog->params()); }};
    };
    if (command == "linear")
        return with(new LinearMapDialog, commands::Linear());
    if (command == "nonlinear")
        return with(new NonlinearMapDialog, commands::Nonlinear());
    if (command == "gradient")
        return with(new GradientDialog, commands::Gradient());
    if (command == "laplacian")
        return with(new LaplacianDialog, commands::Laplacian());
    if (command == "resize")
        return with(new ResizeDialog, commands::Resize());
    if (command == "frequency-pseudo-colour")
        return with(new FrequencyPseudoColourDialog, commands::FrequencyPseudoColour());
    // Any command name not matched above, frequency-filter included, falls through to the
    // frequency-filter dialog.
    return with(new FrequencyFilterDialog, commands::FrequencyFilter());
}

// The texts a user types: in and beyond the limits, none at all, no number.
std::string RandomText(std::mt19937& random)
{
    // The odd texts: empty, non-numeric, sign only, explicit plus, padded with spaces, the two
    // int32 limits, and a value beyond int32.
    static const std::vector<std::string> odd{"", "x", "-", "+7", " 12 ", "2147483647", "-2147483648", "99999999999"};
    // About one text in five comes from the odd list.
    if (random() % 5 == 0)
        return odd[random() % odd.size()];
    // Otherwise a number from -150 to 449: random() % 600 gives 0..599, and subtracting 150 shifts
    // the range.
    return std::to_string(static_cast<int>(random() % 600) - 150);
}

// The engine's form and the desktop's dialog, pressed alike at random, show
// the same texts, limits and items after every press and give the same line.
TEST(ParameterFormsAgreement, TheEnginesFormsBehaveAsTheDialogs)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(EnvironmentNumber("DIPWB_SEED", 28)));
    for (const FormSpec& spec : ParameterForms()) {
        SCOPED_TRACE(std::string(spec.form));
        for (int round = 0; round < 12; ++round) {
            // A fresh dialog and form for each of the 12 rounds of 25 presses, so one sequence's
            // state never carries into the next.
            DialogUnderTest desktop = Make(spec.command);
            ParameterForm form(spec);
            for (int press = 0; press < 25; ++press) {
                const FormControlSpec& control = spec.controls[random() % spec.controls.size()];
                std::string done;
                if (control.kind == FormControlSpec::Kind::Radio) {
                    // An item index in 0..items-1.
                    const int item = static_cast<int>(random() % static_cast<unsigned>(control.items));
                    done = "choose " + std::to_string(item);
                    form.Choose(control.name, item);
                    // Radio controls without item names are one RadioGroup found by the control's
                    // name; those with item names are separate QRadioButtons, each found by its
                    // item's name.
                    if (control.itemNames.empty()) {
                        Control<RadioGroup>(*desktop.dialog, std::string(control.name).c_str())->Item(item)->click();
                    } else {
                        Control<QRadioButton>(*desktop.dialog, std::string(control.itemNames[item]).c_str())->click();
                    }
                } else {
                    auto* edit = Control<SpinEdit>(*desktop.dialog, std::string(control.name).c_str());
                    // One press in three is an arrow step, up or down with equal odds; the rest
                    // type a random text.
                    if (random() % 3 == 0) {
                        const int steps = random() % 2 == 0 ? 1 : -1;
                        done = "step " + std::to_string(steps);
                        form.Step(control.name, steps);
                        steps > 0 ? edit->StepUp() : edit->StepDown();
                    } else {
                        const std::string text = RandomText(random);
                        done = "type '" + text + "'";
                        form.Type(control.name, text);
                        edit->Editor()->setText(QString::fromStdString(text));
                        // Commit makes the dialog take the typed text, as form.Type does in one
                        // call; without it the comparisons below would meet uncommitted text.
                        edit->Commit();
                    }
                }
                for (const ParameterForm::Control& shown : form.Controls()) {
                    const std::string name(shown.spec->name);
                    if (shown.spec->kind == FormControlSpec::Kind::Spin) {
                        auto* edit = Control<SpinEdit>(*desktop.dialog, name.c_str());
                        // The message names the control and the press, so a failure can be traced
                        // back in the sequence.
                        ASSERT_EQ(edit->Text().toStdString(), shown.text)
                            << name << " after " << control.name << " " << done;
                        ASSERT_EQ(edit->MinValue(), shown.minimum) << name;
                        ASSERT_EQ(edit->MaxValue(), shown.maximum) << name;
                    } else if (shown.spec->itemNames.empty()) {
                        ASSERT_EQ(Control<RadioGroup>(*desktop.dialog, name.c_str())->ItemIndex(), shown.index) << name;
                    }
                }
                // Compared as formatted text, so both sides must agree on every parameter,
                // including those with no visible control.
                ASSERT_EQ(FormatCommandLine(desktop.params()), FormatCommandLine(form.Params()))
                    << "after " << control.name << " " << done;
            }
        }
    }
}

} // namespace
