/*
 * Checks the declarations JSON that the page builds its controls from against the program's own
 * tables: each command and its parameters, each dialog's controls and their limits, the main
 * window's buttons, and the gradient dialog's formulas. Each test parses DeclarationsJson()
 * afresh. The last test also runs the declarations executable and expects it to print that text,
 * to write it to a file path given as its argument, and to fail when given a folder.
 */
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/MainButtons.h"
#include "engine/commands/ParameterForms.h"
#include "engine/explain/OperationKernels.h"
#include "web/DeclarationsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>

using nlohmann::json;

namespace {

// Every command and every parameter of the declarations, as the parser and
// --help see them, is in the JSON the page builds its controls from.
TEST(Declarations, HoldEveryCommandWithEveryParameterAsDeclared)
{
    const json declared = json::parse(DeclarationsJson());
    const json& listed = declared["commands"];
    // Commands are compared by position, so the JSON must list them in the order AllCommands
    // gives.
    ASSERT_EQ(listed.size(), AllCommands().size());
    for (std::size_t i = 0; i < AllCommands().size(); ++i) {
        const Command& command = *AllCommands()[i];
        const json& entry = listed[i];
        SCOPED_TRACE(std::string(command.Name()));
        EXPECT_EQ(entry["name"], command.Name());
        EXPECT_EQ(entry["description"], command.Description());
        EXPECT_EQ(entry["descriptionZh"], command.DescriptionZh());
        EXPECT_EQ(entry["takesPath"], command.TakesPath());
        EXPECT_EQ(entry["undoStep"], MakesUndoStep(command));
        // Only whether the gate is "none" is checked, against Gate() being TransformFlag::None;
        // the name of any other gate is not compared.
        EXPECT_EQ(entry["gate"] == "none", command.Gate() == TransformFlag::None);
        const std::vector<ParameterInfo> parameters = command.Parameters();
        ASSERT_EQ(entry["parameters"].size(), parameters.size());
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const json& parameter = entry["parameters"][k];
            EXPECT_EQ(parameter["name"], parameters[k].name);
            EXPECT_EQ(parameter["min"], parameters[k].minimum);
            EXPECT_EQ(parameter["max"], parameters[k].maximum);
            EXPECT_EQ(parameter["default"], parameters[k].defaultValue);
            std::vector<std::string> choices(parameters[k].choices.begin(), parameters[k].choices.end());
            // A missing "choices" key reads as an empty list, so it matches a parameter with no
            // choices.
            EXPECT_EQ(parameter.value("choices", std::vector<std::string>()), choices);
            const ParameterKind kind = parameters[k].kind;
            // Text and Choice map to their own names; every other kind is written as "number".
            EXPECT_EQ(parameter["kind"], kind == ParameterKind::Text     ? "text"
                                         : kind == ParameterKind::Choice ? "choice"
                                                                         : "number");
            if (kind == ParameterKind::Text) {
                EXPECT_EQ(parameter["defaultText"], parameters[k].defaultText);
            }
        }
    }
}

// Each dialog gives parameters its command has, within their limits where
// the control limits them, and starts at the command's defaults (a script's
// parameter not given takes the starting value of its dialog control).
TEST(Declarations, EachDialogStartsAtItsCommandsDefaultsAndGivesOnlyItsParameters)
{
    const json dialogs = json::parse(DeclarationsJson())["dialogs"];
    ASSERT_EQ(dialogs.size(), ParameterForms().size());
    for (const FormSpec& form : ParameterForms()) {
        SCOPED_TRACE(std::string(form.form));
        const Command* command = FindCommand(form.command);
        ASSERT_NE(command, nullptr);
        // The values a freshly built dialog gives must be the command's defaults.
        EXPECT_EQ(ParameterForm(form).Params(), command->Defaults());
        const std::vector<ParameterInfo> parameters = command->Parameters();
        std::set<std::string_view> given;
        for (const FormControlSpec& control : form.controls) {
            const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const ParameterInfo& info) {
                return info.name == control.parameter;
            });
            ASSERT_NE(parameter, parameters.end()) << control.name;
            // Fails if two controls of one dialog set the same parameter.
            EXPECT_TRUE(given.insert(control.parameter).second) << control.parameter << " given twice";
            // Radio items give consecutive values starting at offset, so their span must equal the
            // parameter's range exactly: offset 1 with 5 items covers 1 to 5.
            if (control.kind == FormControlSpec::Kind::Radio) {
                EXPECT_EQ(parameter->minimum, control.offset) << control.name;
                EXPECT_EQ(parameter->maximum, control.offset + control.items - 1) << control.name;
            } else if (control.minimum != control.maximum) {
                EXPECT_GE(control.minimum, parameter->minimum) << control.name;
                EXPECT_LE(control.maximum, parameter->maximum) << control.name;
            }
        }
        // With every control's parameter found and none given twice, an equal count means no
        // parameter lacks a control.
        EXPECT_EQ(given.size(), parameters.size()) << "every parameter has its control";
        // Dialogs are found by form name, not by position.
        const auto entry =
            std::find_if(dialogs.begin(), dialogs.end(), [&](const json& d) { return d["form"] == form.form; });
        ASSERT_NE(entry, dialogs.end());
        EXPECT_EQ((*entry)["controls"].size(), form.controls.size());
        EXPECT_EQ((*entry)["button"], form.button);
        // A slider's span, within what its parameter takes.
        for (std::size_t i = 0; i < form.controls.size() && i < (*entry)["controls"].size(); ++i) {
            const FormControlSpec& control = form.controls[i];
            const json& shown = (*entry)["controls"][i];
            // Equal slider bounds mean no slider, and the JSON then has no "slider" key.
            const bool slider = control.sliderMinimum != control.sliderMaximum;
            EXPECT_EQ(shown.contains("slider"), slider) << control.name;
            if (!slider)
                continue;
            EXPECT_EQ(shown["slider"]["min"], control.sliderMinimum) << control.name;
            EXPECT_EQ(shown["slider"]["max"], control.sliderMaximum) << control.name;
            const Command* owner = FindCommand(form.command);
            for (const ParameterInfo& info : owner->Parameters())
                if (info.name == control.parameter) {
                    EXPECT_GE(control.sliderMinimum, info.minimum) << control.name;
                    EXPECT_LE(control.sliderMaximum, info.maximum) << control.name;
                }
        }
    }
}

