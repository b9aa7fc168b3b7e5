// The batch script parser and validator: any text either parses into
// commands of the table whose values lie inside their parameters' limits and
// pass the command's own check, or is refused with a line number and a
// message.
#include "app/CommandTable.h"
#include "batch/ScriptParser.h"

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
        return 0;
    }
    int lastLine = 0;
    for (const ScriptCommand& command : result.commands) {
        Require(command.command != nullptr && command.command->run, "a command without a routine");
        Require(command.line > lastLine, "commands out of order");
        lastLine = command.line;
        const CommandSpec& definition = *command.command;
        Require(command.arguments.values.size() == definition.parameters.size(), "a parameter missing");
        for (std::size_t i = 0; i < definition.parameters.size(); ++i) {
            const int value = command.arguments.values[i];
            Require(value >= definition.parameters[i].minimum && value <= definition.parameters[i].maximum,
                    "a value beyond its limits");
        }
        if (definition.arguments != ArgumentKind::None)
            Require(!command.arguments.path.empty(), "a path missing");
        if (definition.validate)
            Require(!definition.validate(command.arguments), "a combination the command refuses");
    }
    return 0;
}
