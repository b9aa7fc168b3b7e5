/*
 * Turns the engine's own declarations into the one JSON document the web page builds its controls
 * from. DeclarationsJson drives a single JsonWriter through its top-level members: each command by
 * WriteCommand, then each dialog by WriteForm, then the main window, the limits and the gradient
 * formulas. Each Begin call must be closed by its End before Take, since the writer keeps no check
 * on nesting. The small functions at the top turn enumerators into the lower-case words the page
 * compares against.
 */
#include "web/DeclarationsJson.h"

#include "engine/commands/Commands.h"
#include "engine/commands/MainButtons.h"
#include "engine/commands/ParameterForms.h"
#include "engine/commands/Script.h"
#include "engine/core/PictureStore.h"
#include "engine/explain/OperationKernels.h"
#include "web/Json.h"

namespace {

// The page's word for a transform flag; a value outside the four enumerators falls past the switch
// and is written as none.
std::string_view FlagName(TransformFlag flag)
{
    switch (flag) {
    case TransformFlag::None: return "none";
    case TransformFlag::Fft: return "fft";
    case TransformFlag::Dct: return "dct";
    case TransformFlag::Walsh: return "walsh";
    }
    return "none";
}

// The page's word for a command's history move, with the same fallback to none.
std::string_view MoveName(HistoryMove move)
{
    switch (move) {
    case HistoryMove::None: return "none";
    case HistoryMove::Back: return "back";
    case HistoryMove::Forward: return "forward";
    }
    return "none";
}

// Writes one command as an object whose members come in a fixed order. The button and dialog
// members are added only for commands that have them, so the page must treat both as optional.
void WriteCommand(JsonWriter& json, const Command& command)
{
    json.BeginObject()
        .Member("name", command.Name())
        .Member("description", command.Description())
        .Member("descriptionZh", command.DescriptionZh())
        .Member("gate", FlagName(command.Gate()))
        .Member("sets", FlagName(command.Sets()))
        .Key("writes")
        .BeginArray();
    // Only the parts the command writes are listed, in the order source, values, spectrum,
    // pictures. A command writing values and pictures gives ["values", "pictures"], and one
    // writing nothing gives an empty array.
    const StorePart writes = command.Writes();
    for (const auto& [part, name] :
         {std::pair{StorePart::Source, "source"}, std::pair{StorePart::Values, "values"},
          std::pair{StorePart::Spectrum, "spectrum"}, std::pair{StorePart::Pictures, "pictures"}})
        if (Includes(writes, part))
            json.String(name);
    json.EndArray()
        .Member("takesPath", command.TakesPath())
        .Member("endsInInverse", command.EndsInInverse())
        .Member("history", MoveName(command.Move()))
        .Member("undoStep", MakesUndoStep(command))
        .Key("parameters")
        .BeginArray();
    for (const ParameterInfo& parameter : command.Parameters()) {
        const ParameterKind kind = parameter.kind;
        // Text and choice get their own words; every other kind is written as number.
        json.BeginObject()
            .Member("name", parameter.name)
            .Member("kind", kind == ParameterKind::Text     ? "text"
                            : kind == ParameterKind::Choice ? "choice"
                                                            : "number")
            .Member("min", parameter.minimum)
            .Member("max", parameter.maximum)
            .Member("default", parameter.defaultValue)
            .Member("positional", parameter.positional);
        // Only text parameters carry the default text and text form, while the numeric limits and
        // default are written for every kind.
        if (kind == ParameterKind::Text)
            json.Member("defaultText", parameter.defaultText).Member("textForm", parameter.textForm);
        if (!parameter.group.empty())
            json.Member("group", parameter.group);
        if (!parameter.choices.empty()) {
            // The numeric default is the index of the default word: with choices yes and no and a
            // default of 1 this writes no. at() throws std::out_of_range when the default is no
            // index into the choices, and then no document is made.
            json.Member("defaultWord", parameter.choices.at(static_cast<std::size_t>(parameter.defaultValue)));
            json.Key("choices").BeginArray();
            for (std::string_view word : parameter.choices)
                json.String(word);
            json.EndArray();
        }
        json.EndObject();
    }
    json.EndArray();
    // The loop does not stop at a match, so when several main buttons name this command the last
    // one is written.
    const MainButton* button = nullptr;
    for (const MainButton& candidate : MainButtons())
        if (candidate.command == command.Name())
            button = &candidate;
    if (button != nullptr)
        json.Member("button", button->name);
    if (const FormSpec* form = FormOf(command.Name()))
        json.Member("dialog", form->form);
    json.EndObject();
}

void WriteForm(JsonWriter& json, const FormSpec& form)
{
    json.BeginObject()
        .Member("command", form.command)
        .Member("form", form.form)
        .Member("button", form.button)
        .Key("controls")
        .BeginArray();
    for (const FormControlSpec& control : form.controls) {
        json.BeginObject().Member("name", control.name).Member("parameter", control.parameter);
        if (control.kind == FormControlSpec::Kind::Spin) {
            // The limits apply only where they differ.
            json.Member("kind", "spin")
                .Member("min", control.minimum)
                .Member("max", control.maximum)
                .Member("limited", control.minimum != control.maximum)
                .Member("value", control.value);
            // The span of the slider beside the edit, where it has one.
            if (control.sliderMinimum != control.sliderMaximum)
                json.Key("slider")
                    .BeginObject()
                    .Member("min", control.sliderMinimum)
                    .Member("max", control.sliderMaximum)
                    .EndObject();
        } else {
            // Any control that is not a spin edit is written as a radio group, with its item names
            // only when it has them.
            json.Member("kind", "radio")
                .Member("items", control.items)
                .Member("index", control.index)
                .Member("offset", control.offset);
            if (!control.itemNames.empty()) {
                json.Key("itemNames").BeginArray();
                for (std::string_view name : control.itemNames)
                    json.String(name);
                json.EndArray();
            }
        }
        json.EndObject();
    }
    // committed and clicked are cast to bool, so the page sees only whether each is set.
    json.EndArray()
        .Member("couplesOnCommit", static_cast<bool>(form.committed))
        .Member("couplesOnClick", static_cast<bool>(form.clicked))
        .EndObject();
}

} // namespace