TEST(Declarations, HoldTheMainWindowsButtonsInTabOrderPlaces)
{
    const json window = json::parse(DeclarationsJson())["mainWindow"];
    // The window holds 26 buttons; below, their tab indexes must be 26 distinct numbers with 25
    // the largest.
    ASSERT_EQ(window["buttons"].size(), 26u);
    std::set<int> tabIndexes;
    for (const json& button : window["buttons"]) {
        tabIndexes.insert(button["tabIndex"].get<int>());
        // A button with a command must name an existing command, and if that command has a dialog,
        // the dialog's button must be this button. A button without a command must carry a
        // tooltip.
        if (button.contains("command")) {
            const Command* command = FindCommand(button["command"].get<std::string>());
            ASSERT_NE(command, nullptr) << button.dump();
            if (const FormSpec* form = FormOf(command->Name())) {
                EXPECT_EQ(form->button, button["name"].get<std::string>());
            }
        } else {
            EXPECT_FALSE(button["tip"].get<std::string>().empty());
        }
        // Each button must fit inside the main window's client area.
        EXPECT_LE(button["left"].get<int>() + button["width"].get<int>(), MainClientWidth);
        EXPECT_LE(button["top"].get<int>() + button["height"].get<int>(), MainClientHeight);
    }
    EXPECT_EQ(tabIndexes.size(), 26u);
    EXPECT_EQ(*tabIndexes.rbegin(), 25);
}

// The gradient dialog's formulas, in the order of its radio items.
TEST(Declarations, HoldTheGradientDialogsFormulasInBothLanguages)
{
    const json formulas = json::parse(DeclarationsJson())["gradientFormulas"];
    // Operator index 0 is HorizontalVertical and index 1 is Roberts, as the radio items run;
    // methods 1 to 5 sit at indexes 0 to 4.
    ASSERT_EQ(formulas["operators"].size(), 2u);
    EXPECT_EQ(formulas["operators"][1]["en"], GradientOperatorFormula(GradientOperator::Roberts).en);
    EXPECT_EQ(formulas["operators"][0]["zh"], GradientOperatorFormula(GradientOperator::HorizontalVertical).zh);
    ASSERT_EQ(formulas["methods"].size(), 5u);
    for (int method = 1; method <= 5; ++method) {
        EXPECT_EQ(formulas["methods"][method - 1]["zh"], GradientMethodFormula(method).zh);
        EXPECT_EQ(formulas["methods"][method - 1]["en"], GradientMethodFormula(method).en);
    }
}

// The program the site's build runs writes the same JSON.
TEST(Declarations, TheProgramWritesThem)
{
    // Run without arguments, the program must print the JSON followed by one newline and exit with
    // status 0.
    FILE* program = popen(DECLARATIONS_EXECUTABLE, "r");
    ASSERT_NE(program, nullptr);
    std::string written;
    char block[4096];
    // Reads until fread returns 0, appending only the bytes that each call got.
    for (std::size_t got; (got = fread(block, 1, sizeof block, program)) > 0;)
        written.append(block, got);
    EXPECT_EQ(pclose(program), 0);
    EXPECT_EQ(written, DeclarationsJson() + "\n");

    TemporaryFolder folder;
    const std::string file = folder.File("site/declarations.json");
    // Given a file path, the program must write the same text there.
    EXPECT_EQ(std::system((std::string(DECLARATIONS_EXECUTABLE) + " " + file).c_str()), 0);
    EXPECT_EQ(ReadText(file), written);
    // Given a path that names an existing folder, the program must exit non-zero; its error output
    // is discarded.
    EXPECT_NE(std::system((std::string(DECLARATIONS_EXECUTABLE) + " " + folder.Path() + " 2>/dev/null").c_str()), 0);
}

} // namespace
