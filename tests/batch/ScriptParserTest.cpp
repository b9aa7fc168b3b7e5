/*
 * Checks the script parser against a small table of its own, with one command of each argument
 * shape. A good script must give its commands in order, each with its source line, path, target
 * and parameter values. Each bad script must give no commands at all, only its first error with
 * that error's line. Both tests read the same table, built once on first use.
 */
#include "batch/ScriptParser.h"

#include <gtest/gtest.h>

namespace {

// A table with one command of each argument shape, so the parser's rules are
// checked independently of which operations the workbench has today.
const std::vector<CommandSpec>& TestTable()
{
    // The lambda runs once, on the first call, and the static keeps its table for every later
    // call. Each routine returns Ok without touching the store, because only parsing is tested.
    static const std::vector<CommandSpec> table = [] {
        const CommandRoutine noop = [](PictureStore&, const CommandArguments&, const CommandContext&) {
            return CommandOutcome::Ok();
        };
        std::vector<CommandSpec> commands;
        // "open" takes one path, and "export" takes a target from its list and then a path.
        // Nothing else may follow either one.
        commands.push_back({.name = "open", .arguments = ArgumentKind::Path, .run = noop});
        commands.push_back({.name = "export",
                            .arguments = ArgumentKind::TargetAndPath,
                            .targets = {"src", "dst"},
                            .run = noop});
        // Each parameter is given as name, least value, greatest value, starting value and
        // choices. So "a" lies in 0..255 and starts at 0, while "b" starts at 7.
        commands.push_back({.name = "linear",
                            .parameters = {{"a", 0, 255, 0, {}}, {"b", 0, 255, 7, {}}},
                            .run = noop});
        // With choices, the parsed value is the choice's index: "hv" is 0 and "roberts" is 1. The
        // "t" parameter's range lets a negative value through.
        commands.push_back({.name = "gradient",
                            .parameters = {{"operator", 0, 1, 0, {"hv", "roberts"}}, {"t", -5, 255, 0, {}}},
                            .run = noop});
        // With no routine, "later" parses as a name but is refused as "not available yet".
        commands.push_back({.name = "later"});
        return commands;
    }();
    return table;
}

TEST(ScriptParser, ReadsCommandsCommentsQuotesAndParameters)
{
    const ScriptParseResult script = ParseScript("# a comment\n"
                                                 "\n"
                                                 "open \"my pictures/a b.bmp\"   # trailing comment\r\n"
                                                 "  linear b=200 a=+5\n"
                                                 "linear\n"
                                                 "gradient t=-5 operator=roberts\n"
                                                 "export\tdst out.csv",
                                                 TestTable());
    ASSERT_TRUE(script.ok) << script.error;
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_EQ(script.commands[0].line, 3);
    EXPECT_EQ(script.commands[0].command->name, "open");
    EXPECT_EQ(script.commands[0].arguments.path, "my pictures/a b.bmp");
    // Values come back in declaration order, not in the order written: "b=200 a=+5" gives {5,
    // 200}, and the plus sign is accepted.
    EXPECT_EQ(script.commands[1].arguments.values, (std::vector<int>{5, 200}));
    EXPECT_EQ(script.commands[2].arguments.values, (std::vector<int>{0, 7})) << "starting values";
    // "roberts" is choice 1. The value -5 is inside the range -5..255.
    EXPECT_EQ(script.commands[3].arguments.values, (std::vector<int>{1, -5}));
    EXPECT_EQ(script.commands[4].line, 7);
    EXPECT_EQ(script.commands[4].arguments.target, "dst");
    EXPECT_EQ(script.commands[4].arguments.path, "out.csv");
}

TEST(ScriptParser, ReportsTheFirstErrorWithItsLine)
{
    // A quoted word is never taken as a command name. Empty quotes count as a missing path. A
    // non-number or an overflow is reported before the range is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"fly", "line 1: unknown command 'fly'"},
        {"\"open\" x.bmp", "line 1: unknown command 'open'"},
        {"\n\nopen", "line 3: open: missing path"},
        {"open \"\"", "line 1: open: missing path"},
        {"open \"a b.bmp", "line 1: unterminated quoted path"},
        {"open a.bmp b.bmp", "line 1: open: unexpected argument 'b.bmp'"},
        {"export", "line 1: export: missing target (src or dst)"},
        {"export spectrum x.csv", "line 1: export: unknown target 'spectrum' (src or dst)"},
        {"export src", "line 1: export: missing path"},
        {"linear c=1", "line 1: linear: unknown parameter 'c'"},
        {"linear a=1 a=2", "line 1: linear: parameter a given twice"},
        {"linear a=x", "line 1: linear: a=x: 'x' is not an integer"},
        {"linear a=1.5", "line 1: linear: a=1.5: '1.5' is not an integer"},
        {"linear a=", "line 1: linear: a=: '' is not an integer"},
        {"linear a=99999999999", "line 1: linear: a=99999999999: beyond the 32-bit range"},
        {"linear a=256", "line 1: linear: a=256: a must lie in 0..255"},
        {"linear a=-1", "line 1: linear: a=-1: a must lie in 0..255"},
        {"linear 5", "line 1: linear: unexpected argument '5'"},
        {"gradient operator=sobel", "line 1: gradient: operator=sobel: operator must be hv or roberts"},
        {"later", "line 1: later: not available yet"},
        {"open a.bmp\nlinear a=300\nopen b.bmp", "line 2: linear: a=300: a must lie in 0..255"},
    };
    for (auto [text, expected] : cases) {
        const ScriptParseResult script = ParseScript(text, TestTable());
        EXPECT_FALSE(script.ok) << text;
        EXPECT_TRUE(script.commands.empty()) << text;
        // The error text carries no "line N: " prefix of its own; the line comes separately in
        // errorLine.
        EXPECT_EQ("line " + std::to_string(script.errorLine) + ": " + script.error, expected) << text;
    }
}

} // namespace
