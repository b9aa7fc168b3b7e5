/*
 * Turns script text into checked commands and back. ParseScript cuts the text into lines,
 * SplitWords breaks each line into bare or quoted words, and ParseCommand resolves a one-word name
 * or a head word plus target word. It then fills an Invocation from the command's defaults, an
 * optional path and name=value parameters, and ends with the invocation's own Validate. The first
 * failing line stops everything and leaves no commands. ScriptWord and FormatCommandLine write an
 * invocation as a line in the word syntax SplitWords reads, escaping paths the way it unescapes
 * them.
 */
#include "commands/Script.h"

#include "commands/Commands.h"

#include <charconv>
#include <optional>

namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

struct LineError {
    std::string message;
};

// '\r' counts as blank, so lines ending in CRLF split like LF lines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into words; returns the error of an unterminated quote.
std::optional<LineError> SplitWords(std::string_view line, std::vector<Word>& words)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (IsBlank(c)) {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The quoted flag stops the word from being taken as a command name, a target or a
            // name=value parameter.
            Word word{{}, true};
            std::size_t k = at + 1;
            for (;; ++k) {
                if (k >= line.size())
                    return LineError{"unterminated quoted path"};
                if (line[k] == '"')
                    break;
                // A backslash before any other character stays, so that
                // older scripts with Windows-style paths keep their meaning.
                if (line[k] == '\\' && k + 1 < line.size()) {
                    const char next = line[k + 1];
                    if (next == '"' || next == '\\' || next == 'n') {
                        word.text += next == 'n' ? '\n' : next;
                        ++k;
                        continue;
                    }
                }
                word.text += line[k];
            }
            words.push_back(std::move(word));
            // This skips the closing quote. Text glued to it, as in "a"b, becomes a separate bare
            // word b.
            at = k + 1;
        } else {
            std::size_t end = at;
            // A bare word also ends at '#' or '"'. So x#y keeps x and drops the rest as a comment,
            // and a"b" splits into a and b.
            while (end < line.size() && !IsBlank(line[end]) && line[end] != '#' && line[end] != '"')
                ++end;
            words.push_back({std::string(line.substr(at, end - at)), false});
            at = end;
        }
    }
    return std::nullopt;
}

enum class NumberError { None, NotInteger, OutOfRange };

NumberError ParseInteger(std::string_view text, int& value)
{
    std::string_view digits = text;
    // One leading '+' is stripped because from_chars does not accept it. The next check rejects a
    // lone "+" and "++5". A leading '-' goes through to from_chars.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return NumberError::NotInteger;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing text such as "12px" is not an integer. An overflow still consumes every digit, so
    // it is told apart as OutOfRange.
    if (end != digits.data() + digits.size() || (error != std::errc() && error != std::errc::result_out_of_range))
        return NumberError::NotInteger;
    return error == std::errc::result_out_of_range ? NumberError::OutOfRange : NumberError::None;
}

std::string JoinChoices(const std::vector<std::string_view>& choices)
{
    std::string joined;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Three choices join as "a, b or c", and two as "a or b".
        if (i > 0)
            joined += i + 1 == choices.size() ? " or " : ", ";
        joined += choices[i];
    }
    return joined;
}

std::optional<LineError> ParseParameter(const std::string& prefix, const std::vector<ParameterInfo>& parameters,
                                        const Word& word, Invocation& invocation, std::vector<bool>& given)
{
    const auto equals = word.text.find('=');
    // A quoted word is never a parameter, so a quoted "x=1" is an unexpected argument.
    if (word.quoted || equals == std::string::npos)
        return LineError{prefix + "unexpected argument '" + word.text + "'"};
    const std::string_view name = std::string_view(word.text).substr(0, equals);
    const std::string_view value = std::string_view(word.text).substr(equals + 1);
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const ParameterInfo& parameter = parameters[p];
        if (parameter.name != name)
            continue;
        if (given[p])
            return LineError{prefix + "parameter " + std::string(name) + " given twice"};
        given[p] = true;
        if (!parameter.choices.empty()) {
            for (std::size_t k = 0; k < parameter.choices.size(); ++k) {
                if (parameter.choices[k] == value) {
                    // The value stored is the choice's index. FormatCommandLine maps it back
                    // through choices.at.
                    invocation.SetValue(p, static_cast<int>(k));
                    return std::nullopt;
                }
            }
            return LineError{prefix + word.text + ": " + std::string(name) + " must be " +
                             JoinChoices(parameter.choices)};
        }
        int number = 0;
        switch (ParseInteger(value, number)) {
        case NumberError::NotInteger:
            return LineError{prefix + word.text + ": '" + std::string(value) + "' is not an integer"};
        case NumberError::OutOfRange: return LineError{prefix + word.text + ": beyond the 32-bit range"};
        case NumberError::None: break;
        }
        // Both limits are inclusive. With 0..255, a value of 255 passes and 256 fails.
        if (number < parameter.minimum || number > parameter.maximum)
            return LineError{prefix + word.text + ": " + std::string(name) + " must lie in " +
                             std::to_string(parameter.minimum) + ".." + std::to_string(parameter.maximum)};
        invocation.SetValue(p, number);
        return std::nullopt;
    }
    return LineError{prefix + "unknown parameter '" + std::string(name) + "'"};
}

