/*
 * Turns script text into a list of commands, one line at a time, and turns an invocation back into
 * a script line. ParseScript strips a UTF-8 byte order mark, cuts the text at each '\n', refuses
 * NUL bytes, splits each line into words with SplitWords and hands them to ParseCommand.
 * ParseCommand finds the command from one word, or from a head word plus a target word, then reads
 * the path and the parameters through ParseParameter and ParseGroup, with a shared `given` vector
 * that catches repeats. The first error ends the parse and drops every command read so far.
 * FormatCommandLine writes the path, then positional values, then named values and groups, quoting
 * with ScriptWord in the escapes SplitWords undoes.
 */
#include "engine/commands/Script.h"

#include "engine/commands/Commands.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// One token of a line; a quoted word holds its text with the escapes already undone, so `""` gives
// a word with empty text rather than no word.
struct Word {
    std::string text;
    bool quoted = false;
    // A quoted word that follows the one before with no blank between them:
    // the value of `name="..."`.
    bool joined = false;
};

using LineError = CommandMessage;
using Kind = CommandMessage::Kind;

// '\r' counts as blank because lines are cut only at '\n', so a CRLF line loses its carriage
// return as trailing blank.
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
            // `joined` holds when the quote directly follows a non-blank character: in `t="a b"`
            // the quote follows '=' and is joined, in `t= "a b"` it is not.
            Word word{{}, true, at > 0 && !IsBlank(line[at - 1])};
            std::size_t k = at + 1;
            for (;; ++k) {
                // The line holds no '\n', so a quoted word cannot span lines; reaching the end
                // before the closing quote is an error.
                if (k >= line.size())
                    return LineError{Kind::UnterminatedQuote, {}, {}};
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
            // Resumes right after the closing quote, so text that follows with no blank starts a
            // new word.
            at = k + 1;
        } else {
            std::size_t end = at;
            // An unquoted word stops at a blank, '#' or '"', so `a#b` gives `a` and then a
            // comment, and `t="x"` gives `t=` followed by a joined quoted word.
            while (end < line.size() && !IsBlank(line[end]) && line[end] != '#' && line[end] != '"')
                ++end;
            words.push_back({std::string(line.substr(at, end - at)), false});
            at = end;
        }
    }
    return std::nullopt;
}

enum class NumberError { None, NotInteger, OutOfRange };

// from_chars takes no '+', so one leading '+' is removed here; "+" and "++1" are refused. Text
// left over after the digits, such as "5x" or " 5", is NotInteger; an all-digit "99999999999" is
// OutOfRange.
NumberError ParseInteger(std::string_view text, int& value)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return NumberError::NotInteger;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end != digits.data() + digits.size() || (error != std::errc() && error != std::errc::result_out_of_range))
        return NumberError::NotInteger;
    return error == std::errc::result_out_of_range ? NumberError::OutOfRange : NumberError::None;
}

// The command's name followed by `words`.
std::vector<std::string> Named(const std::string& command, const std::vector<std::string_view>& words)
{
    // Used for messages that list the valid targets after the head word.
    std::vector<std::string> texts{command};
    texts.insert(texts.end(), words.begin(), words.end());
    return texts;
}