// The members come in the order commands, dialogs, mainWindow, limits, gradientFormulas; commands
// follow AllCommands and dialogs follow ParameterForms.
std::string DeclarationsJson()
{
    JsonWriter json;
    json.BeginObject().Key("commands").BeginArray();
    for (const Command* command : AllCommands())
        WriteCommand(json, *command);
    json.EndArray().Key("dialogs").BeginArray();
    for (const FormSpec& form : ParameterForms())
        WriteForm(json, form);
    json.EndArray();
    json.Key("mainWindow")
        .BeginObject()
        .Member("form", "Form1")
        .Member("clientWidth", MainClientWidth)
        .Member("clientHeight", MainClientHeight)
        .Member("captionContext", MainButtonsContext)
        .Key("buttons")
        .BeginArray();
    for (const MainButton& button : MainButtons()) {
        json.BeginObject()
            .Member("name", button.name)
            .Member("left", button.left)
            .Member("top", button.top)
            .Member("width", button.width)
            .Member("height", button.height)
            .Member("tabIndex", button.tabIndex)
            .Member("caption", button.caption);
        // A button tied to a command names it, and a button with none gets its tip instead, so
        // each button has exactly one of the two.
        if (!button.command.empty())
            json.Member("command", button.command);
        else
            json.Member("tip", button.tip);
        json.EndObject();
    }
    json.EndArray().EndObject();
    // The byte and pixel limits are cast to long long so they go through Integer and stay whole in
    // the text.
    json.Key("limits")
        .BeginObject()
        .Member("maxSide", MaxSide)
        .Member("maxFitPixels", static_cast<long long>(MaxFitPixels))
        .Member("maxScriptBytes", static_cast<long long>(MaxScriptBytes))
        .EndObject();
    // What the gradient dialog shows under its controls: each operator's G
    // (in the order of its radio items) and the rule of each method 1..5.
    const auto bilingual = [&json](const BilingualText& text) {
        // Writes a {zh, en} object as the next value of the open array, with no key.
        json.BeginObject().Member("zh", text.zh).Member("en", text.en).EndObject();
    };
    json.Key("gradientFormulas").BeginObject().Key("operators").BeginArray();
    // Written in the order of the gradient dialog's radio items.
    for (const GradientOperator gradientOperator : {GradientOperator::HorizontalVertical, GradientOperator::Roberts})
        bilingual(GradientOperatorFormula(gradientOperator));
    json.EndArray().Key("methods").BeginArray();
    // One formula per method, so the array's index is the method number minus one.
    for (int method = 1; method <= 5; ++method)
        bilingual(GradientMethodFormula(method));
    json.EndArray().EndObject();
    // This EndObject closes the first BeginObject; Take then moves the text out of the writer.
    return json.EndObject().Take();
}
