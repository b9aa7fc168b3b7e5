// The batch script parser and validator: any text either parses into
// declared commands whose values lie inside their parameters' limits and pass
// the command's own check, or is refused with a line number and a message
// of a line's length.
// Every command parsed prints as a canonical line that parses back to it.
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_script: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptParseResult result = ParseScript(text);
    if (!result.ok) {
        Require(result.errorLine >= 1, "an error without a line");
        Require(!result.error.empty(), "an error without a message");
        // Words are quoted cut to 80 characters, so no line makes a long message.
        Require(result.error.size() <= 1024, "an error that quotes a whole long word");
        return 0;
    }
    int lastLine = 0;
    for (const ScriptCommand& command : result.commands) {
        Require(command.line > lastLine, "commands out of order");
        lastLine = command.line;
        const Invocation& invocation = command.invocation;
        const std::vector<ParameterInfo> parameters = invocation.command().Parameters();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].kind == ParameterKind::Text) {
                const TextReading again = parameters[i].readText(invocation.Text(i));
                Require(again.canonical == invocation.Text(i), "a text that is not canonical");
                continue;
            }
            const int value = invocation.Value(i);
            Require(value >= parameters[i].minimum && value <= parameters[i].maximum, "a value beyond its limits");
        }
        if (invocation.command().TakesPath())
            Require(!invocation.Path().empty(), "a path missing");
        Require(!invocation.Validate(), "a combination the command refuses");
        const ScriptParseResult again = ParseScript(FormatCommandLine(invocation));
        Require(again.ok && again.commands.size() == 1, "a canonical line that does not parse");
        Require(again.commands[0].invocation == invocation, "a canonical line that parses to another command");
    }
    return 0;
}