// The numbers of the group that starts at parameter `first`, written as
// "name=A,B,...": as many as the group has, each an integer within its limits.
std::optional<LineError> ParseGroup(const std::string& command, const std::vector<ParameterInfo>& parameters,
                                    std::size_t first, const std::string& word, const std::string& value,
                                    Invocation& invocation, std::vector<bool>& given)
{
    const std::string_view group = parameters[first].group;
    // A group is the run of adjacent parameters sharing the group name from `first` on, so members
    // of one group must sit next to each other in the list.
    std::size_t end = first;
    while (end < parameters.size() && parameters[end].group == group)
        ++end;
    // Checking `first` alone is enough, since every member of a group is set in the same pass.
    if (given[first])
        return LineError{Kind::ParameterGivenTwice, {}, {command, std::string(group)}};
    // Empty pieces are kept: "1,,2" gives three pieces and the empty middle one fails as
    // NotAnInteger.
    std::vector<std::string> pieces(1);
    for (char c : value) {
        if (c == ',')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    // The count must match exactly: a group of three given "1,2" is refused, and the message shows
    // the expected form from GroupForm.
    if (pieces.size() != end - first)
        return LineError{
            Kind::NotAGroup, {}, {command, QuotedWord(word), std::string(group), GroupForm(parameters, first)}};
    for (std::size_t p = first; p < end; ++p) {
        const std::string& piece = pieces[p - first];
        int number = 0;
        switch (ParseInteger(piece, number)) {
        case NumberError::NotInteger:
            return LineError{Kind::NotAnInteger, {}, {command, QuotedWord(word), QuotedWord(piece)}};
        case NumberError::OutOfRange: return LineError{Kind::BeyondInt32, {}, {command, QuotedWord(word)}};
        case NumberError::None: break;
        }
        const ParameterInfo& parameter = parameters[p];
        if (number < parameter.minimum || number > parameter.maximum)
            return LineError{Kind::OutsideLimits,
                             {parameter.minimum, parameter.maximum},
                             {command, QuotedWord(word), std::string(parameter.name)}};
        // Members are set one at a time, so an error part-way leaves earlier ones set, but
        // ParseCommand then drops the whole invocation.
        invocation.SetValue(p, number);
        given[p] = true;
    }
    return std::nullopt;
}

std::optional<LineError> ParseParameter(const std::string& command, const std::vector<ParameterInfo>& parameters,
                                        const Word& word, Invocation& invocation, std::vector<bool>& given)
{
    // The split is at the first '=', so the value itself may contain '='.
    const auto equals = word.text.find('=');
    if (word.quoted || equals == std::string::npos)
        return LineError{Kind::UnexpectedArgument, {}, {command, QuotedWord(word.text)}};
    const std::string name = word.text.substr(0, equals);
    const std::string value = word.text.substr(equals + 1);
    // Group names are tried first, so a group word is taken even if a single parameter has the
    // same name.
    for (std::size_t p = 0; p < parameters.size(); ++p)
        if (!parameters[p].group.empty() && parameters[p].group == name)
            return ParseGroup(command, parameters, p, word.text, value, invocation, given);
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const ParameterInfo& parameter = parameters[p];
        // The numbers of a group are written only together, under the group's word.
        if (parameter.name != name || !parameter.group.empty())
            continue;
        if (given[p])
            return LineError{Kind::ParameterGivenTwice, {}, {command, name}};
        // Marked before the value is checked; an error here ends the line anyway.
        given[p] = true;
        if (parameter.kind == ParameterKind::Text) {
            // Text goes through the parameter's own reader, which yields either a canonical form
            // to store or a refusal to report.
            const TextReading reading = parameter.readText(value);
            if (!reading.canonical) {
                LineError error{Kind::TextRefused, {}, {command, name}};
                error.detail.push_back(reading.refusal);
                return error;
            }
            invocation.SetText(p, *reading.canonical);
            return std::nullopt;
        }
        if (!parameter.choices.empty()) {
            // Choices are matched exactly and stored as their index; FormatCommandLine maps the
            // index back to the name.
            for (std::size_t k = 0; k < parameter.choices.size(); ++k) {
                if (parameter.choices[k] == value) {
                    invocation.SetValue(p, static_cast<int>(k));
                    return std::nullopt;
                }
            }
            std::vector<std::string> texts{command, QuotedWord(word.text), name};
            texts.insert(texts.end(), parameter.choices.begin(), parameter.choices.end());
            return LineError{Kind::NotAChoice, {}, std::move(texts)};
        }
        int number = 0;
        switch (ParseInteger(value, number)) {
        case NumberError::NotInteger:
            return LineError{Kind::NotAnInteger, {}, {command, QuotedWord(word.text), QuotedWord(value)}};
        case NumberError::OutOfRange: return LineError{Kind::BeyondInt32, {}, {command, QuotedWord(word.text)}};
        case NumberError::None: break;
        }
        if (number < parameter.minimum || number > parameter.maximum)
            return LineError{
                Kind::OutsideLimits, {parameter.minimum, parameter.maximum}, {command, QuotedWord(word.text), name}};
        invocation.SetValue(p, number);
        return std::nullopt;
    }
    // No group and no ungrouped parameter has this name.
    return LineError{Kind::UnknownParameter, {}, {command, QuotedWord(name)}};
}

