/*
 * Writes the batch program's usage and help text. The command section is built from AllCommands():
 * each command's line shows its name, PATH if it takes one, its positional parameters and the
 * command that sets the flag its gate needs, then its description and one line per parameter or
 * group, with what it takes and its default. Takes, DefaultOf and Padded format the pieces of
 * those lines.
 */
#include "batch/BatchHelp.h"

#include "batch/EachPicture.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"

#include <limits>

namespace {

// What a parameter takes: its choice words, or its limits.
std::string Takes(const ParameterInfo& parameter)
{
    // A text parameter shows its textForm between double quotes.
    if (parameter.kind == ParameterKind::Text) {
        std::string form(1, '"');
        form.append(parameter.textForm).push_back('"');
        return form;
    }
    // Choice words are joined by '|', as a|b|c.
    if (!parameter.choices.empty()) {
        std::string words;
        for (std::string_view word : parameter.choices) {
            if (!words.empty())
                words += '|';
            words += word;
        }
        return words;
    }
    // Only the full int range reads "any integer"; other limits read as "0..255", minimum then
    // maximum.
    if (parameter.minimum == std::numeric_limits<int>::min() && parameter.maximum == std::numeric_limits<int>::max())
        return "any integer";
    return std::to_string(parameter.minimum) + ".." + std::to_string(parameter.maximum);
}

std::string DefaultOf(const ParameterInfo& parameter)
{
    // A text default is shown as ScriptWord writes it.
    if (parameter.kind == ParameterKind::Text)
        return ScriptWord(parameter.defaultText);
    if (!parameter.choices.empty())
        return std::string(parameter.choices.at(static_cast<std::size_t>(parameter.defaultValue)));
    return std::to_string(parameter.defaultValue);
}

// The command that sets a gate's flag ("fft" for the frequency commands).
std::string_view CommandSetting(TransformFlag flag)
{
    // The first command in AllCommands() order whose Sets() equals the flag; an empty view if none
    // does.
    for (const Command* command : AllCommands())
        if (command->Sets() == flag)
            return command->Name();
    return {};
}

std::string Padded(std::string text, std::size_t width)
{
    // Pads to width and always adds one more blank, so an over-long text is still parted from what
    // follows: "ab" at width 4 gives "ab" and three blanks.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text + ' ';
}

} // namespace

// The program's forms alone, printed by UsageError under its reason.
std::string BatchUsage()
{
    return "usage: dipwb-batch [--timings] SCRIPT   (SCRIPT is a file, or - for standard input)\n"
           "       dipwb-batch --check SCRIPT     (validates the script and prints its canonical lines)\n"
           "       dipwb-batch [OPTION]... SCRIPT --each [OPTION]... PICTURE|FOLDER...\n"
           "       dipwb-batch [OPTION]... SCRIPT --each-from FILE\n"
           "       dipwb-batch --help | --version\n";
}