// The commands named "HEAD TARGET", by their target words.
std::vector<std::string_view> TargetsOf(std::string_view head)
{
    std::vector<std::string_view> targets;
    for (const Command* command : AllCommands()) {
        const std::string_view name = command->Name();
        // Only names that start with the head followed by one blank match. For a name "head
        // target", "target" is collected.
        if (name.size() > head.size() && name.substr(0, head.size()) == head && name[head.size()] == ' ')
            targets.push_back(name.substr(head.size() + 1));
    }
    return targets;
}

std::optional<LineError> ParseCommand(const std::vector<Word>& words, int line, std::vector<ScriptCommand>& out)
{
    const Word& head = words.front();
    const std::string prefix = head.text + ": ";
    std::size_t next = 1;
    // A quoted head never names a command.
    const Command* command = head.quoted ? nullptr : FindCommand(head.text);
    // The target lookup is tried only when the bare head is not a command on its own and holds no
    // blank.
    if (!command && !head.quoted && head.text.find(' ') == std::string::npos) {
        const std::vector<std::string_view> targets = TargetsOf(head.text);
        if (!targets.empty()) {
            if (next >= words.size())
                return LineError{prefix + "missing target (" + JoinChoices(targets) + ")"};
            const Word& target = words[next++];
            if (!target.quoted)
                command = FindCommand(head.text + " " + target.text);
            if (!command)
                return LineError{prefix + "unknown target '" + target.text + "' (" + JoinChoices(targets) + ")"};
        }
    }
    if (!command)
        return LineError{"unknown command '" + head.text + "'"};
    Invocation invocation = command->Defaults();
    if (command->TakesPath()) {
        // An empty quoted path "" counts as a missing path.
        if (next >= words.size() || words[next].text.empty())
            return LineError{prefix + "missing path"};
        invocation.SetPath(words[next++].text);
    }
    const std::vector<ParameterInfo> parameters = command->Parameters();
    std::vector<bool> given(parameters.size(), false);
    for (; next < words.size(); ++next)
        if (auto error = ParseParameter(prefix, parameters, words[next], invocation, given))
            return error;
    // Validate runs after all parameters are set, so it sees the defaults combined with what the
    // line gave.
    if (auto reason = invocation.Validate())
        return LineError{prefix + *reason};
    out.push_back({line, std::move(invocation)});
    return std::nullopt;
}

} // namespace

ScriptParseResult ParseScript(std::string_view text)
{
    // A leading UTF-8 byte order mark is skipped so the first line's command name still matches.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    ScriptParseResult result;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Lines count from 1. Because the loop ends when at reaches the size, "a\n" is one line
        // with no empty line after it.
        ++lineNumber;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;

        std::vector<Word> words;
        std::optional<LineError> error;
        // A line holding NUL is rejected before splitting.
        if (line.find('\0') != std::string_view::npos)
            error = LineError{"the line holds a NUL character"};
        else
            error = SplitWords(line, words);
        if (!error && !words.empty())
            error = ParseCommand(words, lineNumber, result.commands);
        if (error) {
            result.errorLine = lineNumber;
            result.error = std::move(error->message);
            // A failed result carries no commands, only the error and its line.
            result.commands.clear();
            return result;
        }
    }
    result.ok = true;
    return result;
}

std::string ScriptWord(std::string_view path)
{
    // An empty path is not plain and is written as "", which the parser reports as a missing path.
    bool plain = !path.empty();
    for (char c : path)
        plain = plain && !IsBlank(c) && c != '\n' && c != '#' && c != '"';
    if (plain)
        return std::string(path);
    std::string word = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            word += '\\';
        // A newline is written as \n, since a raw newline would end the script line.
        word += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return word + '"';
}

std::string FormatCommandLine(const Invocation& invocation)
{
    const Command& command = invocation.command();
    std::string line(command.Name());
    if (command.TakesPath())
        line += ' ' + ScriptWord(invocation.Path());
    const std::vector<ParameterInfo> parameters = command.Parameters();
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const int value = invocation.Value(p);
        line += ' ';
        line += parameters[p].name;
        line += '=';
        // Every parameter is written, defaults included: choices by their name, the rest as
        // decimal integers.
        line += parameters[p].choices.empty() ? std::to_string(value)
                                              : std::string(parameters[p].choices.at(static_cast<std::size_t>(value)));
    }
    return line;
}