// The commands named "HEAD TARGET", by their target words.
std::vector<std::string_view> TargetsOf(std::string_view head)
{
    std::vector<std::string_view> targets;
    for (const Command* command : AllCommands()) {
        const std::string_view name = command->Name();
        // A command counts when its name is the head plus a space plus more: head "A" matches "A
        // B" but not "AB" or "A".
        if (name.size() > head.size() && name.substr(0, head.size()) == head && name[head.size()] == ' ')
            targets.push_back(name.substr(head.size() + 1));
    }
    return targets;
}

std::optional<LineError> ParseCommand(const std::vector<Word>& words, int line, std::vector<ScriptCommand>& out)
{
    const Word& head = words.front();
    std::size_t next = 1;
    // A quoted head never names a command.
    const Command* command = head.quoted ? nullptr : FindCommand(head.text);
    // Targets are looked up only when the head is a single word that is not itself a command name.
    if (!command && !head.quoted && head.text.find(' ') == std::string::npos) {
        const std::vector<std::string_view> targets = TargetsOf(head.text);
        if (!targets.empty()) {
            if (next >= words.size())
                return LineError{Kind::MissingTarget, {}, Named(head.text, targets)};
            const Word& target = words[next++];
            // A quoted target never matches and ends in UnknownTarget.
            if (!target.quoted)
                command = FindCommand(head.text + " " + target.text);
            if (!command) {
                std::vector<std::string> texts = Named(head.text, targets);
                // The message texts are the head, the quoted target, then the valid targets.
                texts.insert(texts.begin() + 1, QuotedWord(target.text));
                return LineError{Kind::UnknownTarget, {}, std::move(texts)};
            }
        }
    }
    if (!command)
        return LineError{Kind::UnknownCommand, {}, {QuotedWord(head.text)}};
    // Messages name the command by its first word, as the line starts.
    const std::string& name = head.text;
    Invocation invocation = command->Defaults();
    if (command->TakesPath()) {
        // The path is the word right after the command (and its target); it may be quoted, but
        // empty text counts as missing.
        if (next >= words.size() || words[next].text.empty())
            return LineError{Kind::MissingPath, {}, {name}};
        invocation.SetPath(words[next++].text);
    }
    const std::vector<ParameterInfo> parameters = command->Parameters();
    std::vector<bool> given(parameters.size(), false);
    for (; next < words.size(); ++next) {
        const Word& word = words[next];
        // A bare word fills the next positional parameter not given yet.
        if (!word.quoted && word.text.find('=') == std::string::npos) {
            std::size_t p = 0;
            while (p < parameters.size() && !(parameters[p].positional && !given[p]))
                ++p;
            if (p == parameters.size())
                return LineError{Kind::UnexpectedArgument, {}, {name, QuotedWord(word.text)}};
            // The bare word is rewritten as name=word and parsed like a named one, so it gets the
            // same checks: a bare "5" for a positional `n` becomes "n=5".
            const std::string named = std::string(parameters[p].name) + "=" + word.text;
            if (auto error = ParseParameter(name, parameters, {named, false}, invocation, given))
                return error;
            continue;
        }
        // name="..." is one parameter whose value holds blanks: a text's.
        if (!word.quoted && !word.text.empty() && word.text.back() == '=' && next + 1 < words.size() &&
            words[next + 1].joined) {
            const Word& value = words[++next];
            // The two words are glued back together, so `t=` plus the joined `a b` becomes `t=a
            // b`.
            if (auto error = ParseParameter(name, parameters, {word.text + value.text, false}, invocation, given))
                return error;
            continue;
        }
        // Any other word, including a quoted word not joined to an `=` word, goes here, and quoted
        // ones are refused as unexpected.
        if (auto error = ParseParameter(name, parameters, word, invocation, given))
            return error;
    }
    // Positional parameters are required; named ones keep the values from Defaults().
    for (std::size_t p = 0; p < parameters.size(); ++p)
        if (parameters[p].positional && !given[p])
            return LineError{Kind::MissingArgument, {}, {name, std::string(parameters[p].name)}};
    // Validate runs once every value is set, so it can weigh parameters against each other.
    if (auto reason = invocation.Validate())
        return reason;
    out.push_back({line, std::move(invocation)});
    return std::nullopt;
}

} // namespace