std::string BatchHelp()
{
    std::string help = BatchUsage();
    // The core count is read when the help is written, so the text shows the machine it runs on.
    help += "\n"
            "Runs the commands of SCRIPT, one a line, on a picture store that starts from the\n"
            "built-in picture. The whole script is validated before anything runs.\n"
            "\n"
            "Options go anywhere before the first picture. From the first picture on, and after --,\n"
            "every argument is a picture (one named like an option is given as ./--jobs or after --):\n"
            "  --check            validate SCRIPT, run nothing, print each command's canonical line\n"
            "  --timings          write each command's time on standard error (\"line N: COMMAND: T ms\");\n"
            "                     with --each the line starts with the picture (\"PICTURE: line N: ...\");\n"
            "                     with --jobs above 1 the pictures share the cores: use --jobs 1 to compare\n"
            "  --fit              every open reduces a picture wider or higher than 1024 to fit 1024 x 1024,\n"
            "                     keeping its shape (as open PATH fit=shrink)\n"
            "  --each PICTURE...  run SCRIPT once for every picture, each in a fresh store; in the paths\n"
            "                     of the script {input} stands for the picture's path, {stem} for its\n"
            "                     name without folder and extension, {name} for its name with the\n"
            "                     extension and {dir} for its folder as given (. for none):\n"
            "                     open {input} ... save out/{dir}/{stem}.bmp\n"
            "                     A FOLDER stands for the pictures in it: files whose content is not a\n"
            "                     picture the workbench opens are skipped, with a line each\n"
            "  --recursive        with --each: the pictures in the folders' subfolders too\n"
            "  --each-from FILE   the same with the pictures read from FILE, one a line (- for standard input;\n"
            "                     a pipe such as <(find pictures -name '*.bmp') is read to its end as - is)\n"
            "  --jobs N           run N pictures at once in N worker processes (default: the number of\n"
            "                     cores, " +
            std::to_string(AvailableCores()) +
            " here); the results are the same for every N\n"
            "  --shard I/N        take only every N-th picture of the sorted list, from the I-th on\n"
            "                     (1 <= I <= N): N machines or tasks given the same list do each picture once\n"
            "  --help             print this text\n"
            "  --version          print the program's version\n"
            "\n"
            "Missing folders of the paths a command writes (save, export, histogram) are made. A folder\n"
            "that cannot be made (a file in its place, no permission) is reported before anything runs.\n"
            "\n"
            "With --each the pictures are taken in sorted order, each name once. A path of a command other\n"
            "than open must hold a placeholder. Two pictures whose outputs would land on one file, or an\n"
            "output that is another picture of the run, stop the run before any picture runs (paths are\n"
            "compared as the file system resolves them, links followed). A failing picture is reported as\n"
            "\"dipwb-batch: PICTURE: line N: <message>\" and the others go on. A progress bar is shown on\n"
            "standard error when it is a terminal; otherwise the run ends with its last line\n"
            "(\"[###...] 30/30 pictures, 2 failed, done in 0:41\").\n"
            "\n"
            "Exit status: 0 done; 1 a command failed (with --each: for at least one picture);\n"
            "2 a usage or script error or a folder that cannot be made, found before anything runs.\n"
            "\n"
            "Commands (parameters as name=value in any order; a parameter not given takes its default):\n";
    // Every command, in AllCommands() order, gets a heading line, a description line and its
    // parameter lines.
    for (const Command* command : AllCommands()) {
        std::string line = "  " + std::string(command->Name());
        if (command->TakesPath())
            line += " PATH";
        for (const ParameterInfo& parameter : command->Parameters())
            if (parameter.positional)
                line.append(" ").append(parameter.name);
        // A gated command names the command that opens its gate, found by CommandSetting.
        if (command->Gate() != TransformFlag::None)
            line += "   (needs an earlier " + std::string(CommandSetting(command->Gate())) + ")";
        help += line + '\n';
        help += "    " + std::string(command->Description()) + '\n';
        // A copy of the parameters, indexed so that a group's loop can move p past all its
        // members.
        const std::vector<ParameterInfo> parameters = command->Parameters();
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            const ParameterInfo& parameter = parameters[p];
            if (!parameter.group.empty()) {
                // A group is written as one word: its parts' limits and defaults in order.
                std::string limits;
                std::string defaults;
                // GroupForm is given the group's first index, taken before p moves.
                const std::string form = GroupForm(parameters, p);
                // Consecutive parameters of the same group are gathered: with parts limited to
                // 1..1024 and 1..1024 and defaults 256 and 256, the line reads group=FORM
                // (1..1024,1..1024) and then default 256,256.
                for (; p < parameters.size() && parameters[p].group == parameter.group; ++p) {
                    if (!limits.empty()) {
                        limits += ',';
                        defaults += ',';
                    }
                    limits += Takes(parameters[p]);
                    defaults += DefaultOf(parameters[p]);
                }
                // p now stands on the first parameter after the group; stepping back one lets the
                // outer loop's ++p land on it, so it is not skipped.
                --p;
                // Padding to 48 columns lines the defaults up in one column.
                help += "      " + Padded(std::string(parameter.group) + '=' + form + " (" + limits + ")", 48);
                help += "default " + defaults + '\n';
                continue;
            }
            // A positional parameter is written bare, and must be given.
            const char separator = parameter.positional ? ' ' : '=';
            help += "      " + Padded(std::string(parameter.name) + separator + Takes(parameter), 48);
            // A positional parameter shows no default, only "required".
            help += parameter.positional ? std::string("required") : "default " + DefaultOf(parameter);
            help += '\n';
        }
    }
    help += "\nPaths with blanks are written in double quotes; \"#\" starts a comment.\n";
    return help;
}
