/*
 * Turns a script's text into ScriptCommands line by line. Each line is split into words, honouring
 * quotes and the '#' comment. The first word is looked up in the command table, then a target, a
 * path and name=value parameters are checked against that command's spec, and finally the
 * command's own validate runs. The first error stops parsing: the result then holds that line's
 * number and message and no commands. Blank and comment-only lines add nothing but are still
 * counted, so line numbers match the text.
 */
#include "batch/ScriptParser.h"

#include <charconv>
#include <optional>

namespace {

// quoted marks text that came from quotes: such a word can be a path, but never a command name,
// target or parameter.
struct Word {
    std::string text;
    bool quoted = false;
};

struct LineError {
    std::string message;
};

// Splits one line into words; returns the error of an unterminated quote.
std::optional<LineError> SplitWords(std::string_view line, std::vector<Word>& words)
{
    // There is no escape, so a quoted path cannot hold a '"'. A bare word also ends at a quote, so
    // ab"cd" gives the bare word "ab" and the quoted word "cd". A '#' inside quotes is kept,
    // because the quoted scan jumps straight to the closing quote.
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos)
                return LineError{"unterminated quoted path"};
            // An empty pair of quotes gives an empty quoted word; ParseCommand refuses it where a
            // path is expected.
            words.push_back({std::string(line.substr(at + 1, close - at - 1)), true});
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '#' && line[end] != '"')
                ++end;
            words.push_back({std::string(line.substr(at, end - at)), false});
            at = end;
        }
    }
    return std::nullopt;
}

struct ParsedInteger {
    std::optional<int> value;
    bool outOfRange = false; // a well-formed integer beyond the 32-bit range
};

// from_chars takes no leading '+', so it is stripped here; "+" alone leaves nothing to parse and
// is not an integer. Trailing text fails the end check, so "12x" is not an integer, while
// "99999999999" is reported as out of range.
ParsedInteger ParseInteger(std::string_view text)
{
    if (text.empty())
        return {};
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end != digits.data() + digits.size())
        return {};
    if (error == std::errc::result_out_of_range)
        return {std::nullopt, true};
    if (error != std::errc())
        return {};
    return {value, false};
}

// For example, {"a", "b", "c"} becomes "a, b or c", a single choice stands alone, and no choices
// give "".
std::string JoinChoices(const std::vector<std::string_view>& choices)
{
    std::string joined;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            joined += i + 1 == choices.size() ? " or " : ", ";
        joined += choices[i];
    }
    return joined;
}

// The name runs up to the first '=' and the value is the rest, so "k=a=b" gives the value "a=b".
// `given` is indexed like the spec's parameters and catches a repeat. A choice is stored as its
// index in the list, and an integer must lie within minimum..maximum inclusive.
std::optional<LineError> ParseParameter(const CommandSpec& command, const Word& word, CommandArguments& arguments,
                                        std::vector<bool>& given)
{
    const std::string prefix = std::string(command.name) + ": ";
    const auto equals = word.text.find('=');
    if (word.quoted || equals == std::string::npos)
        return LineError{prefix + "unexpected argument '" + word.text + "'"};
    const std::string_view name = std::string_view(word.text).substr(0, equals);
    const std::string_view value = std::string_view(word.text).substr(equals + 1);
    for (std::size_t p = 0; p < command.parameters.size(); ++p) {
        const ParameterSpec& parameter = command.parameters[p];
        if (parameter.name != name)
            continue;
        if (given[p])
            return LineError{prefix + "parameter " + std::string(name) + " given twice"};
        given[p] = true;
        if (!parameter.choices.empty()) {
            for (std::size_t k = 0; k < parameter.choices.size(); ++k) {
                if (parameter.choices[k] == value) {
                    arguments.values[p] = static_cast<int>(k);
                    return std::nullopt;
                }
            }
            return LineError{prefix + word.text + ": " + std::string(name) + " must be " +
                             JoinChoices(parameter.choices)};
        }
        const ParsedInteger parsed = ParseInteger(value);
        if (parsed.outOfRange)
            return LineError{prefix + word.text + ": beyond the 32-bit range"};
        const std::optional<int> number = parsed.value;
        if (!number)
            return LineError{prefix + word.text + ": '" + std::string(value) + "' is not an integer"};
        if (*number < parameter.minimum || *number > parameter.maximum)
            return LineError{prefix + word.text + ": " + std::string(name) + " must lie in " +
                             std::to_string(parameter.minimum) + ".." + std::to_string(parameter.maximum)};
        arguments.values[p] = *number;
        return std::nullopt;
    }
    return LineError{prefix + "unknown parameter '" + std::string(name) + "'"};
}