ScriptParseResult ParseScript(std::string_view text)
{
    // The byte order mark is stripped only at the very start of the text.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    ScriptParseResult result;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lineNumber;
        // A text ending in '\n' yields no extra empty line, since the loop stops when `at` reaches
        // the size.
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;

        std::vector<Word> words;
        std::optional<LineError> error;
        // A NUL anywhere refuses the line before it is split into words.
        if (line.find('\0') != std::string_view::npos)
            error = LineError{Kind::NulCharacter, {}, {}};
        else
            error = SplitWords(line, words);
        if (!error && !words.empty())
            error = ParseCommand(words, lineNumber, result.commands);
        // Either every command is returned with `ok` true, or none is, along with the line number
        // and reason of the first error.
        if (error) {
            result.errorLine = lineNumber;
            result.error = error->Text();
            result.reason = std::move(*error);
            result.commands.clear();
            return result;
        }
    }
    result.ok = true;
    return result;
}

// Each member's name loses everything up to its first '.', so "s.w","s.h" give "w,h"; with no '.',
// find gives npos, npos + 1 wraps to 0, and nothing is removed.
std::string GroupForm(const std::vector<ParameterInfo>& parameters, std::size_t first)
{
    std::string form;
    for (std::size_t p = first; p < parameters.size() && parameters[p].group == parameters[first].group; ++p) {
        std::string_view part = parameters[p].name;
        part.remove_prefix(std::min(part.size(), part.find('.') + 1));
        if (!form.empty())
            form += ',';
        form.append(part);
    }
    return form;
}

std::string ScriptWord(std::string_view path)
{
    // Empty text is never plain, so it is written as `""`.
    bool plain = !path.empty();
    for (char c : path)
        plain = plain && !IsBlank(c) && c != '\n' && c != '#' && c != '"';
    if (plain)
        return std::string(path);
    std::string word = "\"";
    for (char c : path) {
        // Escapes only '"', '\\' and newline, the three that SplitWords undoes.
        if (c == '"' || c == '\\')
            word += '\\';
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
    // Positional values go first and in order, since ParseCommand fills positional parameters in
    // list order from bare words.
    for (std::size_t p = 0; p < parameters.size(); ++p)
        if (parameters[p].positional)
            line += ' ' + std::to_string(invocation.Value(p));
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        if (parameters[p].positional)
            continue;
        line += ' ';
        if (!parameters[p].group.empty()) {
            line += parameters[p].group;
            line += '=';
            line += std::to_string(invocation.Value(p));
            // Advances `p` over the rest of the group, writing its values as a comma-separated
            // list after the group word.
            for (; p + 1 < parameters.size() && parameters[p + 1].group == parameters[p].group; ++p)
                line += ',' + std::to_string(invocation.Value(p + 1));
            continue;
        }
        line += parameters[p].name;
        line += '=';
        if (parameters[p].kind == ParameterKind::Text) {
            line += ScriptWord(invocation.Text(p));
            continue;
        }
        const int value = invocation.Value(p);
        // A choice is stored as its index and written as its name; at() throws if the index is
        // outside the choices.
        line += parameters[p].choices.empty() ? std::to_string(value)
                                              : std::string(parameters[p].choices.at(static_cast<std::size_t>(value)));
    }
    return line;
}