const CommandSpec* Find(const std::vector<CommandSpec>& table, const Word& word)
{
    if (word.quoted)
        return nullptr;
    for (const CommandSpec& command : table)
        if (command.name == word.text)
            return &command;
    return nullptr;
}

// The spec's defaults are filled in first, so a parameter left out keeps its default. A command
// whose run is null is listed but refused. Every argument kind other than None needs a path, which
// may be quoted. validate sees the complete arguments, after all parameters.
std::optional<LineError> ParseCommand(const std::vector<CommandSpec>& table, const std::vector<Word>& words,
                                      ScriptCommand& parsed)
{
    const Word& head = words.front();
    const CommandSpec* command = Find(table, head);
    if (!command)
        return LineError{"unknown command '" + head.text + "'"};
    if (!command->run)
        return LineError{head.text + ": not available yet"};
    parsed.command = command;
    parsed.arguments = DefaultArguments(*command);
    const std::string prefix = head.text + ": ";
    std::size_t next = 1;
    if (command->arguments == ArgumentKind::TargetAndPath) {
        if (next >= words.size())
            return LineError{prefix + "missing target (" + JoinChoices(command->targets) + ")"};
        const Word& target = words[next++];
        bool known = false;
        // A quoted word never matches a target, even if its text does.
        for (std::string_view candidate : command->targets)
            known = known || (!target.quoted && candidate == target.text);
        if (!known)
            return LineError{prefix + "unknown target '" + target.text + "' (" + JoinChoices(command->targets) +
                             ")"};
        parsed.arguments.target = target.text;
    }
    if (command->arguments != ArgumentKind::None) {
        if (next >= words.size() || words[next].text.empty())
            return LineError{prefix + "missing path"};
        parsed.arguments.path = words[next++].text;
    }
    std::vector<bool> given(command->parameters.size(), false);
    for (; next < words.size(); ++next)
        if (auto error = ParseParameter(*command, words[next], parsed.arguments, given))
            return error;
    if (command->validate)
        if (auto reason = command->validate(parsed.arguments))
            return LineError{prefix + *reason};
    return std::nullopt;
}

} // namespace

ScriptParseResult ParseScript(std::string_view text, const std::vector<CommandSpec>& table)
{
    ScriptParseResult result;
    int lineNumber = 0;
    std::size_t at = 0;
    // Windows editors start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        at = 3;
    // Lines are split on '\n' only; a CR left at a line's end is skipped by SplitWords as blank
    // space. A final '\n' adds no extra empty line.
    while (at < text.size()) {
        ++lineNumber;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;

        std::vector<Word> words;
        std::optional<LineError> error;
        // A NUL is refused before splitting, since the line cannot be taken as text.
        if (line.find('\0') != std::string_view::npos)
            error = LineError{"the line holds a NUL character"};
        else
            error = SplitWords(line, words);
        ScriptCommand parsed;
        parsed.line = lineNumber;
        if (!error && !words.empty())
            error = ParseCommand(table, words, parsed);
        if (error) {
            result.errorLine = lineNumber;
            result.error = std::move(error->message);
            // The commands parsed so far are dropped, so a failed result never carries part of a
            // script.
            result.commands.clear();
            return result;
        }
        if (!words.empty())
            result.commands.push_back(std::move(parsed));
    }
    // ok is set only once every line has parsed; empty text gives ok with no commands.
    result.ok = true;
    return result;
}
